// The shape control: its SVG text (or the default arrow) drawn with the
// control's background as fill and its border as outline.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LT/CairoProbe.h"
#include "LT/LCairoDC.h"
#include "common/TestSupport.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_Shape.h"
#include "report/ReportFixture.h"
#include "controls/ZControlInstance.h"
#include "controls/ZControlTypes.h"

namespace {

using zrtest::PixelAt;
using zrtest::Props;
using zrtest::StubReport;

// Not zero, so that a drawing which ignores the point it is given misses the probes.
constexpr int kAt = 10;

// The control drawn at (10, 10) on a transparent 100 x 80 image.
std::unique_ptr<LT::LCairoDC> Draw(zrtest::PropertyMap props) {
  // Report, control and instance live only as long as this call; the surface alone is handed back,
  // with the drawing already on it. The report is declared before the control and so outlives it.
  StubReport report;
  std::unique_ptr<ZControl> control(ZControlFactory::Create(eZControl_Shape, report, props));
  EXPECT_NE(dynamic_cast<ZControl_Shape*>(control.get()), nullptr);
  auto dc = std::make_unique<LT::LCairoDC>(100, 80);
  // A function that returns a value cannot use ASSERT, so a failed creation is reported above and
  // ends in a blank surface instead of a null pointer.
  if (!control) return dc;
  EXPECT_EQ(control->get_Type(), 8029u);
  ZControlInstance instance(control.get());
  EXPECT_EQ(control->RenderingOnDC(*dc, LT::LPoint(kAt, kAt), instance), L"");
  return dc;
}

// Channels may be off by 2 to allow for rounding in the blending. Where alpha 0 is expected the
// colour is not compared, since a transparent pixel has none that can be seen.
bool Is(zrtest::Pixel const& p, int a, int r, int g, int b) {
  return std::abs(p.a - a) <= 2 && (a == 0 || (std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2));
}

TEST(ShapeControl, WithoutValueTheArrowInBackgroundAndBorderColours) {
  auto dc = Draw(Props({{L"size", L"60;40"}, {L"transparent", L"0"}, {L"back_color", L"00FF00"},
                        {L"border_color", L"0000FF"}}));
  // Probed in the PNG the surface writes, read back by an independent tool.
  ZR_REQUIRE_TOOL("convert");
  std::string const png = zrtest::TempDir() + "/arrow.png";
  ASSERT_EQ(cairo_surface_write_to_png(dc->get_CairoSurface(), png.c_str()), CAIRO_STATUS_SUCCESS);
  // Takes points relative to the control and adds its offset, so (30, 20) is the middle of the 60
  // x 40 box and is read at (40, 30) in the image.
  auto const probe = [&](int x, int y) {
    auto const r = zrtest::Run("convert '" + png + "' -format '%[pixel:p{" + std::to_string(x + kAt) + "," +
                               std::to_string(y + kAt) + "}]' info: 2>&1");
    return r.output;
  };
  EXPECT_EQ(probe(30, 20), "srgba(0,255,0,1)");  // inside the arrow: the background
  EXPECT_EQ(probe(20, 0), "srgba(0,0,255,1)");   // its top and bottom edges: the border
  // Row 39 is the last row of a control 40 high, so the outline stays inside the box instead of
  // being cut off at its edge.
  EXPECT_EQ(probe(20, 39), "srgba(0,0,255,1)");
  EXPECT_EQ(probe(5, 20), "srgba(0,0,0,0)");     // the notch on the left
  EXPECT_EQ(probe(55, 5), "srgba(0,0,0,0)");     // beside the point
}

TEST(ShapeControl, TransparentDrawsOnlyOutlines) {
  // The transparent property is not given, and its default leaves the background colour out
  // although one is set.
  auto dc = Draw(Props({{L"size", L"60;40"}, {L"back_color", L"00FF00"}, {L"border_color", L"0000FF"}}));
  EXPECT_TRUE(Is(PixelAt(*dc, kAt + 30, kAt + 20), 0, 0, 0, 0));
  EXPECT_TRUE(Is(PixelAt(*dc, kAt + 20, kAt), 255, 0, 0, 255));
}

TEST(ShapeControl, NoBorderDrawsOnlyFills) {
  // Turning the border off must win over each of these styles, the dotted one included.
  for (std::wstring const style : {L"0", L"1", L"3"}) {
    auto dc = Draw(Props({{L"size", L"60;40"}, {L"transparent", L"0"}, {L"back_color", L"00FF00"},
                          {L"border_color", L"0000FF"}, {L"draw_border", L"0"}, {L"border_style", style}}));
    EXPECT_TRUE(Is(PixelAt(*dc, kAt + 30, kAt + 20), 255, 0, 255, 0));
    // Close to the upper edge, where the outline would be near: without a border the fill reaches
    // this far.
    EXPECT_TRUE(Is(PixelAt(*dc, kAt + 10, kAt + 2), 255, 0, 255, 0));
    int blue = 0;
    // The fill is pure green, so any blue at all, even a faint antialiased trace, could only come
    // from the border. The whole surface is scanned and not just the control's box.
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) blue += PixelAt(*dc, x, y).b > 0;
    EXPECT_EQ(blue, 0);
  }
}

// Row 5 of a horizontal line two pixels wide (border size 1).
std::string LineRow(wchar_t const* style) {
  // The line runs along y = 5 and is 2 wide, so it covers rows 4 and 5 completely. A partly
  // covered pixel in row 5 can then only come from the start or end of a dash.
  auto dc = Draw(Props({{L"size", L"80;20"}, {L"border_size", L"1"}, {L"border_style", style},
                        {L"value", L"<line x1=\"0\" y1=\"5\" x2=\"80\" y2=\"5\" stroke=\"#000000\"/>"}}));
  std::string row;
  for (int x = 0; x < 80; ++x) {
    // A hash stands for full cover, a dot for none and a plus for anything between, which makes a
    // failure readable as a picture of the line.
    int const a = PixelAt(*dc, kAt + x, kAt + 5).a;
    row += a == 255 ? '#' : a == 0 ? '.' : '+';
  }
  return row;
}

TEST(ShapeControl, DottedBorderIsDashesOfTwoAndGapsOfSix) {
  std::string const dotted = LineRow(L"3");
  // The pattern repeats every 8 pixels. Half a pixel, a whole one and another half make the dash
  // of 2; the five blanks and the two remaining halves make the gap of 6.
  for (int x = 0; x + 8 <= 80; x += 8) EXPECT_EQ(dotted.substr(x, 8), "+#+.....") << dotted;
  // The first column is left out of the comparison; the other 79 must be opaque without a break.
  for (wchar_t const* solid : {L"0", L"6"}) EXPECT_EQ(LineRow(solid).substr(1), std::string(79, '#')) << solid;
}

TEST(ShapeControl, CharactersAboveLatin1StillDraw) {
  auto dc = Draw(Props({{L"size", L"80;30"},
                        {L"value", L"<text x=\"2\" y=\"20\" font-family=\"DejaVu Sans\" font-size=\"16\">"
                                   L"\u013C\u013C\u013C</text>"}}));
  // Counts drawn pixels only, because the exact shapes depend on the fonts installed.
  EXPECT_GT(zrtest::CountInk(dc->get_CairoSurface()), 20);
}

TEST(ShapeControl, AbsurdSizesDrawNothingOrWhatFits) {
  // 40000 is beyond the 32767 pixels a cairo image can have on a side. The others are negative and
  // zero sizes, border sizes at the limit of int and below zero, and SVG text that breaks off
  // inside a tag.
  for (auto const& props : {Props({{L"size", L"40000;40000"}}), Props({{L"size", L"-5;-5"}}), Props({{L"size", L"0;9"}}),
                            Props({{L"size", L"60;40"}, {L"border_size", L"2147483647"}, {L"border_style", L"3"}}),
                            Props({{L"size", L"60;40"}, {L"border_size", L"-7"}, {L"border_style", L"5"}}),
                            Props({{L"size", L"60;40"}, {L"value", L"<svg><g"}})}) {
    auto dc = Draw(props);
    // Cairo keeps an error on a surface once it has occurred, so one look after the drawing is
    // enough. Draw itself also checks that the control was made and returned an empty string.
    EXPECT_EQ(cairo_surface_status(dc->get_CairoSurface()), CAIRO_STATUS_SUCCESS);
  }
}

// Provides a database behind the report, which the tests above do without.
class ShapeHTML : public zrtest::SqliteReportTest {};

TEST_F(ShapeHTML, OneImagePerShapeLinkedOnlyWithAURL) {
  ZR_REQUIRE_TOOL("xmllint");
  std::wstring const layout = zrtest::Layout(
      LR"xml(<a><Type value="ReportBody"/><Properties><name value="body"/><position value="0;0"/><size value="800;60"/></Properties></a>
<b><Type value="shape"/><Properties><name value="plain"/><position value="10;10"/><size value="60;40"/></Properties></b>
<c><Type value="shape"/><Properties><name value="linked"/><link value="x.html?a=1&amp;b=&quot;2&quot;"/><value value="&lt;circle cx=&quot;20&quot; cy=&quot;20&quot; r=&quot;15&quot; fill=&quot;red&quot;/&gt;"/><position value="100;10"/><size value="40;40"/></Properties></c>
<rep><Type value="report"/><Properties><name value="R"/><size value="800;20"/></Properties></rep>)xml");
  // One record gives one instance of each shape, so the counts below are counts of controls.
  hkr::smart_ptr<ZReport> report = MakeReport(layout, L"select id from items order by id limit 1");
  ASSERT_TRUE(report);
  std::string const html = mDir + "/shapes.html";
  report->PrintToDisk(hkr::CreateDiskLocation(html.c_str()), hkr::ReportPrintType(4), 1, 1);
  zrtest::CommandResult const lint = zrtest::Run("xmllint --html --noout '" + html + "' 2>&1");
  EXPECT_EQ(lint.output, "");
  auto const xpath = [&](std::string const& expression) {
    zrtest::CommandResult r = zrtest::Run("xmllint --html --xpath '" + expression + "' '" + html + "' 2>&1");
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  };
  // The images are embedded in the page as data, so the HTML needs no files beside it.
  EXPECT_EQ(xpath("count(//img[starts-with(@src, \"data:image/png;base64,\")])"), "2");
  EXPECT_EQ(xpath("count(//a/img)"), "1");
  // The query resolves the entities, so the address must come back as it was before it was
  // escaped.
  EXPECT_EQ(xpath("string(//a/@href)"), "x.html?a=1&b=\"2\"");
}

// The default arrow in its background colour on a printed PNG page and a
// rasterised PDF page.
TEST_F(ShapeHTML, PrintedPagesShowTheShape) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("pdftoppm");
  std::wstring const layout = zrtest::Layout(
      LR"xml(<a><Type value="ReportBody"/><Properties><name value="body"/><position value="0;0"/><size value="800;60"/></Properties></a>
<b><Type value="shape"/><Properties><name value="arrow"/><position value="10;10"/><size value="120;80"/><transparent value="0"/><back_color value="00FF00"/><border_color value="0000FF"/></Properties></b>
<rep><Type value="report"/><Properties><name value="R"/><size value="800;20"/></Properties></rep>)xml");
  hkr::smart_ptr<ZReport> report = MakeReport(layout, L"select id from items order by id limit 1");
  ASSERT_TRUE(report);
  std::string const png = mDir + "/page.png", pdf = mDir + "/page.pdf";
  report->PrintToDisk(hkr::CreateDiskLocation(png.c_str()), hkr::kPrintPNG, 1, 1);
  report->PrintToDisk(hkr::CreateDiskLocation(pdf.c_str()), hkr::kPrintPDF, 1, 1);
  // With -singlefile the output name gets no page number, so the prefix "pdf" becomes pdf.png, the
  // name used below.
  ASSERT_EQ(zrtest::Run("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + mDir + "/pdf' 2>&1").status, 0);
  for (std::string const& image : {png, mDir + "/pdf.png"}) {
    // Pixels near the background and the border colour.
    auto const count = [&](char const* colour) {
      // Whatever is not within 30% of the colour turns black, then the rest turns white. The mean
      // brightness times the area is the number of white pixels: a mean of 0.2 on 100 x 50 pixels
      // is 1000.
      auto const r = zrtest::Run("convert '" + image + "' -alpha off -fuzz 30% -fill black +opaque '" + colour +
                                 "' -fill white -opaque '" + colour + "' -format '%[fx:mean*w*h]' info: 2>&1");
      // An error message instead of a number reads as 0 and so fails the checks below.
      return std::atof(r.output.c_str());
    };
    // The control covers 120 x 80 = 9600 pixels, so 1000 leaves ample room for differences between
    // the two rasterisers. The outline is thin and partly blended, hence the much lower limit for
    // it.
    EXPECT_GT(count("#00FF00"), 1000) << image;
    EXPECT_GT(count("#0000FF"), 20) << image;
  }
}

}  // namespace
