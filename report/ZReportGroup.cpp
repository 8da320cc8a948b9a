#include "report/ZReportGroup.h"

// Field names are the author's, but they become identifiers of the SQL text:
// a quote character inside one is doubled, so it cannot end the identifier.
void AppendQuotedIdentifier(LT::LString& out, std::wstring const& name, wchar_t quote) {
  out += quote;
  for (wchar_t c : name) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
}
