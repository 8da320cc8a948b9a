// The text extents memo gives what cairo itself measures, however often a
// text comes back, in whichever font and scale.
#include "LT/LTextExtentsMemo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LT/LCairoText.h"

namespace {

// A 1x1 context and a memo, with cairo's font lock held.
struct Context {
  // One pixel is enough because the tests only measure. Members initialise in declaration order,
  // so the lock is taken first and the surface exists before cairo_create uses it.
  Context() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)), cr(cairo_create(surface)) {}
  // The lock member outlives this body, so both cairo objects are released while the font lock is
  // still held.
  ~Context() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void Font(char const* family, cairo_font_weight_t weight, double size) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr, size);
  }
  std::lock_guard<std::recursive_mutex> lock{LT::CairoFontMutex()};
  cairo_surface_t* surface;
  cairo_t* cr;
  LT::LTextExtentsMemo memo;
};

// Compares with exact equality and no tolerance: a result read back from the memo must equal
// cairo's doubles.
void ExpectSame(cairo_text_extents_t const& a, cairo_text_extents_t const& b, std::string const& what) {
  EXPECT_EQ(a.x_bearing, b.x_bearing) << what;
  EXPECT_EQ(a.y_bearing, b.y_bearing) << what;
  EXPECT_EQ(a.width, b.width) << what;
  EXPECT_EQ(a.height, b.height) << what;
  EXPECT_EQ(a.x_advance, b.x_advance) << what;
  EXPECT_EQ(a.y_advance, b.y_advance) << what;
}

TEST(TextExtentsMemo, GivesCairosOwnExtentsForEveryFontScaleAndRepeat) {
  Context c;
  struct Font {
    char const* family;
    cairo_font_weight_t weight;
    double size, scale;
  };
  // The second and third entries differ from the first in weight alone and in scale alone, so a
  // memo that ignored either would give back the wrong extents.
  Font const fonts[] = {{"Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, 14, 1},
                        {"Liberation Sans", CAIRO_FONT_WEIGHT_BOLD, 14, 1},
                        {"Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, 14, 0.7},
                        {"Liberation Serif", CAIRO_FONT_WEIGHT_NORMAL, 9, 1}};
  std::vector<std::string> const texts = {"Customer", "", " ", "1,234.56", "Grüße — ½", std::string(300, 'W')};
  // Each text several times, fonts interleaved, so results are kept and read back.
  for (int round = 0; round < 4; ++round)
    for (Font const& f : fonts) {
      // cairo_scale multiplies the current matrix, so without this reset the 0.7 would carry into
      // the next font and compound with every round.
      cairo_identity_matrix(c.cr);
      cairo_scale(c.cr, f.scale, f.scale);
      c.Font(f.family, f.weight, f.size);
      for (std::string const& text : texts) {
        cairo_text_extents_t expected, got;
        cairo_text_extents(c.cr, text.c_str(), &expected);
        ASSERT_TRUE(c.memo.Measure(c.cr, text.c_str(), got));
        ExpectSame(expected, got, std::string(f.family) + " " + std::to_string(f.size) + " x" +
                                      std::to_string(f.scale) + " \"" + text.substr(0, 20) + "\"");
      }
    }
}

TEST(TextExtentsMemo, ManyDistinctTextsStillMeasureRight) {
  Context c;
  c.Font("Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, 12);
  // More texts than it keeps, each twice, so it forgets and starts again.
  for (int n = 0; n < 12000; ++n) {
    std::string const text = std::to_string(n % 6000) + "." + std::to_string(n % 7);
    cairo_text_extents_t expected, got;
    cairo_text_extents(c.cr, text.c_str(), &expected);
    ASSERT_TRUE(c.memo.Measure(c.cr, text.c_str(), got));
    // Asserting ends the test at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(expected.width, got.width) << text;
    ASSERT_EQ(expected.x_bearing, got.x_bearing) << text;
  }
}

TEST(TextExtentsMemo, AContextWithACurrentPointIsMeasuredByCairo) {
  Context c;
  c.Font("Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, 13);
  cairo_text_extents_t first, again, expected;
  ASSERT_TRUE(c.memo.Measure(c.cr, "Amount", first));
  // The repeat gives the memo a chance to hold the text before a current point is set.
  ASSERT_TRUE(c.memo.Measure(c.cr, "Amount", first));
  cairo_move_to(c.cr, 1234.5678, 10);
  // The reference is taken after the move, so extents kept from the calls above pass only if they
  // equal what cairo computes at this fractional position.
  cairo_text_extents(c.cr, "Amount", &expected);
  ASSERT_TRUE(c.memo.Measure(c.cr, "Amount", again));
  ExpectSame(expected, again, "at a current point");
}

}  // namespace
