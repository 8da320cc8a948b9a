#include <gtest/gtest.h>

#include "data/ZQueryTrim.h"

using hkr::zsql::TrimQueryRight;

namespace {

struct TrimCase {
  wchar_t const* query;
  wchar_t const* trimmed;
};

TEST(TrimQueryRight, StripsTailsAndKeepsQuotedText) {
  TrimCase const cases[] = {
      {L"SELECT * FROM t;  -- all rows  \t", L"SELECT * FROM t"},
      {L"SELECT 1 ;; \r\n ;", L"SELECT 1"},
      {L" ; \t\n ;", L""},
      {L"", L""},
      // Nested tails are peeled one after another.
      {L"SELECT 1; /* a */ -- b\n/* c */ ;\n", L"SELECT 1"},
      {L"SELECT 1 -- one\n-- two", L"SELECT 1"},
      {L"/* only a comment */", L""},
      {L"SELECT 1 /* a */ x", L"SELECT 1 /* a */ x"},
      // A line comment on an earlier line ends there.
      {L"SELECT a -- x\nFROM t", L"SELECT a -- x\nFROM t"},
      // Comment marks inside quoted texts and identifiers.
      {L"SELECT 'a -- b'", L"SELECT 'a -- b'"},
      {L"SELECT 'it''s -- x'", L"SELECT 'it''s -- x'"},
      {L"SELECT \"a--b\"", L"SELECT \"a--b\""},
      {L"SELECT `a--b`", L"SELECT `a--b`"},
      {L"SELECT [a--b]", L"SELECT [a--b]"},
      {L"SELECT '/*' || x || '*/'", L"SELECT '/*' || x || '*/'"},
      // Quotes inside comments do not open a text.
      {L"SELECT 1 -- it's", L"SELECT 1"},
      {L"SELECT 1 /* it's */", L"SELECT 1"},
      {L"SELECT 1 /* a '/*' */", L"SELECT 1"},
      // "--" inside a block comment is no line comment.
      {L"SELECT 1 /* -- */", L"SELECT 1"},
      // A close without an open, an unclosed quote or an overlapping "/*/"
      // are left alone.
      {L"SELECT 2 */", L"SELECT 2 */"},
      {L"x/*/", L"x/*/"},
      {L"SELECT 'open -- x", L"SELECT 'open -- x"},
      {L"SELECT 1 /* open", L"SELECT 1 /* open"},
      {L"SELECT 1 --", L"SELECT 1"},
      {L"SELECT 'é' -- ü", L"SELECT 'é'"},
  };
  for (TrimCase const& c : cases) EXPECT_EQ(TrimQueryRight(c.query), LT::LString(c.trimmed)) << testing::PrintToString(std::wstring(c.query));
}

}  // namespace
