// Texts with macros: parsed into pieces, and substituted by a report over a
// real SQLite cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LT/LDate.h"
#include "ReportFixture.h"
#include "report/ZRP_TextMacros.h"

namespace {

using zrtest::Layout;

// Pieces as "kind:text" joined by "|"; registered expressions get the
// column "col<n>" and are listed in order.
struct Parsed {
  std::wstring mPieces;
  std::vector<std::wstring> mExpressions;
};

Parsed Parse(std::wstring const& text) {
  Parsed out;
  std::vector<ZPropertyField> fields = ParseTextMacros(text, [&](std::wstring const& expression) {
    out.mExpressions.push_back(expression);
    return L"col" + std::to_wstring(out.mExpressions.size());
  });
  for (ZPropertyField const& f : fields) {
    if (!out.mPieces.empty()) out.mPieces += L"|";
    out.mPieces += std::to_wstring(f.mKind);
    if (!f.mText.empty()) out.mPieces += L":" + f.mText;
  }
  return out;
}

TEST(TextMacros, ParsesTextIntoPieces) {
  struct Case {
    std::wstring text;
    std::wstring pieces;
  };
  Case const cases[] = {
      {L"", L""},
      {L"plain text", L"17:plain text"},
      {L"Page $(page) of $(paget)", L"17:Page |12|17: of |13"},
      // Leading letters only, any case; the longer table string wins.
      {L"$(PAGE)$(Pages)$(pagetotal)$(PageT)", L"12|12|13|13"},
      {L"$(hour)$(h)$(HH)", L"8|8|8"},
      {L"$(DateTime)$(date)$(datex)", L"5|4|4"},
      {L"$(column)$(columntotal)$(month)$(monthname)$(record)$(recordtotal)", L"1|2|10|11|14|15"},
      {L"$(db)$(report)$(day)$(minute)$(time)$(weekday)$(year)", L"3|16|6|9|18|19|20"},
      // Unknown and cut-short names vanish with their parentheses.
      {L"a$(nothing)b", L"17:a|17:b"},
      {L"$(col)$(mon)$(rec)$(da)$(m)$()", L""},
      // A "$" that starts no macro is text.
      {L"100$", L"17:100$"},
      {L"$x( and $ (page)", L"17:$x( and $ (page)"},
      {L"$$(page)", L"17:$|12"},
      // Without a ")" the rest is consumed.
      {L"at $(date and more", L"17:at |4"},
      {L"ab$F(", L"17:ab"},
      {L"ab$F(name", L"17:ab"},
      // Field names are trimmed; empty ones add nothing.
      {L"$F( qty )$f(name)", L"7:qty|7:name"},
      {L"x$F()y$F(   )z", L"17:x|17:y|17:z"},
  };
  for (Case const& c : cases) {
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.mPieces, c.pieces) << testing::PrintToString(c.text);
    EXPECT_TRUE(p.mExpressions.empty()) << testing::PrintToString(c.text);
  }
}

TEST(TextMacros, ExpressionsCloseAtTheirOwnParenthesis) {
  struct Case {
    std::wstring text;
    std::wstring pieces;
    std::vector<std::wstring> expressions;
  };
  Case const cases[] = {
      {L"<$E(a + (b * 2))>", L"17:<|7:col1|17:>", {L"a + (b * 2)"}},
      {L"$e(  qty*2 )", L"7:col1", {L"qty*2"}},
      // Quotes at depth 0 hide parentheses.
      {L"$E(')')!", L"7:col1|17:!", {L"')'"}},
      {L"$E(\"(\" || x)", L"7:col1", {L"\"(\" || x"}},
      // Inside parentheses quotes are not tracked, so this quote opens at
      // depth 0 and never closes: the rest of the text goes.
      {L"a$E(f(')'))tail", L"17:a", {}},
      // The other quote character takes the open one's place.
      {L"$E(\"it's\")tail", L"", {}},
      {L"$E()x", L"17:x", {}},
      {L"$E(   )", L"", {}},
      {L"$E(unclosed", L"", {}},
  };
  for (Case const& c : cases) {
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.mPieces, c.pieces) << testing::PrintToString(c.text);
    EXPECT_EQ(p.mExpressions, c.expressions) << testing::PrintToString(c.text);
  }
}

TEST(TextMacros, NameMatchingFoldsAsciiOnly) {
  EXPECT_EQ(TextMacroKindOfName(L"PAGETOTAL"), eZField_PageTotal);
  EXPECT_EQ(TextMacroKindOfName(L"Recordt"), eZField_RecordTotal);
  EXPECT_EQ(TextMacroKindOfName(L"pag"), eZField_None);
  // A dotted capital I is no "i": "MI" matches, "Mİ" does not.
  EXPECT_EQ(TextMacroKindOfName(L"MI"), eZField_Minute);
  EXPECT_EQ(TextMacroKindOfName(L"M\u0130"), eZField_None);
}

class TextMacroSubstitution : public zrtest::SqliteReportTest {};

// The report item carries the name; the cursor stands on its first record.
std::wstring const kNamedReport = Layout(
    LR"(<rep><Type value="report"/><Properties><name value="Stock list"/><size value="800;300"/><columns value="3"/></Properties></rep>)");

TEST_F(TextMacroSubstitution, ReplacesMacrosWithTheReportsValues) {
  hkr::smart_ptr<ZReport> report = MakeReport(kNamedReport, L"select id, cat, name, qty from items order by id");
  ASSERT_TRUE(report);
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = report->get_Cursor();
  ASSERT_TRUE(cursor);
  ASSERT_TRUE(cursor->FirstRecord());
  ASSERT_TRUE(cursor->NextRecord());

  std::vector<ZPropertyField> fields =
      report->ParseExpression(L"$(rep): $F(name) x$F( qty ), $F(missing)row $(record)/$(recordt), $(columnt) cols");
  EXPECT_EQ(report->SubstiteProperties(fields), L"Stock list: bolt x1, row 2/6, 3 cols");

  // Before any page is printed the page number is the page count.
  EXPECT_EQ(report->SubstiteProperties(report->ParseExpression(L"$(page)/$(paget)")),
            std::to_wstring(report->get_PageCount()) + L"/" + std::to_wstring(report->get_PageCount()));
  // No page is being built: no column number.
  EXPECT_EQ(report->SubstiteProperties(report->ParseExpression(L"[$(column)]")), L"[]");
  EXPECT_EQ(report->SubstiteProperties(report->ParseExpression(L"$(db)")), mSource->get_DatabaseName());
  EXPECT_EQ(report->SubstiteProperties({}), L"");
  // Kinds the parser never makes give nothing.
  EXPECT_EQ(report->SubstiteProperties({{0, L"x"}, {21, L"y"}, {17, L"z"}}), L"z");
}

TEST_F(TextMacroSubstitution, ExpressionsBecomeCursorColumns) {
  hkr::smart_ptr<ZReport> report = MakeReport(kNamedReport);
  ASSERT_TRUE(report);
  std::vector<ZPropertyField> fields = report->ParseExpression(L"[$E(qty * 10)]");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1].mKind, eZField_Field);
  ASSERT_EQ(report->get_Expressions().count(fields[1].mText), 1u);
  EXPECT_EQ(report->get_Expressions().at(fields[1].mText), L"qty * 10");
  // The same expression is one column.
  EXPECT_EQ(report->ParseExpression(L"$E(qty * 10)")[0].mText, fields[1].mText);
}

TEST_F(TextMacroSubstitution, DatesUseTheMomentOfSubstitution) {
  hkr::smart_ptr<ZReport> report = MakeReport(kNamedReport);
  ASSERT_TRUE(report);
  struct Case {
    wchar_t const* macro;
    char const* format;
  };
  Case const cases[] = {{L"$(date)", "%x"},  {L"$(datetime)", "%x %X"}, {L"$(day)", "%d"},     {L"$(h)", "%H"},
                        {L"$(mi)", "%M"},    {L"$(month)", "%m"},       {L"$(monthn)", "%B"},  {L"$(t)", "%X"},
                        {L"$(weekday)", "%A"}, {L"$(y)", "%y"}};
  for (Case const& c : cases) {
    std::vector<ZPropertyField> fields = report->ParseExpression(c.macro);
    // A second may pass between the two readings.
    LT::LString const before = LT::LDate::Now().Format(c.format);
    LT::LString const got = report->SubstiteProperties(fields);
    LT::LString const after = LT::LDate::Now().Format(c.format);
    EXPECT_TRUE(got == before || got == after) << testing::PrintToString(std::wstring(c.macro)) << " gave "
                                               << testing::PrintToString(std::wstring(got));
  }
}

}  // namespace
