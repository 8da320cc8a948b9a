// The chart control on the page: which road draws it, where its plot box
// lies, what it logs when its script stops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChartFixtures.h"
#include "LT/LBitmap.h"
#include "LT/LBrush.h"
#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "LT/LRecordDC.h"
#include "charts/ZControl_Chart.h"
#include "controls/ZControlFactory.h"

using namespace zrchart;

namespace {

// Builds the properties of a chart with a single plot of type script. The border is a sum of side
// bits, with 1 for left and 2 for top, so "0" leaves the whole box to the plot.
zrtest::PropertyMap ScriptChart(std::wstring const& script, std::wstring const& size = L"60;40",
                                std::wstring const& border = L"0") {
  zrtest::PropertyMap p = WithData(
      Description({Xml({{L"/Type", L"script"}, {L"/Enabled", L"1"}, {L"/Script", script}})}),
      zrtest::Props({{L"size", size}, {L"^border", border}, {L"border_size", L"1"}}));
  return p;
}

// Counts the pixels of a that differ from b shifted by (dx, dy). The bounds come from a alone, so
// b must be at least as large as a, and the last dx columns and dy rows of a are not compared.
int Differing(LT::LBitmap const& a, LT::LBitmap const& b, int dx, int dy) {
  int count = 0;
  for (unsigned y = 0; y + static_cast<unsigned>(dy) < a.get_Height(); ++y)
    for (unsigned x = 0; x + static_cast<unsigned>(dx) < a.get_Width(); ++x) {
      LT::LColor const p = a.get_Color(x, y);
      LT::LColor const q = b.get_Color(x + static_cast<unsigned>(dx), y + static_cast<unsigned>(dy));
      // The three channel differences are added, and a total of up to 60 is accepted, so slight
      // shading at the edges of lines does not count.
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++count;
    }
  return count;
}

TEST(ChartControl, TheFactoryMakesItForItsCode) {
  zrtest::StubReport report;
  zrtest::PropertyMap props = ScriptChart(L"print 1");
  ZControl* made = ZControlFactory::Create(8004, report, props);
  // Stops the test on null, before the pointer is used. The caller owns the control it gets and
  // deletes it below.
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<ZControl_Chart*>(made), nullptr);
  delete made;
}

TEST(ChartControl, AStoppedScriptIsLoggedAndDrawingStillReturnsEmpty) {
  zrtest::StubReport report;
  // The bad command stands between two good ones. It must produce exactly one log entry, and
  // rendering must still return normally.
  zrtest::PropertyMap props = ScriptChart(L"print 1\nno such command\nprint 2");
  ZControl_Chart chart(report, props);
  ZControlInstance instance(&chart);
  // In these tests the instance is placed on the page before it is rendered, so keep that order
  // when adding one.
  chart.OnPlaceOnPage(instance);
  LT::LCairoDC dc(60, 40);
  EXPECT_TRUE(chart.RenderingOnDC(dc, LT::LPoint(0, 0), instance).empty());
  ASSERT_EQ(report.mEntries.size(), 1u);
  EXPECT_EQ(report.mEntries[0].first, 4u);
  // rfind() from position 0 can only match at the very start, so this is a prefix test; the rest
  // of the message is left open.
  EXPECT_EQ(report.mEntries[0].second.rfind(L"Chart script stopped: ", 0), 0u);
}

TEST(ChartControl, OffCairoOrMovedTheChartArrivesAsABitmapInsideTheBorder) {
  zrtest::StubReport report;
  // Borders left (1) and top (2): the plot box starts 2 pixels in.
  zrtest::PropertyMap props = ScriptChart(L"print 1", L"60;40", L"3");
  ZControl_Chart chart(report, props);
  ZControlInstance instance(&chart);
  chart.OnPlaceOnPage(instance);
  LT::LRecordDC record;
  // A recording DC is not a cairo one, so the chart has to arrive as an image, which can be found
  // in the recorded text.
  chart.RenderingOnDC(record, LT::LPoint(10, 20), instance);
  std::wstring const text = record.TakeText();
  // The clip is given as left, top, width and height. The origin (10, 20) plus 2 pixels of inset
  // gives 12 and 22, and the 60 by 40 box less 2 on each axis leaves 58 by 38.
  EXPECT_NE(text.find(L"/clip\n12\n22\n58\n38\n"), std::wstring::npos) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"/image"), std::wstring::npos);
  // A box under one pixel draws nothing.
  zrtest::PropertyMap tiny = ScriptChart(L"print 1", L"1;1", L"15");
  ZControl_Chart small(report, tiny);
  ZControlInstance one(&small);
  small.OnPlaceOnPage(one);
  LT::LRecordDC none;
  // Borders on all four sides of a one-pixel box leave no room for a plot, so no image may be
  // recorded.
  small.RenderingOnDC(none, LT::LPoint(0, 0), one);
  EXPECT_EQ(none.TakeText().find(L"/image"), std::wstring::npos);
}

TEST(ChartControl, DirectAndBitmapRoadsDrawAlike) {
  zrtest::StubReport report;
  zrtest::PropertyMap props = ScriptChart(L"test", L"120;90", L"0");
  ZControl_Chart chart(report, props);
  ZControlInstance instance(&chart);
  chart.OnPlaceOnPage(instance);

  // The second bitmap is one pixel larger each way because the same chart is drawn there at (1,
  // 1). That offset sends it down the bitmap road, while the origin (0, 0) takes the direct one.
  LT::LBitmap direct(120, 90, false), moved(121, 91, false);
  {
    LT::LCairoDC dc(direct);
    dc.put_Brush(LT::LBrush(LT::LColor::White()));
    dc.FillRectangle(0, 0, 120, 90);
    // The direct road takes the page's font, the bitmap road the control's.
    dc.put_Font(chart.get_FontActual(&instance));
    chart.RenderingOnDC(dc, LT::LPoint(0, 0), instance);
  }
  {
    LT::LCairoDC dc(moved);
    dc.put_Brush(LT::LBrush(LT::LColor::White()));
    dc.FillRectangle(0, 0, 121, 91);
    chart.RenderingOnDC(dc, LT::LPoint(1, 1), instance);
  }
  // The streamed message is evaluated only when the assertion fails, that is when there is an
  // entry, so reading element 0 does no harm on an empty list.
  ASSERT_TRUE(report.mEntries.empty()) << std::string(report.mEntries[0].second.begin(), report.mEntries[0].second.end());
  // Two blank pictures would also be alike, so the test first makes sure that the direct road drew
  // something.
  int inked = 0;
  for (unsigned y = 0; y < 90; ++y)
    for (unsigned x = 0; x < 120; ++x) inked += direct.get_Color(x, y).r < 128;
  EXPECT_GT(inked, 50);
  // The two roads need not match exactly: fewer than 216 of the 10800 pixels, two percent, may
  // differ.
  EXPECT_LT(Differing(direct, moved, 1, 1), 120 * 90 / 50);
}

}  // namespace

namespace {

// A data chart straight onto a PDF page: its title, axis labels and every
// category as text.
TEST(ChartControl, ADataChartOnAPDFPageShowsItsTexts) {
  zrtest::StubReport report;
  // The report hands out a cursor over these rows, and the plot's query below has the same text.
  // The second column gives the category names that are looked for in the PDF.
  report.mCursor = zrtest::SqliteCursor(
      "create table sales(amount, region); insert into sales values (3, 'North'), (5, 'South'), (4, 'East');",
      "select amount, region from sales");
  ASSERT_TRUE(report.mCursor);
  // The labels are a property-tree XML text of their own, stored as one property beside the data
  // description.
  std::wstring const labels = Xml({{L"/Title/Label", L"Sales by region"},
                                   {L"/Title/Draw", L"1"},
                                   {L"/X/Label", L"Region"},
                                   {L"/X/Draw", L"1"},
                                   {L"/Y/Label", L"Amount"},
                                   {L"/Y/Draw", L"1"}});
  zrtest::PropertyMap props = WithData(
      Description({Xml({{L"/Enabled", L"1"}, {L"/Query", L"select amount, region from sales"}, {L"/Line2D", L"1"}})}),
      zrtest::Props({{L"size", L"400;300"}, {L"labels", labels}}));
  ZControl_Chart chart(report, props);
  ZControlInstance instance(&chart);
  chart.OnPlaceOnPage(instance);
  LT::LPDF_DC pdf(400, 300);
  chart.RenderingOnDC(pdf, LT::LPoint(0, 0), instance);
  // The document has to be finished before get_Data() is read, or the file would lack its closing
  // parts.
  pdf.Finish();
  ASSERT_TRUE(report.mEntries.empty()) << std::string(report.mEntries[0].second.begin(), report.mEntries[0].second.end());
  std::string const file = zrtest::TempDir() + "/chart.pdf";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // pdftotext opens the file.
  std::ofstream(file, std::ios::binary).write(pdf.get_Data().data(), static_cast<std::streamsize>(pdf.get_Data().size()));
  zrtest::CommandResult const text = zrtest::Run("pdftotext " + file + " -");
  ASSERT_EQ(text.status, 0);
  // The search is case-sensitive, so "Region" can only come from the axis label and not from the
  // title "Sales by region". Finding the words also shows that they are stored as text and not as
  // shapes.
  for (char const* word : {"Sales by region", "Region", "Amount", "North", "South", "East"})
    EXPECT_NE(text.output.find(word), std::string::npos) << word << "\n" << text.output;
}

}  // namespace

namespace {

// Pages drawn on eight threads at once match the same pages drawn in turn.
TEST(ChartControl, ChartsOnEightThreadsDrawAsInTurn) {
  // Each call builds its own report, control, instance and bitmap and captures nothing, so
  // whatever threads share lies in the drawing code itself. The variant changes both the title and
  // the left offset, so output mixed up between threads would show as a difference.
  auto draw = [](int variant) {
    zrtest::StubReport report;
    zrtest::PropertyMap props =
        ScriptChart(L"set title 'v" + std::to_wstring(variant) + L"'\ntest", L"90;70", L"0");
    ZControl_Chart chart(report, props);
    ZControlInstance instance(&chart);
    chart.OnPlaceOnPage(instance);
    LT::LBitmap page(100, 80, false);
    LT::LCairoDC dc(page);
    dc.put_Brush(LT::LBrush(LT::LColor::White()));
    dc.FillRectangle(0, 0, 100, 80);
    // The left offset is 5, 6 or 7, and at most 7 + 90 = 97 of the 100 columns are used, so the
    // chart fits on the page.
    chart.RenderingOnDC(dc, LT::LPoint(5 + variant % 3, 5), instance);
    return page;
  };
  std::vector<LT::LBitmap> inTurn;
  // The reference pages are all drawn before any thread starts, and from then on they are only
  // read.
  for (int v = 0; v < 8; ++v) inTurn.push_back(draw(v));
  // Each thread writes only to its own element, so no lock is needed. That holds for int elements
  // but would not for std::vector<bool>, which packs several into one byte.
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int v = 0; v < 8; ++v)
    threads.emplace_back([&, v] {
      // Four rounds in each thread make overlapping draws more likely. The comparison is exact,
      // without the tolerance of Differing, because the same road draws both pages.
      for (int i = 0; i < 4; ++i) mismatches[static_cast<std::size_t>(v)] += !draw(v).Equal(inTurn[static_cast<std::size_t>(v)]);
    });
  // The counts may be read only after all threads have been joined.
  for (std::thread& t : threads) t.join();
  for (int v = 0; v < 8; ++v) EXPECT_EQ(mismatches[static_cast<std::size_t>(v)], 0) << v;
}

}  // namespace
