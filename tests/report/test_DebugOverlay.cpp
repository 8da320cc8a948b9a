// The layout-debug overlay: golden recorded texts of each element on a page
// of a report made from layout text, and reports printed to recorded text
// with debug information on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LDrawing.h"
#include "LT/LFont.h"
#include "LT/LRecordDC.h"
#include "PageFixture.h"
#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "report/ZRP_DebugInfo.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportTransaction.h"

namespace {

using zrtest::Item;
using zrtest::Layout;
using zrtest::Prop;
using zrtest::ReportItem;

// An overlay creates its recorder only when something is drawn, so a null recorder reads as empty
// text. An expected L"" therefore means that nothing was drawn.
std::wstring TextOf(ZDebugInfo const& overlay) { return overlay.get_DC() ? std::wstring(overlay.get_DC()->get_Text()) : L""; }

// One numeric argument as it stands in a recorded text: the digits and the newline that ends the
// line. It lets expected texts contain values known only at run time, such as the column width.
std::wstring N(int v) { return std::to_wstring(v) + L"\n"; }

// One recorded command with its argument lines.
struct Command {
  std::wstring name;
  std::vector<std::wstring> args;
};

// Splits a recorded text into commands (header line dropped).
std::vector<Command> Commands(std::wstring const& text) {
  std::vector<Command> out;
  std::wistringstream in(text);
  std::wstring line;
  while (std::getline(in, line)) {
    if (line == L"%LRecordDC") continue;
    if (!line.empty() && line[0] == L'/')
      out.push_back({line, {}});
    else if (!out.empty())
      out.back().args.push_back(line);
  }
  return out;
}

// The texts of every "/label", in order.
std::vector<std::wstring> Labels(std::wstring const& text) {
  std::vector<std::wstring> labels;
  // A label has seven arguments: x, y, width, height, alignment, a factor and the text. In "50 50
  // 48 9 20 1.05 2mm" the text is at index 6. A text holding a newline would make more than seven
  // arguments, and the label would be left out.
  for (Command const& c : Commands(text))
    if (c.name == L"/label" && c.args.size() == 7) labels.push_back(c.args[6]);
  return labels;
}

// What a dimension records before its label when the overlay is new. State that is already in
// force is not written again, so this stands in full only for the first dimension of an overlay.
std::wstring const kMeasureState =
    L"/kind\n32\n/brush\n0\n00BEB5B0\n/pen\n0\n00BEB5B0\n1\n/font\nArial#000#09#0\n/textcolor\n00000053\n";

// Gives each test a report of its own with one started page. The tests draw on overlays they build
// over mPage, so changes to the page's row, the report stack or a band's margin end with the test.
class DebugOverlay : public zrtest::SqliteReportTest {
 protected:
  void SetUp() override {
    zrtest::SqliteReportTest::SetUp();
    mReport = MakeReport(Layout(ReportItem(60) + Item(L"reportbody", L"Body", 20, 10)));
    ASSERT_TRUE(mReport);
    mReport->StartNewPage();
    mPage = mReport->get_CurrentPage();
    ASSERT_TRUE(mPage);
    mBody = mReport->get_ReportData()->mReportBody;
    ASSERT_TRUE(mBody);
    mWidth = mReport->get_ColumnWidth();
    // The last pixel column of the band, inclusive, behind a left margin of 20: a column 360 wide
    // would run from 20 to 379.
    mRight = 20 + mWidth - 1;
  }

  hkr::smart_ptr<ZReport> mReport;
  std::shared_ptr<ZPage> mPage;
  // Points into the report's data, so mReport has to be held for as long as this is used.
  ZArea* mBody = nullptr;
  int mWidth = 0;
  int mRight = 0;
};

// Pins the limit between the two forms of a vertical dimension. Heads are 6 pixels long and 4
// wide. At 9 pixels their bases lie inside the measured span (50 to 56, 59 to 53); at 8 they lie
// outside it (50 to 44, 58 to 64), and the line is stretched from 50-58 to 32-66 to carry them and
// the label.
TEST_F(DebugOverlay, DimensionsByLengthAndDirection) {
  struct {
    LT::LPoint a, b;
    std::wstring text;
  } const cases[] = {
      // 9 pixels: labelled to the left, heads pointing out.
      {{100, 50}, {100, 59},
       kMeasureState + L"/label\n50\n50\n48\n9\n20\n1.05\n2mm\n/line\n100\n50\n100\n59\n"
                       L"/fpolygon\n3\n100\n50\n98\n56\n102\n56\n/fpolygon\n3\n100\n59\n98\n53\n102\n53\n"},
      // 8 pixels: labelled above the start, heads pointing in from outside.
      {{100, 50}, {100, 58},
       kMeasureState + L"/label\n102\n33\n50\n18\n17\n1.05\n2mm\n/line\n100\n32\n100\n66\n"
                       L"/fpolygon\n3\n100\n50\n98\n44\n102\n44\n/fpolygon\n3\n100\n58\n98\n64\n102\n64\n"},
      // A horizontal one of 8 pixels draws nothing.
      {{100, 50}, {108, 50}, L""},
      {{100, 50}, {109, 50},
       kMeasureState + L"/label\n100\n0\n9\n50\n34\n1.05\n2mm\n/line\n100\n50\n109\n50\n"
                       L"/fpolygon\n3\n100\n50\n106\n48\n106\n52\n/fpolygon\n3\n109\n50\n103\n48\n103\n52\n"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.a.ToString() + L" " + c.b.ToString());
    // A new overlay for each case: the text accumulates, and a second dimension on the same
    // overlay would come without the state lines that the expected texts begin with.
    ZDebugInfo overlay(*mPage);
    overlay.AddMeasure(c.a, c.b);
    EXPECT_EQ(TextOf(overlay), c.text);
  }
}

TEST_F(DebugOverlay, MillimetresRoundHalfUpAtTheDefaultFactor) {
  struct {
    int pixels;
    std::wstring label;
  } const cases[] = {{22, L"6mm"}, {21, L"5mm"}, {9, L"2mm"}, {10, L"3mm"}, {400, L"100mm"}};
  for (auto const& c : cases) {
    ZDebugInfo overlay(*mPage);
    overlay.AddMeasure(LT::LPoint(5, 0), LT::LPoint(5, c.pixels));
    EXPECT_EQ(Labels(TextOf(overlay)), std::vector<std::wstring>{c.label}) << c.pixels;
  }
  // Dimensions beside an edge measure downwards whichever end comes first.
  for (bool after : {false, true}) {
    // From 50 to 5 is 45 pixels, or 11.25mm, and both calls must label it 11mm without a sign.
    // AddMeasure does keep the sign, as the last check of this test shows.
    ZDebugInfo beside(*mPage);
    if (after)
      beside.AddMeasureDistAfter(LT::LPoint(5, 50), LT::LPoint(5, 5));
    else
      beside.AddMeasureDist(LT::LPoint(5, 50), LT::LPoint(5, 5));
    EXPECT_EQ(Labels(TextOf(beside)), std::vector<std::wstring>{L"11mm"}) << after;
  }
  // Distances past the integer range, and a factor that makes any distance
  // huge, still give a label.
  ZDebugInfo wide(*mPage);
  // The distance is 4294967295 pixels, which does not fit in an int, so the subtraction has to be
  // done in a wider type. A quarter of it is 1073741823.75, rounded up to 1073741824.
  wide.AddMeasure(LT::LPoint(5, INT_MIN), LT::LPoint(5, INT_MAX));
  EXPECT_EQ(Labels(TextOf(wide)), std::vector<std::wstring>{L"1073741824mm"});
  hkr::smart_ptr<ZReport> fine =
      MakeReport(Layout(ReportItem(60) + Item(L"reportbody", L"Body", 20, 10), L"<PMY value=\"0.000001\"/>"));
  fine->StartNewPage();
  ZDebugInfo clamped(*fine->get_CurrentPage());
  // With this factor the result is far outside the int range in both directions. It is held at the
  // largest int going down and at the smallest going up, instead of being converted out of range.
  clamped.AddMeasure(LT::LPoint(5, 0), LT::LPoint(5, 1000000));
  clamped.AddMeasure(LT::LPoint(5, 1000000), LT::LPoint(5, 0));
  EXPECT_EQ(Labels(TextOf(clamped)), (std::vector<std::wstring>{L"2147483647mm", L"-2147483648mm"}));
}

TEST_F(DebugOverlay, FirstObjectHasNoRectangleTheSecondHas) {
  ZDebugInfo overlay(*mPage);
  // The return value counts the objects of this overlay: 1 here, 2 for the next one. Edges are
  // inclusive, so the box ends at column 59 and row 71, and its dimensions are 19 and 11 pixels
  // long: 4.75 and 2.75mm, labelled 5mm and 3mm.
  EXPECT_EQ(overlay.AddObject(LT::LRect(40, 60, 20, 12), L""), 1);
  std::wstring const first = TextOf(overlay);
  EXPECT_EQ(first,
            L"/object\n40\n60\n20\n12\n\n"
            L"/kind\n8\n/pen\n0\n003A407A\n1\n"
            L"/line\n40\n60\n44\n60\n/line\n40\n60\n40\n64\n/line\n59\n60\n55\n60\n/line\n59\n60\n59\n64\n"
            L"/line\n40\n71\n44\n71\n/line\n40\n71\n40\n67\n/line\n59\n71\n55\n71\n/line\n59\n71\n59\n67\n"
            // height: extension lines to the left, then an 11-pixel dimension
            L"/kind\n32\n/brush\n0\n00BEB5B0\n/pen\n0\n00BEB5B0\n1\n"
            L"/line\n40\n60\n32\n60\n/line\n40\n71\n32\n71\n"
            L"/font\nArial#000#09#0\n/textcolor\n00000053\n"
            L"/label\n-14\n60\n48\n11\n20\n1.05\n3mm\n/line\n36\n60\n36\n71\n"
            L"/fpolygon\n3\n36\n60\n34\n66\n38\n66\n/fpolygon\n3\n36\n71\n34\n65\n38\n65\n"
            // width: extension lines above, then a 19-pixel dimension
            L"/line\n40\n52\n40\n60\n/line\n59\n52\n59\n60\n"
            L"/label\n40\n6\n19\n50\n34\n1.05\n5mm\n/line\n40\n56\n59\n56\n"
            L"/fpolygon\n3\n40\n56\n46\n54\n46\n58\n/fpolygon\n3\n59\n56\n53\n54\n53\n58\n");

  EXPECT_EQ(overlay.AddObject(LT::LRect(40, 60, 20, 12), L"cap"), 2);
  // Recording only appends, so cutting off the first object's length leaves just what the second
  // one added. It has to select kind 8 and its pen again, because the dimensions of the first left
  // kind 32 in force.
  std::wstring const second = TextOf(overlay).substr(first.size());
  EXPECT_EQ(second.rfind(L"/object\n40\n60\n20\n12\ncap\n/kind\n8\n/pen\n0\n003A407A\n1\n", 0), 0u) << second;
  EXPECT_NE(second.find(L"/kind\n4\n/pen\n0\n003C5977\n1\n/rect\n40\n60\n20\n12\n"), std::wstring::npos);
  EXPECT_EQ(first.find(L"/rect"), std::wstring::npos);
  // The caption comes last. Its leader starts 5 pixels in from the left edge, rises to (37, 52)
  // and runs left to 31. The label's box is 400 wide from -371, so it ends at 29, two pixels short
  // of the leader.
  std::wstring const caption =
      L"/kind\n128\n/pen\n0\n001A137F\n1\n/brush\n0\n001E00C8\n"
      L"/fpolygon\n3\n45\n60\n40\n58\n43\n55\n/line\n45\n60\n37\n52\n/line\n37\n52\n31\n52\n"
      L"/textcolor\n0064283C\n/label\n-371\n43\n400\n18\n20\n1.05\ncap\n";
  // Must stop the test when the text is too short: the unsigned subtraction below would wrap round
  // and substr would throw.
  ASSERT_GE(second.size(), caption.size());
  EXPECT_EQ(second.substr(second.size() - caption.size()), caption);
}

// The dots are 5 x 5 and centred on the end points, so the one for (10, 20) starts at (8, 18).
TEST_F(DebugOverlay, ArrowBetweenTwoDots) {
  ZDebugInfo overlay(*mPage);
  overlay.AddArrow(LT::LPoint(10, 20), LT::LPoint(30, 40));
  EXPECT_EQ(TextOf(overlay),
            L"/kind\n1\n/brush\n0\n005AAA5A\n/pen\n0\n006CD06C\n1\n/line\n10\n20\n30\n40\n"
            L"/fellipse\n8\n18\n5\n5\n/fellipse\n28\n38\n5\n5\n");
}

TEST_F(DebugOverlay, AreaCaptionsSwitchSidesWhenBandsAreClose) {
  ZDebugInfo overlay(*mPage);
  // With a top margin the band would also record a space strip and its dimension, and the full
  // text compared below would no longer match.
  ASSERT_EQ(mBody->get_MarginTop(), 0);
  mPage->set_CurrentY(100);  // the band row is 120 with the 20-pixel top margin
  overlay.AddAreaFull(*mBody);
  EXPECT_EQ(TextOf(overlay), L"/kind\n2\n/font\nArial#000#09#0\n/textcolor\n00202567\n/label\n20\n105\n" + N(mWidth) +
                                 L"16\n33\n1.05\nreport body\n/pen\n0\n003A407A\n1\n/line\n20\n120\n" + N(mRight) +
                                 L"120\n/line\n20\n120\n20\n123\n/line\n" + N(mRight) + L"120\n" + N(mRight) +
                                 L"123\n");
  EXPECT_EQ(overlay.get_LastAreaLine(), 120);

  struct {
    int y;
    int align;
  } const next[] = {{110, 36}, {121, 33}, {111, 36}, {122, 33}};  // 10, 11, -10 and 11 apart
  // Each band is compared with the one drawn just before it, so the order of the cases matters.
  // The rows are 120, 130, 141, 131 and 142. Up to 10 pixels apart, in either direction, the
  // caption takes alignment 36; from 11 on it is back at 33.
  for (auto const& c : next) {
    // Searching from the old end of the text keeps a caption of an earlier round from satisfying
    // the check.
    std::size_t const before = TextOf(overlay).size();
    mPage->set_CurrentY(c.y);
    overlay.AddAreaFull(*mBody);
    std::wstring const box = L"/label\n20\n" + N(c.y + 20 - 15) + N(mWidth) + L"16\n" + N(c.align);
    EXPECT_NE(TextOf(overlay).find(box, before), std::wstring::npos) << c.y;
  }
}

// This is the first band of its overlay, where a band of the main report would take alignment 33.
// The 36 therefore comes from the band belonging to a sub-report and not from a close neighbour.
TEST_F(DebugOverlay, SubReportBandCaptionCarriesItsNameOnTheRight) {
  hkr::smart_ptr<ZReport> child = zrtest::MakeChild(
      *mReport, Layout(Item(L"report", L"Orders", 0, 40) + Item(L"reportbody", L"SubBody", 10, 10)));
  ASSERT_TRUE(child && child->get_ReportData()->mReportBody);
  ZDebugInfo overlay(*mPage);
  overlay.AddAreaFull(*child->get_ReportData()->mReportBody);
  std::vector<Command> const commands = Commands(TextOf(overlay));
  auto const label = std::find_if(commands.begin(), commands.end(), [](Command const& c) { return c.name == L"/label"; });
  ASSERT_NE(label, commands.end());
  ASSERT_EQ(label->args.size(), 7u);
  EXPECT_EQ(label->args[4], L"36");
  EXPECT_EQ(label->args[6], L"report body (Orders)");
}

TEST_F(DebugOverlay, SpaceBackGradientAndDimension) {
  ZDebugInfo overlay(*mPage);
  // AddSpaceBack draws only while a report is on the page's stack, so without this push the empty
  // text expected for height 0 would prove nothing.
  mPage->ReportStack().push_back(mReport.get());
  overlay.AddSpaceBack(*mReport, 0, LT::eAlign_Top);
  EXPECT_EQ(TextOf(overlay), L"");

  mPage->set_CurrentY(40);  // the band row is 60
  // The strip lies above the current row: 12 pixels ending at row 60 start at 48. Its dimension
  // runs from 49 to 60, which is 11 pixels or 3mm, and stands 4 pixels right of the band's last
  // column, halfway along the 8-pixel extension lines.
  overlay.AddSpaceBack(*mReport, 12, LT::eAlign_Top);
  int const r = mRight, m = mRight + 4;
  EXPECT_EQ(TextOf(overlay), L"/kind\n16\n/fgradient\n20\n48\n" + N(mWidth) + L"12\nE0007F00\n7F007F00\n2\n" +
                                 L"/kind\n32\n/brush\n0\n00BEB5B0\n/pen\n0\n00BEB5B0\n1\n" + L"/line\n" + N(r) +
                                 L"60\n" + N(r + 8) + L"60\n/line\n" + N(r) + L"49\n" + N(r + 8) + L"49\n" +
                                 L"/font\nArial#000#09#0\n/textcolor\n00000053\n/label\n" + N(m - 50) +
                                 L"49\n48\n11\n20\n1.05\n3mm\n/line\n" + N(m) + L"49\n" + N(m) + L"60\n" +
                                 L"/fpolygon\n3\n" + N(m) + L"49\n" + N(m - 2) + L"55\n" + N(m + 2) + L"55\n" +
                                 L"/fpolygon\n3\n" + N(m) + L"60\n" + N(m - 2) + L"54\n" + N(m + 2) + L"54\n");

  // Any other alignment runs the gradient the other way.
  ZDebugInfo bottom(*mPage);
  bottom.AddSpaceBack(*mReport, 12, LT::eAlign_Bottom);
  EXPECT_EQ(TextOf(bottom).rfind(L"/kind\n16\n/fgradient\n20\n48\n" + N(mWidth) + L"12\n7F007F00\nE0007F00\n2\n", 0),
            0u);

  // Without a report printing on the page there is no band to mark.
  mPage->ReportStack().clear();
  ZDebugInfo none(*mPage);
  none.AddSpaceBack(*mReport, 12, LT::eAlign_Top);
  EXPECT_EQ(TextOf(none), L"");
}

TEST_F(DebugOverlay, WarningBadgeWithIconAndText) {
  ZR_REQUIRE_TOOL("identify");
  ZDebugInfo overlay(*mPage);
  overlay.AddWarning(LT::LRect(40, 60, 100, 30), L"boom");
  // The height of the text depends on the fonts installed, so the expected heights are derived
  // from a measurement with the badge's font and factor instead of being fixed numbers.
  int const th = LT::MeasureTextHeight(L"!", LT::LFont(L"Arial", 9), 1.05);
  std::vector<Command> const commands = Commands(TextOf(overlay));
  std::vector<std::wstring> names;
  for (Command const& c : commands) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"/kind", L"/font", L"/brush", L"/pen", L"/frect", L"/rect", L"/image",
                                              L"/frect", L"/rect", L"/textcolor", L"/label"}));
  ASSERT_EQ(commands.size(), names.size());
  EXPECT_EQ(commands[0].args, std::vector<std::wstring>{L"256"});
  EXPECT_EQ(commands[2].args, (std::vector<std::wstring>{L"0", L"A02EDEFF"}));
  EXPECT_EQ(commands[3].args, (std::vector<std::wstring>{L"0", L"2026B9DA", L"1"}));
  EXPECT_EQ(commands[4].args, (std::vector<std::wstring>{L"40", L"60", L"100", L"30"}));
  // Inside the control's bottom-right corner.
  ASSERT_EQ(commands[6].args.size(), 3u);
  // The icon is 13 pixels wide and high and keeps 3 pixels from the edges: 40 + 100 - 16 = 124
  // across and 60 + 30 - 16 = 74 down.
  EXPECT_EQ(commands[6].args[0], L"124");
  EXPECT_EQ(commands[6].args[1], L"74");
  // A strip under the control; the text box is three pixels shorter.
  EXPECT_EQ(commands[7].args,
            (std::vector<std::wstring>{L"40", L"89", L"100", std::to_wstring(th + 2)}));
  EXPECT_EQ(commands[9].args, std::vector<std::wstring>{L"4000007F"});
  EXPECT_EQ(commands[10].args, (std::vector<std::wstring>{L"40", L"89", L"100", std::to_wstring(th - 1), L"20",
                                                          L"1.05", L"boom"}));

  // The icon is a 13 x 13 PNG with alpha, whatever reads it.
  std::string const dir = zrtest::TempDir();
  // Base64 is plain ASCII, so narrowing each wide character loses nothing.
  std::string const png64(commands[6].args[2].begin(), commands[6].args[2].end());
  zrtest::WriteFile(dir + "/icon.b64", png64);
  zrtest::CommandResult const r =
      zrtest::Run("base64 -d '" + dir + "/icon.b64' > '" + dir + "/icon.png' && identify -format '%m %wx%h %A' '" +
                  dir + "/icon.png'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.substr(0, 10), "PNG 13x13 ") << r.output;
  // ImageMagick releases differ in the word they print for an alpha channel, so both are accepted.
  EXPECT_TRUE(r.output == "PNG 13x13 True" || r.output == "PNG 13x13 Blend") << r.output;

  ZDebugInfo tight(*mPage);
  // False tells the caller that the text is wider than the box.
  EXPECT_FALSE(tight.AddWarning(LT::LRect(40, 60, 10, 30), L"a text far wider than ten pixels"));
}

// Every element is tagged with its kind before anything is drawn.
TEST_F(DebugOverlay, EveryElementCarriesItsKind) {
  mPage->ReportStack().push_back(mReport.get());
  // The margin makes the area draw its space strip and dimension too, which is where kinds 16 and
  // 32 of the "area" case come from.
  mBody->set_MarginTop(8);
  using Op = std::function<void(ZDebugInfo&)>;
  struct {
    char const* name;
    Op op;
    std::set<int> kinds;
  } const cases[] = {
      {"arrow", [](ZDebugInfo& d) { d.AddArrow({1, 2}, {30, 40}); }, {1}},
      {"area", [&](ZDebugInfo& d) { d.AddAreaFull(*mBody); }, {2, 16, 32}},
      {"object", [](ZDebugInfo& d) { d.AddObject({10, 10, 50, 20}, L"x"); }, {8, 32, 128}},
      {"objects",
       [](ZDebugInfo& d) {
         d.AddObject({10, 10, 50, 20}, L"");
         d.AddObject({10, 40, 50, 20}, L"");
       },
       {4, 8, 32}},
      {"space", [&](ZDebugInfo& d) { d.AddSpaceBack(*mReport, 10, LT::eAlign_Bottom); }, {16, 32}},
      {"measure", [](ZDebugInfo& d) { d.AddMeasure({5, 5}, {5, 50}); }, {32}},
      {"dist", [](ZDebugInfo& d) { d.AddMeasureDist({5, 5}, {50, 5}); }, {32}},
      {"dist after", [](ZDebugInfo& d) { d.AddMeasureDistAfter({5, 5}, {5, 50}); }, {32}},
      {"warning", [](ZDebugInfo& d) { d.AddWarning({5, 5, 40, 20}, L"bad"); }, {256}},
  };
  std::set<std::wstring> const drawing = {L"/line",  L"/rect",      L"/label", L"/fpolygon",
                                          L"/frect", L"/fgradient", L"/image", L"/fellipse"};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    ZDebugInfo overlay(*mPage);
    c.op(overlay);
    // A kind stays in force until the next /kind, and 0 stands for none chosen yet. Comparing the
    // whole set finds missing kinds as well as unexpected ones: "objects" has 4 from its second
    // rectangle, but no 128, since neither object has a caption.
    int kind = 0;
    std::set<int> seen;
    for (Command const& command : Commands(TextOf(overlay))) {
      if (command.name == L"/kind") kind = std::stoi(command.args.at(0));
      if (drawing.count(command.name)) {
        EXPECT_NE(kind, 0) << std::string(command.name.begin(), command.name.end());
        seen.insert(kind);
      }
    }
    EXPECT_EQ(seen, c.kinds);
  }
}

TEST_F(DebugOverlay, AssignmentCopiesTheRecorderAndKeepsItOnSelfAssignment) {
  ZDebugInfo source(*mPage);
  source.AddArrow({1, 2}, {3, 4});
  ZDebugInfo target(*mPage);
  target.AddMeasure({5, 5}, {5, 50});
  // The target already holds a dimension, so equal texts show that its old content was replaced
  // and not added to. The recorders must stay separate objects, or drawing on one overlay would
  // show up in the other.
  target = source;
  ASSERT_TRUE(target.get_DC());
  EXPECT_NE(target.get_DC(), source.get_DC());
  EXPECT_EQ(TextOf(target), TextOf(source));

  LT::LRecordDC const* held = target.get_DC();
  ZDebugInfo& same = target;
  target = same;
  // Self-assignment must keep the very same recorder: releasing it before copying would leave
  // nothing to copy from.
  EXPECT_EQ(target.get_DC(), held);
  EXPECT_EQ(TextOf(target), TextOf(source));

  ZDebugInfo empty(*mPage);
  // Assigning an overlay that never drew removes the recorder altogether, so the target is again
  // in the state of a new one.
  target = empty;
  EXPECT_EQ(target.get_DC(), nullptr);
}

// ---- whole reports ----

// Two bodies per page: a field and a label too narrow for its text.
std::wstring DebugLayout() {
  return Layout(ReportItem(220) + Item(L"pageheader", L"PH", 0, 10) +
                Item(L"expression", L"Head", 12, 20, Prop(L"label", L"Stock $(page)")) +
                Item(L"reportbody", L"Body", 50, 10) + Item(L"field", L"Name", 62, 20, Prop(L"field", L"name")) +
                Item(L"label", L"Tight", 90, 20, Prop(L"label", L"far too long for twelve pixels"), 12) +
                Item(L"pagefooter", L"PF", 170, 10) +
                Item(L"expression", L"Number", 190, 20, Prop(L"label", L"Page $(page) of $(paget)")));
}

// Pages count from 1, and passing the same number twice prints just that page. The buffer comes
// from the report and has to go back to it, so its bytes are copied before the release.
std::string PrintedPage(ZReport& report, unsigned page) {
  void* buffer = nullptr;
  unsigned int size = 0;
  report.PrintToBuffer(buffer, size, hkr::kPrintMetaFile, page, page);
  std::string text(static_cast<char const*>(buffer), size);
  report.ReleaseBuffer(buffer);
  return text;
}

std::wstring Wide(std::string const& utf8) { return hkr::String(utf8.c_str()).toWString(); }

TEST_F(DebugOverlay, APageWithDebugOffHasNoOverlay) {
  hkr::smart_ptr<ZReport> report = MakeReport(DebugLayout());
  std::wstring const text = Wide(PrintedPage(*report, 1));
  EXPECT_EQ(text.find(L"/kind"), std::wstring::npos);
  EXPECT_EQ(text.find(L"/object"), std::wstring::npos);
  for (auto const& page : report->get_Pages()) EXPECT_EQ(page->get_DebugInfo().get_DC(), nullptr);
}

TEST_F(DebugOverlay, PrintedReportShowsBandsObjectsAndWarnings) {
  hkr::smart_ptr<ZReport> report = MakeReport(DebugLayout());
  // Switched on after the report was made but before anything is printed, and the printed page
  // must still carry the overlay.
  report->EnableDebugInfo(true);
  std::string const first = PrintedPage(*report, 1);
  std::wstring const text = Wide(first);

  // The dimensions' millimetre texts are counted here too, so only the named captions are checked.
  // A caption that never occurred reads as 0 and fails its comparison.
  std::map<std::wstring, int> labels;
  for (std::wstring const& l : Labels(text)) ++labels[l];
  EXPECT_EQ(labels[L"page header"], 1);
  EXPECT_EQ(labels[L"report body"], 2);
  EXPECT_EQ(labels[L"page footer"], 1);
  EXPECT_EQ(labels[L"text too big"], 2);

  std::multiset<std::wstring> captions;
  std::set<std::wstring> kinds;
  int icons = 0;
  for (Command const& c : Commands(text)) {
    if (c.name == L"/object" && c.args.size() == 5) captions.insert(c.args[4]);
    if (c.name == L"/kind" && !c.args.empty()) kinds.insert(c.args[0]);
    if (c.name == L"/image") ++icons;
  }
  // Kind 16 is absent because no band of this layout leaves a space to mark.
  EXPECT_EQ(kinds, (std::set<std::wstring>{L"1", L"2", L"4", L"8", L"32", L"128", L"256"}));
  // The printable area, then every instance.
  EXPECT_EQ(captions, (std::multiset<std::wstring>{L"", L"Head", L"Name", L"Name", L"Tight", L"Tight", L"Number"}));
  EXPECT_EQ(icons, 2);
  EXPECT_NE(text.find(L"/kind\n256\n"), std::wstring::npos);

  // Drawing a page again gives the same text, one page or all of them.
  EXPECT_EQ(PrintedPage(*report, 1), first);
  std::string const path = mDir + "/all.rec";
  report->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), hkr::kPrintMetaFile, 0, 0);
  std::string const all = zrtest::ReadFile(path);
  report->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), hkr::kPrintMetaFile, 0, 0);
  EXPECT_EQ(zrtest::ReadFile(path), all);
  // The text of all pages must begin with exactly what page 1 gave on its own, so neither the
  // overlay nor the page may depend on how many pages are printed.
  EXPECT_EQ(all.substr(0, first.size()), first);
}

TEST_F(DebugOverlay, RollingBackAUnitRemovesItsElements) {
  mReport->EnableDebugInfo(true);
  // Taken after debugging is switched on and before the unit begins, so it holds whatever the page
  // already had.
  std::wstring const before = TextOf(mPage->get_DebugInfo());
  {
    ZReportTransaction unit(*mReport);
    ASSERT_TRUE(mReport->AddArea(*mBody, 0));
    // Shows that the band did record something; otherwise the comparison after the rollback would
    // pass without testing anything.
    EXPECT_NE(Labels(TextOf(mPage->get_DebugInfo())), std::vector<std::wstring>{});
    unit.Rollback();
  }
  EXPECT_EQ(TextOf(mPage->get_DebugInfo()), before);
}

}  // namespace
