// A 1,000-record report with one picture field per record (PNG bytes from a
// BLOB column, scaled into its box) printed to PDF, beside a program that
// decodes the same PNGs and paints them scaled straight with cairo into a
// PDF at the same places. The ratio of the two pages/s figures is the
// engine's cost over bare cairo for pictures.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/shared/hkrDiskLocation.h"

namespace {

constexpr int kRows = 1000;
constexpr int kPictures = 8;            // distinct PNGs, repeated over the rows
constexpr int kImageW = 160, kImageH = 120;
constexpr int kBoxX = 20, kBoxW = 80, kBoxH = 60;
// Leaves 5 pixels above and 5 below the 60-pixel picture box.
constexpr int kSection = 70;            // layout pixels per record
// A4 at four layout pixels per millimetre: 210 * 4 by 297 * 4.
constexpr int kPageW = 840, kPageH = 1188;
// Integer division: 1188 / 70 gives 16 records and 68 pixels left over, so the 1,000 rows take 63
// pages when drawn straight.
constexpr int kPerPage = kPageH / kSection;

// Cairo write callback: closure is the std::string that collects the PNG. Appending by length
// matters, as PNG data contains zero bytes.
cairo_status_t Append(void* closure, unsigned char const* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A gradient with a disc, different per index, so the PNGs are not trivial.
std::string MakePng(int index) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kImageW, kImageH);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kImageW, kImageH);
  cairo_pattern_add_color_stop_rgb(g, 0, index / double(kPictures), 0.2, 0.8);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.9, index / double(kPictures), 0.1);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  // The centre moves from x 40 to 110 over the eight indexes, so with radius 30 the disc stays
  // inside the 160 by 120 image.
  cairo_arc(cr, 40 + 10 * index, 60, 30, 0, 6.2832);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(s, Append, &png);
  cairo_surface_destroy(s);
  return png;
}

// The rows: id and PNG bytes, inserted with binds.
void Fill(zrbench::SqliteFile& file) {
  if (file.mPath.empty()) return;
  sqlite3* h = nullptr;
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_open_v2(file.mPath.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(h, "INSERT INTO pics VALUES (?, ?)", -1, &insert, nullptr) == SQLITE_OK;
  std::vector<std::string> pngs;
  for (int i = 0; i < kPictures; ++i) pngs.push_back(MakePng(i));
  for (int row = 1; ok && row <= kRows; ++row) {
    // Row 1 takes picture 1, row 8 wraps round to picture 0.
    std::string const& png = pngs[row % kPictures];
    sqlite3_bind_int(insert, 1, row);
    // SQLITE_STATIC makes SQLite use the bytes in place, so pngs must stay unchanged until the
    // statement is done with them.
    sqlite3_bind_blob(insert, 2, png.data(), static_cast<int>(png.size()), SQLITE_STATIC);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    // A stepped statement has to be reset before the next row can be bound.
    sqlite3_reset(insert);
  }
  // Must come before sqlite3_close, which refuses to close a connection with live statements.
  // Finalizing null does nothing.
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(h);
  if (!ok) {
    std::remove(file.mPath.c_str());
    file.mPath.clear();
  }
}

zrbench::SqliteFile& Db() {
  static zrbench::SqliteFile db("zr-bench-pictures", "CREATE TABLE pics(id INTEGER, img BLOB);");
  // A static initializer, so the table is filled once, at the first call, after db has been built.
  static bool const filled = (Fill(db), true);
  (void)filled;
  return db;
}

// The process id keeps concurrent runs apart, the name keeps the two benchmarks of one run apart.
std::string OutPath(char const* name) {
  return zrbench::TempRoot() + "/zr-bench-pictures-" + name + "-" + std::to_string(getpid()) + ".pdf";
}

std::wstring PictureLayout() {
  return zrbench::Layout(
      zrbench::Item(L"body", L"ReportBody", 0, 0, 800, 10) +
      zrbench::Item(L"pic", L"fieldpict", kBoxX, 10 + 5, kBoxW, kBoxH,
                    L"<field value=\"img\"/><scale value=\"1\"/><left value=\"0\"/><top value=\"0\"/>"
                    L"<right value=\"0\"/><bottom value=\"0\"/>") +
      zrbench::Item(L"rep", L"report", 0, 0, 800, 10 + kSection));
}

void BM_PictureReportToPDF(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  std::wstring const layout = PictureLayout();
  std::string const out = OutPath("report");
  unsigned pages = 0;
  for (auto _ : state) {
    // Built inside the loop, so the time covers the query and the layout load as well as the
    // printing.
    hkr::smart_ptr<ZReport> report = zrbench::MakeReport(Db().mPath, "SELECT id, img FROM pics ORDER BY id", layout);
    pages = report->get_PageCount();
    report->PrintToDisk(hkr::CreateDiskLocation(out.c_str()), hkr::kPrintPDF, 1, pages);
  }
  zrbench::CountPages(state, pages);
  std::remove(out.c_str());
}
BENCHMARK(BM_PictureReportToPDF)->Unit(benchmark::kMillisecond);

// A read position in PNG bytes owned by SQLite, valid only until the statement steps again.
struct PngReader {
  unsigned char const* data;
  unsigned int left;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // Asking for more than is left fails the decode instead of reading past the blob.
  if (length > r->left) return CAIRO_STATUS_READ_ERROR;
  std::copy(r->data, r->data + length, data);
  r->data += length;
  r->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

// The same pages drawn straight: the rows read with SQLite, each PNG
// decoded and painted scaled to fit its box, as many records per page.
int PrintStraight(char const* db, char const* out) {
  sqlite3* handle = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(db, &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(handle, "SELECT id, img FROM pics ORDER BY id", -1, &select, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return 0;
  }
  // About 0.709, which makes the page 595 by 842 points.
  double const pt = 72.0 / 25.4 / 4.0;  // points per layout pixel
  cairo_surface_t* pdf = cairo_pdf_surface_create(out, kPageW * pt, kPageH * pt);
  cairo_t* cr = cairo_create(pdf);
  cairo_scale(cr, pt, pt);
  int pages = 1, onPage = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    // Checked before drawing, so a new page starts only when another record follows and no blank
    // page ends the file.
    if (onPage == kPerPage) {
      cairo_show_page(cr);
      ++pages;
      onPage = 0;
    }
    // Braces evaluate left to right, so the blob is fetched before its size, the order SQLite
    // advises.
    PngReader reader{static_cast<unsigned char const*>(sqlite3_column_blob(select, 1)),
                     static_cast<unsigned int>(sqlite3_column_bytes(select, 1))};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    double const w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    // A failed decode yields an error surface of size 0, which is skipped but still takes up its
    // place on the page.
    if (w > 0 && h > 0) {
      // The smaller factor keeps the proportions: min(80 / 160, 60 / 120) = 0.5 here.
      double const f = std::min(kBoxW / w, kBoxH / h);
      cairo_save(cr);
      cairo_translate(cr, kBoxX, onPage * kSection + 5);
      cairo_rectangle(cr, 0, 0, kBoxW, kBoxH);
      cairo_clip(cr);
      cairo_scale(cr, f, f);
      // Set after the scaling, because cairo fixes a source to the transformation in force when it
      // is set.
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_surface_destroy(image);
    ++onPage;
  }
  cairo_destroy(cr);
  // Writes out the last page and the end of the PDF, so the file is complete on return.
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  sqlite3_finalize(select);
  sqlite3_close(handle);
  return pages;
}

void BM_PicturesStraightCairoPDF(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  std::string const out = OutPath("straight");
  int pages = 0;
  for (auto _ : state) pages = PrintStraight(Db().mPath.c_str(), out.c_str());
  zrbench::CountPages(state, static_cast<unsigned>(pages));
  std::remove(out.c_str());
}
BENCHMARK(BM_PicturesStraightCairoPDF)->Unit(benchmark::kMillisecond);

}  // namespace
