// The summary control itself: what it prints for each kind, with and
// without a pattern, per group footer, and when its value is fixed.
// Aggregates are checked against the sqlite3 tool over the same rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenerationFixture.h"
#include "controls/ZControl.h"
#include "controls/ZRP_Control_Summary.h"
#include "report/ZReportData.h"

namespace {

using zrtest::At;
using zrtest::Bar;
using zrtest::Field;
using zrtest::Levels;
using zrtest::P;
using zrtest::TextsOf;
using zrtest::Utf8;

// Three groups: 1, 2, 4 / five values / 5000000000, 7.
std::wstring const kRows =
    L"select 'a' as g, 1 as v union all select 'a', 2 union all select 'a', 4 union all "
    L"select 'b', 3 union all select 'b', 9 union all select 'b', 1 union all select 'b', 6 union all "
    L"select 'b', 5 union all select 'c', 5000000000 union all select 'c', 7";

class SummaryControl : public zrtest::SqliteReportTest {
 protected:
  // One body per row, and a footer for each group holding the summary
  // items given.
  hkr::smart_ptr<ZReport> GroupReport(std::wstring const& footer) {
    return MakeReport(zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"body", 0, 2, 100, 10, L"v") +
                                     Bar(L"groupfooter", L"GF", 12, P(L"^index", L"0")) + footer +
                                     zrtest::Report(26, P(L"^groups", Levels({L"g"})))),
                      L"select g, v from (" + kRows + L")");
  }

  std::wstring Summary(std::wstring const& name, std::wstring const& more) {
    return At(L"summary", name, 0, 14, 100, 10, more);
  }

  std::vector<std::string> Shown(ZReport& report, std::wstring const& name) {
    std::vector<std::string> out;
    for (std::wstring const& text : TextsOf(report, name)) out.push_back(Utf8(text));
    return out;
  }

  // The tool's per-group values of an aggregate, in group order.
  std::vector<std::string> Tool(std::wstring const& aggregate) {
    std::vector<std::string> out;
    for (auto const& row : ToolRows(L"select " + aggregate + L" from (" + kRows + L") group by g order by g"))
      out.push_back(row.at(0));
    return out;
  }
};

TEST_F(SummaryControl, EachKindPerGroupAgainstTheTool) {
  struct Case {
    char const* what;
    std::wstring properties;
    std::wstring tool;
  } const cases[] = {
      {"no type: a sum", P(L"value", L"=v"), L"sum(v)"},
      {"a sum of an expression", P(L"value", L"=v * 2") + P(L"type", L"4"), L"sum(v * 2)"},
      {"a count starts again at 0", P(L"value", L"=v") + P(L"type", L"1"), L"count(*)"},
      {"a maximum", P(L"value", L"=v") + P(L"type", L"2"), L"max(v)"},
      {"a minimum", P(L"value", L"=v") + P(L"type", L"3"), L"min(v)"},
      {"an average", P(L"value", L"=v") + P(L"type", L"0"), L"rtrim(rtrim(printf('%.6f', avg(v)), '0'), '.')"},
      {"an average with a pattern", P(L"value", L"=v") + P(L"type", L"0") + P(L"pattern", L"0.00"),
       L"printf('%.2f', avg(v))"},
      // The largest value of the third group needs 64 bits.
      {"a maximum with a pattern", P(L"value", L"=v") + P(L"type", L"2") + P(L"pattern", L"#,##0"),
       L"CASE max(v) WHEN 5000000000 THEN '5,000,000,000' ELSE max(v) END"},
      {"a value without its =", P(L"value", L"v") + P(L"type", L"3"), L"min(v)"},
      // Only the count grows; the value shows nothing, or the pattern's 0.
      {"another kind", P(L"value", L"=v") + P(L"type", L"7"), L"''"},
      {"another kind with a pattern", P(L"value", L"=v") + P(L"type", L"7") + P(L"pattern", L"0.0"), L"'0.0'"},
      {"an empty value", P(L"value", L""), L"''"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    hkr::smart_ptr<ZReport> report = GroupReport(Summary(L"s", c.properties));
    ASSERT_EQ(report->get_PageCount(), 1u);
    EXPECT_EQ(Shown(*report, L"s"), Tool(c.tool));
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
  // The average of the first group, worked by hand: 1, 2, 4.
  EXPECT_EQ(Tool(L"rtrim(printf('%.6f', avg(v)), '0')").at(0), "2.333333");
}

// An empty summary is empty: "print_if_empty" off leaves it out. Asked for
// its value by that decision, a count is not computed again when placed.
TEST_F(SummaryControl, ThePrintDecisionFixesTheValue) {
  hkr::smart_ptr<ZReport> report = GroupReport(
      Summary(L"count", P(L"value", L"=v") + P(L"type", L"1") + P(L"print_if_empty", L"0")) +
      At(L"summary", L"none", 100, 14, 100, 10, P(L"value", L"") + P(L"print_if_empty", L"0")) +
      At(L"summary", L"other", 200, 14, 100, 10, P(L"value", L"=v") + P(L"type", L"9") + P(L"print_if_empty", L"0")));
  ASSERT_EQ(report->get_PageCount(), 1u);
  EXPECT_EQ(Shown(*report, L"count"), Tool(L"count(*)"));
  EXPECT_TRUE(Shown(*report, L"none").empty());
  EXPECT_TRUE(Shown(*report, L"other").empty());
}

TEST_F(SummaryControl, AnIndexOutsideTheListPrintsNothing) {
  hkr::smart_ptr<ZReport> report = GroupReport(Summary(L"s", P(L"value", L"=v")));
  ZControl* control = nullptr;
  for (ZControl* c : report->get_ReportData()->mControls)
    if (c->get_PropertyValue(L"name").ToString() == L"s") control = c;
  ASSERT_TRUE(control);
  EXPECT_NE(dynamic_cast<ZRP_Control_Summary*>(control), nullptr);
  EXPECT_EQ(control->get_SummaryIndex(), 0);
  control->set_SummaryIndex(1);
  ASSERT_EQ(report->get_PageCount(), 1u);
  EXPECT_EQ(Shown(*report, L"s"), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
