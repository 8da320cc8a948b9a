// Hostile set lines: extreme tags and counts, NaN and huge values, long
// lists and long texts end cleanly (ASan and UBSan watch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/reset.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/render/axis.h"

namespace {

using zptest::RunScript;

// Extreme set lines run one after another, and only the absence of a crash or sanitizer report
// matters for most of them. Each line is a script of its own, so an error in one does not stop the
// rest, but settings pile up because nothing resets them in between. The first test then inspects
// the label, tic and title results and frees the lists it walked, while the second ends with a
// check through FreshState. LongTicList and Repeated build the lines that are too long to write
// out.
std::string LongTicList(int n) {
  std::string list = "set xtics (";
  for (int i = 0; i < n; ++i) list += (i ? ", '" : "'") + std::to_string(i) + "' " + std::to_string(i);
  return list + ")";
}

TEST(SetHostile, LinesEndCleanly) {
  // The length is far beyond the fixed text fields, for example the 1024 characters of the key
  // title.
  std::string const long_text(5000, 'w');
  // The order matters for the tagged items. A label, an arrow and an object first take the largest
  // int as tag, and the next line adds one without a tag, where simply counting one up would
  // overflow. The two tic lists come last, after the other xtics lines, so that their entries can
  // be counted below.
  std::vector<std::string> const lines = {
      "set label 2147483647 'last'",
      "set label 'after the last'",
      "set label -2147483648 'x'",
      "set label 1e300 'x'",
      "set label 0/0 'x'",
      "set arrow 2147483647 from 0,0 to 1,1",
      "set arrow from 0,0 to 1,1",
      "set object 2147483647 rect from 0,0 to 1,1",
      "set object rect from 0,0 to 1,1",
      "set style line 2147483647 lt -2147483648 lw 1e308 ps -0",
      "set style arrow 2147483647 size 1e308,0/1,-1e308",
      "set samples -2147483648, 2147483647",
      "set isosamples 2147483647",
      "set xrange [1e308*10:-1e308*10]",
      "set xrange [0/0:0/0]",
      "set logscale x 1e308",
      "set xtics 0, 1e-308, 1e308",
      "set xtics 1e308, -1e-308, -1e308",
      "set mxtics 1e300",
      "set xtics rotate by 2147483647",
      "set grid polar 1e308",
      "set boxwidth 0/0",
      "set pointsize 0/0",
      "set key spacing 1e308 samplen -1e308 width 0/0",
      "set key title '" + long_text + "'",
      "set title '" + long_text + "' font '" + long_text + "'",
      "set format x '" + long_text + "'",
      "set timefmt '" + long_text + "'",
      "set label '%" + long_text + "', 1",
      "set label '%999999999999d', 1",
      "set object 3 circle arc [-1000:1000]",
      "set object 4 polygon from 0,0 " + [] {
        // The lambda is called on the spot and builds a polygon of 2000 relative steps after its
        // starting point.
        std::string s;
        for (int i = 0; i < 2000; ++i) s += "rto 1,1 ";
        return s;
      }(),
      LongTicList(10000),
      "set for [i=1:10000] ytics add (i)",
  };
  for (std::string const& line : lines) {
    auto const r = RunScript({line});
    (void)r;  // an error is fine; a crash or a sanitizer report is not
  }
  // The walk stops at the last label. Its tag is still the largest int, so the label added without
  // a tag was not put behind it under a wrapped number.
  zplot::text_label const* l = zplot::first_label;
  while (l && l->next) l = l->next;
  // A fatal assertion, because the next line dereferences the pointer.
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->tag, 2147483647);
  int ytics = 0;
  // The loop in the script adds one tic per pass, so all 10000 passes must have extended the same
  // list instead of replacing it.
  for (zplot::ticmark const* m = zplot::axis_array[zplot::FIRST_Y_AXIS].ticdef_.user; m; m = m->next) ++ytics;
  EXPECT_EQ(ytics, 10000);
  int xtics = 0;
  for (zplot::ticmark const* m = zplot::axis_array[zplot::FIRST_X_AXIS].ticdef_.user; m; m = m->next) ++xtics;
  EXPECT_EQ(xtics, 10000);
  // The title was given with 5000 characters, and 1024 of them are kept.
  EXPECT_EQ(std::string(zplot::keyT.title).size(), 1024u);
  zplot::reset_axes();
  zplot::reset_key();
  while (zplot::first_label) {
    // The next pointer is read before the node is freed, since it would be gone afterwards. The
    // head moves along, so the list ends up empty and not dangling. The objects below are freed in
    // the same way.
    zplot::text_label* const next = zplot::first_label->next;
    zplot::free_label(zplot::first_label);
    zplot::first_label = next;
  }
  while (zplot::first_object) {
    zplot::t_object* const next = zplot::first_object->next;
    zplot::free_object(zplot::first_object);
    zplot::first_object = next;
  }
}

}  // namespace

namespace {

// The separator goes only between items. Head "a(", item "x", separator ", ", three items and tail
// ")" give "a(x, x, x)"; a count of zero gives just head and tail.
std::string Repeated(std::string const& head, std::string const& item, std::string const& sep, int n,
                     std::string const& tail) {
  std::string out = head;
  for (int i = 0; i < n; ++i) out += (i ? sep : "") + item;
  return out + tail;
}

TEST(SetHostile, ColourGeometryAndEnvironmentLinesEndCleanly) {
  std::string const long_text(5000, 'w');
  // The values are chosen at the edges: the smallest and largest int, products that overflow to
  // infinity, steps far too small for their range, and palette points that share one position. The
  // lists reach 10000 entries, and the load path alone has 20 entries of 5000 characters. The
  // unset and reset commands get the same long words, since they parse their arguments too.
  std::vector<std::string> const lines = {
      "set palette rgbformulae -2147483648, 2147483647, 0/0",
      "set palette maxcolors 2147483647 gamma 0/0",
      "set palette defined (1e308 1 1 1, 1e308 0 0 0, 1e308 1 0 0)",
      "set palette defined (-1e308 1 1 1, 1e308 0 0 0, 0/0 0 0 0)",
      Repeated("set palette defined (", "0 '#ff00ff'", ", ", 10000, ")"),
      "set palette defined (0 '" + long_text + "')",
      "set palette functions gray**1e308, 0/0, " + long_text,
      "set pm3d interpolate -2147483648, 2147483647 hidden3d -2147483648",
      "set pm3d at " + long_text,
      "set colorbox border 2147483647 origin 1e308, -1e308 size 0/0, 0/0",
      "set view 360, 0, 1e308, 1e308",
      "set view 0/0, 0/0",
      "set size 1e308, 1e308",
      "set origin 1e308, 0/0",
      "set lmargin at screen 0/0",
      "set offsets 1e308, -1e308, 0/0, 1e-308",
      Repeated("set cntrparam levels discrete ", "1e308", ", ", 10000, ""),
      "set cntrparam levels incremental -1e308, 1e-308, 1e308",
      "set cntrparam levels incremental 0, 0/0, 1",
      "set cntrparam points -2147483648",
      "set dgrid3d 1000, 1000, 2147483647 gauss 1e308, 0/0",
      "set hidden3d offset -2147483648 trianglepattern 2147483647 undefined -2147483648",
      "set zero 1e308*10",
      "set dummy " + long_text + ", " + long_text,
      "set clabel '" + long_text + "'",
      "set decimalsign '" + long_text + "'",
      "set datafile commentschars '" + long_text + "'",
      "set datafile missing '" + long_text + "'",
      "set decimalsign locale '" + long_text + "'",
      "set loadpath " + Repeated("", "'" + long_text + "'", " ", 20, ""),
      "set encoding " + long_text,
      "set termoptions " + long_text,
      "set fit logfile '" + long_text + "'",
      "unset logscale " + long_text,
      "unset for [i=1:100000] label i",
      "unset timefmt " + long_text,
      "reset " + long_text,
  };
  for (std::string const& line : lines) {
    auto const r = RunScript({line});
    (void)r;  // an error is fine; a crash or a sanitizer report is not
  }
  // After all these settings the program must still be able to get back to a fresh state.
  EXPECT_TRUE(zptest::FreshState());
}

}  // namespace
