/*
 * Draws an encoded symbol as rectangles and bitmap text. Vertical positions are computed in height
 * units counted from the bottom, then doubled and flipped to device units from the top; horizontal
 * ones are modules times k. The order is rows from the bottom up, then the digits and longer guard
 * bars of EAN and UPC layouts, then the frame, and last the centred text of symbols without such a
 * layout. Drawing tracks the rightmost edge drawn, which becomes the returned width.
 */
#include <algorithm>
#include <string>

#include "LT/I_LDC.h"
#include "LT/LBrush.h"
#include "LT/LPen.h"
#include "barcodes/BarcodeFont.h"
#include "barcodes/zsBarSymbology.h"

using namespace zsbar;

namespace {

enum class Layout { kNone, kEan13, kEan8, kUpcA, kUpcE };

// One drawing call's state: the surface, the module width and the drawn
// extent.
struct Drawing {
  LT::I_LDC& dc;
  int k;
  int extent = 0;

  void Bar(int x, int y, int width, int height) {
    dc.FillRectangle(x, y, width, height);
    extent = std::max(extent, x + width);
  }

  // Centred on x, top at y; each glyph takes seven units.
  void draw_string(std::string const& text, int x, int y) {
    if (text.empty()) return;
    int gx = x - (kGlyphWidth * static_cast<int>(text.size())) / 2;
    for (char c : text) {
      if (unsigned char const* glyph = GlyphOf(static_cast<unsigned char>(c))) {
        // Bit 6 of a glyph row is its leftmost pixel.
        for (int r = 0; r < kGlyphHeight; ++r)
          for (int col = 0; col < kGlyphWidth; ++col)
            if (glyph[r] & (0x40 >> col)) dc.DrawPoint(gx + col, y + r);
      }
      extent = std::max(extent, gx + 6);
      gx += kGlyphWidth;
    }
  }
};

// The EAN-13 or EAN-8 layout by the text's length, or with no text by the
// row's length (alone, with a 2- or a 5-digit add-on).
Layout EanLayout(zsBarSymbology const& s) {
  std::size_t const n = s.text.size();
  if (n == 13 || n == 16 || n == 19) return Layout::kEan13;
  if (n == 8 || n == 11 || n == 14) return Layout::kEan8;
  if (n == 0) {
    // 95 modules alone; a gap of 9 and a 2-digit add-on of 20 make 124, or with a 5-digit one of
    // 47, 151. EAN-8 starts from 67 the same way.
    if (s.width == 95 || s.width == 124 || s.width == 151) return Layout::kEan13;
    if (s.width == 67 || s.width == 96 || s.width == 123) return Layout::kEan8;
  }
  return Layout::kNone;
}

// The characters [from, from + count) of the text, fewer when it is shorter.
std::string Part(std::string const& text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

std::pair<int, int> PrintBarcode(LT::I_LDC& dc, zsBarSymbology* symbol) {
  zsBarSymbology& s = *symbol;
  if (s.rows <= 0 || s.rows > kBarMaxRows) {
    s.height = 0;
    return {-1, -1};
  }
  Drawing d{dc, s.thin ? 1 : 2};
  int const k = d.k;
  if (s.height == 0) s.height = 50;

  int sum = 0;
  int zeros = 0;
  for (int r = 0; r < s.rows; ++r) {
    sum += s.row_heights[r];
    if (s.row_heights[r] == 0) ++zeros;
  }
  // Rows of height 0 split what the fixed rows leave. The share may be fractional; it stays a
  // double so that rounding errors don't add up across rows.
  double const share = zeros > 0 ? static_cast<double>(s.height - sum) / zeros : 0.0;
  if (zeros == 0) s.height = sum;
  auto rowHeight = [&](int r) { return s.row_heights[r] == 0 ? share : static_cast<double>(s.row_heights[r]); };

  unsigned char const* last = s.modules[s.rows - 1];
  int const width = std::min(s.width, kBarMaxColumns);
  // b is the first bar's column in the bottom row, and the layout positions below are offsets from
  // it.
  int b = 0;
  while (b < width && last[b] != '1') ++b;

  Layout layout = Layout::kNone;
  // Bars to the right of column a belong to the add-on. The default, the full width, means there
  // are none.
  int a = s.width;
  if (s.rows == 1) {
    if (s.symbology == 27) {
      layout = EanLayout(s);
      if (layout == Layout::kEan13) {
        // The symbol covers b to b + 94 and the add-on starts at b + 104, so b + 96 falls in the
        // gap.
        a = b + 96;
        // The first digit is drawn left of the symbol and needs this margin. It is written back to
        // the record.
        if (s.quiet_zone == 0) s.quiet_zone = 10;
      } else if (layout == Layout::kEan8) {
        a = b + 68;
      }
    } else if (s.symbology == 67) {
      layout = Layout::kUpcA;
      if (s.quiet_zone == 0) s.quiet_zone = 10;
      a = b + 96;
    } else if (s.symbology == 69) {
      layout = Layout::kUpcE;
      if (s.quiet_zone == 0) s.quiet_zone = 10;
      a = b + 51;
    }
  }
  std::size_t const plus = s.text.find('+');
  std::string const addOnText = plus == std::string::npos ? std::string() : s.text.substr(plus + 1, 5);

  int const xo = s.quiet_zone + s.border_width;
  int const textBand = s.text.empty() ? 0 : 9;
  int const total = s.height + textBand + 2 * s.border_width;

  dc.put_Pen(LT::LPen(s.foreground, 1, LT::kPenSolid));
  dc.put_Brush(LT::LBrush(s.foreground));

  // Distance from the bottom edge to the current row's lower edge; the text band and lower border
  // come first.
  double below = textBand + s.border_width;
  double addOnLine = 0.0;
  for (int r = s.rows - 1; r >= 0; --r) {
    double const h = rowHeight(r);
    unsigned char const* row = s.modules[r];
    bool addOn = false;
    for (int c = 0; c < width;) {
      int run = 1;
      while (c + run < width && row[c + run] == row[c]) ++run;
      if (row[c] == '1') {
        // Once an add-on bar is found, the remaining bars of the row count as add-on too.
        if (r == s.rows - 1 && !addOn && c > a) {
          addOn = true;
          addOnLine = below + h - 8;
        }
        // Add-on bars are 5 units shorter and shifted down by 5, which leaves 10 units free above
        // them for their digits.
        int const hh = static_cast<int>(addOn ? h - 5 : h);
        int const bb = static_cast<int>(addOn ? below - 5 : below);
        // With height 50, a text band of 9 and no border, total is 59, so y = 2 * (59 - 50 - 9) =
        // 0 and the bar is 100 device units high.
        d.Bar((c + xo) * k, 2 * (total - hh - bb), run * k, 2 * hh);
      }
      c += run;
    }
    below += h;
  }

  int const textY = 2 * total - 17;
  auto column = [&](int col) { return (xo + col) * k; };
  // Lengthens a one-module bar by 10 device units below the row, down between the digits.
  auto guard = [&](int col) { d.Bar(column(col), 2 * (total - 9 - s.border_width), k, 10); };
  std::string const& t = s.text;
  switch (layout) {
    case Layout::kEan13:
      for (int g : {0, 2, 46, 48, 92, 94}) guard(b + g);
      d.draw_string(Part(t, 0, 1), column(b - 7), textY);
      // Column 24 is the middle of the left half: 3 guard modules plus half of 42.
      d.draw_string(Part(t, 1, 6), column(b + 24) + 1, textY);
      d.draw_string(Part(t, 7, 6), column(b + 71), textY);
      break;
    case Layout::kEan8:
      for (int g : {0, 2, 32, 34, 64, 66}) guard(b + g);
      d.draw_string(Part(t, 0, 4), column(b + 17), textY);
      d.draw_string(Part(t, 4, 4), column(b + 50), textY);
      break;
    case Layout::kUpcA:
      for (int c = b; c < width && c <= b + 95;) {
        int run = 1;
        while (c + run < width && last[c + run] == last[c]) ++run;
        // UPC-A also lengthens the bars of its first and last digits, which are printed outside
        // the symbol. Whole runs are drawn, as these bars may be wider than one module.
        if (last[c] == '1' && (c <= b + 10 || c >= b + 85 || c == b + 46 || c == b + 48))
          d.Bar(column(c), 2 * (total - 9 - s.border_width), run * k, 10);
        c += run;
      }
      d.draw_string(Part(t, 0, 1), column(b - 5), textY);
      d.draw_string(Part(t, 1, 5), column(b + 27), textY);
      d.draw_string(Part(t, 6, 5), column(b + 68), textY);
      d.draw_string(Part(t, 11, 1), column(b + 100), textY);
      break;
    case Layout::kUpcE:
      for (int g : {0, 2, 46, 48, 50}) guard(b + g);
      d.draw_string(Part(t, 0, 1), column(b - 5), textY);
      d.draw_string(Part(t, 1, 6), column(b + 24), textY);
      d.draw_string(Part(t, 7, 1), column(b + 55), textY);
      break;
    case Layout::kNone:
      break;
  }
  if (layout != Layout::kNone) {
    int const addOnY = static_cast<int>(2.0 * total - 2.0 * addOnLine - 13);
    // The offsets are half the add-on's width: 20 modules for two digits, 47 for five.
    if (addOnText.size() == 2) d.draw_string(addOnText, column(b + s.width - 10), addOnY);
    else if (addOnText.size() == 5) d.draw_string(addOnText, column(b + s.width - 23), addOnY);
  }

  if (s.frame == 2 || s.frame == 4) {
    int const length = k * (s.width + 2 * xo);
    d.Bar(0, 0, length, 2 * s.border_width);
    d.Bar(0, 2 * (s.height + s.border_width), length, 2 * s.border_width);
    if (s.rows > 1) {
      double const h0 = rowHeight(0);
      for (int j = 1; j < s.rows; ++j) {
        // A separator of 4 device units straddles each multiple of the top row's height, measured
        // from the bottom row's lower edge.
        int const y = 2 * ((total - 2) - static_cast<int>(j * h0 + textBand + s.border_width - 1));
        d.Bar(xo * k, y, k * s.width, 4);
      }
    }
    if (s.frame == 4) {
      int const tall = 2 * (2 * s.border_width + s.height);
      d.Bar(0, 0, k * s.border_width, tall);
      // Side bars stand outside the quiet zone, at the outer edges of the top and bottom bars.
      d.Bar((2 * xo + s.width - s.border_width) * k, 0, k * s.border_width, tall);
    }
  }

  if (layout == Layout::kNone && !t.empty()) {
    int const span = s.width + 2 * xo;
    // The centre is span * k / 2, which is span itself for two-unit modules.
    d.draw_string(t, k == 1 ? span / 2 : span, textY);
  }
  return {d.extent, 2 * total};
}
