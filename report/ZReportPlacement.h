#pragma once

// Area placement (ZReport::AddArea) and the control kinds that change the
// flow of a band.
#include <string>

#include "controls/I_ZPlacementParts.h"

class ZArea;

// A band as log entries name it: its display type name and, in single
// quotes, its band control's "name" ("report body 'body'").
std::wstring GetAreaLogName(ZArea const& area);
