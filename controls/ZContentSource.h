#pragma once

// Where a content property ("picture", "html") takes its content from: the
// text after one of these prefixes names a column of the report's data
// cursor, a column holding a file name or URL, or a file name or URL. Any
// other text is the content itself. The file prefix is tested first.
#include <string>

extern std::wstring const gSourcePrefix_File;      // "%FILE="
extern std::wstring const gSourcePrefix_Field;     // "%FIELD="
extern std::wstring const gSourcePrefix_URLField;  // "%URL_FIELD="
