// Option parsers of plot styles, line and point properties, colours, fills,
// arrows and filled curves, as one table of lines and the records they make.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/style.h"
#include "plot/language/value_text.h"
#include "plot/render/term.h"

namespace {

using zptest::RunEngine;
using zptest::ScanLine;

// Packs a colour into one word: type, lt in hex and value. An RGB colour keeps its packed value in
// lt, so 'red' reads c3/FF0000/0. A negative lt comes out as its 32-bit two's complement: "tc lt
// -5" stores -6 and gives c0/FFFFFFFA/0.
std::string Colour(zplot::colorspec const& c) {
  char text[64];
  std::snprintf(text, sizeof text, "c%d/%X/%g", c.type, static_cast<unsigned>(c.lt), c.value);
  return text;
}

// Flattens the record and ends with its colour, so one string comparison covers both. pointflag is
// left out of the text, so a test that cares about it has to check the field itself.
std::string Lp(zplot::lp_style_type const& lp) {
  char text[160];
  std::snprintf(text, sizeof text, "lt%d pt%d pi%d lw%g ps%g pal%d ", lp.l_type, lp.p_type, lp.p_interval, lp.l_width,
                lp.p_size, lp.use_palette ? 1 : 0);
  return text + Colour(lp.pm3d_color);
}

// Parses the line with the parser its first word names and describes the
// record and the token the parser stopped on.
std::string Parse(std::string const& line) {
  std::string out;
  // The whole parse runs inside RunEngine, whose result carries the error or warning text that the
  // code below folds into the returned string.
  auto const r = RunEngine([&] {
    ScanLine(line);
    std::string const kind = zptest::TokenText(0);
    // By default a parser starts after the word that picks it, since words like "lp" and "curves"
    // exist only for this table.
    zplot::c_token = 1;
    if (kind == "with") {
      // get_style reads the "with" keyword itself, so the cursor goes back to the first token.
      zplot::c_token = 0;
      out = std::to_string(zplot::get_style());
    } else if (kind == "lp" || kind == "lpnopoint") {
      zplot::lp_style_type lp;
      // The last argument says whether point options are allowed. For "lpnopoint" they are skipped
      // with a warning and the record keeps its defaults: "pt 3 lw 2" still yields pt0 and lw2.
      zplot::lp_parse(&lp, true, kind == "lp");
      out = Lp(lp);
    } else if (kind == "tc" || kind == "tclt") {
      zplot::colorspec c;
      zplot::c_token = 0;
      // parse_colorspec also starts on its own keyword. The second argument limits the colour
      // types accepted: with TC_LT, "rgb 'red'" is an error while "lt 2" passes.
      zplot::parse_colorspec(&c, kind == "tc" ? zplot::TC_Z : zplot::TC_LT);
      out = Colour(c);
    } else if (kind == "fill") {
      zplot::fill_style_type fs;
      // The values passed here are the ones that stay when the line has no fill options, so "fill
      // title" gives k0 d100 p0 and stops on title.
      zplot::parse_fillstyle(&fs, zplot::FS_EMPTY, 100, 0, zplot::colorspec());
      // need_fill_border is asked only when the border colour is the default or LT_NODRAW. An
      // explicit colour, as in "border 3", adds no word after bc1/2/0.
      out = "k" + std::to_string(fs.fillstyle) + " d" + std::to_string(fs.filldensity) + " p" +
            std::to_string(fs.fillpattern) + " b" + Colour(fs.border_color) +
            (fs.border_color.type != zplot::TC_DEFAULT && fs.border_color.lt != zplot::LT_NODRAW ? ""
             : zplot::need_fill_border(&fs)                                                   ? " border"
                                                                                               : " noborder");
    } else if (kind == "arrow") {
      zplot::arrow_style_type a;
      zplot::arrow_parse(&a, true);
      char text[128];
      std::snprintf(text, sizeof text, "layer%d head%d len%g/%d angle%g back%g fill%d ", a.layer, a.head,
                    a.head_length, a.head_lengthunit, a.head_angle, a.head_backangle, a.head_filled);
      out = text + Lp(a.lp_properties);
    } else if (kind == "curves") {
      zplot::filledcurves_opts o;
      // The options are shown twice, as raw fields and as the text filledcurves_options_tofile
      // writes back, so a case covers both parsing and saving.
      zplot::get_filledcurves_style_options(&o);
      char* text = nullptr;
      std::size_t size = 0;
      FILE* f = open_memstream(&text, &size);
      zplot::filledcurves_options_tofile(&o, f);
      // text and size are dependable only once the stream is flushed or closed, so the close must
      // come before text is read.
      std::fclose(f);
      out = std::string(o.opt_given ? "given " : "none ") + std::to_string(o.closeto) + " " +
            std::to_string(o.oneside) + " [" + text + "]";
      // open_memstream allocates the buffer with malloc and leaves it to the caller; out already
      // holds a copy.
      std::free(text);
    }
    // A token left over shows where the parser gave up. "lp lt 1 lt 2" stops at the second lt and
    // ends in "@lt".
    if (zplot::c_token < zplot::num_tokens) out += " @" + zptest::TokenText(zplot::c_token);
  });
  if (!r.ok) {
    std::size_t const at = r.diagnostics.find("line 0: ");
    return "error: " + r.diagnostics.substr(at + 8, r.diagnostics.size() - at - 10);
  }
  // Only the first warning is kept, from behind the nine characters of "warning: " up to the end
  // of its line.
  std::size_t const warning = r.diagnostics.find("warning: ");
  if (warning != std::string::npos) out += " (" + r.diagnostics.substr(warning + 9, r.diagnostics.find('\n', warning) - warning - 9) + ")";
  return out;
}

TEST(Style, ParsersAsOneTable) {
  struct Case {
    std::string line, expected;
  };
  // Line and point types count from 1 in a script and from 0 in the record, so "lt 3" is lt2 and
  // "pt 7" is pt6. Out-of-range values are clamped: a width of -0.5 becomes 0, a solid density of
  // 1.5 becomes 100. A back angle of 20 under a head angle of 30 is replaced by 90.
  std::vector<Case> const cases = {
      {"with lp", "51"},
      {"with linespoints", "51"},
      {"with line", "1"},
      {"with st", "177"},
      {"with circles", "457"},
      {"with s", "error: expecting 'lines', 'points', 'linespoints', 'dots', 'impulses',"},
      {"lp lt 3 lw 2", "lt2 pt0 pi0 lw2 ps-2 pal0 c0/0/0"},
      {"lp lt 1 lw 2 lt 3", "error: duplicated arguments in style specification"},
      {"lp lt 1 lt 2", "lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0 @lt"},
      {"lp lw -1", "lt0 pt0 pi0 lw0 ps-2 pal0 c0/0/0"},
      {"lp lw -0.5 pt 7 ps 1.5 pi 3", "lt0 pt6 pi3 lw0 ps1.5 pal0 c0/0/0"},
      {"lp ps variable", "lt0 pt0 pi0 lw1 ps-3 pal0 c0/0/0"},
      {"lp ps default title", "lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0 @title"},
      {"lp lt -2147483648", "lt-2147483648 pt0 pi0 lw1 ps-2 pal0 c0/0/0"},
      {"lp lc 4", "lt0 pt0 pi0 lw1 ps-2 pal1 c1/3/0"},
      {"lp lc variable", "lt-6 pt0 pi0 lw1 ps-2 pal1 c2/0/0"},
      {"lp lc rgb 'red' lw 2", "lt0 pt0 pi0 lw2 ps-2 pal1 c3/FF0000/0"},
      {"lp lt rgb '#ff8000'", "lt0 pt0 pi0 lw1 ps-2 pal1 c3/FF8000/0"},
      {"lp lt palette frac 0.5", "lt0 pt0 pi0 lw1 ps-2 pal1 c5/0/0.5"},
      {"lp bgnd", "lt-4 pt0 pi0 lw1 ps-2 pal0 c0/0/0"},
      {"lp palette cb 3", "lt0 pt0 pi0 lw1 ps-2 pal1 c4/0/3"},
      {"lp ls 3", "lt2 pt2 pi0 lw1 ps-2 pal0 c1/2/0"},
      {"lpnopoint pt 3 lw 2", "lt0 pt0 pi0 lw2 ps-2 pal0 c0/0/0 (No pointtype specifier allowed, here)"},
      {"lpnopoint ps 3", "lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0 (No pointsize specifier allowed, here)"},
      {"lpnopoint pi 3", "lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0 (No pointinterval specifier allowed, here)"},
      {"tc rgb 'red'", "c3/FF0000/0"},
      {"tc rgb 'reddish'", "c3/FF0000/0"},
      {"tc rgb 'gray'", "c3/BEBEBE/0"},
      {"tc rgb 'grey'", "c3/C0C0C0/0"},
      {"tc rgb '#FFFFFFFF'", "error: expected a known color name or a string of form \"#RRGGBB\""},
      {"tc rgb '#7fffffff1'", "c3/7FFFFFFF/0"},
      {"tc rgb 'nothing'", "error: expected a known color name or a string of form \"#RRGGBB\""},
      {"tc rgb 3", "error: expected a color name or a string of form \"#RRGGBB\""},
      {"tc rgb variable", "c3/0/-1"},
      {"tc", "error: expected colorspec"},
      {"tc default", "c0/0/0"},
      {"tc lt", "error: expected linetype"},
      {"tc lt -5", "c0/FFFFFFFA/0 (illegal linetype)"},
      {"tc ls 2.7", "c2/2/0"},
      {"tc palette z", "c6/0/0"},
      {"tc palette", "c6/0/0"},
      {"tc palette fraction 2", "error: palette fraction out of range"},
      {"tc palette cb", "error: expected cb value"},
      {"tc xyzzy", "error: colorspec option not recognized"},
      {"tclt lt 2", "c1/1/0"},
      {"tclt rgb 'red'", "error: only tc lt <n> possible here"},
      {"fill fs solid 0.25", "k1 d25 p0 bc0/0/0 border"},
      {"fill fs solid 1.5", "k1 d100 p0 bc0/0/0 border"},
      {"fill fs solid 1e300", "k1 d100 p0 bc0/0/0 border"},
      {"fill fs solid 0", "k1 d0 p0 bc0/0/0 border"},
      {"fill fs transparent pattern 3", "k5 d100 p3 bc0/0/0 border"},
      {"fill fs pattern -4", "k2 d100 p0 bc0/0/0 border"},
      {"fill fs noborder", "k0 d100 p0 bc1/FFFFFFFD/0 noborder"},
      {"fill fs solid border 3", "k1 d100 p0 bc1/2/0"},
      {"fill fs empty title", "k0 d100 p0 bc0/0/0 border @title"},
      {"fill title", "k0 d100 p0 bc0/0/0 border @title"},
      {"arrow size 0.1,15,45", "layer0 head1 len0.1/0 angle15 back45 fill0 lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0"},
      {"arrow size 0.1,30,20", "layer0 head1 len0.1/0 angle30 back90 fill0 lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0"},
      {"arrow size screen 0.1,30", "layer0 head1 len0.1/3 angle30 back90 fill0 lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0"},
      {"arrow heads filled front lw 2", "layer1 head3 len0/0 angle15 back90 fill2 lt0 pt0 pi0 lw2 ps-2 pal0 c0/0/0"},
      {"arrow nohead head", "error: duplicated arguments in style specification"},
      {"arrow size", "error: head size expected"},
      {"arrow as 5", "error: arrowstyle not found"},
      {"arrow pt 3", "layer0 head1 len0/0 angle15 back90 fill0 lt0 pt0 pi0 lw1 ps-2 pal0 c0/0/0 (No pointtype specifier allowed, here)"},
      {"curves above x1=0.5", "given 5 1 [above x1=0.5]"},
      {"curves closed", "given 0 0 [closed]"},
      {"curves below y2", "given 4 -1 [below y2]"},
      {"curves xy=1,2", "given 9 0 [xy=1,2]"},
      {"curves xy=1", "error: syntax is xy=<x>,<y>"},
      {"curves title", "none 0 0 [] @title"},
  };
  for (Case const& c : cases) {
    std::string const got = Parse(c.line);
    // Compares just as many characters as expected has, which lets a case give only the start of a
    // long message, as "with s" does. The failure text prints all of got.
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.line << "\n  got: " << got;
  }
}

TEST(Style, LineStyleProperties) {
  zplot::linestyle_def style;
  style.tag = 4;
  style.lp_properties.l_type = 7;
  style.lp_properties.l_width = 3;
  style.lp_properties.pointflag = 1;
  // The global list now points at a local object, so it has to be reset before this test returns.
  zplot::first_linestyle = &style;
  zplot::lp_style_type lp;
  lp.pointflag = 0;
  zplot::lp_use_properties(&lp, 4);
  // The style has no palette colour, so the colour is derived from its line type 7 as c1/7/0.
  EXPECT_EQ(Lp(lp), "lt7 pt0 pi0 lw3 ps-2 pal0 c1/7/0");
  // The style's pointflag is 1, yet the caller's 0 survives the copy.
  EXPECT_EQ(lp.pointflag, 0);
  style.lp_properties.use_palette = true;
  style.lp_properties.pm3d_color.type = zplot::TC_RGB;
  style.lp_properties.pm3d_color.lt = 0xFF;
  zplot::lp_use_properties(&lp, 4);
  EXPECT_EQ(Lp(lp), "lt7 pt0 pi0 lw3 ps-2 pal1 c3/FF/0");
  // With the list empty, tag 3 finds no style and line and point type both fall back to 3 - 1 = 2.
  // Width 3 and pal1 are left from the previous call, because lp is reused.
  zplot::first_linestyle = nullptr;
  zplot::lp_use_properties(&lp, 3);
  EXPECT_EQ(Lp(lp), "lt2 pt2 pi0 lw3 ps-2 pal1 c1/2/0");
}

TEST(ValueText, Converters) {
  EXPECT_EQ(std::string(zplot::conv_text("a\tb\"c\\")), "a\\tb\\\"c\\\\");
  // Control and non-ASCII bytes become three-digit octal escapes; 0xff must come out as 377,
  // without sign extension.
  EXPECT_EQ(std::string(zplot::conv_text("\x01\n\r\xff")), "\\001\\n\\r\\377");
  EXPECT_EQ(zplot::conv_text(nullptr), nullptr);
  // A number whose text has neither point nor exponent gets ".0" appended, which applies to -inf
  // as well; 1e+20 stays as it is.
  EXPECT_EQ(std::string(zplot::num_to_str(2)), "2.0");
  EXPECT_EQ(std::string(zplot::num_to_str(2.5)), "2.5");
  EXPECT_EQ(std::string(zplot::num_to_str(1e20)), "1e+20");
  EXPECT_EQ(std::string(zplot::num_to_str(-1.0 / 0.0)), "-inf.0");
  // Results live in four buffers used in turn. Three more calls leave the first string alone and
  // the fifth call overall reuses its memory, so a pointer is good for three further calls.
  char const* first = zplot::num_to_str(1);
  for (int i = 0; i < 3; ++i) zplot::num_to_str(i);
  EXPECT_EQ(zplot::num_to_str(5), first);
  // The script sees a backslash and a t, stores a tab, and the save must write the escape again.
  // The saved text arrives in output, the printed values in diagnostics.
  auto const saved = zptest::RunScript({"s = \"x\\ty\"", "save variables '-'", "print {1,0}, {1,2}, GPVAL_NaN"});
  EXPECT_NE(saved.output.find("\ns = \"x\\ty\"\n"), std::string::npos) << saved.output;
  // The trailer with its newline is nine characters long, so this checks that nothing follows it.
  EXPECT_EQ(saved.output.substr(saved.output.size() - 9), "#    EOF\n");
  EXPECT_EQ(saved.output.find("GPVAL_"), std::string::npos);
  EXPECT_EQ(saved.diagnostics, "1.0 {1.0, 2.0} NaN\n");
}

}  // namespace
