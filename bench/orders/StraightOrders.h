#pragma once

// The orders list drawn straight: rows read with sqlite3_step, the same texts
// and rules as the report's layout (bench/orders/orders.xml) put on A4 pages
// with cairo, no report in between. What printing that list costs at the
// least; the print benchmarks and the memory script measure the report
// against it.
#include <cairo-pdf.h>
#include <cairo.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace orders {

// The layout's geometry in layout pixels (4 per millimetre, from the paper's
// edge), scaled to points when drawn.
constexpr double kPointsPerPixel = 72.0 / 25.4 / 4.0;
constexpr double kPaperWidth = 210 * 72.0 / 25.4;
constexpr double kPaperHeight = 297 * 72.0 / 25.4;
constexpr int kMargin = 40;
constexpr int kPageBottom = 1188 - kMargin;
constexpr int kHeader = 64, kGroupHeader = 32, kRow = 24, kFooter = 64;

struct Column {
  char const* heading;
  int x, width;
  bool right;
};
constexpr Column kColumns[] = {{"No.", 48, 70, false},         {"Customer", 124, 150, false},
                               {"Product", 280, 200, false},   {"Category", 486, 110, false},
                               {"Qty", 600, 70, true},         {"Amount", 676, 116, true}};

// Where each column's value is in the query's row.
constexpr int kSelected[] = {0, 2, 3, 1, 4, 5};
inline char const kQuery[] = "SELECT id, category, customer, product, qty, amount FROM orders";

// Texts as the report places them: 2 pixels inside the control's box on the
// left and right, 3 below its top, an aligned text moved by its width in
// whole pixels.
class Painter {
 public:
  explicit Painter(cairo_t* cr) : mCr(cr) {}

  void Font(bool bold, int size) {
    cairo_select_font_face(mCr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(mCr, size);
    cairo_font_extents(mCr, &mExtents);
  }
  // A text in the control box from x, width wide, whose top is y: left (0),
  // centred (1) or right (2).
  void Text(char const* text, int x, int width, int y, int align) {
    int dx = 0;
    if (align != 0) {
      cairo_text_extents_t te;
      cairo_text_extents(mCr, text, &te);
      int const w = static_cast<int>(te.x_bearing + te.width + 0.5);
      dx = align == 2 ? width - 4 - w : (width - 4 - w) / 2;
    }
    cairo_move_to(mCr, x + 2 + dx, y + 3 + mExtents.height - mExtents.descent);
    cairo_show_text(mCr, text);
  }
  void Rule(int y, double r, double g, double b) {
    cairo_set_source_rgb(mCr, r, g, b);
    cairo_rectangle(mCr, kMargin, y, 760, 1);
    cairo_fill(mCr);
    cairo_set_source_rgb(mCr, 0, 0, 0);
  }

 private:
  cairo_t* mCr;
  cairo_font_extents_t mExtents{};
};

// The report's own font for fields that name none.
constexpr int kFieldFont = 11;

// "#,##0.00"
inline std::string Amount(double value) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.2f", value);
  std::string const whole(digits, std::string(digits).find('.'));
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0 && whole[i - 1] != '-') out += ',';
    out += whole[i];
  }
  return out + (digits + whole.size());
}

// Pages of the list in the orders database at dbPath, into the PDF stream.
// Returns the page count, 0 on failure.
inline int PrintStraight(char const* dbPath, cairo_write_func_t write, void* closure) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return 0;
  }
  // The total page count goes into every footer: count the pages first as the
  // report does, from the group sizes.
  int pages = 0;
  {
    sqlite3_stmt* groups = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM orders GROUP BY category ORDER BY category", -1, &groups, nullptr);
    int y = kMargin + kHeader;
    pages = 1;
    while (groups && sqlite3_step(groups) == SQLITE_ROW) {
      int rows = sqlite3_column_int(groups, 0);
      if (y + kGroupHeader + kRow > kPageBottom - kFooter) y = kMargin + kHeader, ++pages;
      y += kGroupHeader;
      for (; rows > 0; --rows) {
        if (y + kRow > kPageBottom - kFooter) y = kMargin + kHeader, ++pages;
        y += kRow;
      }
    }
    sqlite3_finalize(groups);
  }
  std::string const query = std::string(kQuery) + " ORDER BY category, id";
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &select, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return 0;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, closure, kPaperWidth, kPaperHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kPointsPerPixel, kPointsPerPixel);
  Painter paint(cr);
  int page = 0;
  int y = kPageBottom;
  auto endPage = [&] {
    paint.Rule(kPageBottom - kFooter + 6, 0, 0, 0);
    paint.Font(false, 12);
    std::string const footer = "Page " + std::to_string(page) + " of " + std::to_string(pages);
    paint.Text(footer.c_str(), kMargin, 760, kPageBottom - kFooter + 13, 1);
    cairo_show_page(cr);
  };
  auto startPage = [&] {
    if (page > 0) endPage();
    ++page;
    paint.Font(true, 18);
    paint.Text("Orders", kMargin, 400, kMargin + 4, 0);
    paint.Font(true, 14);
    for (Column const& c : kColumns) paint.Text(c.heading, c.x, c.width, kMargin + 34, c.right ? 2 : 0);
    paint.Rule(kMargin + 62, 0, 0, 0);
    y = kMargin + kHeader;
  };
  std::string category;
  while (sqlite3_step(select) == SQLITE_ROW) {
    char const* rowCategory = reinterpret_cast<char const*>(sqlite3_column_text(select, 1));
    if (page == 0 || category != rowCategory) {
      if (page == 0 || y + kGroupHeader + kRow > kPageBottom - kFooter) startPage();
      category = rowCategory;
      paint.Font(true, 16);
      paint.Text(category.c_str(), kMargin, 500, y + 4, 0);
      y += kGroupHeader;
    }
    if (y + kRow > kPageBottom - kFooter) startPage();
    paint.Font(false, kFieldFont);
    for (int c = 0; c < 6; ++c) {
      std::string const text = c == 5 ? Amount(sqlite3_column_double(select, 5))
                                      : reinterpret_cast<char const*>(sqlite3_column_text(select, kSelected[c]));
      paint.Text(text.c_str(), kColumns[c].x, kColumns[c].width, y + 3, kColumns[c].right ? 2 : 0);
    }
    paint.Rule(y + kRow - 1, 0x8E / 255.0, 0xA3 / 255.0, 0xBF / 255.0);
    y += kRow;
  }
  if (page == 0) startPage();
  endPage();
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  bool const ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  sqlite3_finalize(select);
  sqlite3_close(db);
  return ok ? page : 0;
}

// Writes to a FILE*.
inline cairo_status_t WriteToFile(void* closure, unsigned char const* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace orders
