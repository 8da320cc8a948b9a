// 3D function charts through the chart control: the surface drawn on a
// PNG (ink and the palette's many colours in the middle of the box), its
// title and axis labels as text of a PDF page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ChartFixtures.h"
#include "LT/LBitmap.h"
#include "LT/LBrush.h"
#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "charts/ZControl_Chart.h"
#include "common/TestSupport.h"

using namespace zrchart;

namespace {

// Renders a 3D function chart through ZControl_Chart and measures the result with outside tools.
// Surface makes the properties, the fixture's Png draws them on a white bitmap and saves it, and
// MiddleOf asks convert about the middle of that picture. The PDF test sends the same chart to an
// LPDF_DC and reads its words back with pdftotext. The size is shared by the chart's size
// property, the drawing surfaces and the crop, so these have to change together.
constexpr int kWidth = 400, kHeight = 300;

// Each label is a single, different word, so the PDF test can look for them one by one, wherever
// pdftotext places them.
std::wstring const kLabels = Xml({{L"/Title/Label", L"Saddle"},
                                  {L"/Title/Draw", L"1"},
                                  {L"/X/Label", L"Across"},
                                  {L"/X/Draw", L"1"},
                                  {L"/Y/Label", L"Along"},
                                  {L"/Y/Draw", L"1"},
                                  {L"/Z/Label", L"Height"},
                                  {L"/Z/Draw", L"1"}});

// The saddle runs from -4 at x = 0, y = 2 or -2 to 4 at x = 2 or -2, y = 0, so a coloured surface
// passes through a wide part of the palette. Without colour it is drawn as a mesh.
zrtest::PropertyMap Surface(bool coloured) {
  std::wstring const plot = Xml({{L"/Type", L"func3d"},
                                 {L"/Enabled", L"1"},
                                 {L"/Func3D", L"x*x - y*y"},
                                 {L"/Surface", coloured ? L"1" : L"0"},
                                 {L"/XRange3D", L"-2:2"},
                                 {L"/YRange3D", L"-2:2"}});
  return WithData(Description({plot}), zrtest::Props({{L"size", std::to_wstring(kWidth) + L";" + std::to_wstring(kHeight)},
                                                      {L"labels", kLabels},
                                                      {L"sample_count", L"20"}}));
}

// Error output is merged into the result and the exit status is dropped. When convert fails, its
// message does not start with a number, atof and atol give 0, and the lower limits in the tests
// fail.
std::string Tool(std::string const& command) {
  std::string out = zrtest::Run(command + " 2>&1").output;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The report's log entries as one text.
std::string Logged(zrtest::StubReport const& report) {
  std::string text;
  for (auto const& entry : report.mEntries) text += std::string(entry.second.begin(), entry.second.end()) + "\n";
  return text;
}

class ChartSurfaces : public ::testing::Test {
 protected:
  // The tool check is a fatal assertion, so googletest does not run the test body when convert is
  // missing.
  void SetUp() override {
    ZR_REQUIRE_TOOL("convert");
    mDir = zrtest::TempDir();
  }

  // The chart drawn straight onto a white bitmap of its size, as a PNG file.
  std::string Png(zrtest::PropertyMap props, std::string const& name) {
    ZControl_Chart chart(mReport, props);
    ZControlInstance instance(&chart);
    // The chart is placed on the page before it is rendered, and the same instance is passed to
    // both calls.
    chart.OnPlaceOnPage(instance);
    LT::LBitmap page(kWidth, kHeight, false);
    {
      // The inner block ends the drawing context before the bitmap is saved. The white fill
      // matters because MiddleOf counts whatever is not nearly white as ink.
      LT::LCairoDC dc(page);
      dc.put_Brush(LT::LBrush(LT::LColor::White()));
      dc.FillRectangle(0, 0, kWidth, kHeight);
      chart.RenderingOnDC(dc, LT::LPoint(0, 0), instance);
    }
    std::string const path = mDir + "/" + name;
    page.SaveToFile(LT::LString(std::wstring(path.begin(), path.end())), LT::LBitmap::FormatPNG);
    return path;
  }

  zrtest::StubReport mReport;
  std::string mDir;
};

// What the middle half of the picture holds: the share of pixels that are
// not white, and how many colours there are.
struct Middle {
  // A share between 0 and 1, not a number of pixels.
  double ink = 0;
  long colours = 0;
};

Middle MiddleOf(std::string const& png) {
  // For 400 by 300 this is 200x150+100+75, which leaves out the outer quarter on each side, where
  // titles and axis labels would add ink of their own.
  std::string const crop = std::to_string(kWidth / 2) + "x" + std::to_string(kHeight / 2) + "+" +
                           std::to_string(kWidth / 4) + "+" + std::to_string(kHeight / 4);
  Middle m;
  // A pixel counts as 1 when at least one channel is below 0.9, so the mean of the picture is the
  // share of inked pixels. The limit keeps almost white pixels from counting.
  m.ink = std::atof(Tool("convert '" + png + "' -crop " + crop +
                         " -fx '(r<0.9||g<0.9||b<0.9)?1:0' -format '%[fx:mean]' info:")
                        .c_str());
  m.colours = std::atol(Tool("convert '" + png + "' -crop " + crop + " -format '%k' info:").c_str());
  return m;
}

TEST_F(ChartSurfaces, AColourSurfaceFillsTheMiddleWithThePalette) {
  std::string const png = Png(Surface(true), "pm3d.png");
  // A log entry ends the test before anything is measured, and its text is shown with the failure.
  ASSERT_TRUE(mReport.mEntries.empty()) << Logged(mReport);
  Middle const m = MiddleOf(png);
  EXPECT_GT(m.ink, 0.3) << png;
  EXPECT_GT(m.colours, 50) << png;
}

TEST_F(ChartSurfaces, AMeshSurfaceDrawsLinesInItsPlotsColour) {
  std::string const png = Png(Surface(false), "mesh.png");
  ASSERT_TRUE(mReport.mEntries.empty()) << Logged(mReport);
  Middle const m = MiddleOf(png);
  // 0.02 of the 30000 cropped pixels is 600. The limit is far below the 0.3 for the coloured
  // surface because thin lines leave the background showing.
  EXPECT_GT(m.ink, 0.02) << png;
  // Line type 1 is red: strong red pixels in the middle.
  std::string const crop = std::to_string(kWidth / 2) + "x" + std::to_string(kHeight / 2) + "+" +
                           std::to_string(kWidth / 4) + "+" + std::to_string(kHeight / 4);
  // Red must be strong and both other channels weak, so grey or black lines do not count. 0.005 of
  // the crop is 150 pixels.
  double const red = std::atof(
      Tool("convert '" + png + "' -crop " + crop + " -fx '(r>0.8&&g<0.3&&b<0.3)?1:0' -format '%[fx:mean]' info:")
          .c_str());
  EXPECT_GT(red, 0.005) << png;
}

TEST_F(ChartSurfaces, ThePdfPageShowsTitleAndAxisLabels) {
  ZR_REQUIRE_TOOL("pdftotext");
  zrtest::PropertyMap props = Surface(true);
  ZControl_Chart chart(mReport, props);
  ZControlInstance instance(&chart);
  chart.OnPlaceOnPage(instance);
  LT::LPDF_DC pdf(kWidth, kHeight);
  chart.RenderingOnDC(pdf, LT::LPoint(0, 0), instance);
  // A PDF's cross-reference table and trailer come last, so the document is finished before its
  // bytes are taken.
  pdf.Finish();
  ASSERT_TRUE(mReport.mEntries.empty()) << Logged(mReport);
  std::string const file = mDir + "/surface.pdf";
  zrtest::WriteFile(file, std::string(pdf.get_Data().begin(), pdf.get_Data().end()));
  zrtest::CommandResult const text = zrtest::Run("pdftotext '" + file + "' -");
  ASSERT_EQ(text.status, 0);
  for (char const* word : {"Saddle", "Across", "Along", "Height"})
    EXPECT_NE(text.output.find(word), std::string::npos) << word << "\n" << text.output;
}

}  // namespace
