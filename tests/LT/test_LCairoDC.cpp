// Pixel probes on the cairo drawing surface.
#include "LT/LCairoDC.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LT/CairoProbe.h"
#include "LT/LBitmap.h"
#include "common/TestSupport.h"

using namespace LT;
using zrtest::PixelAt;

namespace {

LColor const kRed(255, 0, 0);
LColor const kGreen(0, 255, 0);
LColor const kBlue(0, 0, 255);

// Summed coverage (0..1 per pixel) of column x over rows y0..y1-1.
double Coverage(LCairoDC& dc, int x, int y0, int y1) {
  double c = 0;
  for (int y = y0; y < y1; ++y) c += PixelAt(dc, x, y).a / 255.0;
  return c;
}

struct NamedOp {
  char const* name;
  std::function<void(LCairoDC&)> op;
};

LVector<LPoint> const kTriangle = {LPoint(2, 2), LPoint(30, 2), LPoint(16, 28)};

std::vector<NamedOp> StrokeOps() {
  return {
      {"DrawLine", [](LCairoDC& dc) { dc.DrawLine(2, 2, 30, 28); }},
      {"DrawLine points", [](LCairoDC& dc) { dc.DrawLine(LPoint(2, 2), LPoint(30, 28)); }},
      {"DrawLine polyline", [](LCairoDC& dc) { dc.DrawLine(kTriangle); }},
      {"DrawPolygon", [](LCairoDC& dc) { dc.DrawPolygon(kTriangle); }},
      {"DrawRectangle", [](LCairoDC& dc) { dc.DrawRectangle(2, 2, 20, 20); }},
      {"DrawRectangle rect", [](LCairoDC& dc) { dc.DrawRectangle(LRect(2, 2, 20, 20)); }},
      {"DrawRoundedRectangle", [](LCairoDC& dc) { dc.DrawRoundedRectangle(2, 2, 20, 20, 4); }},
      {"DrawEllipse", [](LCairoDC& dc) { dc.DrawEllipse(2, 2, 20, 20); }},
  };
}

std::vector<NamedOp> FillOps() {
  return {
      {"FillRectangle", [](LCairoDC& dc) { dc.FillRectangle(2, 2, 20, 20); }},
      {"FillRectangle rect", [](LCairoDC& dc) { dc.FillRectangle(LRect(2, 2, 20, 20)); }},
      {"FillRectangles",
       [](LCairoDC& dc) { dc.FillRectangles(LVector<LRect>{LRect(2, 2, 5, 5), LRect(10, 10, 5, 5)}); }},
      {"FillEllipse", [](LCairoDC& dc) { dc.FillEllipse(2, 2, 20, 20); }},
      {"FillPolygon", [](LCairoDC& dc) { dc.FillPolygon(kTriangle); }},
      {"FillRoundedRectangle", [](LCairoDC& dc) { dc.FillRoundedRectangle(2, 2, 20, 20, 4); }},
      {"DrawPoint", [](LCairoDC& dc) { dc.DrawPoint(5, 5); }},
  };
}

}  // namespace

TEST(LCairoDC, PenStylesDashAndWidth) {
  struct Case {
    ELPenStyle style;
    double onFraction;  // share of the line's length that is drawn
    int period;         // dash period in pen widths
  };
  Case const cases[] = {
      {kPenSolid, 1.0, 1},           {kPenDash, 4 / 8.0, 8},
      {kPenLongDash, 8 / 16.0, 16},  {kPenDot, 1 / 4.0, 4},
      {kPenDashDot, 5 / 13.0, 13},   {kPenDashDotDot, 6 / 16.0, 16},
      {kPenNull, 0.0, 1},            {static_cast<ELPenStyle>(9), 1.0, 1},  // unknown: solid
  };
  for (Case const& c : cases) {
    for (int width : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << width);
      int const len = 10 * c.period * width * (c.period == 1 ? 8 : 1);
      LCairoDC dc(len + 10, 20);
      dc.put_Pen(LPen(kBlue, width, c.style));
      dc.DrawLine(0, 5, len, 5);
      double total = 0;
      for (int x = 0; x < len + 10; ++x) {
        total += Coverage(dc, x, 5, 5 + width);
        // The pen's width exactly: nothing just above or below the band.
        EXPECT_EQ(PixelAt(dc, x, 4).a, 0) << x;
        EXPECT_EQ(PixelAt(dc, x, 5 + width).a, 0) << x;
        zrtest::Pixel p = PixelAt(dc, x, 5);
        if (p.a > 64) {
          EXPECT_TRUE(p.b > 240 && p.r < 16 && p.g < 16) << x;
        }
      }
      EXPECT_NEAR(total / (len * width), c.onFraction, 0.01);
      // The pattern repeats every period times the width.
      int const step = c.period * width;
      for (int x = width; x + step < len - width; ++x)
        EXPECT_NEAR(Coverage(dc, x, 5, 5 + width), Coverage(dc, x + step, 5, 5 + width), 0.02) << x;
    }
  }
}

TEST(LCairoDC, NoLinePenSuppressesEveryStrokeButNotPoints) {
  for (NamedOp const& s : StrokeOps()) {
    SCOPED_TRACE(s.name);
    LCairoDC visible(32, 32);
    visible.put_Pen(LPen(kRed, 2, kPenSolid));
    s.op(visible);
    EXPECT_GT(zrtest::CountInk(visible.get_CairoSurface()), 0);

    LCairoDC none(32, 32);
    none.put_Pen(LPen(kRed, 2, kPenNull));
    s.op(none);
    EXPECT_EQ(zrtest::CountInk(none.get_CairoSurface()), 0);
  }
  LCairoDC dc(8, 8);
  dc.put_Pen(LPen::Transparent());
  dc.put_Brush(LBrush(kGreen));
  dc.DrawPoint(3, 4);
  EXPECT_EQ(PixelAt(dc, 3, 4).g, 255);
  EXPECT_EQ(PixelAt(dc, 3, 4).a, 255);
  EXPECT_EQ(zrtest::CountInk(dc.get_CairoSurface()), 1);
}

TEST(LCairoDC, EmptyBrushSuppressesEveryFillButNotGradients) {
  for (NamedOp const& f : FillOps()) {
    SCOPED_TRACE(f.name);
    LCairoDC filled(32, 32);
    filled.put_Brush(LBrush(kGreen));
    f.op(filled);
    EXPECT_GT(zrtest::CountInk(filled.get_CairoSurface()), 0);

    LCairoDC empty(32, 32);
    empty.put_Brush(LBrush(true));
    f.op(empty);
    EXPECT_EQ(zrtest::CountInk(empty.get_CairoSurface()), 0);
  }
}

TEST(LCairoDC, GradientsRunBetweenTheirTwoColours) {
  LCairoDC dc(101, 101);
  dc.put_Brush(LBrush(true));
  dc.FillGradient(LRect(0, 0, 101, 10), kRed, kBlue, kOrientationLeftToRight);
  zrtest::Pixel left = PixelAt(dc, 0, 5), mid = PixelAt(dc, 50, 5), right = PixelAt(dc, 100, 5);
  EXPECT_NEAR(left.r, 255, 3);
  EXPECT_NEAR(left.b, 0, 3);
  EXPECT_EQ(right.r, 0);
  EXPECT_EQ(right.b, 255);
  EXPECT_NEAR(mid.r, 128, 3);
  EXPECT_NEAR(mid.b, 128, 3);
  EXPECT_EQ(PixelAt(dc, 50, 10).a, 0);  // the rectangle only

  // Any other orientation runs top to bottom; stops keep their alpha.
  dc.FillGradient(LRect(0, 20, 10, 81), LColor(0, 255, 0, 255), kGreen, static_cast<ELOrientation>(7));
  EXPECT_NEAR(PixelAt(dc, 5, 20).a, 0, 3);
  EXPECT_NEAR(PixelAt(dc, 5, 60).a, 128, 3);
  EXPECT_EQ(PixelAt(dc, 5, 100).a, 255);
  EXPECT_EQ(PixelAt(dc, 5, 100).g, 255);
}

TEST(LCairoDC, RoundedRectanglesClampTheirRadius) {
  // A radius beyond half the height gives a stadium of radius height / 2.
  LCairoDC fill(40, 20);
  fill.put_Brush(LBrush(kGreen));
  fill.FillRoundedRectangle(0, 0, 40, 20, 100);
  EXPECT_EQ(PixelAt(fill, 0, 0).a, 0);
  EXPECT_EQ(PixelAt(fill, 39, 19).a, 0);
  EXPECT_EQ(PixelAt(fill, 1, 1).a, 0);       // outside the end circle
  EXPECT_EQ(PixelAt(fill, 20, 0).a, 255);    // straight top edge
  EXPECT_EQ(PixelAt(fill, 10, 10).a, 255);
  EXPECT_GT(PixelAt(fill, 0, 10).a, 100);    // the end cap reaches the side
  EXPECT_EQ(PixelAt(fill, 4, 4).a, 255);     // inside a circle of radius 10 at (10, 10)

  // Narrow and tall: the radius becomes half the width.
  LCairoDC tall(20, 40);
  tall.put_Brush(LBrush(kGreen));
  tall.FillRoundedRectangle(0, 0, 20, 40, 100);
  EXPECT_EQ(PixelAt(tall, 0, 0).a, 0);
  EXPECT_EQ(PixelAt(tall, 0, 20).a, 255);
  EXPECT_EQ(PixelAt(tall, 19, 20).a, 255);

  // Radius 0 is a plain rectangle.
  LCairoDC square(10, 10);
  square.put_Brush(LBrush(kGreen));
  square.FillRoundedRectangle(0, 0, 10, 10, 0);
  EXPECT_EQ(zrtest::CountInk(square.get_CairoSurface()), 100);

  // The outline is inset by the pen: a 2-pixel pen stays inside the box.
  LCairoDC stroke(40, 20);
  stroke.put_Pen(LPen(kRed, 2, kPenSolid));
  stroke.DrawRoundedRectangle(0, 0, 40, 20, 100);
  EXPECT_EQ(PixelAt(stroke, 20, 0).a, 255);
  EXPECT_EQ(PixelAt(stroke, 20, 1).a, 255);
  EXPECT_EQ(PixelAt(stroke, 20, 2).a, 0);
  EXPECT_EQ(PixelAt(stroke, 20, 19).a, 255);
  EXPECT_EQ(PixelAt(stroke, 20, 10).a, 0);
  EXPECT_EQ(PixelAt(stroke, 0, 0).a, 0);
  EXPECT_GT(PixelAt(stroke, 0, 10).a, 100);
}

TEST(LCairoDC, Ellipses) {
  LCairoDC dc(60, 30);
  dc.put_Pen(LPen(kRed, 2, kPenSolid));
  dc.put_Brush(LBrush(kGreen));
  dc.DrawEllipse(0, 0, 0, 10);
  dc.DrawEllipse(0, 0, 10, -1);
  dc.FillEllipse(0, 0, 0, 10);
  EXPECT_EQ(zrtest::CountInk(dc.get_CairoSurface()), 0);

  dc.FillEllipse(50, 0, 1, 10);  // one pixel wide still draws
  EXPECT_GT(Coverage(dc, 50, 0, 10), 5);

  LCairoDC fill(40, 20);
  fill.put_Brush(LBrush(kGreen));
  fill.FillEllipse(0, 0, 40, 20);
  EXPECT_EQ(PixelAt(fill, 20, 10).a, 255);
  EXPECT_EQ(PixelAt(fill, 0, 0).a, 0);
  EXPECT_EQ(PixelAt(fill, 39, 19).a, 0);
  EXPECT_GT(PixelAt(fill, 0, 10).a, 100);

  // The outline keeps the pen's width (the unit circle's scaling is undone).
  LCairoDC ring(40, 20);
  ring.put_Pen(LPen(kRed, 2, kPenSolid));
  ring.DrawEllipse(0, 0, 40, 20);
  EXPECT_EQ(PixelAt(ring, 20, 10).a, 0);
  EXPECT_NEAR(Coverage(ring, 20, 0, 10), 2.0, 0.1);
  EXPECT_NEAR(Coverage(ring, 20, 10, 20), 2.0, 0.1);

  // A pen as wide as the box leaves nothing to stroke and the surface keeps working.
  ring.put_Pen(LPen(kRed, 50, kPenSolid));
  ring.DrawEllipse(0, 0, 40, 20);
  EXPECT_EQ(cairo_status(ring.get_Target()), CAIRO_STATUS_SUCCESS);
}

TEST(LCairoDC, ClipStack) {
  LCairoDC dc(40, 40);
  dc.put_Brush(LBrush(kGreen));
  dc.PopClip();  // nothing pushed: no change
  EXPECT_EQ(dc.get_ClipDepth(), 0);

  dc.PushClip(0, 0, 10, 10);
  dc.PushClip(LRect(5, 5, 10, 10));
  EXPECT_EQ(dc.get_ClipDepth(), 2);
  dc.FillRectangle(0, 0, 40, 40);
  EXPECT_EQ(zrtest::CountInk(dc.get_CairoSurface()), 25);  // the intersection
  dc.PopClip();
  dc.PopClip();
  dc.PopClip();
  EXPECT_EQ(dc.get_ClipDepth(), 0);
  dc.FillRectangle(30, 30, 10, 10);
  EXPECT_EQ(PixelAt(dc, 35, 35).a, 255);

  // A list of rectangles clips to their union.
  LCairoDC u(40, 40);
  u.put_Brush(LBrush(kGreen));
  u.PushClip(LVector<LRect>{LRect(0, 0, 10, 10), LRect(5, 5, 10, 10), LRect(30, 30, 5, 5)});
  u.FillRectangle(0, 0, 40, 40);
  u.PopClip();
  EXPECT_EQ(zrtest::CountInk(u.get_CairoSurface()), 100 + 100 - 25 + 25);

  // Popping restores the state of the push, scale included.
  LCairoDC s(40, 40);
  s.put_Brush(LBrush(kGreen));
  s.PushClip(0, 0, 40, 40);
  s.put_Scale(2, 2);
  s.PopClip();
  s.FillRectangle(0, 0, 5, 5);
  EXPECT_EQ(zrtest::CountInk(s.get_CairoSurface()), 25);
}

TEST(LCairoDC, ScaleAndOrigin) {
  LCairoDC dc(40, 40);
  dc.put_Brush(LBrush(kGreen));
  dc.put_Scale(2, 2);
  dc.FillRectangle(0, 0, 5, 5);
  EXPECT_EQ(PixelAt(dc, 9, 9).a, 255);
  EXPECT_EQ(PixelAt(dc, 10, 10).a, 0);
  dc.put_Scale(2, 2);
  double sx = 0, sy = 0;
  dc.get_Scale(&sx, &sy);
  EXPECT_EQ(sx, 4.0);
  EXPECT_EQ(sy, 4.0);
  dc.get_Scale(nullptr, &sy);  // either pointer may be null

  // A degenerate scale would break the context for good; it is ignored.
  dc.put_Scale(0, 1);
  dc.put_Scale(NAN, 1);
  dc.get_Scale(&sx, nullptr);
  EXPECT_EQ(sx, 4.0);
  EXPECT_EQ(cairo_status(dc.get_Target()), CAIRO_STATUS_SUCCESS);

  LCairoDC o(20, 20);
  o.put_Brush(LBrush(kGreen));
  o.put_Pen(LPen(kRed, 1, kPenSolid));
  o.put_Origin(10, 5);
  o.FillRectangle(0, 0, 2, 2);
  o.DrawLine(0, 10, 3, 10);
  EXPECT_EQ(PixelAt(o, 10, 5).g, 255);
  EXPECT_EQ(PixelAt(o, 0, 0).a, 0);
  EXPECT_EQ(PixelAt(o, 11, 15).r, 255);
  EXPECT_EQ(PixelAt(o, 1, 10).a, 0);
}

namespace {

struct TextInk {
  int count = 0;
  int maxAlpha = 0;
  bool onlyRed = true;  // every visible pixel is the text colour's hue
};

TextInk ScanText(LCairoDC& dc) {
  TextInk t;
  cairo_surface_t* s = dc.get_CairoSurface();
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
      zrtest::Pixel p = PixelAt(s, x, y);
      if (!p.Ink()) continue;
      ++t.count;
      t.maxAlpha = std::max(t.maxAlpha, p.a);
      if (p.a > 8 && (p.g > 8 || p.b > 8)) t.onlyRed = false;
    }
  return t;
}

// Centroid of the pixels a predicate picks.
struct Centroid {
  double x = 0, y = 0;
  int n = 0;
};

template <class Pred>
Centroid CentroidOf(LCairoDC& dc, Pred pred) {
  Centroid c;
  cairo_surface_t* s = dc.get_CairoSurface();
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      if (pred(PixelAt(s, x, y))) {
        c.x += x;
        c.y += y;
        ++c.n;
      }
  if (c.n) {
    c.x /= c.n;
    c.y /= c.n;
  }
  return c;
}

bool Grey(zrtest::Pixel const& p) {
  return p.a > 20 && std::abs(p.r - p.g) < 6 && std::abs(p.g - p.b) < 6;
}
bool LightGrey(zrtest::Pixel const& p) { return Grey(p) && p.r > 170; }
bool DarkGrey(zrtest::Pixel const& p) { return Grey(p) && p.r < 130; }
bool Red(zrtest::Pixel const& p) { return p.a > 200 && p.r > 200 && p.g < 40 && p.b < 40; }

void DrawH(LCairoDC& dc, int effect, LColor const& color) {
  LFont font(L"Arial", 80);
  font.effect = effect;
  dc.put_Font(font);
  dc.put_TextColor(color);
  dc.DrawText(L"HO", 20, 10);
}

int const kTextW = 260, kTextH = 120;

}  // namespace

TEST(LCairoDC, TextEffects) {
  LColor const halfRed(255, 0, 0, 128);

  LCairoDC plain(kTextW, kTextH);
  DrawH(plain, 0, halfRed);
  TextInk p = ScanText(plain);
  EXPECT_GT(p.count, 500);
  EXPECT_TRUE(p.onlyRed);
  EXPECT_NEAR(p.maxAlpha, 127, 1);  // plain text keeps the colour's alpha

  LCairoDC nine(kTextW, kTextH);
  DrawH(nine, 9, halfRed);  // unknown effect: plain
  TextInk n = ScanText(nine);
  EXPECT_EQ(n.count, p.count);
  EXPECT_EQ(n.maxAlpha, p.maxAlpha);

  // Outline: opaque colour, and nothing deep inside the glyphs' strokes.
  LCairoDC outline(kTextW, kTextH);
  DrawH(outline, 3, halfRed);
  TextInk o = ScanText(outline);
  EXPECT_TRUE(o.onlyRed);
  EXPECT_GT(o.maxAlpha, 135);
  EXPECT_GT(o.count, 300);
  LCairoDC solid(kTextW, kTextH);
  DrawH(solid, 0, kRed);
  int deep = 0;
  for (int y = 2; y < kTextH - 2; ++y)
    for (int x = 2; x < kTextW - 2; ++x) {
      bool inside = true;
      for (int dy = -2; dy <= 2 && inside; ++dy)
        for (int dx = -2; dx <= 2 && inside; ++dx) inside = PixelAt(solid, x + dx, y + dy).a == 255;
      if (!inside) continue;
      ++deep;
      EXPECT_EQ(PixelAt(outline, x, y).a, 0) << x << "," << y;
    }
  EXPECT_GT(deep, 50);

  // Shadow: dark grey offset down and right of the opaque text.
  LCairoDC shadow(kTextW, kTextH);
  DrawH(shadow, 4, kRed);
  Centroid red = CentroidOf(shadow, Red), dark = CentroidOf(shadow, DarkGrey);
  ASSERT_GT(dark.n, 20);
  EXPECT_GT(dark.x, red.x + 1);
  EXPECT_GT(dark.y, red.y + 1);
  EXPECT_EQ(CentroidOf(shadow, LightGrey).n, 0);

  // Raised: light to the upper left, dark to the lower right; sunken the reverse.
  for (int effect : {1, 2}) {
    SCOPED_TRACE(effect);
    LCairoDC dc(kTextW, kTextH);
    DrawH(dc, effect, kRed);
    Centroid light = CentroidOf(dc, LightGrey), darker = CentroidOf(dc, DarkGrey);
    ASSERT_GT(light.n, 10);
    ASSERT_GT(darker.n, 10);
    double dx = darker.x - light.x, dy = darker.y - light.y;
    if (effect == 1) {
      EXPECT_GT(dx, 0.5);
      EXPECT_GT(dy, 0.5);
    } else {
      EXPECT_LT(dx, -0.5);
      EXPECT_LT(dy, -0.5);
    }
    EXPECT_GT(CentroidOf(dc, Red).n, 100);  // the text itself, opaque, on top
  }
}

TEST(LCairoDC, UnderlineAndStrikeThroughLines) {
  struct Case {
    int size;
    int lineWidth;  // max(1, size / 12)
  };
  for (Case c : {Case{24, 2}, Case{11, 1}, Case{36, 3}}) {
    SCOPED_TRACE(c.size);
    zrtest::CairoMeasure cm("Arial", c.size);
    cairo_font_extents_t fe = cm.Font();
    int const x = 20, y = 10;
    LCairoDC dc(200, 100);
    LFont font(L"Arial", c.size);
    font.underline = true;
    font.strikeThrough = true;
    dc.put_Font(font);
    dc.put_TextColor(kRed);
    // The leading blank leaves glyph-free columns that only the lines cross.
    dc.DrawText(L" ooo", x, y);
    int const tw = cm.InkWidth(" ooo");
    int const probe = x + 2;

    int const ym = y + static_cast<int>(fe.height * 0.5);
    for (int row = ym; row < ym + c.lineWidth; ++row) EXPECT_EQ(PixelAt(dc, probe, row).r, 255) << row;
    EXPECT_EQ(PixelAt(dc, probe, ym - 1).a, 0);
    EXPECT_EQ(PixelAt(dc, probe, ym + c.lineWidth).a, 0);
    EXPECT_EQ(PixelAt(dc, probe, ym).a, 255);
    // From x - 2 to x + tw + 1, shifted by half the pen.
    EXPECT_GT(PixelAt(dc, x - 1, ym).a, 100);
    EXPECT_EQ(PixelAt(dc, x - 3, ym).a, 0);
    EXPECT_EQ(PixelAt(dc, x + tw + 3, ym).a, 0);

    int const yu = y + static_cast<int>(fe.height);
    for (int row = yu; row < yu + c.lineWidth; ++row) EXPECT_EQ(PixelAt(dc, probe, row).a, 255) << row;
    EXPECT_EQ(PixelAt(dc, probe, yu - 1).a, 0);
    EXPECT_EQ(PixelAt(dc, probe, yu + c.lineWidth).a, 0);
    EXPECT_EQ(PixelAt(dc, x + tw - 2, yu).a, 255);  // across the text's width
    EXPECT_EQ(PixelAt(dc, x - 1, yu).a, 0);         // starts at x, not x - 2
  }
}

TEST(LCairoDC, BitmapsWithAlpha) {
  LBitmap bmp(4, 4, true);
  {
    LCairoDC bdc(bmp);  // draws straight into the bitmap
    EXPECT_EQ(bdc.get_Size(), LSize(4, 4));
    bdc.put_Brush(LBrush(kGreen));
    bdc.FillRectangle(0, 0, 4, 2);
    bdc.put_Brush(LBrush(LColor(0, 0, 255, 128)));
    bdc.FillRectangle(0, 2, 4, 2);
  }
  EXPECT_EQ(bmp.get_Color(1, 1).g, 255);

  LCairoDC dc(20, 20);
  dc.DrawBitmap(bmp, 5, 5);
  EXPECT_EQ(PixelAt(dc, 4, 4).a, 0);
  EXPECT_EQ(PixelAt(dc, 5, 5).g, 255);
  EXPECT_EQ(PixelAt(dc, 5, 5).a, 255);
  EXPECT_NEAR(PixelAt(dc, 6, 7).a, 127, 1);  // the bitmap's own alpha
  EXPECT_EQ(PixelAt(dc, 6, 7).b, 255);
  EXPECT_EQ(PixelAt(dc, 9, 9).a, 0);

  dc.DrawBitmapWithAlpha(bmp, 12, 12, 128);
  EXPECT_NEAR(PixelAt(dc, 12, 12).a, 127, 1);
  EXPECT_NEAR(PixelAt(dc, 12, 14).a, 64, 2);
  EXPECT_EQ(PixelAt(dc, 12, 12).g, 255);

  dc.DrawBitmap(LBitmap(), 0, 0);  // no surface: nothing
  EXPECT_EQ(PixelAt(dc, 0, 0).a, 0);
}

TEST(LCairoDC, WithoutAContextEverythingIsANoOp) {
  LBitmap empty;
  LCairoDC onEmpty(empty);
  LCairoDC tooWide(40000, 10);
  LCairoDC tooMany(30000, 30000);  // more bytes than cairo can address
  LCairoDC negative(-5, 10);
  for (LCairoDC* dc : {&onEmpty, &tooWide, &tooMany, &negative}) {
    EXPECT_EQ(dc->get_Target(), nullptr);
    dc->put_Pen(LPen(kRed, 2, kPenDash));
    dc->put_Brush(LBrush(kGreen));
    dc->put_Font(LFont(L"Arial", 12));
    for (NamedOp const& s : StrokeOps()) s.op(*dc);
    for (NamedOp const& f : FillOps()) f.op(*dc);
    dc->FillGradient(LRect(0, 0, 5, 5), kRed, kBlue, kOrientationLeftToRight);
    dc->DrawText(L"text", 0, 0);
    dc->DrawBitmap(LBitmap(2, 2, true), 0, 0);
    dc->AddPage();
    dc->PushClip(0, 0, 5, 5);
    EXPECT_EQ(dc->get_ClipDepth(), 0);
    dc->PopClip();
    EXPECT_EQ(dc->get_TextSize(LString(L"text")), LSize());
    int h = -1, gap = -1;
    dc->get_FontExtents(h, gap, nullptr);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(dc->DrawLabel(L"", LRect(0, 0, 10, 10), 0, 1.0f));
    unsigned char* png = reinterpret_cast<unsigned char*>(1);
    unsigned int size = 7;
    dc->SaveToPNG(png, size);
    EXPECT_EQ(png, nullptr);
    EXPECT_EQ(size, 0u);
  }
}

TEST(LCairoDC, AdoptedSurfaceAndSize) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
  cairo_t* cr = cairo_create(s);
  LCairoDC dc(s, cr, 0, 0);  // owns both from now on
  EXPECT_EQ(dc.get_Size(), LSize(30, 20));
  EXPECT_EQ(dc.get_CairoSurface(), s);
  EXPECT_EQ(dc.get_Target(), cr);
  LCairoDC sized(50, 60);
  EXPECT_EQ(sized.get_Size(), LSize(50, 60));
}

TEST(LCairoDC, SaveToPNGReadsBackWithAnIndependentDecoder) {
  ZR_REQUIRE_TOOL("identify");
  LCairoDC dc(7, 5);
  dc.put_Brush(LBrush(LColor(255, 128, 0)));
  dc.FillRectangle(1, 1, 3, 3);
  unsigned char* data = nullptr;
  unsigned int size = 0;
  dc.SaveToPNG(data, size);
  ASSERT_NE(data, nullptr);
  ASSERT_GT(size, 8u);
  std::string bytes(reinterpret_cast<char*>(data), size);
  delete[] data;
  std::string path = zrtest::TempDir() + "/out.png";
  zrtest::WriteFile(path, bytes);
  auto r = zrtest::Run("identify -format '%m %w %h %[pixel:p{2,2}] %[pixel:p{0,0}]' " + path);
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("PNG 7 5"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(255,128,0"), std::string::npos) << r.output;
  // The corner stays fully transparent.
  EXPECT_TRUE(r.output.find("(0,0,0,0)") != std::string::npos ||
              r.output.find("none") != std::string::npos)
      << r.output;
}

TEST(LCairoDC, TextCairoWouldRefuseKeepsTheSurfaceWorking) {
  LCairoDC dc(60, 30);
  LFont font(L"Arial", 12);
  dc.put_Font(font);
  // A lone surrogate, a value past U+10FFFF and a noncharacter pass the
  // engine's encoder but not cairo's.
  std::wstring bad = L"a";
  bad += static_cast<wchar_t>(0xD800);
  bad += static_cast<wchar_t>(0x110000);
  bad += static_cast<wchar_t>(0xFFFE);
  dc.DrawText(bad, 0, 0);
  EXPECT_GT(dc.get_TextSize(LString(bad)).width, dc.get_TextSize(LString(L"a")).width);
  LVector<char> raw = {'a', static_cast<char>(0xED), static_cast<char>(0xA0), static_cast<char>(0x80)};
  EXPECT_GT(dc.get_TextSize(raw, nullptr).width, 0);  // not terminated, not valid: repaired
  EXPECT_EQ(cairo_status(dc.get_Target()), CAIRO_STATUS_SUCCESS);

  // A family cairo refuses falls back to "Sans".
  LFont broken(std::wstring(1, static_cast<wchar_t>(0xDC00)), 12);
  zrtest::CairoMeasure sans("Sans", 12);
  EXPECT_EQ(dc.get_TextSize(LString(L"Hello"), &broken).width, sans.InkWidth("Hello"));
  EXPECT_EQ(cairo_status(dc.get_Target()), CAIRO_STATUS_SUCCESS);

  // A zero-width dashed pen would be an invalid dash pattern for cairo.
  dc.put_Pen(LPen(kRed, 0, kPenDash));
  dc.DrawLine(0, 5, 50, 5);
  EXPECT_EQ(cairo_status(dc.get_Target()), CAIRO_STATUS_SUCCESS);
  dc.put_Brush(LBrush(kGreen));
  dc.FillRectangle(55, 25, 2, 2);
  EXPECT_EQ(PixelAt(dc, 56, 26).g, 255);
}

namespace {

// Inked pixels of the whole surface.
int Inked(LCairoDC& dc) {
  LSize const size = dc.get_Size();
  int inked = 0;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) inked += PixelAt(dc, x, y).a != 0;
  return inked;
}

// Shapes at the far end of int, placed by a far origin: the sums stay out
// of int (the sanitizers of the test build catch a wrap) and out of cairo's
// fixed point, where they would wrap back onto the surface.
TEST(LCairoDC, FarShapesLeaveTheSurfaceAlone) {
  std::vector<NamedOp> ops = StrokeOps();
  for (NamedOp const& op : FillOps()) ops.push_back(op);
  ops.push_back({"DrawText", [](LCairoDC& dc) { dc.DrawText(L"far far away", 2, 2); }});
  ops.push_back({"DrawText outline", [](LCairoDC& dc) {
                   LFont font(L"Sans", 12, false, false);
                   font.effect = 3;
                   dc.put_Font(font);
                   dc.DrawText(L"far", 2, 2);
                 }});
  ops.push_back({"DrawBitmap", [](LCairoDC& dc) {
                   LBitmap bitmap(8, 8, true);
                   bitmap.Fill(0, 0, 8, 8, LColor(0, 0, 255));
                   dc.DrawBitmap(bitmap, 2, 2);
                 }});
  for (LPoint const origin : {LPoint(INT_MAX - 10, 0), LPoint(0, INT_MAX - 10), LPoint(INT_MIN + 40, 0)}) {
    for (NamedOp const& op : ops) {
      LCairoDC dc(100, 60);
      dc.put_Pen(LPen(kRed, 3, kPenSolid));
      dc.put_Brush(LBrush(kGreen));
      dc.put_Origin(origin.x, origin.y);
      op.op(dc);
      dc.put_Origin(0, 0);
      EXPECT_EQ(Inked(dc), 0) << op.name << " at " << origin.x << ";" << origin.y;
    }
  }
  // A box from far out that reaches across the surface still covers it.
  LCairoDC dc(100, 60);
  dc.put_Brush(LBrush(kGreen));
  dc.put_Origin(INT_MAX, 0);
  dc.FillRectangle(INT_MIN, 0, INT_MAX, 60);
  EXPECT_EQ(Inked(dc), 100 * 60);
}

}  // namespace
