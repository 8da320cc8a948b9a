#pragma once

// One piece of a text with macros, as the report parses it: a literal text
// (kind 17), a column reference (kind 7, the column name) or a macro of the
// date, page and record family (the other kinds, no text).
#include <cstdint>
#include <string>

// The kinds of a piece. The numbers are stable: parsed lists are kept by
// controls between parsing and every substitution. Kind 0 and kinds above
// 20 never come from the parser and substitute to nothing.
enum EZPropertyFieldKind : int32_t {
  eZField_None = 0,
  eZField_Column = 1,          // "$(column...)": the current column number
  eZField_ColumnTotal = 2,     // "$(columnt...)": the report's column count
  eZField_Database = 3,        // "$(db...)"
  eZField_Date = 4,            // "$(date...)"
  eZField_DateTime = 5,        // "$(datet...)"
  eZField_Day = 6,             // "$(day...)"
  eZField_Field = 7,           // "$F(name)" or "$E(expression)": a cursor column
  eZField_Hour = 8,            // "$(h...)"
  eZField_Minute = 9,          // "$(mi...)"
  eZField_Month = 10,          // "$(month...)"
  eZField_MonthName = 11,      // "$(monthn...)"
  eZField_Page = 12,           // "$(page...)"
  eZField_PageTotal = 13,      // "$(paget...)"
  eZField_Record = 14,         // "$(record...)"
  eZField_RecordTotal = 15,    // "$(recordt...)"
  eZField_ReportName = 16,     // "$(rep...)"
  eZField_Text = 17,           // literal text
  eZField_Time = 18,           // "$(t...)"
  eZField_WeekDay = 19,        // "$(w...)"
  eZField_Year = 20,           // "$(y...)"
};

struct ZPropertyField {
  int32_t mKind = 0;
  std::wstring mText;
};
