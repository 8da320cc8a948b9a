// One band placed for a record: where its parts go when lines collapse,
// controls grow or hide, a break or a sub-report interrupts it, and where
// it goes when it does not fit in its column.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "GenerationFixture.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "controls/I_ZPlacementParts.h"

namespace {

using zrtest::At;
using zrtest::Bar;
using zrtest::Field;
using zrtest::Label;
using zrtest::Levels;
using zrtest::P;
using zrtest::Shown;
using zrtest::ShownOn;
using zrtest::ShownOnPages;
using zrtest::Utf8;

using Pages = std::vector<std::vector<Shown>>;

// The instance of a control by name on a page; null when absent.
ZControlInstance const* Find(ZPage const& page, std::wstring const& name) {
  for (auto const& instance : page.get_Instances())
    if (zrtest::NameOf(*instance) == name) return instance.get();
  return nullptr;
}

class Placement : public zrtest::SqliteReportTest {};

// Row 1 (y 5): fields a and b side by side, both giving their line back
// when empty; row 2 (y 20): c, which may give its line back too and grows
// with its text; row 3 (y 35): the label d, 6 rows below c. Offsets are
// from the band's top (page y 20).
TEST_F(Placement, EmptyLinesCollapseOnlyWhenWholeLineIsEmpty) {
  std::wstring const collapse = P(L"remove_empty_line", L"1") + P(L"print_if_empty", L"0");
  std::wstring const layout = zrtest::Layout(
      Bar(L"reportbody", L"BODY", 0) + Field(L"a", 0, 5, 100, 10, L"a", collapse) +
      Field(L"b", 100, 5, 100, 10, L"b", collapse) +
      Field(L"c", 0, 20, 100, 10, L"c", collapse + P(L"can_grow", L"1") + P(L"wrap", L"1")) +
      Label(L"d", 0, 35, 100, 10, L"D") + zrtest::Report(45));
  std::wstring const longText = L"'a text long enough to need several lines in one hundred pixels'";
  struct Case {
    char const* what;
    std::wstring row;
    int c;  // -1: not shown
    int d;  // -1: 6 rows below c
  } const cases[] = {
      {"nothing empty", L"'x', 'y', 'z'", 18, -1},
      // The line and the 3 rows above it go.
      {"whole first line empty", L"'', null, 'z'", 5, -1},
      {"whole first line empty, c grows", L"'', null, " + longText, 5, -1},
      {"one of two empty", L"'x', '', 'z'", 18, -1},
      // c's line and the 5 rows between it and the line above go.
      {"second line empty", L"'x', 'y', ''", -1, 18},
      {"both lines empty", L"'', '', ''", -1, 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    hkr::smart_ptr<ZReport> report =
        MakeReport(layout, L"with t(a, b, c) as (select " + c.row + L") select * from t");
    ASSERT_EQ(report->get_PageCount(), 1u);
    ZPage const& page = *report->get_Pages()[0];
    ZControlInstance const* cc = Find(page, L"c");
    ZControlInstance const* d = Find(page, L"d");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(cc ? cc->mPosition.y - 20 : -1, c.c);
    if (c.d >= 0)
      EXPECT_EQ(d->mPosition.y - 20, c.d);
    else
      EXPECT_EQ(d->mPosition.y, cc->mPosition.y + cc->mHeight + 5);
  }
}

// A wrapping label that grows pushes the control below it down by as much
// as it grew; auto_size bands start at their first shown control and end
// at their last.
TEST_F(Placement, GrowingAndHiddenControlsMoveWhatFollows) {
  std::wstring const words =
      L"a text long enough to need several lines in a box of only one hundred pixels across the band";
  hkr::smart_ptr<ZReport> report = MakeReport(
      zrtest::Layout(Bar(L"reportheader", L"RH", 0) +
                     Label(L"grow", 0, 2, 100, 10, words, P(L"can_grow", L"1") + P(L"wrap", L"1")) +
                     Label(L"below", 0, 15, 100, 10, L"B") +
                     Bar(L"reportbody", L"BODY", 30, P(L"auto_size", L"1")) +
                     Field(L"hidden", 0, 40, 100, 10, L"blank", P(L"print_if_empty", L"0")) +
                     Field(L"shown", 0, 55, 100, 10, L"id") +
                     Bar(L"reportfooter", L"RF", 70) + Label(L"rf", 0, 72, 100, 10, L"RF") + zrtest::Report(82)),
      L"select id, '' as blank from items where id <= 2 order by id");
  ASSERT_EQ(report->get_PageCount(), 1u);
  ZPage const& page = *report->get_Pages()[0];
  ZControlInstance const* grow = Find(page, L"grow");
  ZControlInstance const* below = Find(page, L"below");
  ASSERT_TRUE(grow && below);
  EXPECT_GT(grow->mHeight, 10);
  // Two empty rows between them in the layout, as many on the page.
  EXPECT_EQ(below->mPosition.y - (grow->mPosition.y + grow->mHeight), 15 - (2 + 10));
  int const bodyTop = below->mPosition.y + 10 + (30 - 25);
  EXPECT_EQ(ShownOn(page, {L"shown", L"rf"}),
            (std::vector<Shown>{{L"shown", bodyTop, L"1"}, {L"shown", bodyTop + 10, L"2"},
                                {L"rf", bodyTop + 20, L"RF"}}));
}

// Page header 30. A group header kept with its body cannot break the page:
// the break is refused and what follows it goes on below. A body can.
TEST_F(Placement, PageBreaksStartPagesExceptInTrials) {
  std::wstring const sorted = P(L"^groups", Levels({L"cat"})) + P(L"^sort", Levels({L"id"}));
  std::wstring const header = Bar(L"pageheader", L"PH", 0) + Label(L"ph", 0, 2, 100, 30, L"PH");
  {
    SCOPED_TRACE("kept group header");
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(header + Bar(L"groupheader", L"GH", 32, P(L"^index", L"0")) +
                       Field(L"gh", 0, 34, 100, 10, L"cat") + At(L"break", L"gbreak", 0, 44, 10, 1) +
                       Label(L"gh_after", 0, 45, 100, 10, L"G") + Bar(L"reportbody", L"BODY", 55) +
                       Field(L"body", 0, 57, 100, 10, L"id") + zrtest::Report(67, sorted)),
        L"select id, cat from items where id <= 2");
    // Sorted by cat: 2 (a), then 1 (b).
    ASSERT_EQ(report->get_PageCount(), 1u);
    EXPECT_EQ(ShownOnPages(*report, {L"gh", L"gh_after", L"body"}),
              (Pages{{{L"gh", 50, L"a"}, {L"gh_after", 60, L"G"}, {L"body", 70, L"2"}, {L"gh", 80, L"b"},
                      {L"gh_after", 90, L"G"}, {L"body", 100, L"1"}}}));
    std::wstring const refused =
        L"!Page 0: Unable to use page break into group header with 'keep_body_together' flag enabled: group "
        L"header 'GH'\n";
    EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n" + refused + refused);
  }
  {
    SCOPED_TRACE("body");
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(header + Bar(L"reportbody", L"BODY", 32) + Field(L"body", 0, 34, 100, 10, L"id") +
                       At(L"break", L"bbreak", 0, 44, 10, 1) + Label(L"after", 0, 47, 100, 10, L"A") +
                       zrtest::Report(57, sorted)),
        L"select id, cat from items where id <= 2");
    ASSERT_EQ(report->get_PageCount(), 3u);
    EXPECT_EQ(ShownOnPages(*report, {L"body", L"after"}),
              (Pages{{{L"body", 50, L"2"}}, {{L"after", 52, L"A"}, {L"body", 62, L"1"}}, {{L"after", 52, L"A"}}}));
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
}

// Two columns of 100 with 20 between them; a column header (10) and
// bodies of 100 under a category header (20) kept with its body.
TEST_F(Placement, BandsMoveWholeToTheNextColumnThenPage) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      zrtest::Layout(Bar(L"columnheader", L"CH", 0) + Label(L"ch", 0, 2, 100, 10, L"CH") +
                     Bar(L"groupheader", L"GH", 12, P(L"^index", L"0")) + Field(L"gh", 0, 14, 100, 20, L"cat") +
                     Bar(L"reportbody", L"BODY", 34) + Field(L"body", 0, 36, 100, 100, L"id") +
                     zrtest::Report(136, P(L"^groups", Levels({L"cat"})) + P(L"^sort", Levels({L"id"})) +
                                             P(L"columns", L"2") + P(L"column_spacing", L"5"))),
      L"select id, cat from items");
  // Sorted: a 2, 5; b 1, 3, 6; c 4.
  ASSERT_EQ(report->get_PageCount(), 1u);
  auto at = [](std::wstring const& name, int x, int y, std::wstring const& text) {
    return std::make_tuple(name, x, y, text);
  };
  using Row = std::tuple<std::wstring, int, int, std::wstring>;
  std::vector<std::vector<Row>> placed;
  for (auto const& page : report->get_Pages()) {
    std::vector<Row> rows;
    for (auto const& instance : page->get_Instances())
      rows.push_back(at(zrtest::NameOf(*instance), instance->mPosition.x, instance->mPosition.y,
                        instance->mValue ? *instance->mValue : L""));
    placed.push_back(rows);
  }
  EXPECT_EQ(placed, (std::vector<std::vector<Row>>{
                        {at(L"ch", 0, 20, L""), at(L"gh", 0, 30, L"a"), at(L"body", 0, 50, L"2"),
                         at(L"body", 0, 150, L"5"), at(L"gh", 0, 250, L"b"), at(L"body", 0, 270, L"1"),
                         at(L"ch", 120, 20, L""), at(L"body", 120, 30, L"3"), at(L"body", 120, 130, L"6"),
                         at(L"gh", 120, 230, L"c"), at(L"body", 120, 250, L"4")}}));
}

// A sub-report stand-in that takes the rows it is told, starting a page
// first when told so.
class SubReportStandIn final : public ZControl, public I_ZSubReportPart {
 public:
  SubReportStandIn(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}
  unsigned long get_Type() const override { return eZControl_SubReport; }
  void PasteForRecord(unsigned long record) const override {
    records.push_back(record);
    ZReport& report = dynamic_cast<ZReport&>(get_Report());
    ZReport& top = *report.get_TopReport();
    int const rows = get_PropertyValue(L"rows").ToInt();
    std::shared_ptr<ZPage> page = top.get_CurrentPage();
    page->Space(rows, LT::LColor::Transparent());
  }
  static ZControl* Make(I_ZControlReport& report, PropertyMap& properties) {
    return new SubReportStandIn(report, properties);
  }
  static inline std::vector<unsigned long> records;
};

TEST_F(Placement, SubReportPushesTheRestOfTheBandDown) {
  zrtest::KindStandIn subReports(eZControl_SubReport, &SubReportStandIn::Make);
  struct Case {
    char const* what;
    int rows;
    Pages pages;
  } const cases[] = {
      // The part after it keeps its 2 rows below the sub-report's end.
      {"room left", 150,
       Pages{{{L"before", 20, L"1"}, {L"after", 20 + 12 + 150 + 2, L"A"}, {L"before", 20 + 12 + 150 + 2 + 10, L"2"},
              {L"after", 20 + 2 * (12 + 150 + 2) + 10, L"A"}}}},
      // The rest goes to a new page, at its place in the band; what was
      // placed before it stays.
      {"no room after it", 340,
       Pages{{{L"before", 20, L"1"}}, {{L"after", 20 + 24, L"A"}, {L"before", 20 + 24 + 10, L"2"}},
             {{L"after", 20 + 24, L"A"}}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    SubReportStandIn::records.clear();
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"before", 0, 2, 100, 10, L"id") +
                       At(L"subreport", L"sub", 0, 14, 100, 10, P(L"rows", std::to_wstring(c.rows))) +
                       Label(L"after", 0, 26, 100, 10, L"A") + zrtest::Report(36)),
        L"select id from items where id <= 2 order by id");
    ASSERT_EQ(report->get_PageCount(), c.pages.size());
    EXPECT_EQ(ShownOnPages(*report, {L"before", L"after"}), c.pages);
    EXPECT_EQ(SubReportStandIn::records, (std::vector<unsigned long>{1, 2}));
  }
}

// An expression stand-in that counts how often it computes its value.
class CountingExpression final : public ZControl, public I_ZColumnDependent {
 public:
  CountingExpression(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}
  unsigned long get_Type() const override { return eZControl_Expression; }
  bool get_UsesColumnMacro() const override { return get_PropertyValue(L"column").ToBool(); }
  int get_Height(ZControlInstance& instance) const override {
    if (!instance.mValue) {
      ++computed[get_PropertyValue(L"name").ToString()];
      instance.mValue = std::make_shared<std::wstring>(L"v");
    }
    return get_Size().height;
  }
  static ZControl* Make(I_ZControlReport& report, PropertyMap& properties) {
    return new CountingExpression(report, properties);
  }
  static inline std::map<std::wstring, int> computed;
};

TEST_F(Placement, ColumnDependentValuesAreComputedAgainInTheirNewColumn) {
  // The real kind comes back afterwards, for the tests that follow.
  zrtest::KindStandIn expressions(eZControl_Expression, &CountingExpression::Make);
  CountingExpression::computed.clear();
  // Bodies of 110: three to a column of 360, two columns to a page. The
  // fourth of a column has room for its first control only.
  hkr::smart_ptr<ZReport> report = MakeReport(
      zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + At(L"expression", L"plain", 0, 2, 100, 20) +
                     At(L"expression", L"column", 0, 22, 100, 90, P(L"column", L"1")) +
                     zrtest::Report(112, P(L"columns", L"2"))),
      L"with recursive n(i) as (select 1 union all select i + 1 from n where i < 10) select i from n");
  ASSERT_EQ(report->get_PageCount(), 2u);
  // Bodies 4, 7 and 10 each failed once where they began.
  EXPECT_EQ(CountingExpression::computed[L"plain"], 10);
  EXPECT_EQ(CountingExpression::computed[L"column"], 13);
}

// Two columns of 24 bodies: whether the records end in the first or the
// second column, the report footer never lands over the first column's
// records; after the second it goes to a new page.
TEST_F(Placement, ReportFooterAfterALaterColumnStartsAPage) {
  struct Case {
    int records;
    unsigned pages;
    int footerPage;  // 1-based
    int footerY;
  } const cases[] = {{30, 2, 2, 20}, {20, 1, 1, 320}, {48, 2, 2, 20}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.records);
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"body", 0, 2, 100, 15, L"i") +
                       Bar(L"reportfooter", L"RFB", 17) + Label(L"rf", 0, 19, 100, 10, L"RF") +
                       zrtest::Report(29, P(L"columns", L"2"))),
        L"with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_wstring(c.records) +
            L") select i from n");
    ASSERT_EQ(report->get_PageCount(), c.pages);
    Pages const shown = ShownOnPages(*report, {L"rf"});
    for (std::size_t p = 0; p < shown.size(); ++p) {
      if (static_cast<int>(p) + 1 == c.footerPage) {
        ASSERT_EQ(shown[p].size(), 1u);
        EXPECT_EQ(shown[p][0].y, c.footerY);
      } else {
        EXPECT_TRUE(shown[p].empty()) << "page " << p + 1;
      }
    }
  }
}

}  // namespace
