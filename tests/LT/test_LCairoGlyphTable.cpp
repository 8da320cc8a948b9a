// The glyph table gives what cairo itself makes of a text: the rounded ink
// box its extents give, and the very glyphs and positions it maps the text
// to, on an image and on a PDF surface, scaled or not.
#include "LT/LCairoGlyphTable.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LT/LCairoText.h"
#include "LT/LUnicode.h"

namespace {

cairo_status_t Discard(void*, unsigned char const*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

struct Surface {
  explicit Surface(bool pdf)
      : surface(pdf ? cairo_pdf_surface_create_for_stream(Discard, nullptr, 595, 842)
                    : cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)),
        cr(cairo_create(surface)) {}
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::lock_guard<std::recursive_mutex> lock{LT::CairoFontMutex()};
  cairo_surface_t* surface;
  cairo_t* cr;
};

// Texts like a list's, and odd ones: blanks only, refused code points, a zero
// inside, characters beyond Latin.
std::vector<std::wstring> Texts() {
  std::vector<std::wstring> texts = {L"Customer 17", L"1,234.56", L" ", L"   ", L"Gr\u00fc\u00dfe \u2014 \u00bd",
                                     L"\u65e5\u672c", L"W", std::wstring(L"a\0b", 3),
                                     std::wstring(1, wchar_t(0xD800)) + L"x", std::wstring(1, wchar_t(0x1F600)),
                                     L"line\nfeed", L"tab\there", L"\uFFFE\u0301e"};
  std::mt19937 random(7);
  std::wstring const alphabet = L"0123456789.,-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ()/#\u00e9\u00f1";
  for (int i = 0; i < 3000; ++i) {
    std::wstring text;
    int const length = 1 + static_cast<int>(random() % 30);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  return texts;
}

struct Font {
  char const* family;
  cairo_font_weight_t weight;
  double size, scale;
};
Font const kFonts[] = {{"Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, 14, 1},
                       {"Liberation Sans", CAIRO_FONT_WEIGHT_BOLD, 18, 72.0 / 25.4 / 4.0},
                       {"Liberation Serif", CAIRO_FONT_WEIGHT_NORMAL, 9, 0.5},
                       {"DejaVu Sans", CAIRO_FONT_WEIGHT_NORMAL, 12.5, 1.3}};

class GlyphTable : public ::testing::TestWithParam<bool> {};

TEST_P(GlyphTable, MeasuresAsCairoRoundsItsExtents) {
  Surface s(GetParam());
  LT::LCairoGlyphTable table;
  std::vector<std::wstring> const texts = Texts();
  int answered = 0;
  for (Font const& f : kFonts) {
    cairo_identity_matrix(s.cr);
    cairo_scale(s.cr, f.scale, f.scale);
    cairo_select_font_face(s.cr, f.family, CAIRO_FONT_SLANT_NORMAL, f.weight);
    cairo_set_font_size(s.cr, f.size);
    for (std::wstring const& text : texts) {
      std::vector<char> utf8;
      LT::CairoUTF8(text, utf8);
      cairo_text_extents_t te;
      cairo_text_extents(s.cr, utf8.data(), &te);
      int width = -1, height = -1;
      if (!table.Measure(cairo_get_scaled_font(s.cr), text.data(), text.size(), width, height)) continue;
      ++answered;
      std::string const what = std::string(f.family) + " " + utf8.data();
      ASSERT_EQ(static_cast<int>(te.x_bearing + te.width + 0.5), width) << what;
      ASSERT_EQ(static_cast<int>(te.height - te.y_bearing + 0.5), height) << what;
    }
  }
  // It answers nearly always; cairo is asked only at a rounding edge.
  EXPECT_GT(answered, static_cast<int>(texts.size() * std::size(kFonts) * 95 / 100));
}

// A text grown one character at a time answers for each start of it what
// measuring that start gives, the odd texts' zeros and refusals included.
TEST_P(GlyphTable, ARunMeasuresEachStartAsMeasureDoes) {
  Surface s(GetParam());
  LT::LCairoGlyphTable table;
  std::vector<std::wstring> texts = Texts();
  texts.push_back(std::wstring(5000, L'x'));  // past what the table measures
  for (Font const& f : kFonts) {
    cairo_identity_matrix(s.cr);
    cairo_scale(s.cr, f.scale, f.scale);
    cairo_select_font_face(s.cr, f.family, CAIRO_FONT_SLANT_NORMAL, f.weight);
    cairo_set_font_size(s.cr, f.size);
    cairo_scaled_font_t* font = cairo_get_scaled_font(s.cr);
    for (std::wstring const& text : texts) {
      LT::LCairoGlyphTable::Run run;
      run.mFont = font;
      for (std::size_t n = 1; n <= text.size(); ++n) {
        table.Add(run, text[n - 1]);
        int measured = -1, height = -1, grown = -1;
        bool const answered = table.Measure(font, text.data(), n, measured, height);
        ASSERT_EQ(table.Width(run, grown), answered) << f.family << " " << n;
        if (answered) {
          ASSERT_EQ(grown, measured) << f.family << " " << n;
        }
      }
    }
  }
}

// The table's glyphs and clusters for the text from (x, y) are cairo's own,
// positions bit for bit.
void ExpectCairosGlyphs(LT::LCairoGlyphTable& table, cairo_scaled_font_t* font, std::wstring const& text, double x,
                        double y) {
  std::vector<char> utf8;
  LT::CairoUTF8(text, utf8);
  cairo_glyph_t* expected = nullptr;
  int count = 0;
  cairo_text_cluster_t* expectedClusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags;
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_scaled_font_text_to_glyphs(font, x, y, utf8.data(), -1, &expected, &count,
                                                                   &expectedClusters, &clusterCount, &flags));
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  ASSERT_TRUE(table.Place(font, text.data(), text.size(), x, y, glyphs, &clusters)) << utf8.data();
  ASSERT_EQ(static_cast<std::size_t>(count), glyphs.size()) << utf8.data();
  ASSERT_EQ(static_cast<std::size_t>(clusterCount), clusters.size()) << utf8.data();
  EXPECT_EQ(0, static_cast<int>(flags));
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(expected[i].index, glyphs[i].index) << utf8.data();
    ASSERT_EQ(expected[i].x, glyphs[i].x) << utf8.data();  // bit for bit
    ASSERT_EQ(expected[i].y, glyphs[i].y) << utf8.data();
    ASSERT_EQ(expectedClusters[i].num_bytes, clusters[i].num_bytes) << utf8.data();
    ASSERT_EQ(expectedClusters[i].num_glyphs, clusters[i].num_glyphs) << utf8.data();
  }
  cairo_glyph_free(expected);
  cairo_text_cluster_free(expectedClusters);
}

void UseFont(cairo_t* cr, Font const& f) {
  cairo_identity_matrix(cr);
  cairo_scale(cr, f.scale, f.scale);
  cairo_select_font_face(cr, f.family, CAIRO_FONT_SLANT_NORMAL, f.weight);
  cairo_set_font_size(cr, f.size);
}

TEST_P(GlyphTable, PlacesTheGlyphsCairoWouldShow) {
  Surface s(GetParam());
  LT::LCairoGlyphTable table;
  std::vector<std::wstring> const texts = Texts();
  for (Font const& f : kFonts) {
    UseFont(s.cr, f);
    cairo_scaled_font_t* font = cairo_get_scaled_font(s.cr);
    double x = 40.3, y = 17.9;
    for (std::wstring const& text : texts) {
      x += 1.37, y += 0.73;
      ASSERT_NO_FATAL_FAILURE(ExpectCairosGlyphs(table, font, text, x, y));
    }
  }
}

// A label is measured, then drawn: what measuring kept gives the drawing
// the text's own glyphs and UTF-8, and never another text's or another
// font's.
TEST_P(GlyphTable, ATextMeasuredToBeDrawnIsDrawnAsItself) {
  Surface s(GetParam());
  LT::LCairoGlyphTable table;
  std::vector<std::wstring> texts = Texts();
  texts.push_back(L"Customer 1");  // a start of the first text
  texts.push_back(L"Customer 17");
  for (Font const& f : kFonts) {
    UseFont(s.cr, f);
    cairo_scaled_font_t* font = cairo_get_scaled_font(s.cr);
    double x = 12.1, y = 30.6;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::wstring const& text = texts[i];
      std::wstring const& before = texts[i == 0 ? texts.size() - 1 : i - 1];
      x += 0.91, y += 1.13;
      int width = 0, height = 0;
      table.Measure(font, text.data(), text.size(), width, height, true);
      if (char const* kept = table.KeptUTF8(font, text.data(), text.size())) {
        std::vector<char> utf8;
        LT::CairoUTF8(text, utf8);
        ASSERT_STREQ(utf8.data(), kept);  // cairo reads both to the first zero
      }
      if (before != text) {
        ASSERT_EQ(nullptr, table.KeptUTF8(font, before.data(), before.size()));
        ASSERT_NO_FATAL_FAILURE(ExpectCairosGlyphs(table, font, before, x, y));
      }
      ASSERT_NO_FATAL_FAILURE(ExpectCairosGlyphs(table, font, text, x, y));
    }
    // The last text kept is not the next font's.
    std::wstring const& last = texts.back();
    UseFont(s.cr, kFonts[(&f - kFonts + 1) % std::size(kFonts)]);
    cairo_scaled_font_t* next = cairo_get_scaled_font(s.cr);
    ASSERT_EQ(nullptr, table.KeptUTF8(next, last.data(), last.size()));
    ASSERT_NO_FATAL_FAILURE(ExpectCairosGlyphs(table, next, last, x, y));
    UseFont(s.cr, f);
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GlyphTable, ::testing::Values(false, true),
                         [](auto const& surface) { return std::string(surface.param ? "Pdf" : "Image"); });

}  // namespace
