#pragma once

// One grouping level of a report: the group field, its header and footer
// bands, and the field values for which page building last printed them.
// Keep-together snapshots copy the report's whole list of these.
#include <string>

#include "LT/LString.h"
#include "host/shared/hkrString.h"

class ZArea;

// Appends the name between quote characters, each quote inside doubled.
void AppendQuotedIdentifier(LT::LString& out, std::wstring const& name, wchar_t quote);

struct ZReportGroup {
  // Column of the group field in the report cursor; -1 until looked up,
  // negative when the cursor has no such column.
  int mFieldIndex = -1;
  hkr::String mFieldName;
  ZArea* mFooter = nullptr;
  ZArea* mHeader = nullptr;
  hkr::String mHeaderLastValue;
  hkr::String mFooterLastValue;
};
