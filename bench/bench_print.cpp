// Printing what users print most: a 1,000-record tabular report, its pages
// generated and printed to PDF and to the recorded-drawing text, beside a
// program that draws the same texts and lines straight with cairo into a
// PDF. Each benchmark reports pages per second; the ratio of the report's
// PDF rate to the straight one is the engine's cost over bare cairo.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace {

constexpr int kRows = 1000;

// The layout's geometry in layout pixels (4 per millimetre, x from the
// paper's edge), which the straight program draws too, scaled to points.
constexpr double kPointsPerPixel = 72.0 / 25.4 / 4.0;
constexpr int kMargin = 40;
constexpr int kHeaderHeight = 40;
constexpr int kRowHeight = 24;
constexpr int kFontSize = 14;
constexpr int kColumns[] = {8, 80, 440, 600};

using zrbench::Item;
using zrbench::Rebuild;

// One database for the whole program, removed at exit, with its rows as
// texts for the straight program.
struct Database : zrbench::SqliteFile {
  std::vector<std::vector<std::string>> mRows;

  Database()
      : SqliteFile("zr-bench-print",
                   "CREATE TABLE t(id INTEGER, name TEXT, price REAL, qty INTEGER);" + zrbench::CountTo(kRows) +
                       " INSERT INTO t SELECT x, 'Product number ' || x, (x * 37 % 400) / 4.0, x * 13 % 90 FROM c;") {
    if (mPath.empty()) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, price, qty FROM t", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < 4; ++c) row.emplace_back(reinterpret_cast<char const*>(sqlite3_column_text(select, c)));
      mRows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
};

Database& Db() {
  static Database db;
  return db;
}

// A4 with 10 mm margins: column headings in the page header, one row of
// four fields and a rule per record, the page number in the footer.
std::wstring TableLayout() {
  std::wstring const font = L"<font value=\"Liberation Sans#000#" + std::to_wstring(kFontSize) + L"#0\"/>";
  std::wstring items = Item(L"a", L"report", 0, 0, 760, 16 + kHeaderHeight + 16 + kRowHeight + 16 + kHeaderHeight,
                            L"<^paper_width value=\"210\"/><^paper_height value=\"297\"/><margin_top value=\"10\"/>"
                            L"<margin_bottom value=\"10\"/><margin_left value=\"10\"/><margin_right value=\"10\"/>");
  int y = 0;
  items += Item(L"b", L"pageheader", 0, y, 760, 16, L"");
  wchar_t const* headings[] = {L"No.", L"Product", L"Price", L"Stock"};
  for (int c = 0; c < 4; ++c)
    items += Item(L"b" + std::to_wstring(c), L"label", kMargin + kColumns[c], y + 16 + 8, 120, 22,
                  L"<label value=\"" + std::wstring(headings[c]) + L"\"/>" + font);
  y += 16 + kHeaderHeight;
  items += Item(L"c", L"reportbody", 0, y, 760, 16, L"");
  wchar_t const* fields[] = {L"id", L"name", L"price", L"qty"};
  for (int c = 0; c < 4; ++c)
    items += Item(L"c" + std::to_wstring(c), L"field", kMargin + kColumns[c], y + 16 + 2, c == 1 ? 340 : 120, 20,
                  L"<field value=\"" + std::wstring(fields[c]) + L"\"/>" + font);
  items += Item(L"cr", L"line", kMargin, y + 16 + kRowHeight - 1, 760, 1, L"<border_size value=\"0\"/>");
  y += 16 + kRowHeight;
  items += Item(L"d", L"pagefooter", 0, y, 760, 16, L"");
  items += Item(L"d0", L"expression", kMargin, y + 16 + 10, 760, 22,
                L"<label value=\"Page $(page) of $(paget)\"/><align_horizontal value=\"1\"/>" + font);
  return zrbench::Layout(items);
}

hkr::smart_ptr<ZReport> MakeReport() {
  return zrbench::MakeReport(Db().mPath, "SELECT id, name, price, qty FROM t", TableLayout());
}

void BM_ReportToPDF(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  hkr::smart_ptr<ZReport> report = MakeReport();
  unsigned pages = 0;
  for (auto _ : state) {
    Rebuild(*report);
    void* buffer = nullptr;
    unsigned int size = 0;
    report->PrintToBuffer(buffer, size, hkr::kPrintPDF, 0, 0);
    benchmark::DoNotOptimize(buffer);
    report->ReleaseBuffer(buffer);
    pages = report->get_PageCount();
  }
  zrbench::CountPages(state, pages);
}
BENCHMARK(BM_ReportToPDF)->Unit(benchmark::kMillisecond);

void BM_ReportToRecordedText(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  hkr::smart_ptr<ZReport> report = MakeReport();
  unsigned pages = 0;
  for (auto _ : state) {
    Rebuild(*report);
    pages = report->get_PageCount();
    zrbench::RecordEachPage(*report, pages);
  }
  zrbench::CountPages(state, pages);
}
BENCHMARK(BM_ReportToRecordedText)->Unit(benchmark::kMillisecond);

cairo_status_t Collect(void* closure, unsigned char const* data, unsigned int length) {
  auto* out = static_cast<std::vector<char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The same texts and rules at the same places, with no report in between:
// what the report's PDF road costs at the least.
void BM_StraightCairoPDF(benchmark::State& state) {
  std::vector<std::vector<std::string>> const& rows = Db().mRows;
  if (rows.empty()) return state.SkipWithError("no database");
  int const printable = 1188 - 2 * kMargin - kHeaderHeight - kHeaderHeight;
  int const perPage = printable / kRowHeight;
  char const* headings[] = {"No.", "Product", "Price", "Stock"};
  int pages = 0;
  for (auto _ : state) {
    std::vector<char> pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &pdf, 595, 841);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kPointsPerPixel, kPointsPerPixel);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    cairo_set_line_width(cr, 1);
    pages = static_cast<int>((rows.size() + perPage - 1) / perPage);
    std::size_t next = 0;
    for (int page = 1; page <= pages; ++page) {
      double y = kMargin;
      for (int c = 0; c < 4; ++c) {
        cairo_move_to(cr, kMargin + kColumns[c], y + 8 + kFontSize);
        cairo_show_text(cr, headings[c]);
      }
      y += kHeaderHeight;
      for (int r = 0; r < perPage && next < rows.size(); ++r, ++next) {
        for (int c = 0; c < 4; ++c) {
          cairo_move_to(cr, kMargin + kColumns[c], y + 2 + kFontSize);
          cairo_show_text(cr, rows[next][c].c_str());
        }
        cairo_move_to(cr, kMargin, y + kRowHeight - 0.5);
        cairo_line_to(cr, kMargin + 760, y + kRowHeight - 0.5);
        cairo_stroke(cr);
        y += kRowHeight;
      }
      std::string const footer = "Page " + std::to_string(page) + " of " + std::to_string(pages);
      cairo_move_to(cr, kMargin + 340, 1188 - kMargin - kHeaderHeight + 10 + kFontSize);
      cairo_show_text(cr, footer.c_str());
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    benchmark::DoNotOptimize(pdf.data());
  }
  zrbench::CountPages(state, pages);
}
BENCHMARK(BM_StraightCairoPDF)->Unit(benchmark::kMillisecond);

}  // namespace
