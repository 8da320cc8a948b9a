#pragma once

// Text macros: "$(name)" for dates, times, page, record and column numbers
// and the database and report names, "$F(column)" for a cursor column and
// "$E(expression)" for a report expression. A text is parsed once into
// ZPropertyField pieces; the report substitutes the pieces with the values of
// the moment each time the text is printed (ZReport::ParseExpression and
// ZReport::SubstiteProperties, defined in ZRP_TextMacros.cpp).
//
//   std::vector<ZPropertyField> link = report.ParseExpression(L"page $(page) of $(paget)");
//   LT::LString now = report.SubstiteProperties(link);
#include <functional>
#include <string>
#include <vector>

#include "interfaces/ZPropertyField.h"

// The parser alone. Each non-empty, trimmed "$E(...)" expression is handed to
// registerExpression, whose result (the column the value will be found
// under) becomes the piece's text. Unknown "$(...)" names vanish with their
// parentheses; a "$" that starts no macro is literal text.
std::vector<ZPropertyField> ParseTextMacros(std::wstring const& text,
                                            std::function<std::wstring(std::wstring const&)> const& registerExpression);

// The kind a "$(" name selects: its leading letters, any letter case, the
// longest table string winning ("pagetotal" is the page total). eZField_None
// when it begins with none of them.
EZPropertyFieldKind TextMacroKindOfName(std::wstring const& name);

