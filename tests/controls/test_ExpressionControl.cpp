// Expression controls in real reports over SQLite: SQL labels printed for
// every record, macro texts fixed at placement or, for the page total,
// substituted when each page is drawn, the warnings about page totals that
// cannot be right, and column numbers computed again in a new column.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "controls/ZControl_Expression.h"
#include "report/GenerationFixture.h"
#include "report/ZPage.h"
#include "report/ZReportData.h"

namespace {

using zrtest::At;
using zrtest::Layout;
using zrtest::P;

class ExpressionControl : public zrtest::SqliteReportTest {
 protected:
  // Standard error is folded into the returned text, so a tool's complaint appears in the failure
  // message. A non-zero status is recorded as a failure, but the output is still returned and the
  // test goes on.
  std::string Tool(std::string const& command) {
    zrtest::CommandResult r = zrtest::Run(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    return r.output;
  }

  // Prints pages 1 to the given count and returns the path. The file name is fixed within the
  // test's directory, so a second call in one test would use the same path.
  std::string PrintPdf(ZReport& report, unsigned int pages) {
    std::string const path = mDir + "/report.pdf";
    report.PrintToDisk(hkr::CreateDiskLocation(path.c_str()), hkr::ReportPrintType(3), 1, pages);
    return path;
  }
};

// Returns null both when no control has the name and when the one that has it is of another kind.
// The pointer refers to a control held in the report's data, so it is of use only while the report
// lives.
ZControl_Expression* Named(ZReport& report, std::wstring const& name) {
  for (ZControl* c : report.get_ReportData()->mControls)
    if (c->get_PropertyValue(L"name").ToString() == name) return dynamic_cast<ZControl_Expression*>(c);
  return nullptr;
}

// The box is 160 by 20 in each test; further properties are given as ready layout text and follow
// the label.
std::wstring Expression(std::wstring const& name, int x, int y, std::wstring const& label,
                        std::wstring const& more = L"") {
  return At(L"expression", name, x, y, 160, 20, P(L"label", label) + more);
}

std::wstring Body(int y) { return At(L"reportbody", L"BODY", 0, y, 360, 2); }

// Lines of the text with runs of blanks made one and empty lines dropped.
std::vector<std::string> Lines(std::string const& text) {
  // The layout mode of pdftotext pads columns with blanks whose number depends on positions.
  // Joining the words with single blanks lets a printed line be compared with plain text: "8
  // 6.25" becomes "8 6.25".
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) lines.push_back(joined);
  }
  return lines;
}

TEST_F(ExpressionControl, SqlLabelsPrintEachRecordsValue) {
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report =
      MakeReport(Layout(Body(0) + Expression(L"twice", 0, 2, L"=qty * 2") +
                        Expression(L"half", 170, 2, L"=qty * 1.5 + 0.25", P(L"pattern", L"0.00")) +
                        zrtest::Report(30)),
                 L"select id, cat, name, qty from items order by id");
  ASSERT_TRUE(report);
  ZControl_Expression* twice = Named(*report, L"twice");
  ASSERT_NE(twice, nullptr);
  // The equals sign marks the label as SQL and is not part of the expression.
  EXPECT_EQ(twice->get_Expression(), L"qty * 2");
  EXPECT_TRUE(twice->get_IsSQL());
  // Gathering gave it the column the cursor now delivers.
  EXPECT_EQ(twice->get_FieldName().toWString().rfind(L"InternalReportField", 0), 0u);
  ASSERT_EQ(report->get_PageCount(), 1u);

  std::vector<std::string> expected;
  // The sqlite tool works out the expected texts, with '%.2f' standing in for the pattern 0.00. A
  // qty of 4 would give the line "8 6.25".
  for (auto const& row : ToolRows(L"select qty * 2, printf('%.2f', qty * 1.5 + 0.25) from items order by id"))
    expected.push_back(row[0] + " " + row[1]);
  ASSERT_EQ(expected.size(), 6u);
  std::string const pdf = PrintPdf(*report, 1);
  // Comparing whole lists also checks the order of the records and that no extra line was printed.
  EXPECT_EQ(Lines(Tool("pdftotext -layout " + pdf + " -")), expected);
  // Every value fits its box.
  EXPECT_EQ(report->get_Logs().toWString(), L"");
}

TEST_F(ExpressionControl, PageTotalsAreSubstitutedWhenEachPageIsDrawn) {
  ZR_REQUIRE_TOOL("pdftotext");
  // Bodies of 130 rows and a 42-row page footer: two items to a page.
  hkr::smart_ptr<ZReport> report = MakeReport(
      Layout(Body(0) + At(L"field", L"name", 0, 2, 100, 20, P(L"field", L"name")) +
             At(L"pagefooter", L"PF", 0, 130, 360, 2) + Expression(L"pager", 0, 132, L"Page $(page) of $(paget)") +
             Expression(L"count", 170, 132, L"[$(paget)] pages", P(L"can_grow", L"1")) + zrtest::Report(172)),
      L"select id, cat, name, qty from items order by id");
  ASSERT_TRUE(report);
  // The total is unknown while rows are being placed, so this text cannot be fixed then.
  EXPECT_FALSE(Named(*report, L"pager")->get_IsCacheable());
  ASSERT_EQ(report->get_PageCount(), 3u);
  std::string const pdf = PrintPdf(*report, 3);
  // Six items at two to a page, in the order of their ids.
  char const* const names[][2] = {{"nut", "bolt"}, {"axle", "gear"}, {"cog", "pin"}};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    std::string const text = Tool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                  pdf + " -");
    // Each page is extracted alone, so a page number repeated from another page would be noticed.
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 3"), std::string::npos) << text;
    // The growing one still prints, with the final count.
    EXPECT_NE(text.find("[3] pages"), std::string::npos) << text;
    for (char const* name : names[page - 1]) EXPECT_NE(text.find(name), std::string::npos) << text;
  }
  std::wstring const logs = report->get_Logs().toWString();
  // The warning does not stop the control: it is logged, and the text was still found on each page
  // above.
  EXPECT_NE(logs.find(L"!$(pagetotal) can't be used if 'can_grow' property is enabled\n"), std::wstring::npos)
      << hkr::String(logs).toUTF8();
  // Neither footer label uses a field or record macro, so the other warning must stay away.
  EXPECT_EQ(logs.find(L"cursor related"), std::wstring::npos);
}

TEST_F(ExpressionControl, TheLabelDecidesHowTheValueIsMade) {
  // The flags are the expected answers of the control's getters, followed by the two warnings
  // expected in the log.
  struct Case {
    std::wstring label;
    std::wstring more;
    std::wstring expression;
    bool sql, cacheable, column, empty, cursorWarning, growWarning;
  };
  // Only a label that is not SQL and holds the page total, in any letter case, loses cacheability.
  // A field or record macro beside the total brings the cursor warning, and can_grow beside it the
  // growth warning; the label "$(recordt) of $(paget)" with can_grow gets both. Without the total,
  // can_grow changes nothing.
  Case const cases[] = {
      {L"=qty * 2", L"", L"qty * 2", true, true, false, false, false, false},
      // Too short to gather: nothing to show.
      {L"=", L"", L"", true, true, false, true, false, false},
      {L"", L"", L"", false, true, false, true, false, false},
      // A column named by "field" makes a control with no label non-empty.
      {L"", P(L"field", L"name"), L"", false, true, false, false, false, false},
      // SQL is not scanned for macros.
      {L"='$(paget)'", L"", L"'$(paget)'", true, true, false, false, false, false},
      {L"Total: $(pagetotal)", L"", L"", false, false, false, false, false, false},
      {L"$(paget) $F(name)", L"", L"", false, false, false, false, true, false},
      {L"$(PAGET) row $(record)", L"", L"", false, false, false, false, true, false},
      {L"$(recordt) of $(paget)", P(L"can_grow", L"1"), L"", false, false, false, false, true, true},
      {L"$(paget)", P(L"can_grow", L"1"), L"", false, false, false, false, false, true},
      {L"$F(name) $(record)", P(L"can_grow", L"1"), L"", false, true, false, false, false, false},
      {L"Column $(column) of $(columnt)", L"", L"", false, true, true, false, false, false},
      {L"='$(column)'", L"", L"'$(column)'", true, true, false, false, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(hkr::String(c.label + L" " + c.more).toUTF8());
    // A new report for each case keeps the log free of warnings from the cases before it.
    hkr::smart_ptr<ZReport> report = MakeReport(Layout(Body(0) + Expression(L"x", 0, 2, c.label, c.more) +
                                                       zrtest::Report(30)));
    ASSERT_TRUE(report);
    ZControl_Expression* control = Named(*report, L"x");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->get_Type(), 8008u);
    EXPECT_EQ(control->get_Expression(), c.expression);
    EXPECT_EQ(control->get_IsSQL(), c.sql);
    EXPECT_EQ(control->get_IsCacheable(), c.cacheable);
    EXPECT_EQ(control->get_UsesColumnMacro(), c.column);
    // Emptiness is asked for an instance of the control, so one is made here by hand, outside any
    // page.
    ZControlInstance instance(control);
    EXPECT_EQ(control->get_IsEmpty(instance), c.empty);
    std::wstring const logs = report->get_Logs().toWString();
    EXPECT_EQ(logs.find(L"!$(pagetotal) can't be used into expression with cursor related macroses\n") !=
                  std::wstring::npos,
              c.cursorWarning);
    EXPECT_EQ(logs.find(L"!$(pagetotal) can't be used if 'can_grow' property is enabled\n") != std::wstring::npos,
              c.growWarning);
  }
}

TEST_F(ExpressionControl, MacroTextsAreFixedAtPlacementAndFormatted) {
  // The date is taken before and after the report is made, since midnight may pass in between; a
  // text matching either one is accepted.
  std::string const dayBefore = Tool("date +%Y-%m-%d");
  std::string const shortBefore = Tool("date +%d/%m/%Y");
  hkr::smart_ptr<ZReport> report = MakeReport(
      Layout(Body(0) + Expression(L"row", 0, 2, L"$F(name) #$(record)/$(recordt)") +
             Expression(L"date", 0, 24, L"$(date)") +
             Expression(L"dated", 0, 46, L"$(Date)", P(L"pattern", L"dd/MM/YYYY")) +
             // No column: the formatter gets field type 0.
             Expression(L"fixed", 0, 68, L"$(recordt)", P(L"kind", L"1")) +
             Expression(L"patterned", 0, 90, L"$(recordt)", P(L"pattern", L"0.00")) +
             Expression(L"nothing", 0, 112, L"", P(L"print_if_empty", L"0")) + Expression(L"bare", 0, 134, L"=") +
             zrtest::Report(160)),
      L"select id, cat, name, qty from items where id <= 3 order by id");
  ASSERT_TRUE(report);
  ASSERT_GE(report->get_PageCount(), 1u);
  std::string const dayAfter = Tool("date +%Y-%m-%d");
  std::string const shortAfter = Tool("date +%d/%m/%Y");

  using Texts = std::vector<std::wstring>;
  // The record number follows the row, while the record total is already 3 on the first one.
  EXPECT_EQ(zrtest::TextsOf(*report, L"row"), (Texts{L"nut #1/3", L"bolt #2/3", L"axle #3/3"}));
  for (auto const& [name, before, after] :
       {std::tuple{L"date", dayBefore, dayAfter}, std::tuple{L"dated", shortBefore, shortAfter}}) {
    SCOPED_TRACE(hkr::String(std::wstring(name)).toUTF8());
    Texts const texts = zrtest::TextsOf(*report, name);
    ASSERT_EQ(texts.size(), 3u);
    // The output of date ends with a line break, so the shown text gets one before the comparison.
    std::string const shown = hkr::String(texts[0]).toUTF8() + "\n";
    EXPECT_TRUE(shown == before || shown == after) << shown;
    // A set of size one means that all three rows carry the same date.
    EXPECT_EQ(std::set<std::wstring>(texts.begin(), texts.end()).size(), 1u);
  }
  // The kind property formats the number to two decimals even without a column, whereas a pattern
  // alone leaves the macro text as "3".
  EXPECT_EQ(zrtest::TextsOf(*report, L"fixed"), (Texts{L"3.00", L"3.00", L"3.00"}));
  EXPECT_EQ(zrtest::TextsOf(*report, L"patterned"), (Texts{L"3", L"3", L"3"}));
  // With print_if_empty at 0 an empty control yields no texts at all, while the bare equals sign
  // below still yields an empty one for each of the three records.
  EXPECT_EQ(zrtest::TextsOf(*report, L"nothing"), Texts{});
  EXPECT_EQ(zrtest::TextsOf(*report, L"bare"), (Texts{L"", L"", L""}));
}

TEST_F(ExpressionControl, AnExpressionTheDatabaseRefusesIsLoggedAndPrintsNothing) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      Layout(Body(0) + Expression(L"bad", 0, 2, L"=no_such_column + 1") + zrtest::Report(30)),
      L"select id, cat, name, qty from items where id <= 2 order by id");
  ASSERT_TRUE(report);
  // Called for its effect on the report; the count itself does not matter here.
  report->get_PageCount();
  for (std::wstring const& text : zrtest::TextsOf(*report, L"bad")) EXPECT_EQ(text, L"");
  std::wstring const logs = report->get_Logs().toWString();
  // This is SQLite's own wording, so the log must pass on the database's message.
  EXPECT_NE(logs.find(L"no such column: no_such_column"), std::wstring::npos) << hkr::String(logs).toUTF8();
}

// Three bodies use 330 of the 360 rows and leave 30. In the fourth, the number's box ends at 22
// and fits, but the tall label ends at 110 and does not.
TEST_F(ExpressionControl, ColumnNumbersAreComputedAgainInTheNewColumn) {
  // Bodies of 110: three to a column of 360, two columns to a page. The
  // fourth of a column fits its column number but not the tall label, so
  // it moves on to the next column after its number was computed.
  hkr::smart_ptr<ZReport> report = MakeReport(
      Layout(Body(0) + Expression(L"col", 0, 2, L"in $(column)") +
             At(L"label", L"tall", 0, 22, 100, 88, P(L"label", L"T")) +
             zrtest::Report(112, P(L"columns", L"2"))),
      L"with recursive n(i) as (select 1 union all select i + 1 from n where i < 10) select i from n");
  ASSERT_TRUE(report);
  // Ten records at three to a column and two columns to a page: six on the first page, four on the
  // second, which therefore fills both columns too.
  ASSERT_EQ(report->get_PageCount(), 2u);
  int placed = 0;
  for (auto const& page : report->get_Pages()) {
    // The distinct left edges in ascending order; the rank of an edge is its column. They are
    // gathered in a pass of their own, because a rank means nothing until all the edges of the
    // page are known.
    std::set<int> xs;
    for (auto const& instance : page->get_Instances())
      if (zrtest::NameOf(*instance) == L"col") xs.insert(instance->mPosition.x);
    ASSERT_FALSE(xs.empty());
    for (auto const& instance : page->get_Instances()) {
      if (zrtest::NameOf(*instance) != L"col") continue;
      // With edges 0 and 360, an instance at 360 has distance 1 from the start and so belongs to
      // column 2.
      int const column = 1 + static_cast<int>(std::distance(xs.begin(), xs.find(instance->mPosition.x)));
      ASSERT_TRUE(instance->mValue);
      EXPECT_EQ(*instance->mValue, L"in " + std::to_wstring(column)) << "x " << instance->mPosition.x;
      ++placed;
    }
  }
  // One number for each record: a body that moved on must not leave a second copy behind in the
  // old column.
  EXPECT_EQ(placed, 10);
}

}  // namespace
