// The 3D page layout on a recording terminal of 1000 × 800 units with
// characters of 10 × 20 and tics of 8 × 6: the plot area inside the
// margins, the projection centre and scales, the key's rows, columns,
// reference point and bounds, and where the title and time stamp go.
// Every expectation is worked by hand from the layout's arithmetic.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "LT/LDocumentDC.h"
#include "CairoPageSupport.h"
#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "common/TestSupport.h"
#include "plot/data/contour.h"
#include "plot/data/surface_records.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/graphics2d.h"
#include "plot/render/key_layout.h"
#include "plot/render/layout3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"

namespace {

using zptest::DrawStyle;
using zptest::Joined;

// A chain of untitled-or-titled records (null: no title).
zplot::surface_points* Chain(std::vector<char const*> const& titles) {
  zplot::surface_points* first = nullptr;
  zplot::surface_points** link = &first;
  for (char const* t : titles) {
    *link = zplot::sp_alloc(0, 0, 0, 0);
    if (t) (*link)->title = strdup(t);
    link = &(*link)->next;
  }
  return first;
}

// n titles of three characters.
std::vector<char const*> Numbered(int n) {
  static std::vector<std::string> const names = [] {
    std::vector<std::string> all;
    for (int i = 0; i < 100; ++i) all.push_back("t" + std::to_string(i / 10) + std::to_string(i % 10));
    return all;
  }();
  std::vector<char const*> out;
  for (int i = 0; i < n; ++i) out.push_back(names[static_cast<std::size_t>(i % 100)].c_str());
  return out;
}

struct box_ranges {
  double xmax = 10, ymax = 10;
};

// The box x [0:xmax], y [0:ymax], z and its graphical range [-1:1].
void Ranges(box_ranges const& r) {
  using namespace zplot;
  axis_array[FIRST_X_AXIS].min = 0;
  axis_array[FIRST_X_AXIS].max = r.xmax;
  axis_array[FIRST_Y_AXIS].min = 0;
  axis_array[FIRST_Y_AXIS].max = r.ymax;
  axis_array[FIRST_Z_AXIS].min = -1;
  axis_array[FIRST_Z_AXIS].max = 1;
  floor_z = -1;
  ceiling_z = 1;
  base_z = -1;
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
}

std::string Page() {
  using namespace zplot;
  bounding_box const& b = plot_bounds;
  char text[200];
  std::snprintf(text, sizeof text, "%d %d %d %d | %d %d | %d %d | %dx%d %d", b.xleft, b.xright, b.ybot, b.ytop,
                xmiddle, ymiddle, xscaler, yscaler, key_rows, key_cols, key_col_wth);
  return text;
}

std::string LaidOut(std::vector<std::string> const& lines, std::vector<char const*> const& titles,
                    box_ranges const& r = {}) {
  std::string out;
  auto const run = DrawStyle(lines, [&] {
    Ranges(r);
    zplot::surface_points* const chain = Chain(titles);
    zplot::layout3d_page(chain, static_cast<int>(titles.size()));
    zplot::sp_free(chain);
    out = Page();
  });
  return run.ok ? out : "error: " + run.diagnostics;
}

struct page_case {
  char const* what;
  std::vector<std::string> lines;
  std::vector<char const*> titles;
  char const* expected;  // bounds L R B T | middle | scalers | rows x cols, column width
};

TEST(Layout3dPage, PlotAreaScalesAndKeyFolding) {
  std::vector<page_case> const cases = {
      // Sample 4 × 10 + 8 = 48; column (4 + 4) × 10 + 48 = 128; 2H + HT = 28,
      // 1000 - 20 - 8 = 972, 2.5V + 1 = 51, 800 - 1.5V - 1 = 769.
      {"inside", {}, {"f(x)"}, "28 972 51 769 | 500 410 | 539 410 | 1x1 128"},
      {"outside right", {"set key outside"}, {"f(x)"}, "28 864 51 769 | 446 410 | 477 410 | 1x1 128"},
      {"left margin", {"set key lmargin"}, {"f(x)"}, "136 972 51 769 | 554 410 | 477 410 | 1x1 128"},
      // Three titles of 3: column 118, 944 / 118 = 8 fit in a row; 944 / 3.
      {"bottom margin", {"set key bmargin"}, {"a", "bb", "ccc"}, "28 972 71 769 | 500 420 | 539 398 | 1x3 314"},
      {"bottom margin, 20 entries", {"set key bmargin"}, Numbered(20),
       "28 972 111 769 | 500 440 | 539 376 | 3x7 134"},
      {"bottom margin, no entries", {"set key bmargin"}, {nullptr, ""},
       "28 972 51 769 | 500 410 | 539 410 | 0x0 0"},
      {"top margin", {"set key tmargin"}, {"f(x)"}, "28 972 51 769 | 500 410 | 539 410 | 1x1 128"},
      // (769 - 51) / 20 - 1 = 34 rows fit.
      {"inside, 40 entries", {}, Numbered(40), "28 972 51 769 | 500 410 | 539 410 | 20x2 118"},
      {"inside, 34 entries", {}, Numbered(34), "28 972 51 769 | 500 410 | 539 410 | 34x1 118"},
      // A key title of 16 widens the titles to 16 - (4 + 2) = 10 and takes a row.
      {"outside right, titled, 40 entries", {"set key outside title 'A long key title'"}, Numbered(40),
       "28 616 51 769 | 322 410 | 336 410 | 20x2 188"},
      {"hidden key outside", {"set key outside", "unset key"}, {"f(x)"},
       "28 972 51 769 | 500 410 | 539 410 | 1x1 128"},
      {"user position", {"set key at screen 0.5,0.5"}, Numbered(40),
       "28 972 51 769 | 500 410 | 539 410 | 40x1 118"},
      {"screen margins",
       {"set lmargin at screen 0.1", "set rmargin at screen 0.9", "set bmargin at screen 0.2",
        "set tmargin at screen 0.8"},
       {"f(x)"},
       "100 900 160 640 | 500 400 | 800 480 | 1x1 128"},
      {"screen margins, scale 2",
       {"set lmargin at screen 0.1", "set rmargin at screen 0.9", "set bmargin at screen 0.2",
        "set tmargin at screen 0.8", "set view 60,30,2"},
       {"f(x)"},
       "100 900 160 640 | 500 400 | 400 240 | 1x1 128"},
      // Only x takes the screen rule: 722 / 1.6.
      {"left screen margin", {"set lmargin at screen 0.25", "set view 60,30,1.6"}, {"f(x)"},
       "250 972 51 769 | 611 410 | 451 410 | 1x1 128"},
      // Character margins: only the left one counts off the map view.
      {"character margins", {"set lmargin 5", "set rmargin 4", "set tmargin 2", "set bmargin 3"}, {"f(x)"},
       "50 972 51 769 | 511 410 | 526 410 | 1x1 128"},
      {"character margins, map view", {"set view map", "set lmargin 5", "set bmargin 3"}, {"f(x)"},
       "50 972 60 769 | 511 414 | 526 405 | 1x1 128"},
      // Size 0.5: 500 - 28 = 472, 400 - 31 = 369; then the origin moves all four.
      {"size and origin", {"set size 0.5,0.5", "set origin 0.1,0.05"}, {"f(x)"},
       "128 572 91 409 | 350 250 | 253 181 | 1x1 128"},
      {"origin, screen margins stay", {"set origin 0.1,0.05", "set lmargin at screen 0.1", "set tmargin at screen 0.9"},
       {"f(x)"},
       "100 1072 91 720 | 586 405 | 972 629 | 1x1 128"},
      // Three title lines: 800 - 4.5V - 1 = 709.
      {"title with two backslashes", {"set title 'a\\b\\c'"}, {"f(x)"},
       "28 972 51 709 | 500 380 | 539 376 | 1x1 128"},
      // Point size 4, spacing 1.5: sample 72, rows of 6 × 4 × 1.25 × 1.5 = 45.
      {"bottom margin, big points", {"set pointsize 4", "set key bmargin spacing 1.5"}, {"f(x)"},
       "28 972 96 769 | 500 432 | 539 384 | 1x1 944"},
      {"negative sample length", {"set key bmargin samplen -1"}, Numbered(20),
       "28 972 91 769 | 500 430 | 539 387 | 2x10 94"},
  };
  for (page_case const& c : cases) EXPECT_EQ(LaidOut(c.lines, c.titles), c.expected) << c.what;
}

TEST(Layout3dPage, SquareAreaAndMapAspect) {
  // 944 wide, 718 high: the x edges move in by 113.
  EXPECT_EQ(LaidOut({"set view equal xy"}, {"f(x)"}, {20, 10}), "141 859 51 769 | 500 410 | 410 410 | 1x1 128");
  // In the map view the area stays; the aspect ratio changes a scaler:
  // -1 with equal ranges gives r = VT / HT = 0.75 and 539 × 0.75 = 404.
  EXPECT_EQ(LaidOut({"set view equal xy", "set view map"}, {"f(x)"}),
            "28 972 51 769 | 500 410 | 539 410 | 1x1 128");
  EXPECT_EQ(LaidOut({"set view map", "set size ratio -1"}, {"f(x)"}), "28 972 51 769 | 500 410 | 539 404 | 1x1 128");
  // x twice y with -1: r = 0.5 × 0.75 = 0.375, 539 × 0.375 = 202.
  EXPECT_EQ(LaidOut({"set view map", "set size ratio -1"}, {"f(x)"}, {20, 10}),
            "28 972 51 769 | 500 410 | 539 202 | 1x1 128");
  // 2 × 0.75 = 1.5 is above 410 / 539: x gives way, 410 / 1.5 = 273.
  EXPECT_EQ(LaidOut({"set view map", "set size ratio 2"}, {"f(x)"}), "28 972 51 769 | 500 410 | 273 410 | 1x1 128");
  // Ratios outside 0.01 to 100 are ignored.
  EXPECT_EQ(LaidOut({"set view map", "set size ratio 200"}, {"f(x)"}), "28 972 51 769 | 500 410 | 539 410 | 1x1 128");
  EXPECT_EQ(LaidOut({"set view map", "set size ratio 0.001"}, {"f(x)"}),
            "28 972 51 769 | 500 410 | 539 410 | 1x1 128");
}

TEST(Layout3dPage, ScalesOfTheBoxAndClipArea) {
  struct outcome {
    double xs, ys, zs, xc, yc, zc;
    bool clip_plot, clip_canvas;
  };
  auto scales = [](std::vector<std::string> const& lines, box_ranges r, int flags) {
    outcome o{};
    zptest::recorder_options options;
    options.flags = flags;
    auto const run = DrawStyle(
        lines,
        [&] {
          using namespace zplot;
          Ranges(r);
          floor_z = -2;
          ceiling_z = 2;
          layout3d_page(nullptr, 0);
          o = {xscale3d, yscale3d, zscale3d, xcenter3d, ycenter3d, zcenter3d, clip_area == &plot_bounds,
               clip_area == &canvas};
          EXPECT_EQ(axis_array[FIRST_Z_AXIS].term_low, -2);
          EXPECT_EQ(axis_array[FIRST_Z_AXIS].term_high, 2);
          EXPECT_EQ(axis_array[FIRST_X_AXIS].term_low, plot_bounds.xleft);
          EXPECT_EQ(axis_array[FIRST_Y_AXIS].term_high, plot_bounds.ytop);
        },
        options);
    EXPECT_TRUE(run.ok) << run.diagnostics;
    return o;
  };
  // z: zscale 1.5 × 2 / 4.
  outcome o = scales({"set view 60,30,1,1.5"}, {20, 10}, 0);
  EXPECT_DOUBLE_EQ(o.xs, 0.1);
  EXPECT_DOUBLE_EQ(o.ys, 0.2);
  EXPECT_DOUBLE_EQ(o.zs, 0.75);
  EXPECT_EQ(o.xc + o.yc + o.zc, 0);
  EXPECT_TRUE(o.clip_canvas);
  // Equal x and y: the larger scale gives way and its centre moves.
  o = scales({"set view equal xy"}, {20, 10}, 0);
  EXPECT_DOUBLE_EQ(o.ys, 0.1);
  EXPECT_DOUBLE_EQ(o.yc, 0.5);
  EXPECT_DOUBLE_EQ(o.xc, 0);
  EXPECT_DOUBLE_EQ(o.zs, 0.5);
  o = scales({"set view equal xy"}, {10, 40}, 0);
  EXPECT_DOUBLE_EQ(o.xs, 0.05);
  EXPECT_DOUBLE_EQ(o.xc, 0.75);
  // Equal x, y and z: z takes the common scale, the z scale setting no longer counts.
  o = scales({"set view 60,30,1,1.5", "set view equal xyz"}, {20, 10}, 0);
  EXPECT_DOUBLE_EQ(o.zs, 0.1);
  // A terminal that clips by itself gets no clip area; the map view clips to the plot.
  EXPECT_FALSE(scales({}, {}, zplot::TERM_CAN_CLIP).clip_canvas);
  EXPECT_FALSE(scales({}, {}, zplot::TERM_CAN_CLIP).clip_plot);
  EXPECT_TRUE(scales({"set view map"}, {}, zplot::TERM_CAN_CLIP).clip_plot);
}

TEST(Layout3dPage, ContourLevelsAreKeyEntries) {
  // Labels of new levels count without their leading blanks; a blank label
  // and a continued level do not count; the record need not have a title.
  auto with_levels = [](std::vector<std::string> const& lines) {
    std::string out;
    auto const run = DrawStyle(lines, [&] {
      using namespace zplot;
      Ranges({});
      surface_points* const chain = Chain({nullptr, "surface"});
      auto level = [](surface_points* sp, char const* label, bool fresh) {
        auto* c = static_cast<contour_line*>(std::calloc(1, sizeof(contour_line)));
        new (c) contour_line();
        std::snprintf(c->label, sizeof c->label, "%s", label);
        c->new_level = fresh;
        c->next = sp->contours;
        sp->contours = c;
      };
      level(chain, "    12.5", true);
      level(chain, "       x", false);
      level(chain, "        ", true);
      level(chain->next, " 1234567", true);
      layout3d_page(chain, 2);
      out = std::to_string(ptitl_cnt) + " entries, widest " + std::to_string(max_ptitl_len);
      sp_free(chain);
    });
    return run.ok ? out : run.diagnostics;
  };
  EXPECT_EQ(with_levels({"set contour base", "set clabel"}), "3 entries, widest 7");
  EXPECT_EQ(with_levels({"set contour base", "unset clabel"}), "1 entries, widest 7");
  EXPECT_EQ(with_levels({"unset contour"}), "1 entries, widest 7");
}

// layout3d_page, then layout3d_key on the area as laid out: the reference
// point, the key's bounds and title lines, then the text and line calls.
std::string Key(std::vector<std::string> const& lines, std::vector<char const*> const& titles, int flags = 0) {
  std::string out;
  zptest::recorder_options options;
  options.flags = flags;
  auto const run = DrawStyle(
      lines,
      [&] {
        using namespace zplot;
        Ranges({});
        surface_points* const chain = Chain(titles);
        layout3d_page(chain, static_cast<int>(titles.size()));
        sp_free(chain);
        zptest::gStyleCalls.clear();
        int xl = -1, yl = -1;
        layout3d_key(&xl, &yl);
        bounding_box const& k = key_bounds;
        char text[200];
        std::snprintf(text, sizeof text, "%d %d | %d %d %d %d | %g", xl, yl, k.xleft, k.xright, k.ybot, k.ytop,
                      ktitle_lines);
        out = text;
      },
      options);
  if (!run.ok) return "error: " + run.diagnostics;
  for (auto const& c : run.calls)
    if (c.rfind("text", 0) == 0 || c.rfind("move", 0) == 0 || c.rfind("vector", 0) == 0 || c.rfind("rgb", 0) == 0)
      out += "\n" + c;
  return out;
}

struct key_case {
  char const* what;
  std::vector<std::string> lines;
  std::vector<char const*> titles;
  char const* expected;  // xl yl | bounds L R B T | title lines, then the calls
};

TEST(Layout3dKey, ReferencePointAndBounds) {
  // One title of 4: the sizes left of the point 60, right 48 + 10.
  std::vector<key_case> const cases = {
      {"inside top right", {}, {"f(x)"}, "914 743 | 854 972 723 743 | 0"},
      {"inside top left", {"set key left"}, {"f(x)"}, "96 743 | 36 154 723 743 | 0"},
      {"inside bottom right", {"set key bottom"}, {"f(x)"}, "914 77 | 854 972 57 77 | 0"},
      {"outside right", {"set key outside"}, {"f(x)"}, "932 743 | 872 990 723 743 | 0"},
      {"left margin", {"set key lmargin"}, {"f(x)"}, "80 743 | 20 138 723 743 | 0"},
      {"top margin", {"set key tmargin"}, {"f(x)"}, "914 743 | 854 972 723 743 | 0"},
      {"top margin, right screen margin", {"set key tmargin", "set rmargin at screen 0.9"}, {"f(x)"},
       "950 743 | 890 1008 723 743 | 0"},
      // Reversed: 48 + 10 left of the point, 60 right of it.
      {"reversed", {"set key reverse"}, {"f(x)"}, "912 743 | 854 972 723 743 | 0"},
      // Two columns of 118: the first starts one column further left.
      {"inside, 40 entries", {}, Numbered(40), "796 743 | 746 972 343 743 | 0"},
      // 944 × 50 / ((50 + 58) × 3) = 145 from the left edge; 2V + one row up.
      {"bottom margin", {"set key bmargin"}, {"a", "bb", "ccc"}, "173 60 | 123 859 40 60 | 0"},
      {"bottom margin, no entries", {"set key bmargin"}, {}, "48 40 | 28 106 40 40 | 0"},
      {"bottom margin, origin", {"set key bmargin", "set origin 0,0.1"}, {"a", "bb", "ccc"},
       "173 140 | 123 859 120 140 | 0"},
      // Sizes -70 and 70 add up to nothing: divided by one unit instead.
      {"bottom margin, sizes cancel", {"set key bmargin samplen 5.2 width -12"}, {"a", "bb", "ccc"},
       "-21998 60 | -21928 -21300 40 60 | 0"},
      // 0.5 × 999 + 0.5 and 0.5 × 799 + 0.5.
      {"user position", {"set key at screen 0.5,0.5"}, {"f(x)"}, "500 400 | 440 558 380 400 | 0"},
      {"user position, hidden", {"set key at screen 0.5,0.5", "unset key"}, {"f(x)"},
       "500 400 | 440 558 380 400 | 0"},
      {"hidden", {"unset key"}, {"f(x)"}, "0 0 | -60 58 -20 0 | 0"},
      {"boxed",
       {"set key bottom box"},
       {"f(x)"},
       "914 77 | 854 972 57 77 | 0\n"
       "move 854,57\nvector 854,77\nvector 972,77\nvector 972,57\nvector 854,57\n"
       "move 854,77\nvector 972,77"},
      // The title takes a line above the entries; the height adds V / 2
      // below them and moves them down by half of it.
      {"titled, boxed, taller",
       {"set key title 'Key' box height 1"},
       {"f(x)"},
       "914 733 | 854 972 703 763 | 1\n"
       "text 898,753 Key\n"
       "move 854,703\nvector 854,763\nvector 972,763\nvector 972,703\nvector 854,703\n"
       "move 854,743\nvector 972,743"},
      {"title colour from the box",
       {"set key title 'Key' textcolor variable box lc rgb '#ff0000'"},
       {"f(x)"},
       "914 743 | 854 972 723 763 | 1\n"
       "rgb ff0000\n"
       "text 898,753 Key\n"
       "rgb ff0000\n"
       "move 854,723\nvector 854,763\nvector 972,763\nvector 972,723\nvector 854,723\n"
       "move 854,743\nvector 972,743"},
  };
  for (key_case const& c : cases) EXPECT_EQ(Key(c.lines, c.titles), c.expected) << c.what;
}

TEST(Layout3dKey, GeometryOfAnEntry) {
  auto geometry = [](std::vector<std::string> const& lines) {
    std::string out;
    auto const run = DrawStyle(lines, [&] {
      using namespace zplot;
      Ranges({});
      surface_points* const chain = Chain({"f(x)"});
      layout3d_page(chain, 1);
      sp_free(chain);
      int xl = 0, yl = 0;
      layout3d_key(&xl, &yl);
      char text[160];
      std::snprintf(text, sizeof text, "sample %d %d text %d %d size %d %d point %d", key_sample_left,
                    key_sample_right, key_text_left, key_text_right, key_size_left, key_size_right, key_point_offset);
      out = text;
    });
    return run.ok ? out : run.diagnostics;
  };
  EXPECT_EQ(geometry({}), "sample 0 48 text -50 -10 size 60 58 point 24");
  EXPECT_EQ(geometry({"set key reverse"}), "sample -48 0 text 10 50 size 58 60 point -24");
  // The width adjustment widens the title side only, in characters.
  EXPECT_EQ(geometry({"set key width 2.5"}), "sample 0 48 text -50 -10 size 85 58 point 24");
  EXPECT_EQ(geometry({"set key reverse width -100"}), "sample -48 0 text 10 50 size 58 -940 point -24");
}

TEST(Layout3dKey, EnhancedTitleMovesTheEntriesDown) {
  // '^' lowers the title by 0.51 / 2 lines, '^' and '_' the entries and the
  // bottom by 0.81 lines; without enhanced text nothing moves.
  std::string const enhanced = Key({"set key title 'a^2_b'"}, {"f(x)"}, zplot::TERM_ENHANCED_TEXT);
  EXPECT_EQ(enhanced.substr(0, enhanced.find('\n')), "914 726 | 854 972 706 763 | 1.81");
  EXPECT_NE(enhanced.find(",747 a^2_b"), std::string::npos) << enhanced;
  std::string const plain = Key({"set key title 'a^2_b'"}, {"f(x)"});
  EXPECT_EQ(plain.substr(0, plain.find('\n')), "914 743 | 854 972 723 763 | 1");
  EXPECT_NE(plain.find(",753 a^2_b"), std::string::npos) << plain;
  std::string const sub = Key({"set key title 'a_b'"}, {"f(x)"}, zplot::TERM_ENHANCED_TEXT);
  EXPECT_EQ(sub.substr(0, sub.find('\n')), "914 737 | 854 972 717 763 | 1.3");
}

// After the page layout with the view from straight above (scale 1) or the
// map view, the corners of that view: the plot area the projected box
// spans, then the title and time stamp texts.
std::string Titles(std::vector<std::string> const& lines, bool map = false) {
  std::string out;
  auto const run = DrawStyle(lines, [&] {
    using namespace zplot;
    Ranges({});
    layout3d_page(nullptr, 0);
    view_transform(map ? 180 : 0, 0, map ? 1.3 : 1, trans_mat);
    zaxis_x = back_x = 0;
    right_x = front_x = 10;
    zaxis_y = front_y = 0;
    back_y = right_y = 10;
    zptest::gStyleCalls.clear();
    layout3d_title_and_timestamp();
    bounding_box const& b = plot_bounds;
    out = std::to_string(b.xleft) + " " + std::to_string(b.xright) + " " + std::to_string(b.ybot) + " " +
          std::to_string(b.ytop);
  });
  if (!run.ok) return "error: " + run.diagnostics;
  for (auto const& c : zptest::Only(run.calls, "text")) out += "\n" + c;
  return out;
}

TEST(Layout3dTitles, PlacedAroundTheProjectedBox) {
  // Straight above: x from 500 - 539 / 2 to 500 + 539 / 2; ybot and ytop
  // (800 - 2.5V - 1 with a title line) stay. The title is centred over
  // them at ytop + titlelin × H.
  EXPECT_EQ(Titles({"set title 'T'"}), "230 769 51 749\ntext 494,759 T");
  // Offset 2, 1 in characters.
  EXPECT_EQ(Titles({"set title 'T' offset 2,1"}), "230 769 51 749\ntext 514,779 T");
  // Map view: the corners at 500 ∓ 539 × 0.65 and 400 ± 398 × 0.65; the
  // title 1.5 lines above the top, and above outward mirrored x tics.
  EXPECT_EQ(Titles({"set view map", "set title 'T'"}, true), "149 850 141 658\ntext 494,688 T");
  EXPECT_EQ(Titles({"set view map", "set title 'T'", "set xtics out"}, true), "149 850 141 658\ntext 494,694 T");
  EXPECT_EQ(Titles({"set view map", "set title 'T'", "set xtics out nomirror"}, true),
            "149 850 141 658\ntext 494,688 T");
  // The time stamp one character in, at the bottom or one line below ytop.
  EXPECT_EQ(Titles({"set timestamp 'STAMP'"}), "230 769 51 769\ntext 20,20 STAMP");
  EXPECT_EQ(Titles({"set timestamp 'STAMP' top"}), "230 769 51 769\ntext 20,749 STAMP");
  EXPECT_EQ(Titles({"set timestamp 'STAMP' offset 1,1"}), "230 769 51 769\ntext 30,40 STAMP");
}

TEST(Layout3dTitles, TimeStampFollowsThePageOffset) {
  // At the bottom the stamp moves with the page: 20 + 0.05 × 800.
  std::string const shifted = Titles({"set origin 0,0.05", "set timestamp 'STAMP'"});
  EXPECT_NE(shifted.find("text 20,60 STAMP"), std::string::npos) << shifted;
}

TEST(Layout3dTitles, TimeStampIsTheLocalTime) {
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  ASSERT_TRUE(localtime_r(&now, &local));
  char hour[8];
  std::strftime(hour, sizeof hour, "%Y %H", &local);
  std::string const stamp = Titles({"set timestamp '%Y %H'"});
  EXPECT_NE(stamp.find(std::string("text 20,20 ") + hour), std::string::npos) << stamp;
}

}  // namespace

namespace {

// A dumb page of 60 × 20 cells (characters and tics of one cell) with two
// planes over [0:1]², iso lines only at the edges, no tics and no border,
// in the map view: the plot area spans 25 ∓ 25 × 0.65 by 10 ± 8 × 0.65.
std::string MapPage(std::vector<std::string> const& key, char const* plots) {
  std::vector<std::string> lines = {"set terminal dumb size 60,20", "unset xtics", "unset ytics", "unset ztics",
                                    "set border 0", "set view map", "set isosamples 2", "set samples 2"};
  lines.insert(lines.end(), key.begin(), key.end());
  lines.push_back(std::string("splot [0:1][0:1] ") + plots);
  zptest::ScriptResult const r = zptest::RunScript(lines);
  if (!r.ok) return "error: " + r.diagnostics;
  return r.output.empty() || r.output[0] != '\f' ? r.output : r.output.substr(1);
}

TEST(Layout3dKeyPages, KeysBesideAndBelowTheMap) {
  // Outside right: the plot gives up 11 - 2 columns; the key's point at
  // 41 + 1 + 4, two lines below the top; entries one line apart.
  EXPECT_EQ(MapPage({"set key outside box"}, "x title 'a', y title 'bb'"),
            "\n"
            "\n"
            "\n"
            "\n"
            "        **********************************\n"
            "        *                                *\n"
            "        *                                *+-a-******+\n"
            "        *                                *|bb ######|\n"
            "        *                                *+---------+\n"
            "        *                                *\n"
            "        *                                *\n"
            "        *                                *\n"
            "        *                                *\n"
            "        *                                *\n"
            "        *                                *\n"
            "        **********************************\n"
            "\n"
            "\n"
            "\n"
            "\n");
  // Bottom margin: three entries in columns of 39 / 2 under the plot, the
  // first point at 10 + 39 × 5 / (11 × 2); the title line is reserved above
  // them (with characters one cell high its text falls on the first row).
  EXPECT_EQ(MapPage({"set key bmargin box title 'Key'"}, "x title 'a', y title 'bb', x+y title 'ccc'"),
            "\n"
            "\n"
            "\n"
            "\n"
            "\n"
            "          ****************************************\n"
            "          *                                      *\n"
            "          *                                      *\n"
            "          *                                      *\n"
            "          *                                      *\n"
            "          *                                      *\n"
            "          *                                      *\n"
            "          ****************************************\n"
            "             +-----------------------------+\n"
            "             |--a-******---Key---ccc-$$$$$$|\n"
            "             | bb ######                   |\n"
            "             +-----------------------------+\n"
            "\n"
            "\n"
            "\n");
}

TEST(Layout3dKeyPages, HostileKeySettingsDrawOrFail) {
  // Widths that cancel or overturn the key's sizes still give a page.
  for (char const* key : {"set key bmargin width -100", "set key bmargin samplen 1 width -5", "set key width -100",
                          "set key outside width -100 samplen -3", "set key spacing 1e300", "set key height 1e300",
                          "set key samplen 1e300 title 't' box"}) {
    std::string const page = MapPage({key}, "x title 'a', y title 'bb'");
    EXPECT_EQ(page.rfind("error", 0), std::string::npos) << key << ": " << page;
  }
  EXPECT_EQ(zptest::ErrorOf(zptest::RunScript({"set terminal dumb", "set key at graph 0.5, screen 0.5",
                                               "splot [0:1][0:1] x title 'a'"})),
            "Cannot mix screen or character coords with plot coords");
}

}  // namespace

namespace {

struct pdf_page {
  bool ok = false;
  std::string diagnostics;
  zplot::bounding_box plot, key;
  int YM = 0, V = 0, H = 0;
  int first_x = 0, first_y = 0, entry_height = 0, title_lines = 0;
};

constexpr int kPdfWidth = 640, kPdfHeight = 480;
constexpr double kUnitsPerPoint = 20.0;

// The lines on the cairo terminal over a PDF page written to `path`, and the
// layout read back: the plot area, the key's bounds, where the first key
// entry's text ends and its row.
pdf_page PdfPage(std::vector<std::string> const& lines, std::string const& path) {
  LT::LPDF_DC dc(kPdfWidth, kPdfHeight);
  pdf_page p;
  zptest::ScriptResult const r = zptest::RunOnCairo(dc.get_Target(), kPdfWidth, kPdfHeight, lines, [&] {
    using namespace zplot;
    p.plot = plot_bounds;
    p.key = key_bounds;
    p.YM = static_cast<int>(term->ymax);
    p.V = static_cast<int>(term->v_char);
    p.H = static_cast<int>(term->h_char);
    p.first_x = key_bounds.xleft + key_size_left + key_text_right;
    p.first_y = yl_ref;
    p.entry_height = key_entry_height;
    p.title_lines = titlelin;
  });
  p.ok = r.ok;
  p.diagnostics = r.diagnostics;
  dc.Finish();
  zrtest::WriteFile(path, std::string(dc.get_Data().begin(), dc.get_Data().end()));
  return p;
}

TEST(Layout3dCairo, TitleKeyTitleAndEntriesWhereTheLayoutPutsThem) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::string const path = zrtest::TempDir() + "/layout3d_key.pdf";
  pdf_page const p = PdfPage({"set view map", "unset tics", "set title 'Headline'", "set key outside box title 'Legend'",
                              "splot [0:1][0:1] x title 'first', y title 'second'"},
                             path);
  ASSERT_TRUE(p.ok) << p.diagnostics;
  auto const words = zptest::PdfWords(path);
  auto px = [](double x) { return x / kUnitsPerPoint; };
  auto py = [&](double y) { return (p.YM - y) / kUnitsPerPoint; };
  double const v = p.V / kUnitsPerPoint, h = p.H / kUnitsPerPoint;
  for (char const* w : {"Headline", "Legend", "first", "second"}) ASSERT_EQ(words.count(w), 1u) << w;

  // The title centred over the map, 1.5 lines above its top edge.
  zptest::pdf_box const title = words.find("Headline")->second;
  EXPECT_NEAR(title.cx(), px((p.plot.xleft + p.plot.xright) / 2), 2 * h);
  EXPECT_NEAR(title.cy(), py(p.plot.ytop + p.V * (p.title_lines + 0.5)), v);
  // The key right of the plot; its title centred over it half a line below its top.
  zptest::pdf_box const legend = words.find("Legend")->second;
  EXPECT_GT(legend.x1, px(p.plot.xright));
  EXPECT_NEAR(legend.cx(), px((p.key.xleft + p.key.xright) / 2), 2 * h);
  EXPECT_NEAR(legend.cy(), py(p.key.ytop - p.V / 2.0), v);
  // Entry texts end where the key geometry puts them, one row apart.
  zptest::pdf_box const first = words.find("first")->second, second = words.find("second")->second;
  EXPECT_NEAR(first.x2, px(p.first_x), h);
  EXPECT_NEAR(second.x2, px(p.first_x), h);
  EXPECT_NEAR(first.cy(), py(p.first_y), v / 2);
  EXPECT_NEAR(second.cy() - first.cy(), p.entry_height / kUnitsPerPoint, 0.5);
  EXPECT_GT(first.cy(), legend.cy());
  EXPECT_GT(px(p.key.xright), second.x2);
}

}  // namespace
