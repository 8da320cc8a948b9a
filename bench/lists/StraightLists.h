#pragma once

// The three list layouts of bench/lists drawn straight: rows read with
// sqlite3_step, the same texts at the same places put on A4 pages with cairo,
// no report in between. What printing each list costs at the least; the list
// benchmarks and the memory script measure the report against it, and
// bench/lists/check-lists.sh checks that both put the same words at the same
// places.
#include <cairo-pdf.h>
#include <cairo.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/orders/StraightOrders.h"

namespace lists {

using orders::kMargin;
using orders::kPageBottom;

using orders::kFieldFont;
using orders::Painter;

inline char const kPlainQuery[] = "SELECT id, customer, item, qty FROM lines";
inline char const kGroupedQuery[] = "SELECT id, region, customer, qty, price FROM lines";
inline char const kNotesQuery[] = "SELECT id, customer, note FROM lines";

// A PDF of A4 pages over a database, and the page frame every list shares:
// its headings at the top, "Page N" (or "Page N of M") in the footer.
class Document {
 public:
  Document(char const* dbPath, cairo_write_func_t write, void* closure, int header, int footer)
      : mHeader(header), mFooter(footer) {
    if (sqlite3_open_v2(dbPath, &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
    mSurface = cairo_pdf_surface_create_for_stream(write, closure, orders::kPaperWidth, orders::kPaperHeight);
    mCr = cairo_create(mSurface);
    cairo_scale(mCr, orders::kPointsPerPixel, orders::kPointsPerPixel);
    mPaint = Painter(mCr);
  }
  ~Document() {
    if (mCr) cairo_destroy(mCr);
    if (mSurface) cairo_surface_destroy(mSurface);
    sqlite3_close(mDb);
  }
  Document(Document const&) = delete;
  Document& operator=(Document const&) = delete;

  sqlite3* Db() const { return mCr ? mDb : nullptr; }
  Painter& Paint() { return mPaint; }
  int Top() const { return kMargin + mHeader; }
  int Bottom() const { return kPageBottom - mFooter; }
  int Page() const { return mPage; }

  // Where a band `height` tall goes: on this page, or at the top of a new one.
  int Place(int& y, int height, void (*headings)(Painter&)) {
    if (mPage == 0 || y + height > Bottom()) {
      if (mPage > 0) EndPage();
      ++mPage;
      headings(mPaint);
      y = Top();
    }
    int const at = y;
    y += height;
    return at;
  }

  // Ends the last page; the page count, 0 on failure.
  int Finish(void (*headings)(Painter&), int total = 0) {
    if (!mCr) return 0;
    mTotal = total;
    if (mPage == 0) ++mPage, headings(mPaint);
    EndPage();
    cairo_surface_finish(mSurface);
    return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS ? mPage : 0;
  }
  void set_Total(int total) { mTotal = total; }
  void EndPage() {
    mPaint.Font(false, 12);
    std::string footer = "Page " + std::to_string(mPage);
    if (mTotal > 0) footer += " of " + std::to_string(mTotal);
    mPaint.Text(footer.c_str(), kMargin, 760, Bottom() + 3, 1);
    cairo_show_page(mCr);
  }

 private:
  int mHeader, mFooter;
  sqlite3* mDb = nullptr;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mCr = nullptr;
  Painter mPaint{nullptr};
  int mPage = 0;
  int mTotal = 0;
};

// A statement stepped row by row, finalized when it goes.
struct Rows {
  sqlite3_stmt* mStatement = nullptr;
  Rows(sqlite3* db, std::string const& sql) {
    if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &mStatement, nullptr);
  }
  ~Rows() { sqlite3_finalize(mStatement); }
  Rows(Rows const&) = delete;
  Rows& operator=(Rows const&) = delete;
  bool Next() { return mStatement && sqlite3_step(mStatement) == SQLITE_ROW; }
  char const* Text(int column) { return reinterpret_cast<char const*>(sqlite3_column_text(mStatement, column)); }
};

struct Column {
  char const* heading;
  int x, width;
  bool right;
};

template <std::size_t N>
void Headings(Painter& paint, Column const (&columns)[N]) {
  paint.Font(true, 14);
  for (Column const& c : columns) paint.Text(c.heading, c.x, c.width, kMargin + 4, c.right ? 2 : 0);
}

// ---- the plain list: four columns, rows of 24 pixels ----

constexpr Column kPlainColumns[] = {
    {"No.", 48, 70, false}, {"Customer", 124, 200, false}, {"Item", 330, 200, false}, {"Qty", 536, 80, true}};

inline void PlainHeadings(Painter& paint) { Headings(paint, kPlainColumns); }

inline int PrintPlain(char const* dbPath, cairo_write_func_t write, void* closure) {
  Document doc(dbPath, write, closure, 30, 40);
  Rows rows(doc.Db(), kPlainQuery);
  int y = 0;
  while (rows.Next()) {
    int const top = doc.Place(y, 24, PlainHeadings);
    doc.Paint().Font(false, kFieldFont);
    for (int c = 0; c < 4; ++c)
      doc.Paint().Text(rows.Text(c), kPlainColumns[c].x, kPlainColumns[c].width, top + 3, kPlainColumns[c].right ? 2 : 0);
  }
  return doc.Finish(PlainHeadings);
}

// ---- groups: a heading per region, a footer with its count and total ----

constexpr Column kGroupedColumns[] = {
    {"No.", 48, 70, false}, {"Customer", 124, 200, false}, {"Qty", 330, 80, true}, {"Price", 416, 150, true}};
constexpr int kGroupHeader = 28, kGroupFooter = 28;

inline void GroupedHeadings(Painter& paint) {
  Headings(paint, kGroupedColumns);
  paint.Rule(kMargin + 32, 0, 0, 0);
}

// A sum as the report's summary shows it: a double in "#,##0.00".
inline std::string Total(double sum) { return orders::Amount(sum); }

inline int PrintGrouped(char const* dbPath, cairo_write_func_t write, void* closure) {
  Document doc(dbPath, write, closure, 36, 40);
  // "Page N of M" needs the page count first: from the group sizes.
  int pages = 0;
  {
    Rows groups(doc.Db(), "SELECT count(*) FROM lines GROUP BY region ORDER BY region");
    int y = 0;
    auto place = [&](int height) {
      if (pages == 0 || y + height > doc.Bottom()) ++pages, y = doc.Top();
      y += height;
    };
    while (groups.Next()) {
      place(kGroupHeader);
      for (int n = sqlite3_column_int(groups.mStatement, 0); n > 0; --n) place(24);
      place(kGroupFooter);
    }
    if (pages == 0) pages = 1;
  }
  doc.set_Total(pages);
  Rows rows(doc.Db(), std::string(kGroupedQuery) + " ORDER BY region, id");
  std::string region;
  int count = 0;
  double sum = 0;
  int y = 0;
  auto footer = [&] {
    int const top = doc.Place(y, kGroupFooter, GroupedHeadings);
    Painter& paint = doc.Paint();
    paint.Font(true, 14);
    paint.Text("Lines", 48, 70, top + 1, 0);
    paint.Text(std::to_string(count).c_str(), 124, 200, top + 1, 0);
    paint.Text(Total(sum).c_str(), 416, 150, top + 1, 2);
    paint.Rule(top + 24, 0x8E / 255.0, 0xA3 / 255.0, 0xBF / 255.0);
    count = 0, sum = 0;
  };
  bool any = false;
  while (rows.Next()) {
    char const* rowRegion = rows.Text(1);
    if (!any || region != rowRegion) {
      if (any) footer();
      any = true;
      region = rowRegion;
      int const top = doc.Place(y, kGroupHeader, GroupedHeadings);
      doc.Paint().Font(true, 16);
      doc.Paint().Text(region.c_str(), kMargin, 500, top + 2, 0);
    }
    int const top = doc.Place(y, 24, GroupedHeadings);
    double const price = sqlite3_column_double(rows.mStatement, 4);
    ++count, sum += price;
    Painter& paint = doc.Paint();
    paint.Font(false, kFieldFont);
    paint.Text(rows.Text(0), 48, 70, top + 3, 0);
    paint.Text(rows.Text(2), 124, 200, top + 3, 0);
    paint.Text(rows.Text(3), 330, 80, top + 3, 2);
    paint.Text(orders::Amount(price).c_str(), 416, 150, top + 3, 2);
  }
  if (any) footer();
  return doc.Finish(GroupedHeadings, pages);
}

// ---- growing rows: a note wrapped to its column, the row as tall as it ----

constexpr Column kNotesColumns[] = {{"No.", 48, 70, false}, {"Customer", 124, 170, false}, {"Note", 300, 492, false}};
constexpr int kNoteX = 300, kNoteWidth = 240;

inline void NotesHeadings(Painter& paint) { Headings(paint, kNotesColumns); }

// Breaks a note into lines no wider than the column, at blanks: the blank
// stays at the end of its line, and is counted at the start of the next
// one's width. Measured in layout pixels on a context of its own, from each
// character's advance and ink, as cairo places the glyphs of a line.
class Wrapper {
 public:
  Wrapper() {
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    mCr = cairo_create(mSurface);
    cairo_select_font_face(mCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(mCr, kFieldFont);
    cairo_font_extents_t fe;
    cairo_font_extents(mCr, &fe);
    mLineHeight = static_cast<int>(fe.ascent + fe.descent + 0.5);
    for (int c = 1; c < 128; ++c) {
      char const text[2] = {static_cast<char>(c), 0};
      cairo_text_extents_t te;
      cairo_text_extents(mCr, text, &te);
      mAdvance[c] = te.x_advance;
      mInked[c] = te.width > 0;
      mInkRight[c] = te.x_bearing + te.width;
    }
  }
  ~Wrapper() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
  }
  Wrapper(Wrapper const&) = delete;
  Wrapper& operator=(Wrapper const&) = delete;

  int LineHeight() const { return mLineHeight; }

  void Wrap(char const* text, int width, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t const n = std::strlen(text);
    std::size_t start = 0, lineStart = 0;
    long lastBreak = -1;
    double pen = 0, right = 0;
    bool inked = false;
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char const c = static_cast<unsigned char>(text[i]);
      long w;
      if (c < 128) {
        if (mInked[c]) right = inked ? std::max(right, pen + mInkRight[c]) : pen + mInkRight[c], inked = true;
        pen += mAdvance[c];
        w = inked ? static_cast<long>(right + 0.5) : 0;
      } else {
        std::string const run(text + start, i + 1 - start);
        cairo_text_extents_t te;
        cairo_text_extents(mCr, run.c_str(), &te);
        pen = te.x_advance, right = te.x_bearing + te.width, inked = te.width > 0;
        w = inked ? static_cast<long>(right + 0.5) : 0;
      }
      if (lastBreak >= 0 && w > width - 2) {
        lines.emplace_back(text + lineStart, lastBreak + 1 - lineStart);
        start = static_cast<std::size_t>(lastBreak);
        lineStart = start + 1;
        i = start;
        lastBreak = -1;
        pen = mAdvance[' '], right = 0, inked = false;
        continue;
      }
      if (c == ' ') lastBreak = static_cast<long>(i);
    }
    lines.emplace_back(text + lineStart);
  }

 private:
  cairo_surface_t* mSurface;
  cairo_t* mCr;
  int mLineHeight = 0;
  double mAdvance[128] = {};
  double mInkRight[128] = {};
  bool mInked[128] = {};
};

inline int PrintNotes(char const* dbPath, cairo_write_func_t write, void* closure) {
  Document doc(dbPath, write, closure, 30, 40);
  Rows rows(doc.Db(), kNotesQuery);
  Wrapper wrapper;
  std::vector<std::string> lines;
  int const line = wrapper.LineHeight();
  int y = 0;
  while (rows.Next()) {
    char const* note = rows.Text(2);
    wrapper.Wrap(note ? note : "", kNoteWidth - 5, lines);
    // The field grows past its 20 pixels to its lines measured 1.05 apart
    // and 4 pixels more; the row grows with it. Its lines are drawn whole
    // pixels apart, centred in the field.
    int const lineCount = static_cast<int>(lines.size());
    int const height = std::max(20, line + static_cast<int>((lineCount - 1) * line * 1.05) + 4);
    int const step = static_cast<int>(line * 1.05);
    int const centred = (height - 4 - (line + step * (lineCount - 1)) + 1) / 2;
    int const top = doc.Place(y, 24 + height - 20, NotesHeadings);
    Painter& paint = doc.Paint();
    paint.Font(false, kFieldFont);
    paint.Text(rows.Text(0), 48, 70, top + 3, 0);
    paint.Text(rows.Text(1), 124, 170, top + 3, 0);
    for (int k = 0; k < lineCount; ++k)
      paint.Text(lines[k].c_str(), kNoteX, kNoteWidth, top + 1 + centred + k * step, 0);
  }
  return doc.Finish(NotesHeadings);
}

// The list of a name: "plain", "grouped" or "notes"; null for any other.
using PrintFunction = int (*)(char const*, cairo_write_func_t, void*);
inline PrintFunction Straight(std::string const& name) {
  if (name == "plain") return PrintPlain;
  if (name == "grouped") return PrintGrouped;
  if (name == "notes") return PrintNotes;
  return nullptr;
}

}  // namespace lists
