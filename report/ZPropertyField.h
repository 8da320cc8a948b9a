#pragma once

// One piece of a text with macros, as the report parses it: a literal text
// (kind 17), a column reference (kind 7, the column name) or a macro of the
// date, page and record family (the other kinds, no text).
#include <cstdint>
#include <string>

struct ZPropertyField {
  int32_t mKind = 0;
  std::wstring mText;
};
