// Charts in printed reports, read back by ImageMagick: bars and lines at the
// columns of their categories in the colours the engine gives their plots,
// design colours on texts and pie slices, both drawing roads alike, pages
// printed on threads, and data files that go with the report.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ChartFixtures.h"
#include "LT/LBitmap.h"
#include "LT/LBrush.h"
#include "LT/LCairoDC.h"
#include "charts/ZControl_Chart.h"
#include "common/TestSupport.h"
#include "plot/language/engine_session.h"
#include "plot/render/axis.h"
#include "report/PageFixture.h"
#include "report/ReportFixture.h"

using namespace zrchart;

namespace {

char const kSales[] =
    "create table sales(amount real, region text);\n"
    "insert into sales values (3, 'North'), (5, 'South'), (4, 'East'), (2, 'West');\n";
wchar_t const kQuery[] = L"select amount, region from sales order by rowid";
constexpr int kChartWidth = 340, kChartHeight = 300;
constexpr double kUnitsPerPixel = 20;  // the cairo terminal's

struct Rgb {
  int r = -1, g = -1, b = -1;
};

std::ostream& operator<<(std::ostream& out, Rgb const& c) { return out << c.r << "," << c.g << "," << c.b; }

// The colours of the pixels at the points, as ImageMagick reads them.
std::vector<Rgb> Probe(std::string const& png, std::vector<std::pair<double, double>> const& points) {
  std::string format;
  for (auto const& [x, y] : points) {
    std::string const p = "p{" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + "}";
    format += "%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" + p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)] ";
  }
  zrtest::CommandResult const r = zrtest::Run("convert '" + png + "' -format '" + format + "' info:");
  std::vector<Rgb> colours(points.size());
  char const* at = r.output.c_str();
  for (Rgb& c : colours) {
    int used = 0;
    if (std::sscanf(at, "%d %d %d %n", &c.r, &c.g, &c.b, &used) < 3) break;
    at += used;
  }
  return colours;
}

bool Near(Rgb const& c, Rgb const& want, int tolerance = 12) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

std::string Tool(std::string const& command) {
  zrtest::CommandResult const r = zrtest::Run(command + " 2>&1");
  std::string out = r.output;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Where the last chart the engine drew mapped its axes: the x and y ranges
// and their ends in terminal units.
struct PlotArea {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int xlow = 0, xhigh = 0, ylow = 0, yhigh = 0;
  // Pixel positions inside the chart's box of the height `height`.
  double X(double x) const { return (xlow + (x - xmin) / (xmax - xmin) * (xhigh - xlow)) / kUnitsPerPixel; }
  double Y(double y, int height) const {
    double const t = ylow + (y - ymin) / (ymax - ymin) * (yhigh - ylow);
    return (height * kUnitsPerPixel - t) / kUnitsPerPixel;
  }
};

PlotArea LastPlotArea() {
  PlotArea area;
  zplot::engine_session session;
  session.run([&] {
    zplot::axis const& x = zplot::axis_array[zplot::FIRST_X_AXIS];
    zplot::axis const& y = zplot::axis_array[zplot::FIRST_Y_AXIS];
    area = {x.min, x.max, y.min, y.max, x.term_low, x.term_high, y.term_low, y.term_high};
  });
  return area;
}

std::wstring BarPlot() { return Xml({{L"/Enabled", L"1"}, {L"/Query", kQuery}, {L"/Line2D", L"1"}}); }
// The amounts less 2 as a line over the bars.
std::wstring LinePlot() {
  return Xml({{L"/Enabled", L"1"}, {L"/Query", L"select amount - 2, region from sales order by rowid"}, {L"/Line2D", L"0"}});
}
std::wstring BlueTitle(std::wstring const& text = L"Sales") {
  return Xml({{L"/Title/Label", text}, {L"/Title/Draw", L"1"}, {L"/Title/Color", L"#0000FFFF"}});
}

// The chart's box on the recorded page: where its bitmap was drawn.
std::pair<int, int> ImageAt(std::string const& recorded) {
  std::size_t const at = recorded.find("/image\n");
  int x = -1, y = -1;
  if (at != std::string::npos) std::sscanf(recorded.c_str() + at + 7, "%d %d", &x, &y);
  return {x, y};
}

class ChartPictures : public zrtest::SqliteReportTest {
 protected:
  ChartPictures() : zrtest::SqliteReportTest("sales.db", kSales) {}

  void SetUp() override {
    zrtest::SqliteReportTest::SetUp();
    ZR_REQUIRE_TOOL("convert");
  }

  std::string Path(std::string const& name) const { return mDir + "/" + name; }

  // A report whose header holds one chart of the plots.
  static std::wstring ChartLayout(std::vector<std::wstring> const& plots, std::wstring const& labels,
                                  std::wstring const& more = L"") {
    return zrtest::Layout(
        zrtest::ReportItem(340) + zrtest::Item(L"reportheader", L"RH", 0, 10) +
        zrtest::Item(L"chart", L"Chart", 12, kChartHeight,
                     zrtest::Prop(L"data", zrtest::Nested(Description(plots))) +
                         zrtest::Prop(L"labels", zrtest::Nested(labels)) + more,
                     kChartWidth) +
        zrtest::Item(L"reportbody", L"Body", 320, 10));
  }

  // Page 1 of the report as a PNG file, and where the chart's box lies on it.
  std::pair<int, int> PrintPng(ZReport& report, std::string const& png) {
    report.PrintToDisk(hkr::CreateDiskLocation(png.c_str()), hkr::kPrintPNG, 1, 1);
    return ImageAt(zrtest::RecordedPages(report, 1, 1));
  }
};

TEST_F(ChartPictures, BarsAndLinesLieAtTheirCategoriesInTheirPlotsColours) {
  hkr::smart_ptr<ZReport> report = MakeReport(ChartLayout({BarPlot(), LinePlot()}, BlueTitle()), kQuery);
  std::string const png = Path("bars.png");
  auto const [left, top] = PrintPng(*report, png);
  PlotArea const area = LastPlotArea();
  ASSERT_GE(left, 0);
  ASSERT_LT(area.xmin, area.xmax);
  ASSERT_LT(area.xlow, area.xhigh);
  ASSERT_LT(area.ylow, area.yhigh);
  ASSERT_LT(area.ymin, area.ymax);
  // The categories are the points 0, 1, 2, 3; the line's lowest point (0)
  // sets the floor of the y range, from which every bar rises.
  EXPECT_LE(area.xmin, -0.4);
  EXPECT_GE(area.xmax, 3.4);
  EXPECT_EQ(area.ymin, 0);

  double const amounts[] = {3, 5, 4, 2};
  // Boxes filled solid 0.5 in line type 1's red, the line in type 2's green.
  Rgb const bar{255, 128, 128}, white{255, 255, 255};
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 4; ++i) {
    double const x = left + area.X(i);
    points.emplace_back(x, top + area.Y(amounts[i] / 2 + 0.25, kChartHeight));  // inside the bar
    points.emplace_back(x, top + area.Y(amounts[i] + 0.25, kChartHeight));      // just above it
    points.emplace_back(left + area.X(i + 0.5), top + area.Y(0.25, kChartHeight));  // between two bars
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -2; dy <= 2; ++dy) points.emplace_back(x + dx, top + area.Y(amounts[i] - 2, kChartHeight) + dy);
  }
  std::vector<Rgb> const seen = Probe(png, points);
  ASSERT_EQ(seen.size(), points.size());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("category " + std::to_string(i));
    auto const at = [&](int k) { return seen[static_cast<std::size_t>(18 * i + k)]; };
    EXPECT_TRUE(Near(at(0), bar)) << at(0);
    EXPECT_FALSE(Near(at(1), bar, 40)) << at(1);
    if (i < 3) {
      EXPECT_FALSE(Near(at(2), bar, 40)) << at(2);
    }
    if (amounts[i] - 2 <= 0) continue;  // on the border
    // The line crosses the few pixels around its point.
    bool green = false;
    for (int k = 3; k < 18; ++k) green = green || (at(k).g > 200 && at(k).r < 80 && at(k).b < 80);
    EXPECT_TRUE(green) << at(10);
  }
  // Outside the chart's box the page stays white.
  EXPECT_TRUE(Near(Probe(png, {{left + kChartWidth + 5, top + 10}})[0], white, 0));

  // The title takes its colour clause from the design: blue pixels above
  // the plot area, none of them anywhere in the plot's own colours.
  int const above = static_cast<int>(area.Y(area.ymax, kChartHeight));
  std::string const crop = std::to_string(kChartWidth) + "x" + std::to_string(above) + "+" + std::to_string(left) +
                           "+" + std::to_string(top);
  std::string const blue = Tool("convert '" + png + "' -crop " + crop +
                                " -fx '(b>0.6&&r<0.4&&g<0.4)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:");
  EXPECT_GT(std::atoi(blue.c_str()), 5) << blue;
}

TEST_F(ChartPictures, PieSlicesTakeTheDesignColoursAtTheirAngles) {
  // Shares of 30, 50, 40 and 4 in label order: 24 %, 40 %, 32 % and 3 %.
  std::wstring const pie = Xml({{L"/Enabled", L"1"},
                                {L"/Query", L"select * from (values (30, '1'), (50, '2'), (40, '3'), (4, '4'))"},
                                {L"/Line2D", L"7"}});
  hkr::smart_ptr<ZReport> report = MakeReport(ChartLayout({pie}, L""), kQuery);
  std::string const png = Path("pie.png");
  auto const [left, top] = PrintPng(*report, png);
  ASSERT_GE(left, 0);
  // The sectors' middle angles (counter-clockwise from the right) and the
  // colours the builder gave them.
  struct Slice {
    double degrees;
    Rgb colour;
  } const slices[] = {{43.5, {0xFF, 0xFF, 0x54}}, {159.5, {0x8C, 0xD4, 0x46}}, {290, {0x4D, 0xC7, 0x42}},
                      {353.5, {0x45, 0xD2, 0xB0}}};
  // Centre at screen 0.5, 0.5; the radius is a quarter of the box's width.
  double const cx = left + kChartWidth * 0.5, cy = top + kChartHeight * 0.5, radius = kChartWidth * 0.25;
  std::vector<std::pair<double, double>> points;
  for (Slice const& s : slices) {
    double const a = s.degrees * 3.14159265358979 / 180;
    points.emplace_back(cx + 0.6 * radius * std::cos(a), cy - 0.6 * radius * std::sin(a));
  }
  points.emplace_back(cx - 1.2 * radius, cy + 0.6 * radius);  // outside the disc, away from the labels
  std::vector<Rgb> const seen = Probe(png, points);
  ASSERT_EQ(seen.size(), points.size());
  for (std::size_t i = 0; i < std::size(slices); ++i) EXPECT_TRUE(Near(seen[i], slices[i].colour, 4)) << i << ": " << seen[i];
  EXPECT_TRUE(Near(seen.back(), {255, 255, 255}, 0)) << seen.back();
}

TEST_F(ChartPictures, TheDirectRoadDrawsWhatTheReportsBitmapShows) {
  ZR_REQUIRE_TOOL("compare");
  hkr::smart_ptr<ZReport> report = MakeReport(ChartLayout({BarPlot(), LinePlot()}, BlueTitle()), kQuery);
  std::string const page = Path("page.png");
  auto const [left, top] = PrintPng(*report, page);
  ASSERT_GE(left, 0);
  std::string const bitmapRoad = Path("bitmap.png");
  Tool("convert '" + page + "' -crop " + std::to_string(kChartWidth) + "x" + std::to_string(kChartHeight) + "+" +
       std::to_string(left) + "+" + std::to_string(top) + " +repage '" + bitmapRoad + "'");

  // The same chart straight onto a cairo surface of its own size.
  zrtest::StubReport host;
  host.mCursor = Select(kQuery);
  zrtest::PropertyMap props = WithData(Description({BarPlot(), LinePlot()}),
                                       zrtest::Props({{L"size", std::to_wstring(kChartWidth) + L";" +
                                                                    std::to_wstring(kChartHeight)},
                                                      {L"labels", BlueTitle()}}));
  ZControl_Chart chart(host, props);
  ZControlInstance instance(&chart);
  chart.OnPlaceOnPage(instance);
  LT::LBitmap direct(kChartWidth, kChartHeight, false);
  {
    LT::LCairoDC dc(direct);
    dc.put_Brush(LT::LBrush(LT::LColor::White()));
    dc.FillRectangle(0, 0, kChartWidth, kChartHeight);
    dc.put_Font(chart.get_FontActual(&instance));
    chart.RenderingOnDC(dc, LT::LPoint(0, 0), instance);
  }
  EXPECT_TRUE(host.mEntries.empty());
  std::string const directRoad = Path("direct.png");
  direct.SaveToFile(LT::LString(std::wstring(directRoad.begin(), directRoad.end())), LT::LBitmap::FormatPNG);

  // Pixels that differ by more than 3 %: at most a few text edges.
  std::string const differing =
      Tool("compare -metric AE -fuzz 3% '" + directRoad + "' '" + bitmapRoad + "' null:");
  EXPECT_LT(std::atof(differing.c_str()), kChartWidth * kChartHeight / 200.0) << differing;
  // The comparison sees a difference where there is one.
  std::string const shifted = Path("shifted.png");
  Tool("convert '" + bitmapRoad + "' -roll +3+0 '" + shifted + "'");
  EXPECT_GT(std::atof(Tool("compare -metric AE -fuzz 3% '" + directRoad + "' '" + shifted + "' null:").c_str()),
            kChartWidth * kChartHeight / 100.0);
}

// Reports printed on eight threads at once give the pages they give in turn.
TEST_F(ChartPictures, ReportsOnEightThreadsPrintAsInTurn) {
  auto print = [this](int variant) {
    hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(hkr::String(mDb.c_str()));
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor =
        source->SqlSelect(hkr::String(kQuery), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                          hkr::smart_ptr<hkr::zsql::BindList>());
    std::wstring const limit = L" limit " + std::to_wstring(1 + variant % 4);
    std::wstring const plot =
        Xml({{L"/Enabled", L"1"}, {L"/Query", kQuery + limit}, {L"/Line2D", std::to_wstring(variant % 3)}});
    hkr::smart_ptr<ZReport> report(new ZReport(
        nullptr, cursor, LT::LString(ChartLayout({plot}, BlueTitle(L"v" + std::to_wstring(variant)))), nullptr));
    void* buffer = nullptr;
    unsigned int size = 0;
    report->PrintToBuffer(buffer, size, hkr::kPrintPNG, 1, 0);
    std::string bytes(static_cast<char const*>(buffer), size);
    report->ReleaseBuffer(buffer);
    return bytes;
  };
  std::vector<std::string> inTurn;
  for (int v = 0; v < 8; ++v) inTurn.push_back(print(v));
  for (int v = 1; v < 8; ++v) EXPECT_NE(inTurn[static_cast<std::size_t>(v)], inTurn[0]) << v;
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int v = 0; v < 8; ++v)
    threads.emplace_back([&, v] {
      for (int i = 0; i < 2; ++i)
        mismatches[static_cast<std::size_t>(v)] += print(v) != inTurn[static_cast<std::size_t>(v)];
    });
  for (std::thread& t : threads) t.join();
  for (int v = 0; v < 8; ++v) EXPECT_EQ(mismatches[static_cast<std::size_t>(v)], 0) << v;
}

// The names in the folder that start with the data files' prefix.
int DataFilesIn(std::string const& dir) {
  int count = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent const* e = readdir(d)) count += std::string(e->d_name).rfind("zr-", 0) == 0;
    closedir(d);
  }
  return count;
}

TEST_F(ChartPictures, NoDataFileOutlivesTheReport) {
  std::string const tmp = zrtest::TempDir();
  char const* const was = std::getenv("TMPDIR");
  std::string const before = was ? was : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  int whilePrinted = 0;
  {
    hkr::smart_ptr<ZReport> report = MakeReport(ChartLayout({BarPlot(), LinePlot()}, L""), kQuery);
    PrintPng(*report, Path("files.png"));
    whilePrinted = DataFilesIn(tmp);
  }
  int const after = DataFilesIn(tmp);
  if (was) setenv("TMPDIR", before.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_GE(whilePrinted, 2);
  EXPECT_EQ(after, 0);
}

}  // namespace
