/*
 * Holds the single definition of each prefix declared extern in the header.
 */
#include "controls/ZContentSource.h"

std::wstring const gSourcePrefix_File(L"%FILE=");
std::wstring const gSourcePrefix_Field(L"%FIELD=");
std::wstring const gSourcePrefix_URLField(L"%URL_FIELD=");
