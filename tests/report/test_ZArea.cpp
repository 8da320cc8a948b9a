// Bands split into anchored parts, band visibility, positions, and the
// small page steps that band placement builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "report/ZArea.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"

namespace {

using zrtest::AddFixed;
using zrtest::Item;
using zrtest::Layout;
using zrtest::PlacedOn;
using zrtest::Prop;
using zrtest::ReportItem;

// Tests on this fixture build a report from layout items, then check either the parts and anchors
// of a band or what lands on a page. MakeReport already splits the bands it finds in the layout,
// as the page break test relies on. Where AddFixed puts controls into a band afterwards,
// body.Init() has to follow before the parts are read or the band is placed, or the new controls
// have no parts.
class Areas : public zrtest::SqliteReportTest {};

// The body's content starts at layout y 2, below its 2-pixel bar.
TEST_F(Areas, PartsAnchorBesideToTopsAndBelowToBottoms) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(Item(L"reportbody", L"body", 0, 2) + ReportItem(62)));
  ZArea& body = *report->get_ReportData()->mReportBody;
  zrtest::FixedControl& tall = AddFixed(*report, body, L"tall", 0, 0, 50, 20);  // rows 2..21
  AddFixed(*report, body, L"beside", 60, 5, 50, 5);
  AddFixed(*report, body, L"below", 0, 21, 50, 5);
  AddFixed(*report, body, L"tops", 60, 30, 50, 5, {{L"position_type", L"1"}});
  body.Init();

  // Part -1 is the band itself; other numbers index get_Parts(). Kind 0 measures from the top of
  // that part and kind 1 from its bottom. A bottom is the last row covered, not the row after it:
  // "tall" covers rows 2..21 and "below" starts at row 23, so the distance is 2, and from
  // "beside", which ends at row 11, it is 12.
  struct Anchor {
    int part, kind, distance;
  };
  // Anchors come in a fixed order, the band first and then the parts above by index. "tops" lies
  // below all three others, yet its position_type of 1 turns every anchor into a top distance: 30
  // - 0, 30 - 5 and 30 - 21.
  std::vector<std::vector<Anchor>> const expected = {
      {{-1, 0, 0}},
      {{-1, 0, 5}, {0, 0, 5}},
      {{-1, 0, 21}, {0, 1, 2}, {1, 1, 12}},
      {{-1, 0, 30}, {0, 0, 30}, {1, 0, 25}, {2, 0, 9}},
  };
  ASSERT_EQ(body.get_Parts().size(), expected.size());
  // One shared list: the band control, then one anchor per part.
  EXPECT_EQ(body.get_Section(0).size(), expected.size() + 1);
  for (std::size_t p = 0; p < expected.size(); ++p) {
    SCOPED_TRACE(p);
    ZAreaPart const& part = body.get_Parts()[p];
    EXPECT_EQ(part.mKind, ZAreaPart::eControl);
    EXPECT_EQ(part.mControlIndex, static_cast<int>(p));
    std::vector<ZAnchor> const anchors = body.get_Anchors(part);
    ASSERT_EQ(anchors.size(), expected[p].size());
    for (std::size_t a = 0; a < expected[p].size(); ++a) {
      EXPECT_EQ(anchors[a].mPartIndex, expected[p][a].part) << "anchor " << a;
      EXPECT_EQ(anchors[a].mKind, expected[p][a].kind) << "anchor " << a;
      EXPECT_EQ(anchors[a].mDistance, expected[p][a].distance) << "anchor " << a;
    }
  }

  // Placed, a control below a grown one keeps its distance from its bottom,
  // one beside it stays where it was, and one anchored to tops only follows
  // the top of the lowest control above it.
  tall.mGrowTo = 40;
  report->StartNewPage();
  ASSERT_TRUE(report->AddArea(body, 0));
  // The band starts at page y 20. "tall" grown to 40 covers rows 20..59, so "below" goes to 59 + 2
  // = 61, which beats 29 + 12 = 41 from "beside". For "tops" the band, "tall" and "beside" all
  // give 50, while the top of "below" gives 61 + 9 = 70, and the lowest candidate wins.
  EXPECT_EQ(PlacedOn(*report->get_CurrentPage()),
            (zrtest::Placed{{L"tall", 0, 20}, {L"beside", 60, 25}, {L"below", 0, 61}, {L"tops", 60, 70}}));
}

TEST_F(Areas, PageBreaksAreIgnoredInPageAndColumnBandsOnly) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      Layout(Item(L"pageheader", L"ph", 0, 2) + Item(L"break", L"phbreak", 5, 1) + Item(L"label", L"l0", 8, 4) +
             Item(L"groupheader", L"gh", 20, 2) + Item(L"label", L"l1", 23, 4) + Item(L"break", L"ghbreak", 28, 1) +
             Item(L"label", L"l2", 30, 4) + ReportItem(40)));
  ZReportData& data = *report->get_ReportData();
  ASSERT_TRUE(data.mPageHeader);
  ASSERT_EQ(data.mGroupHeaders.size(), 1u);
  // The message is logged while the report is being made, since no page has been started here.
  EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n!PageBreak was ignored into page header\n");

  std::vector<ZAreaPart> const& header = data.mPageHeader->get_Parts();
  // The ignored break leaves no part behind, so the label is the header's only one.
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0].mKind, ZAreaPart::eControl);

  // After a break, parts are anchored to the break and what follows it.
  ZArea const& groupHeader = *data.mGroupHeaders[0];
  std::vector<ZAreaPart> const& group = groupHeader.get_Parts();
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[1].mKind, ZAreaPart::ePageBreak);
  // A break has no anchors of its own; it takes effect where the parts before it end.
  EXPECT_TRUE(groupHeader.get_Anchors(group[1]).empty());
  std::vector<ZAnchor> const afterBreak = groupHeader.get_Anchors(group[2]);
  ASSERT_EQ(afterBreak.size(), 1u);
  EXPECT_EQ(afterBreak[0].mControl, group[1].mControl);
  EXPECT_EQ(afterBreak[0].mPartIndex, 1);
  // The break at row 28 is 1 high, so the distance counts from row 29, the first one below it.
  // This differs from a control's bottom, which counts from its last row and would give 2 here.
  EXPECT_EQ(afterBreak[0].mDistance, 30 - 29);
}

TEST_F(Areas, BandOfHiddenControlsShowsOnlyWhenPrintedIfEmpty) {
  struct Case {
    std::wstring printIfEmpty;
    bool anyShown;
    bool shown;
  } const cases[] = {{L"0", false, false}, {L"1", false, true}, {L"0", true, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "print_if_empty " << c.printIfEmpty << ", shown control " << c.anyShown);
    hkr::smart_ptr<ZReport> report = MakeReport(
        Layout(Item(L"reportbody", L"body", 0, 2, Prop(L"print_if_empty", c.printIfEmpty)) + ReportItem(40)));
    ZArea& body = *report->get_ReportData()->mReportBody;
    AddFixed(*report, body, L"a", 0, 0, 50, 10, {{L"print", L"0"}});
    AddFixed(*report, body, L"b", 0, 10, 50, 10, {{L"print", c.anyShown ? L"1" : L"0"}});
    body.Init();
    ZAreaInstance instance(body);
    EXPECT_EQ(body.get_IsShown(instance), c.shown);
    // Two flags hold the decision so that a third state is possible: both false means it has not
    // been made yet, which is what a renewed instance goes back to.
    EXPECT_EQ(instance.mKnownShown, c.shown);
    EXPECT_EQ(instance.mKnownHidden, !c.shown);

    // A hidden band places nothing and leaves the page as it was.
    report->StartNewPage();
    std::shared_ptr<ZPage> page = report->get_CurrentPage();
    // True here means that nothing stopped the band, not that something was printed: a hidden band
    // returns it too.
    EXPECT_TRUE(report->AddArea(body, 0));
    // Showing the band does not show its controls. In the second case print_if_empty lets the band
    // through, but both controls stay hidden, so the page gets no instance and still counts as
    // having no data.
    EXPECT_EQ(page->get_Instances().size(), c.anyShown ? 1u : 0u);
    EXPECT_EQ(page->get_HasData(), c.anyShown);
    if (!c.shown) {
      EXPECT_EQ(page->get_CurrentY(), 0);
    }
  }
}

// The numbers of a position are column, page and y in that order, although the page is compared
// first. Page -1 stands for no position and loses to any real page, even with a larger y, as the
// first two cases show. The fourth case needs the column compared in all 64 bits: cut to 32, both
// columns would be 0 and the larger y of b would win. In the last case the two are equal, so
// either may be returned.
TEST(AnchorPositions, LaterOfTwoByPageThenColumnThenRow) {
  struct Case {
    ZAnchorPosition a, b;
    int winner;  // 0: a, 1: b
  } const cases[] = {
      {{0, -1, 50}, {0, 0, 0}, 1},
      {{0, 2, 0}, {0, -1, 90}, 0},
      {{0, 3, 10}, {0, 2, 90}, 0},
      {{0x0100000000000000ull, 1, 10}, {0x00FF000000000000ull, 1, 90}, 0},
      {{0, 1, 10}, {0, 1, 11}, 1},
      {{5, 1, 10}, {5, 1, 10}, 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Case const& c = cases[i];
    ZAnchorPosition const later = ZReport::GetBottomAnchor(c.a, c.b);
    EXPECT_EQ(later, c.winner ? c.b : c.a);
  }
}

// The current y and the fillers are separate results: y advances by the full height whenever that
// is positive, while a filler is added only for a colour that differs from the page background and
// is not invisible. The steps build on each other, so their order matters.
TEST_F(Areas, SpaceAdvancesAndPaintsOnlyWhatShows) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(ReportItem(10, Prop(L"back_color", L"EEEEEE00"))));
  report->StartNewPage();
  ZPage& page = *report->get_CurrentPage();
  LT::LColor blue, background, invisible;
  blue.FromString(LT::LString(L"0000FF00"));
  background.FromString(LT::LString(L"EEEEEE00"));
  invisible.FromString(LT::LString(L"0000FFFF"));
  struct Step {
    int height;
    LT::LColor color;
    int y;        // current y after it
    int fillers;  // filler count after it
  } const steps[] = {
      {0, blue, 0, 0},
      {-5, blue, 0, 0},
      {10, background, 10, 0},
      {10, invisible, 20, 0},
      {300, blue, 320, 1},
      // Never taller than the free space; none where no room is left.
      {100, blue, 420, 2},
      {10, blue, 430, 2},
  };
  for (Step const& s : steps) {
    // With 360 rows usable, the step of 100 starts at y 320 and paints the 40 rows left, yet y
    // moves on to 420. The next step begins past the end, so it adds no filler and still moves y
    // to 430.
    page.Space(s.height, s.color);
    EXPECT_EQ(page.get_CurrentY(), s.y) << s.height;
    EXPECT_EQ(page.get_Fillers().size(), static_cast<std::size_t>(s.fillers)) << s.height;
  }
  // Fillers are in page coordinates: the margin of 20 plus the y of 20 reached before the blue
  // step.
  EXPECT_EQ(page.get_Fillers()[0].mTop, 20 + 20);
  EXPECT_EQ(page.get_Fillers()[0].mHeight, 300);
  EXPECT_EQ(page.get_Fillers()[0].mWidth, 400 - 40);
  EXPECT_EQ(page.get_Fillers()[1].mHeight, 360 - 320);
}

TEST_F(Areas, ControlOfNoHeightNeverBreaksAColumn) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(Item(L"reportbody", L"body", 0, 2) + ReportItem(12)));
  ZArea& body = *report->get_ReportData()->mReportBody;
  AddFixed(*report, body, L"flat", 0, 0, 50, 0);
  AddFixed(*report, body, L"tall", 0, 0, 50, 10);
  body.Init();
  report->StartNewPage();
  ZPage& page = *report->get_CurrentPage();
  // 360 is the end of the usable height, so no row is left for a control that has one.
  page.set_CurrentY(360);
  ZAreaInstance instance(body);
  EXPECT_NO_THROW(page.AddControl(body, body.get_Parts()[0], instance.mInstances[0], 0));
  EXPECT_EQ(page.get_Instances().size(), 1u);
  // The refusal comes before anything is changed for good: the same instance is placed by the next
  // call.
  EXPECT_THROW(page.AddControl(body, body.get_Parts()[1], instance.mInstances[1], 0), ZColumnFullException);
  // A last argument of 1 places the control even though the column is full, and y then runs past
  // the end to 360 + 10.
  EXPECT_NO_THROW(page.AddControl(body, body.get_Parts()[1], instance.mInstances[1], 1));
  EXPECT_EQ(page.get_CurrentY(), 370);
  EXPECT_STREQ(ZColumnFullException().what(), "Column is full");
  EXPECT_STREQ(ZPagesLimitEception().what(), "Pages limit reached");
}

// A band printing started again for the next record: an instance a page
// placed stays as the page has it, the others begin again as new ones.
TEST_F(Areas, RenewedPrintingLeavesPlacedInstancesAlone) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(Item(L"reportbody", L"body", 0, 2) + ReportItem(40)));
  ZArea& body = *report->get_ReportData()->mReportBody;
  AddFixed(*report, body, L"a", 0, 0, 50, 10);
  AddFixed(*report, body, L"b", 0, 10, 50, 10);
  body.Init();
  report->StartNewPage();
  ZPage& page = *report->get_CurrentPage();

  ZAreaInstance instance(body);
  // Stands in for what printing a record leaves behind: a value, measured heights, a resolved
  // style and the decision to show the band. Each of these must be gone after Renew, or the next
  // record would print with the last one's.
  auto fill = [&instance](wchar_t const* value) {
    for (std::shared_ptr<ZControlInstance> const& control : instance.mInstances) {
      control->mValue = LT::LStoredText(std::wstring(value));
      control->mHeight = 7;
      control->mStyleResolved = true;
    }
    instance.mBandInstance.mHeight = 7;
    instance.mKnownShown = true;
  };
  // A height of -1 means not measured yet; 0 could not say so, as it is a valid height.
  auto expectFresh = [&instance, &body] {
    ASSERT_EQ(instance.mInstances.size(), body.get_Controls().size());
    for (std::size_t i = 0; i < instance.mInstances.size(); ++i) {
      ZControlInstance const& control = *instance.mInstances[i];
      EXPECT_EQ(control.mControl, body.get_Controls()[i]);
      EXPECT_FALSE(control.mValue);
      EXPECT_EQ(control.mHeight, -1);
      EXPECT_FALSE(control.mStyleResolved);
    }
    EXPECT_EQ(instance.mBandInstance.mHeight, -1);
    EXPECT_FALSE(instance.mKnownShown);
    EXPECT_FALSE(instance.mKnownHidden);
  };

  fill(L"first record");
  EXPECT_FALSE(instance.get_IsKept());
  ZControlInstance const* const before = instance.mInstances[0].get();
  instance.Renew(body);
  expectFresh();
  EXPECT_EQ(instance.mInstances[0].get(), before) << "nothing held it: started again in place";

  fill(L"second record");
  // Only "a" is placed, so the page now shares that one instance while "b" still belongs to the
  // printing alone. One shared instance is enough for get_IsKept().
  page.AddControl(body, body.get_Parts()[0], instance.mInstances[0], 0);
  EXPECT_TRUE(instance.get_IsKept());
  instance.Renew(body);
  expectFresh();
  ASSERT_EQ(page.get_Instances().size(), 1u);
  // The page must still hold the old object with its old text. Had Renew reset it in place, the
  // second record would have vanished from a page already built.
  std::shared_ptr<ZControlInstance> const placed = page.get_Instances()[0];
  EXPECT_NE(placed.get(), instance.mInstances[0].get());
  EXPECT_EQ(*placed->mValue, L"second record");
  EXPECT_FALSE(instance.get_IsKept()) << "the new instances are the printing's own";
}

// On an empty page neither flag starts another page; after data both do,
// and a trial refuses them. A separate-page band also leaves its page alone
// after it.
TEST_F(Areas, NewPageAndSeparatePageFlagsStartPagesOnlyAfterData) {
  struct Case {
    std::wstring flag;
    std::size_t pagesAfterBand;
    std::wstring refusal;
  } const cases[] = {
      {L"new_page", 1, L"Unable to print this area to a new page, check it properties"},
      {L"on_separate_page", 2, L"Unable to print this area on separate page, check it properties"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.flag);
    hkr::smart_ptr<ZReport> report =
        MakeReport(Layout(Item(L"reportbody", L"body", 0, 2, Prop(c.flag, L"1")) + ReportItem(12)));
    ZArea& body = *report->get_ReportData()->mReportBody;
    AddFixed(*report, body, L"b", 0, 0, 50, 10);
    body.Init();
    report->StartNewPage();
    // Bound by reference, so the size checks below see pages added after this point.
    auto const& pages = report->get_Pages();

    ASSERT_TRUE(report->ProcessAreasFlags(body, 2));
    ASSERT_TRUE(report->AddArea(body, 0));
    // The on_separate_page band has already started the page that follows it, while new_page acts
    // only in front of a band.
    EXPECT_EQ(pages.size(), c.pagesAfterBand);
    EXPECT_EQ(pages[0]->get_Instances().size(), 1u);

    // Goes back to the page that holds the band. For on_separate_page the current page is by now
    // the empty second one, where the flag would have nothing to refuse.
    report->SetCurrentPage(pages[0]);
    // Mode 2 is the trial: it reports that a new page would be needed, logs why and leaves the
    // current page as it is. Mode 0 below carries the change out.
    EXPECT_FALSE(report->ProcessAreasFlags(body, 2));
    EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n!Page 0: " + c.refusal + L"\n");
    EXPECT_EQ(report->get_CurrentPage(), pages[0]);

    EXPECT_TRUE(report->ProcessAreasFlags(body, 0));
    // Two pages in both cases, reached differently: new_page adds the second one now, while
    // on_separate_page moves on to the empty page it started earlier instead of adding a third.
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(report->get_CurrentPage(), pages[1]);
    EXPECT_FALSE(pages[1]->get_HasData());
  }
}

}  // namespace

// The part position found through the placement pass's max-trees equals the
// highest of all anchor candidates taken one by one, over random bands with
// controls beside, below and across each other, tops-only controls and
// earlier parts placed on other pages and columns.
TEST_F(Areas, PartPositionIsTheHighestAnchorCandidate) {
  // A fixed seed, so that a failing round can be run again with the same bands.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    hkr::smart_ptr<ZReport> report = MakeReport(Layout(Item(L"reportbody", L"body", 0, 2) + ReportItem(300)));
    ZArea& body = *report->get_ReportData()->mReportBody;
    int const count = 2 + int(random() % 40);
    std::vector<std::pair<int, int>> boxes;
    for (int i = 0; i < count; ++i) boxes.emplace_back(int(random() % 200), 1 + int(random() % 40));
    // Sorted by top, then height, so that the controls are added from the top down and an anchor's
    // part index always refers to a part handled earlier in the loop below.
    std::sort(boxes.begin(), boxes.end());
    for (int i = 0; i < count; ++i) {
      std::map<std::wstring, std::wstring> more;
      if (random() % 5 == 0) more[L"position_type"] = L"1";
      AddFixed(*report, body, L"c" + std::to_wstring(i), 0, boxes[i].first, 10, boxes[i].second, more);
    }
    body.Init();
    report->StartNewPage();
    ZAreaInstance instance(body);
    ZAnchorPosition bandStart(*report->get_CurrentPage());
    bandStart.mPage = 99;  // no page matches: only the parts above count
    std::vector<ZAreaPart>& parts = body.get_Parts();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // Starts as no position, with a negative page, so the first candidate replaces it. The first
      // part has nothing above it and keeps this value.
      ZAnchorPosition expected;
      for (ZAnchor const& anchor : body.get_Anchors(parts[k])) {
        if (anchor.mPartIndex < 0) continue;
        ZAreaPart const& above = parts[anchor.mPartIndex];
        ZAnchorPosition candidate = anchor.mKind == ZAnchor::eFromBottom ? above.mEnd : above.mStart;
        // The 3 is the same offset that is passed to GetAreaPartPosition below. A part that ends
        // at y 100 with an anchor distance of 12 gives 100 + 12 - 3 = 109.
        candidate.mY += anchor.mDistance - 3;
        expected = ZReport::GetBottomAnchor(expected, candidate);
      }
      ZAnchorPosition const found = report->GetAreaPartPosition(instance, bandStart, parts[k], 3, -1);
      // Any negative page means no position, so both sides are reduced to -1 first. Column and y
      // are compared only when there is a position.
      EXPECT_EQ(found.mPage < 0 ? -1 : found.mPage, expected.mPage < 0 ? -1 : expected.mPage) << "part " << k;
      if (expected.mPage >= 0) {
        EXPECT_EQ(found, expected) << "part " << k;
      }
      // Placed: somewhere on one of three pages and two columns.
      parts[k].mStart = ZAnchorPosition(random() % 2, int(random() % 3), int(random() % 500));
      // The end stays on the page and column of the start, 0 to 59 rows further down. Both are set
      // after the check, since the parts that follow are anchored to them.
      parts[k].mEnd = parts[k].mStart;
      parts[k].mEnd.mY += int(random() % 60);
    }
  }
}
