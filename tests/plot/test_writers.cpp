// The fragments save and show share: texts that cannot end their string,
// numbers that read back, positions, colours, fill styles, ranges and tics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "PlotTestSupport.h"
#include "plot/language/set_object.h"
#include "plot/language/setting_writers.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

// What `write` puts on a memory stream, under the thread's current locale.
// The stream is closed also when the writer raises an engine error.
std::string Written(std::function<void(FILE*)> const& write) {
  // The stream owns a malloc'd buffer. open_memstream stores the address and size of this struct's
  // members and updates them on flush or close, so the struct must stay in place while the stream
  // is open.
  struct Stream {
    char* data = nullptr;
    std::size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    // Runs on the normal path and when the writer throws. The stream is closed before the buffer
    // is freed, because closing may still write into the buffer.
    ~Stream() {
      if (f) std::fclose(f);
      std::free(data);
    }
  } s;
  write(s.f);
  // Closing flushes what is still buffered and brings data and size up to date, so neither may be
  // read before this.
  std::fclose(s.f);
  // Keeps the destructor from closing the same stream a second time; it then only frees the
  // buffer.
  s.f = nullptr;
  // The explicit size keeps any zero byte a writer might emit, and the copy is made before the
  // destructor frees the buffer.
  return std::string(s.data, s.size);
}

// Runs `body` with the German locale on this thread, where printf writes
// decimal commas.
template <class F>
void InGerman(F&& body) {
  locale_t const german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  // A fatal assertion returns from this helper only: the body is skipped and the test is marked
  // failed, but the calling test goes on.
  ASSERT_NE(german, static_cast<locale_t>(nullptr)) << "locale de_DE.UTF-8 is not installed";
  // uselocale switches only the calling thread and returns the locale that was in force, which is
  // needed to switch back.
  locale_t const previous = uselocale(german);
  body();
  // Must come before freelocale, since a locale may not be freed while a thread still uses it.
  uselocale(previous);
  freelocale(german);
}

// Each text goes both ways, through conv_text and back through parse_esc. Quote, backslash, tab,
// newline and return get short escapes, while other control bytes and bytes from 0x80 up become
// three octal digits, as 0xC3 becomes \303. A single quote stays as it is, because the result is
// meant for double quotes.
TEST(ConvText, EscapesWhatWouldEndAStringOrALine) {
  struct Case {
    std::string in, out;
  } const cases[] = {
      {"a\tb\"c\\", "a\\tb\\\"c\\\\"},
      {"\x01", "\\001"},
      {"x\ny\rz", "x\\ny\\rz"},
      {"'; set print 'x", "'; set print 'x"},
      {"\xC3\xA4\xE2\x82\xAC", "\\303\\244\\342\\202\\254"},
      {"\x7f", "\\177"},
      {"", ""},
  };
  for (Case const& c : cases) {
    // Copied into a string of its own, so that the decoding below works on separate storage.
    std::string const escaped = zplot::conv_text(c.in.c_str());
    EXPECT_EQ(escaped, c.out) << c.in;
    std::string back = escaped;
    // Decodes in place. That fits because an escape of two or four characters shrinks to a single
    // byte.
    zplot::parse_esc(back.data());
    // Read again through c_str() because the string's own length is still that of the escaped
    // text: for \001 it stays 4 although only one byte is left before the terminator.
    EXPECT_EQ(std::string(back.c_str()), c.in) << "back from " << escaped;
  }
  // A null text gives null back, not an empty string.
  EXPECT_EQ(zplot::conv_text(nullptr), nullptr);
}

// Both bytes of the two-byte character must come out as octal under a UTF-8 locale too, exactly as
// in the table above.
TEST(ConvText, LocaleDoesNotChangeWhatIsPrintable) {
  InGerman([] { EXPECT_EQ(std::string(zplot::conv_text("\xC3\xA4")), "\\303\\244"); });
}

// A whole number gets ".0" so that it reads back as a floating value, not as an integer. An
// exponent already marks it as one, so 1e+20 gets no suffix.
TEST(NumToStr, ReadsBackAsAFloatingValue) {
  // The pointer is kept, not a copy of the text, because the checks below are about how long the
  // returned buffer stays valid.
  char const* first = zplot::num_to_str(2);
  EXPECT_STREQ(first, "2.0");
  EXPECT_STREQ(zplot::num_to_str(2.5), "2.5");
  EXPECT_STREQ(zplot::num_to_str(1e20), "1e+20");
  char const* fourth = zplot::num_to_str(-0.125);
  EXPECT_STREQ(fourth, "-0.125");
  // Four results live at once; the fifth takes the first buffer again.
  EXPECT_STREQ(first, "2.0");
  // The same address comes back, so from here on first reads "7.0" as well. A caller may hold at
  // most four results at a time.
  char const* fifth = zplot::num_to_str(7);
  EXPECT_EQ(fifth, first);
  EXPECT_STREQ(fifth, "7.0");
  InGerman([] { EXPECT_STREQ(zplot::num_to_str(2.5), "2.5"); });
}

// A complex value without an imaginary part prints as a plain real, one with an imaginary part in
// braces, and a NaN real part prints as NaN alone even with an imaginary part of 1. The quotes
// flag matters for strings: with it the text is quoted and escaped, without it the text is written
// raw.
TEST(DispValue, EveryKind) {
  struct Case {
    zplot::gp_value value;
    bool quotes;
    std::string out;
  };
  auto complex = [](double re, double im) {
    zplot::gp_value v;
    v.type = zplot::CMPLX;
    v.v.cmplx_val.real = re;
    v.v.cmplx_val.imag = im;
    return v;
  };
  zplot::gp_value text;
  text.type = zplot::STRING;
  // The member is a non-const pointer, hence the cast. It points at a literal, so nothing may
  // write through it or free it.
  text.v.string_val = const_cast<char*>("x\"y");
  zplot::gp_value number;
  number.type = zplot::INT;
  number.v.int_val = -42;
  Case const cases[] = {
      {complex(1, 0), false, "1.0"},     {complex(1, 2), false, "{1.0, 2.0}"}, {complex(NAN, 1), false, "NaN"},
      {text, true, "\"x\\\"y\""},        {text, false, "x\"y"},                 {number, true, "-42"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Written([&](FILE* f) { zplot::disp_value(f, &c.value, c.quotes); }), c.out);
  zplot::gp_value odd;
  odd.type = 77;  // no kind of value
  // The error leaves through Written, whose Stream destructor closes the memory stream, and
  // RunEngine turns it into a result with ok false and the message in diagnostics.
  auto const r = RunEngine([&] { Written([&](FILE* f) { zplot::disp_value(f, &odd, true); }); });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("unknown type in disp_value()"), std::string::npos) << r.diagnostics;
}

TEST(Fragments, PositionsColoursFills) {
  // The x value on the first axes needs no prefix. A coordinate system is named only where it
  // differs from that of the coordinate before, so z prints as a bare 3 after "graph 2".
  zplot::position p;
  p.scalex = zplot::first_axes;
  p.scaley = zplot::graph;
  p.scalez = zplot::graph;
  p.x = 1;
  p.y = 2;
  p.z = 3;
  // Each coordinate of this one has a system different from the one before it, so all three
  // prefixes appear.
  zplot::position q = p;
  q.scalex = zplot::screen;
  q.scalez = zplot::character;
  q.x = 0.5;
  // Line types are stored from zero and written from one, so lt.lt = 2 gives "lt 3", while a line
  // style number is written unchanged. An RGB value with a known name is written by that name,
  // others as six hex digits.
  zplot::colorspec red, hex, lt, ls, var, cb, frac, z;
  red.type = hex.type = var.type = zplot::TC_RGB;
  red.lt = 0xFF0000;
  hex.lt = 0x123456;
  // A negative value on an RGB colour selects "rgb variable" instead of a fixed colour.
  var.value = -1;
  lt.type = zplot::TC_LT;
  lt.lt = 2;
  ls.type = zplot::TC_LINESTYLE;
  ls.lt = 4;
  cb.type = zplot::TC_CB;
  cb.value = 0.5;
  frac.type = zplot::TC_FRAC;
  frac.value = 0.25;
  z.type = zplot::TC_Z;
  // The object named none is left at its defaults, which give " empty border" with no colour after
  // it; its untouched border colour also serves as the case where save_textcolor writes nothing.
  zplot::fill_style_type fdefault, solid, pattern, none;
  fdefault.fillstyle = zplot::FS_DEFAULT;
  solid.fillstyle = zplot::FS_TRANSPARENT_SOLID;
  // Density is held in percent and written as a fraction: 35 becomes 0.35.
  solid.filldensity = 35;
  solid.border_color = lt;
  pattern.fillstyle = zplot::FS_PATTERN;
  pattern.fillpattern = 3;
  pattern.border_color.type = zplot::TC_LT;
  // This line type on a border is written as "noborder", not as a number.
  pattern.border_color.lt = zplot::LT_NODRAW;
  // Written twice below. The point type, size and interval appear only when the last argument is
  // true, and the point type is shifted by one like the line type: 6 is written as 7.
  zplot::lp_style_type line;
  line.l_type = 2;
  line.p_type = 6;
  line.l_width = 1.5;
  line.p_size = zplot::PTSZ_VARIABLE;
  line.p_interval = 3;
  // Together with pm3d_color this adds the explicit linecolor after the line type.
  line.use_palette = true;
  line.pm3d_color = hex;
  // The closures hold references to the locals above and run only in the loop at the end, so those
  // locals must not change or go out of scope before it.
  struct Case {
    std::function<void(FILE*)> write;
    std::string out;
  } const cases[] = {
      {[&](FILE* f) { zplot::save_position(f, &p, false); }, "1, graph 2, 3"},
      {[&](FILE* f) { zplot::save_position(f, &q, true); }, " offset screen 0.5, graph 2, character 3"},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &red); }, " rgb \"red\" "},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &hex); }, " rgb \"#123456\" "},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &var); }, " rgb variable "},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &lt); }, " lt 3"},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &ls); }, " linestyle 4"},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &cb); }, " palette cb 0.5"},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &frac); }, " palette fraction 0.25"},
      {[&](FILE* f) { zplot::save_pm3dcolor(f, &z); }, " palette z"},
      {[&](FILE* f) { zplot::save_textcolor(f, &none.border_color); }, ""},
      {[&](FILE* f) { zplot::save_textcolor(f, &lt); }, " textcolor lt 3"},
      {[&](FILE* f) { zplot::save_fillstyle(f, &fdefault); }, " default\n"},
      {[&](FILE* f) { zplot::save_fillstyle(f, &solid); }, " transparent solid 0.35 border lt 3\n"},
      {[&](FILE* f) { zplot::save_fillstyle(f, &pattern); }, "  pattern 3 noborder\n"},
      {[&](FILE* f) { zplot::save_fillstyle(f, &none); }, " empty border\n"},
      {[&](FILE* f) { zplot::save_linetype(f, &line, false); },
       " linetype 3 linecolor rgb \"#123456\"  linewidth 1.500"},
      {[&](FILE* f) { zplot::save_linetype(f, &line, true); },
       " linetype 3 linecolor rgb \"#123456\"  linewidth 1.500 pointtype 7 pointsize variable pointinterval 3"},
      {[&](FILE* f) { zplot::save_data_func_style(f, "data", zplot::CANDLESTICKS); }, "candlesticks\n"},
      {[&](FILE* f) { zplot::save_data_func_style(f, "data", 12345); }, "---error!---\n"},
  };
  // The German thread locale must not leak decimal commas into a fragment.
  InGerman([&] {
    for (Case const& c : cases) EXPECT_EQ(Written(c.write), c.out);
  });
}

// The show form spells systems in parentheses and goes to the diagnostics, not to a stream. It too
// names a system only when it changes: y shares the graph units of x and prints as a bare 0.
TEST(Fragments, ShowPositionUsesTheShowWords) {
  zplot::position p;
  p.scalex = zplot::graph;
  p.scaley = zplot::graph;
  p.scalez = zplot::second_axes;
  p.x = 0.5;
  auto const r = RunEngine([&] { zplot::show_position(&p); });
  EXPECT_EQ(r.diagnostics, "((graph units) 0.5, 0, (second axes) 0)");
}

// One axis writer's text after the set lines, in a fresh run of each.
std::string AxisText(std::vector<std::string> const& lines, std::function<void(FILE*)> const& write) {
  // Stays empty when the writer raises an error, since RunEngine's result is not looked at here;
  // the caller's comparison then fails.
  std::string out;
  auto r = RunScript(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  RunEngine([&] { out = Written(write); });
  // The axes are global, so a range, time format or tic setting left behind would show up in the
  // next text. These commands undo what the callers set on x and x2, and reset_axes follows for
  // the rest.
  RunScript({"set xrange [*:*] noreverse nowriteback", "set xtics autofreq", "set xdata", "set x2range [*:*]",
             "set xtics norangelimit", "set autoscale x"});
  zplot::reset_axes();
  return out;
}

// A side that is autoscaled is saved as * and its present value goes into the trailing comment; a
// fixed side is left out of that comment. So [*:*] shows both values, [3:*] only the upper one,
// and a fully fixed range has no comment.
TEST(Fragments, Ranges) {
  EXPECT_EQ(AxisText({},
                     [](FILE* f) {
                       // The range of a last plot, which only drawing sets.
                       zplot::axis_array[zplot::FIRST_X_AXIS].min = 0;
                       zplot::axis_array[zplot::FIRST_X_AXIS].max = 10;
                       zplot::save_range(f, zplot::FIRST_X_AXIS);
                     }),
            "set xrange [ * : * ] noreverse nowriteback  # (currently [0.00000:10.0000] )\n");
  // Both ends are fixed here, so the line ends after the reverse and writeback words.
  EXPECT_EQ(AxisText({"set x2range [-1.5:2] reverse writeback"},
                     [](FILE* f) { zplot::save_range(f, zplot::SECOND_X_AXIS); }),
            "set x2range [ -1.50000 : 2.00000 ] reverse writeback\n");
  // The fixmax flag does not fit into the range itself and is saved as a command on a line of its
  // own.
  EXPECT_EQ(AxisText({"set xrange [3:*]", "set autoscale xfixmax"},
                     [](FILE* f) { zplot::save_range(f, zplot::FIRST_X_AXIS); }),
            "set xrange [ 3.00000 : * ] noreverse nowriteback  # (currently [:10.0000] )\nset autoscale xfixmax\n");
  // On a time axis the ends are written as quoted dates in the axis's time format. The format
  // contains a double quote, which has to be escaped in the saved text or it would end the string
  // early.
  EXPECT_EQ(AxisText({"set xdata time", "set timefmt x \"%d/%m\\\"%Y\"", "set xrange ['01/02\"2003':*]"},
                     [](FILE* f) { zplot::save_range(f, zplot::FIRST_X_AXIS); }),
            "set xrange [ \"01/02\\\"2003\" : * ] noreverse nowriteback  # (currently [:\"01/01\\\"2000\"] )\n");
}

// The first line saves the look of the tics and the second their placement: autofreq, or start,
// step and end as in -2, 0.5, 8. An explicit list takes a further line, where a level is written
// only when it is not zero, so the mark at 2 keeps its 1.
TEST(Fragments, Tics) {
  auto tics = [](FILE* f) { zplot::save_tics(f, zplot::FIRST_X_AXIS); };
  EXPECT_EQ(AxisText({}, tics),
            "set xtics border in scale 1,0.5 mirror norotate  offset character 0, 0, 0\n"
            "set xtics autofreq  norangelimit\n");
  EXPECT_EQ(AxisText({"set xtics axis out nomirror rotate by 30 offset 1,2", "set xtics -2,0.5,8 rangelimit"}, tics),
            "set xtics axis out scale 1,0.5 nomirror rotate by 30  offset character 1, 2, 0\n"
            "set xtics -2.00000,0.5,8.00000 rangelimit\n");
  EXPECT_EQ(AxisText({"set xtics (\"a\\\"b\" 1, 2 1)"}, tics),
            "set xtics border in scale 1,0.5 mirror norotate  offset character 0, 0, 0\n"
            "set xtics  norangelimit\nset xtics   (\"a\\\"b\" 1.00000, 2.00000 1)\n");
  std::string off;
  RunEngine([&] {
    // A tic mode of zero means no tics, and the whole output shrinks to the single "noxtics" line.
    zplot::axis_array[zplot::FIRST_X_AXIS].ticmode = 0;
    off = Written(tics);
  });
  zplot::reset_axes();
  EXPECT_EQ(off, "set noxtics\n");
}

TEST(Fragments, TicListsOfDataMarksOnly) {
  std::string user, added;
  RunEngine([&] {
    // The level of -1 marks a tic that came from data. Such marks are not saved, so this list
    // comes out as an empty pair of parentheses.
    zplot::add_tic_user(zplot::FIRST_X_AXIS, "d", 1, -1);
    user = Written([](FILE* f) { zplot::save_tics(f, zplot::FIRST_X_AXIS); });
    zplot::axis_array[zplot::FIRST_X_AXIS].ticdef_.type = zplot::TIC_COMPUTED;
    // Computed tics mixed with a list are saved as "autofreq" followed by "set xtics add". Of the
    // marks d at 1, e at 3 and f at 5 only e is written, since the other two have level -1.
    zplot::axis_array[zplot::FIRST_X_AXIS].ticdef_.mix = true;
    zplot::add_tic_user(zplot::FIRST_X_AXIS, "e", 3, 0);
    zplot::add_tic_user(zplot::FIRST_X_AXIS, "f", 5, -1);
    added = Written([](FILE* f) { zplot::save_tics(f, zplot::FIRST_X_AXIS); });
  });
  // Puts the global axes back, because the lines above changed them directly.
  zplot::reset_axes();
  EXPECT_NE(user.find("\nset xtics   ()\n"), std::string::npos) << user;
  // A data mark last in the list leaves no dangling separator.
  EXPECT_NE(added.find("\nset xtics autofreq  norangelimit\nset xtics add  (\"e\" 3.00000)\n"), std::string::npos)
      << added;
}

TEST(Fragments, ZeroAxisAndObjects) {
  EXPECT_EQ(AxisText({"set xzeroaxis lt 2 lw 2"}, [](FILE* f) { zplot::save_zeroaxis(f, zplot::FIRST_X_AXIS); }),
            "set xzeroaxis linetype 2 linewidth 2.000\n");
  // One object of each kind, with different layers, fills and borders, so that both given and
  // default properties appear in the saved text.
  auto const set = RunScript({"set object 3 rect from 0,0 to graph 1,graph 1 front fc rgb \"red\" fs solid 0.5 noborder",
                              "set object 4 polygon from 0,0 to 1,1 to 2,0 lw 2",
                              "set object 5 ellipse center 1,2 size 3, screen 4 angle 30 fc lt 2",
                              "set object 6 circle center 0,0 size graph 0.5 arc [10:20] behind fs empty border lt 3"});
  ASSERT_TRUE(set.ok) << set.diagnostics;
  std::string saved, shown, one;
  auto const r = RunEngine([&] {
    // Tag 0 writes every object in tag order; any other tag selects one.
    saved = Written([](FILE* f) { zplot::save_object(f, 0, zplot::writer_form::save); });
    // The show form starts its lines with a tab instead of "set" and puts each polygon vertex on
    // its own line.
    shown = Written([](FILE* f) { zplot::save_object(f, 4, zplot::writer_form::show); });
  });
  // No object has tag 9, so this call raises an error. It has its own run so that the failure does
  // not spoil the result of the two calls above.
  auto const missing = RunEngine([&] { one = Written([](FILE* f) { zplot::save_object(f, 9, zplot::writer_form::save); }); });
  // Objects are global too, so they are removed for the tests that follow.
  RunScript({"unset object"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  // Each object gives two lines, first its geometry and then its layer and style. The polygon is
  // closed on saving: three vertices went in, and the first is repeated as a fourth. A z that was
  // not given is written as 0.
  EXPECT_EQ(saved,
            "set object  3 rect from 0, 0, 0 to graph 1, 1, 0\n"
            "set object  3 front lw 1.0 fc  rgb \"red\"  fillstyle   solid 0.50 noborder\n"
            "set object  4 polygon from 0, 0, 0 to 1, 1, 0 to 2, 0, 0 to 0, 0, 0\n"
            "set object  4 back lw 2.0 fc lt -1 fillstyle   solid 1.00 border lt -1\n"
            "set object  5 ellipse center 1, 2, 0 size 3, screen 4  angle 30\n"
            "set object  5 back lw 1.0 fc lt 2 fillstyle   solid 1.00 border lt -1\n"
            "set object  6 circle center 0, 0, 0 size graph 0.5 arc [10:20] \n"
            "set object  6 behind lw 1.0 fc lt -1 fillstyle  empty border lt 3\n");
  EXPECT_EQ(shown,
            "\tobject  4 polygon from 0, 0, 0\n\t\t\t    to 1, 1, 0\n\t\t\t    to 2, 0, 0\n\t\t\t    to 0, 0, 0\n"
            "\tobject  4 back lw 2.0 fc lt -1 fillstyle   solid 1.00 border lt -1\n");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.diagnostics.find("object not found"), std::string::npos) << missing.diagnostics;
}

}  // namespace
