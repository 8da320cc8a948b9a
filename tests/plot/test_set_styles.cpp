// Arrows, line and arrow styles, the fill, data and function styles,
// histograms, error bars and point size, checked on their records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/set.h"
#include "plot/language/set_styles.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;


// Follows the list from first_arrow, so a comparison checks the order of the tags as well as the
// fields. An arrow given with rto prints its end as the stored offset, not as a point.
std::string Arrows() {
  std::string out;
  for (zplot::arrow_def const* a = zplot::first_arrow; a; a = a->next) {
    char text[160];
    std::snprintf(text, sizeof text, "[%d %g,%g%s%g,%g head%d lt%d] ", a->tag, a->start.x, a->start.y,
                  a->relative ? " rto " : " to ", a->end.x, a->end.y, a->arrow_properties.head,
                  a->arrow_properties.lp_properties.l_type);
    out += text;
  }
  return out;
}

// The types print as stored, one below the number in the script: "lt 5 pt 7" reads back as "lt4
// pt6".
std::string LineStyles() {
  std::string out;
  for (zplot::linestyle_def const* s = zplot::first_linestyle; s; s = s->next)
    out += "[" + std::to_string(s->tag) + " lt" + std::to_string(s->lp_properties.l_type) + " pt" +
           std::to_string(s->lp_properties.p_type) + "] ";
  return out;
}

// The three lists are globals that outlive a run, so the tests that fill them empty them before
// the first script and after the last check. The next pointer is read before its node is freed.
// delete_linestyle gets the address of the head and has to move it on, or the loop would not end.
void Clear() {
  while (zplot::first_arrow) {
    zplot::arrow_def* const next = zplot::first_arrow->next;
    std::free(zplot::first_arrow);
    zplot::first_arrow = next;
  }
  while (zplot::first_linestyle) zplot::delete_linestyle(&zplot::first_linestyle, nullptr, zplot::first_linestyle);
  while (zplot::first_arrowstyle) {
    zplot::arrowstyle_def* const next = zplot::first_arrowstyle->next;
    std::free(zplot::first_arrowstyle);
    zplot::first_arrowstyle = next;
  }
}

TEST(SetStyles, Arrows) {
  Clear();
  // The third arrow has no tag and takes 2, the free number between 1 and 3, and is linked in
  // there.
  EXPECT_EQ(ErrorOf(RunScript({"set arrow from 0,0 to 1,1", "set arrow 3 from 2,2 rto 1,0 heads",
                               "set arrow from 5,5 to 6,6"})),
            "ok");
  EXPECT_EQ(Arrows(), "[1 0,0 to 1,1 head1 lt-2] [2 5,5 to 6,6 head1 lt-2] [3 2,2 rto 1,0 head3 lt-2] ");
  // Naming an existing tag changes only the properties given; the ends stay 0,0 and 1,1.
  EXPECT_EQ(ErrorOf(RunScript({"set arrow 1 nohead lt 4"})), "ok");
  EXPECT_EQ(Arrows().substr(0, 26), "[1 0,0 to 1,1 head0 lt3] [");
  EXPECT_EQ(ErrorOf(RunScript({"set arrow 2 from 0,0 to 1,1 from 1,1"})), "duplicate or contradictory arguments");
  EXPECT_EQ(ErrorOf(RunScript({"set arrow 0 from 0,0"})), "tag must be > 0");
  EXPECT_EQ(ErrorOf(RunScript({"set arrow 4 from"})), "start coordinates expected");
  EXPECT_EQ(ErrorOf(RunScript({"set arrow 4 sideways"})), "wrong argument in set arrow");
  Clear();
}

TEST(SetStyles, LineAndArrowStyles) {
  Clear();
  // A style starts with types one below its tag, so style 3 without options gets lt2 pt2, and
  // style 2 with only a width gets lt1 pt1. The styles are set in the order 3, 1, 2 but listed by
  // tag.
  EXPECT_EQ(ErrorOf(RunScript({"set style line 3", "set style line 1 lt 5 pt 7", "set ls 2 lw 3"})), "ok");
  EXPECT_EQ(LineStyles(), "[1 lt4 pt6] [2 lt1 pt1] [3 lt2 pt2] ");
  // "default" takes an existing style off the list, just as nolinestyle does.
  EXPECT_EQ(ErrorOf(RunScript({"set style line 3 default", "set nolinestyle 2"})), "ok");
  EXPECT_EQ(LineStyles(), "[1 lt4 pt6] ");
  EXPECT_EQ(ErrorOf(RunScript({"set style line 0 lt 1"})), "tag must be > zero");
  EXPECT_EQ(ErrorOf(RunScript({"set style line 1 ls 2"})), "Extraneous arguments to set style line");
  EXPECT_EQ(ErrorOf(RunScript({"set nolinestyle 9"})), "linestyle not found");
  EXPECT_EQ(ErrorOf(RunScript({"set nolinestyle"})), "ok");
  EXPECT_EQ(LineStyles(), "");
  // The untagged style takes the free tag 1 and goes to the front, so style 2 is found through
  // next.
  EXPECT_EQ(ErrorOf(RunScript({"set style arrow 2 nohead size 0.1,20", "set style arrow"})), "ok");
  ASSERT_NE(zplot::first_arrowstyle, nullptr);
  EXPECT_EQ(zplot::first_arrowstyle->tag, 1);
  EXPECT_EQ(zplot::first_arrowstyle->next->arrow_properties.head, 0);
  EXPECT_EQ(zplot::first_arrowstyle->next->arrow_properties.head_angle, 20);
  EXPECT_EQ(ErrorOf(RunScript({"set arrow 1 as 2"})), "ok");
  EXPECT_EQ(ErrorOf(RunScript({"set style arrow 3 nohead 4"})), "extraneous or out-of-order arguments in set arrowstyle");
  Clear();
}

TEST(SetStyles, DefaultStyles) {
  // A density of 0.50 is kept as the percentage 50, and a border without a colour as TC_DEFAULT.
  EXPECT_EQ(ErrorOf(RunScript({"set style fill transparent solid 0.50 border"})), "ok");
  EXPECT_EQ(zplot::default_fillstyle.fillstyle, zplot::FS_TRANSPARENT_SOLID);
  EXPECT_EQ(zplot::default_fillstyle.filldensity, 50);
  EXPECT_EQ(zplot::default_fillstyle.border_color.type, zplot::TC_DEFAULT);
  EXPECT_EQ(ErrorOf(RunScript({"set style function yerrorbars"})), "style not usable for function plots, left unchanged");
  // Plants a nonzero value, so that the 0 checked below has to come from the style command.
  zplot::filledcurves_opts_data.closeto = 4;
  EXPECT_EQ(ErrorOf(RunScript({"set style data filledcurves"})), "ok");
  EXPECT_EQ(zplot::data_style, zplot::FILLEDCURVES);
  EXPECT_EQ(zplot::filledcurves_opts_data.closeto, 0);
  EXPECT_EQ(ErrorOf(RunScript({"set style data points", "set style function lines"})), "ok");
  EXPECT_EQ(ErrorOf(RunScript({"set style histogram rowstacked gap 2"})), "ok");
  EXPECT_EQ(zplot::histogram_opts.type, 1);
  EXPECT_EQ(zplot::histogram_opts.gap, 2);
  EXPECT_EQ(ErrorOf(RunScript({"set style histogram"})), "ok");
  EXPECT_EQ(zplot::histogram_opts.type, 3);
  // lw is an option after errorbars, as further down; without that word it is left over where the
  // statement should end.
  EXPECT_EQ(ErrorOf(RunScript({"set style histogram lw 2"})), "';' expected");
  // The histogram title names no font and takes the one of the x label, which is why xlabel is set
  // first in the same run.
  EXPECT_EQ(ErrorOf(RunScript({"set xlabel 'x' font 'Serif,7'", "set style histogram gap 3 title offset 0,-2 tc rgb 'red'"})),
            "ok");
  EXPECT_EQ(zplot::histogram_opts.title_offset.y, -2);
  EXPECT_EQ(zplot::histogram_opts.title_color.lt, 0xFF0000);
  EXPECT_EQ(std::string(zplot::histogram_opts.title_font), "Serif,7");
  EXPECT_EQ(zplot::histogram_opts.gap, 3);
  // A negative width is no error; 1.0 is stored in its place.
  EXPECT_EQ(ErrorOf(RunScript({"set style histogram errorbars lw -1"})), "ok");
  EXPECT_EQ(zplot::histogram_opts.bar_lw, 1.0);
  EXPECT_EQ(ErrorOf(RunScript({"set style circle radius graph 0.05"})), "ok");
  EXPECT_EQ(zplot::default_circle_radius.scalex, zplot::graph);
  EXPECT_EQ(zplot::default_circle_radius.x, 0.05);
  EXPECT_EQ(ErrorOf(RunScript({"set style increment userstyles"})), "ok");
  EXPECT_TRUE(zplot::prefer_line_styles);
  EXPECT_EQ(ErrorOf(RunScript({"set style increment"})), "ok");
  EXPECT_FALSE(zplot::prefer_line_styles);
  EXPECT_EQ(ErrorOf(RunScript({"set style xyzzy"})),
            "expecting 'data', 'function', 'line', 'fill', 'rectangle', or 'arrow'");
}

TEST(SetStyles, BarsAndPointSize) {
  EXPECT_EQ(ErrorOf(RunScript({"set bars 0.5 back"})), "ok");
  EXPECT_EQ(zplot::bar_size, 0.5);
  EXPECT_EQ(zplot::bar_layer, 0);
  // fullwidth is kept as the size -1.0, which the bare command then replaces with 1.0.
  EXPECT_EQ(ErrorOf(RunScript({"set bars", "set bars front fullwidth"})), "ok");
  EXPECT_EQ(zplot::bar_size, -1.0);
  EXPECT_EQ(zplot::bar_layer, 1);
  EXPECT_EQ(ErrorOf(RunScript({"set bars"})), "ok");
  EXPECT_EQ(zplot::bar_size, 1.0);
  EXPECT_EQ(ErrorOf(RunScript({"set pointsize -2"})), "ok");
  EXPECT_EQ(zplot::pointsize, 1.0);
  EXPECT_EQ(ErrorOf(RunScript({"set pointsize 2.5"})), "ok");
  EXPECT_EQ(zplot::pointsize, 2.5);
  EXPECT_EQ(ErrorOf(RunScript({"set pointsize"})), "ok");
  EXPECT_EQ(zplot::pointsize, 1.0);
}

}  // namespace
