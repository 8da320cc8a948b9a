// A data chart of 1,000 query rows with lines, built and drawn onto a PDF
// surface as the chart control's direct road does, beside a straight
// program that reads the same rows with sqlite3 and draws the same
// polyline, border, tics, grid and labels with the same pens with cairo into
// a PDF of the same size: "ratio" is the chart's time over the straight
// one's. The other pairs leave the query out: the script run alone beside
// the drawing alone, once batched (each kind of line one path) and once
// stroked in the engine's order, tic by tic.
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "LT/LContainer.h"
#include "LT/LControl.h"
#include "LT/LDocumentDC.h"
#include "LT/zsControlProperties.h"
#include "bench/BenchSupport.h"
#include "bench/PairTiming.h"
#include "charts/LPlotter.h"
#include "bench/PlotBench.h"
#include "charts/zsChartData.h"
#include "data/ZDataSourceFactories.h"
#include "report/ZDetachedReport.h"

namespace {

constexpr int kRows = 1000;
constexpr int kWidth = 800, kHeight = 600;
char const kQuery[] = "select v, name from t order by i";


zrbench::SqliteFile const& Database() {
  static zrbench::SqliteFile const file(
      "zr-bench-chart-pdf",
      "CREATE TABLE t(i INTEGER, v REAL, name TEXT);" + zrbench::CountTo(kRows) +
          " INSERT INTO t SELECT x, 50 + (x * 7919 % 61) - (x % 97) / 4.0, 'd' || x FROM c;");
  if (file.mPath.empty()) std::abort();
  return file;
}

std::wstring Description() { return zrbench::OneDataPlot(kQuery, L"values"); }

std::wstring Labels() {
  LT::LContainer labels;
  labels.Write(L"/Title/Label", std::wstring(L"Daily values"));
  labels.Write(L"/Title/Draw", true);
  std::wstring xml;
  labels.SaveToXML(xml);
  return xml;
}

// The chart: its script and data file built, then run on a fresh PDF page.
struct Chart {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source =
      hkr::zsql::Create_DataSource_SQLite(hkr::String(Database().mPath.c_str()));
  zrtest::MapControl control{{}, zrtest::kChartControl};
  ZSilentReport report;

  Chart() {
    control.mProperties.emplace(gProp_Chart_Data_Name, LT::LSceneProperty(Description()));
    control.mProperties.emplace(gProp_Chart_Labels_Name, LT::LSceneProperty(Labels()));
  }
  static std::size_t Draw(std::wstring const& script) {
    LT::LPDF_DC pdf(kWidth, kHeight);
    LT::LPlotter plotter(pdf, kWidth, kHeight);
    plotter.Execute(LT::LString(script));
    if (!plotter.get_LastError().empty()) std::abort();
    pdf.Finish();
    return pdf.get_Data().size();
  }
  std::size_t BuildAndDraw() {
    zsChartData builder(&report, control, source);
    return Draw(builder.get_Data());  // the data file goes with the builder
  }
};

struct Row {
  double v;
  std::string name;
};

std::vector<Row> ReadRows(sqlite3* db) {
  std::vector<Row> rows;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    rows.push_back({sqlite3_column_double(stmt, 0), reinterpret_cast<char const*>(sqlite3_column_text(stmt, 1))});
  sqlite3_finalize(stmt);
  return rows;
}

cairo_status_t Append(void* closure, unsigned char const* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Centred(cairo_t* cr, std::string const& text, double x, double y) {
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  cairo_move_to(cr, x - te.width / 2 - te.x_bearing, y);
  cairo_show_text(cr, text.c_str());
}

// The page the chart draws, straight: a border on two sides, a tic, a grid
// line and a label at every row and every tenth of y, the title, the line.
// Batched, every kind of line is one path; per tic, each grid line and tic
// mark is stroked alone, right before its label, as the engine's drawing
// order has it (each with its own pen).
std::size_t DrawStraight(std::vector<Row> const& rows, bool perTic) {
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &bytes, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  double lo = rows[0].v, hi = rows[0].v;
  for (Row const& r : rows) lo = std::min(lo, r.v), hi = std::max(hi, r.v);
  lo = std::floor(lo / 10) * 10;
  hi = std::ceil(hi / 10) * 10;
  double const left = 50, right = kWidth - 30, top = 30, bottom = kHeight - 30;
  auto X = [&](double i) { return left + (right - left) * i / (static_cast<double>(rows.size()) - 1); };
  auto Y = [&](double v) { return bottom - (bottom - top) * (v - lo) / (hi - lo); };
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  // The chart's pens: round ends and joins (the PDF back end pays most of
  // its time for the round ends of the dotted grid), dots of 0.4 every 4.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  double const dots[] = {0.4, 4};
  auto gridPen = [&] {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.6);
    cairo_set_dash(cr, dots, 2, 0);
  };
  auto ticPen = [&] {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, nullptr, 0, 0);
  };
  auto line = [&](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    if (perTic) cairo_stroke(cr);
  };
  auto xGrid = [&](std::size_t i) { line(X(static_cast<double>(i)), bottom, X(static_cast<double>(i)), top); };
  auto xTics = [&](std::size_t i) {
    double const x = X(static_cast<double>(i));
    line(x, bottom, x, bottom - 5);
    line(x, top, x, top + 5);
  };
  auto xLabel = [&](std::size_t i) { Centred(cr, rows[i].name, X(static_cast<double>(i)), bottom + 14); };
  double const step = (hi - lo) / 10;
  auto yGrid = [&](double v) { line(left, Y(v), right, Y(v)); };
  auto yTics = [&](double v) {
    line(left, Y(v), left + 5, Y(v));
    line(right, Y(v), right - 5, Y(v));
  };
  auto yLabel = [&](double v) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", v);
    cairo_text_extents_t te;
    cairo_text_extents(cr, number, &te);
    cairo_move_to(cr, left - 6 - te.width - te.x_bearing, Y(v) + 4);
    cairo_show_text(cr, number);
  };
  if (perTic) {
    for (double v = lo; v <= hi; v += step) {
      gridPen();
      yGrid(v);
      ticPen();
      yTics(v);
      yLabel(v);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      gridPen();
      xGrid(i);
      ticPen();
      xTics(i);
      xLabel(i);
    }
  } else {
    gridPen();
    for (std::size_t i = 0; i < rows.size(); ++i) xGrid(i);
    for (double v = lo; v <= hi; v += step) yGrid(v);
    cairo_stroke(cr);
    ticPen();
    for (std::size_t i = 0; i < rows.size(); ++i) xTics(i);
    for (double v = lo; v <= hi; v += step) yTics(v);
    cairo_stroke(cr);
    for (std::size_t i = 0; i < rows.size(); ++i) xLabel(i);
    for (double v = lo; v <= hi; v += step) yLabel(v);
  }
  ticPen();
  cairo_move_to(cr, left, top);
  cairo_line_to(cr, left, bottom);
  cairo_line_to(cr, right, bottom);
  cairo_stroke(cr);
  Centred(cr, "Daily values", kWidth / 2.0, 16);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_move_to(cr, X(0), Y(rows[0].v));
  for (std::size_t i = 1; i < rows.size(); ++i) cairo_line_to(cr, X(static_cast<double>(i)), Y(rows[i].v));
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return bytes.size();
}

struct Straight {
  sqlite3* db = nullptr;
  Straight() {
    if (sqlite3_open_v2(Database().mPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  }
  ~Straight() { sqlite3_close(db); }
  Straight(Straight const&) = delete;
  Straight& operator=(Straight const&) = delete;
};

void BM_ChartLinesToPdfOverStraightCairo(benchmark::State& state) {
  Chart chart;
  Straight straight;
  zrbench::RunPaired(
      state, [&] { return chart.BuildAndDraw(); }, [&] { return DrawStraight(ReadRows(straight.db), false); }, "chart_s",
      "straight_s", kRows);
}
BENCHMARK(BM_ChartLinesToPdfOverStraightCairo)->Unit(benchmark::kMillisecond)->MinTime(2);

// The script and its data file made once; only the drawing is timed, beside
// the batched straight page or the one stroked tic by tic.
template <bool PerTic>
void BM_ChartScriptToPdfOverStraightDrawing(benchmark::State& state) {
  Chart chart;
  zsChartData builder(&chart.report, chart.control, chart.source);
  std::wstring const script = builder.get_Data();
  Straight straight;
  std::vector<Row> const rows = ReadRows(straight.db);
  zrbench::RunPaired(
      state, [&] { return Chart::Draw(script); }, [&] { return DrawStraight(rows, PerTic); }, "chart_s",
      "straight_s", kRows);
}
BENCHMARK_TEMPLATE(BM_ChartScriptToPdfOverStraightDrawing, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_TEMPLATE(BM_ChartScriptToPdfOverStraightDrawing, true)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
