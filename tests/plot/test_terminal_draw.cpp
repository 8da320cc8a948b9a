// Generic drawing in terminal units: clipping, the clipped pen, point
// symbols, arrows and arcs recorded as the calls a terminal row receives,
// palette colours through apply_pm3dcolor, and the test page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/error.h"
#include "plot/language/set_label.h"
#include "plot/language/style.h"
#include "plot/render/axis.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace {

// Gives the drawing code a made-up terminal whose functions write each call as a line of text into
// a shared list, then compares that list with sequences worked out by hand. Record installs the
// row, opens a page, forgets the calls this caused, runs the drawing and returns the rest.
// Clipping area, arrow settings, colour axis and palette are globals of the engine, so tests set
// them inside the callback, and tests that alter the plot settings run "reset" afterwards.
std::vector<std::string> gCalls;

// Coordinates arrive unsigned, so a negative one has wrapped. The cast back to int makes it
// readable: 4294967291 is printed as -5.
std::string Pair(unsigned x, unsigned y) { return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)); }

// A row of 1000 × 1000 units, tics of 10, recording moves, vectors,
// polygons, arrows, texts and colours; arrows are the generic ones.
zplot::term_entry DrawingRow() {
  // The braces zero the whole row, so slots not filled in below stay null and not undefined.
  zplot::term_entry t{};
  t.name = "recorder";
  // These are sizes, not last positions: the canvas ends at 999, which is where the arrow that
  // runs off the page is cut.
  t.xmax = t.ymax = 1000;
  t.v_char = 20;
  t.h_char = 8;
  t.v_tic = t.h_tic = 10;
  t.options = t.init = t.reset = t.text = t.graphics = [] {};
  t.scale = zplot::null_scale;
  // The row holds plain function pointers, so the lambdas cannot capture anything; this is why the
  // list of calls is a global.
  t.move = [](unsigned x, unsigned y) { gCalls.push_back("move " + Pair(x, y)); };
  t.vector = [](unsigned x, unsigned y) { gCalls.push_back("vector " + Pair(x, y)); };
  t.linetype = [](int lt) { gCalls.push_back("linetype " + std::to_string(lt)); };
  t.put_text = [](unsigned, unsigned, char const* text) { gCalls.push_back(std::string("text ") + text); };
  t.text_angle = zplot::null_text_angle;
  t.justify_text = zplot::null_justify_text;
  // Points and arrows go to the engine's generic functions, which in turn call move, vector and
  // filled_polygon of this row. The tests therefore see them broken down into single strokes.
  t.point = zplot::do_point;
  t.arrow = zplot::do_arrow;
  t.pointsize = zplot::do_pointsize;
  t.linewidth = zplot::null_linewidth;
  // The fill style is taken from the first corner alone and printed before the corner list.
  t.filled_polygon = [](int n, zplot::corner_point* c) {
    std::string line = "polygon " + std::to_string(c[0].style);
    for (int i = 0; i < n; ++i) line += " " + std::to_string(c[i].x) + "," + std::to_string(c[i].y);
    gCalls.push_back(line);
  };
  // Prints the type and the value but not the line type number, so a colour given as line type 4
  // is recorded with the value 0.
  t.set_color = [](zplot::colorspec const* c) {
    char line[64];
    std::snprintf(line, sizeof line, "color %d %g", c->type, c->value);
    gCalls.push_back(line);
  };
  t.tscale = 1.0;
  return t;
}

// Runs `draw` on the recording row inside a page bracket; the calls made.
class Drawing : public ::testing::Test {
 protected:
  // Plot settings are process-wide, so each test begins from a reset.
  void SetUp() override { mSession.run_script({"reset"}); }
  void TearDown() override { mSession.run_script({}); }

  std::vector<std::string> Record(std::function<void()> const& draw) {
    gCalls.clear();
    mLast = mSession.run([&] {
      // Must come before the page is opened, so that the opening already goes to the recording
      // row.
      zplot::term = &mRow;
      zplot::term_start_plot();
      // Makes the whole canvas the default clipping area. A test that needs a smaller one replaces
      // it inside its callback.
      zplot::clip_area = &zplot::canvas;
      // Drops whatever the opening of the page recorded, so the expected lists hold the calls of
      // the drawing alone.
      gCalls.clear();
      draw();
    });
    // Returned as a copy, so a later recording does not change a result that a test has kept.
    return gCalls;
  }

  // Declared before the session and so destroyed after it. Tests may blank single slots between
  // recordings, because the engine is given the address of this very row.
  zplot::term_entry mRow = DrawingRow();
  zplot::engine_session mSession;
  // Kept because an engine error inside the callback would otherwise only show as a shorter list
  // of calls.
  zplot::run_result mLast;
};

zplot::bounding_box gBox{0, 100, 0, 100};

TEST_F(Drawing, ClipLineCases) {
  // A result of 1 means wholly inside, -1 that at least one end was moved to the border, and 0
  // that nothing is visible.
  struct Case {
    int x1, y1, x2, y2;
    int result;
    int cx1, cy1, cx2, cy2;
  };
  Case const cases[] = {
      {10, 10, 90, 90, 1, 10, 10, 90, 90},
      {-10, 50, 110, 50, -1, 0, 50, 100, 50},
      {110, 50, -10, 50, -1, 100, 50, 0, 50},
      {-10, -10, -5, 200, 0, -10, -10, -5, 200},  // both left
      {50, 50, 150, 50, -1, 50, 50, 100, 50},
      {150, 50, 50, 50, -1, 100, 50, 50, 50},
      {-50, -50, 150, 150, -1, 0, 0, 100, 100},
      {150, 150, -50, -50, -1, 100, 100, 0, 0},
      {-20, 90, 20, 130, 0, -20, 90, 20, 130},  // passes the corner outside
      {50, -10, 50, 110, -1, 50, 0, 50, 100},
      // Crossings of the widest segments need more than 32 (and 64) bits.
      {INT_MIN, 50, INT_MAX, 50, -1, 0, 50, 100, 50},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1, 0, 0, 100, 100},
      {INT_MAX, 100 - INT_MAX, 100 - INT_MAX, INT_MAX, -1, 100, 0, 0, 100},
      // Steep: the true crossing x = 50.5 truncates from the second end.
      {50, -INT_MAX, 51, INT_MAX, -1, 51, 0, 51, 100},
  };
  Record([&] {
    // Has to be set inside the callback, as Record has just pointed the clipping area at the
    // canvas.
    zplot::clip_area = &gBox;
    for (Case const& c : cases) {
      // clip_line moves the ends in place, so it works on copies and the table row stays readable
      // for the messages.
      int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
      int const r = zplot::clip_line(&x1, &y1, &x2, &y2);
      EXPECT_EQ(r, c.result) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
      // With a result of 0 there is no visible part, so the ends are not compared.
      if (r != 0) {
        EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.cx1, c.cy1, c.cx2, c.cy2}))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
      }
    }
    // The bits tell which sides a point lies beyond: 1 left, 2 right, 4 below and 8 above. A point
    // on the border counts as inside and gives 0.
    EXPECT_EQ(zplot::clip_point(-1, 101), 1 | 8);
    EXPECT_EQ(zplot::clip_point(101, -1), 2 | 4);
    EXPECT_EQ(zplot::clip_point(100, 0), 0);
    // Without a clipping area nothing is outside, so a far point gives 0 and a line keeps its
    // ends.
    zplot::clip_area = nullptr;
    int x1 = -10, y1 = -10, x2 = 5000, y2 = 5000;
    EXPECT_EQ(zplot::clip_point(-10, 5000), 0);
    EXPECT_EQ(zplot::clip_line(&x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x2, 5000);
  });
  EXPECT_TRUE(mLast.ok) << mLast.diagnostics;
}

TEST_F(Drawing, ClippedPenAndArrows) {
  auto const calls = Record([] {
    zplot::clip_area = &gBox;
    // The pen remembers the true position, not the clipped one. After the stroke to (60, 200) it
    // stands there, above the box, so the next stroke to (70, 300) has no visible part.
    zplot::clip_move(-10, 50);
    zplot::clip_vector(50, 50);   // clipped at the left side
    zplot::clip_vector(60, 200);  // leaves at the top
    zplot::clip_vector(70, 300);  // wholly outside: nothing
    // A length of 0 asks for a head sized from the arrow and the tics. The setting is global, so
    // it is stated here and not taken over from another test.
    zplot::curr_arrow_headlength = 0;
    zplot::curr_arrow_headfilled = 0;
    // The end lies outside: its head goes, the back head stays.
    zplot::draw_clip_arrow(50, 20, 150, 20, 3);
    zplot::draw_clip_arrow(200, 200, 300, 300, 1);  // not drawn at all
  });
  // Integer division truncates, so -1000 / 150 gives -6 and the crossing lies at x = 54.
  std::vector<std::string> const expected = {
      // (50, 50) to (60, 200) leaves at the top: x = (100 - 200) × 10 / 150 + 60.
      "move 0,50", "vector 50,50", "move 50,50", "vector 54,100",
      // The back head at (50, 20), k = 0.3 on a shaft of 50, and the shaft
      // clipped at x = 100.
      "move 64,23", "vector 50,20", "move 50,20", "vector 64,17", "move 50,20", "vector 100,20"};
  EXPECT_EQ(calls, expected);
}

TEST_F(Drawing, ArrowHeads) {
  struct Case {
    char const* name;
    // For head, 1 puts a head at the end, 2 at the start, 3 at both, and -1 draws the end head
    // without a shaft. A length of 0 means an automatic size.
    int length, filled, head;
    unsigned sx, sy, ex, ey;
    std::vector<std::string> calls;
  };
  // Tics of 10 on an arrow of length 100: t = 10, k = max(0.03, min(0.3, 0.2)).
  std::vector<Case> const cases = {
      {"open head at the end", 0, 0, 1, 100, 500, 200, 500,
       {"move 181,495", "vector 200,500", "move 200,500", "vector 181,505", "move 100,500", "vector 200,500"}},
      {"heads only", 0, 0, -1, 100, 500, 200, 500,
       {"move 181,495", "vector 200,500", "move 200,500", "vector 181,505"}},
      {"no length: no head, a zero shaft", 0, 2, 3, 300, 300, 300, 300, {"move 300,300", "vector 300,300"}},
      {"filled head, the shaft ends at its back", 0, 2, 1, 100, 500, 200, 500,
       {"polygon 1601 181,500 181,495 200,500 181,505 181,500", "move 181,500", "vector 181,495", "move 181,495",
        "vector 200,500", "move 200,500", "vector 181,505", "move 181,505", "vector 181,500", "move 100,500",
        "vector 181,500"}},
      {"sized head of 20 at 30 degrees", 20, 1, 2, 100, 500, 200, 500,
       {"move 117,500", "vector 117,491", "move 117,491", "vector 100,500", "move 100,500", "vector 117,509",
        "move 117,509", "vector 117,500", "move 117,500", "vector 200,500"}},
      {"head off the canvas is not drawn", 0, 0, 1, 500, 500, 1500, 500, {"move 500,500", "vector 999,500"}},
  };
  for (Case const& c : cases) {
    auto const calls = Record([&] {
      // All four settings are globals that keep their value from the previous case, so they are
      // written anew each time.
      zplot::curr_arrow_headlength = c.length;
      zplot::curr_arrow_headangle = 30;
      // A back angle of 90 makes the back of a filled head perpendicular to the shaft. For the
      // head of length 20 at 30 degrees the back lies at 100 + 20 · cos 30°, which truncates to
      // 117 for all its points.
      zplot::curr_arrow_headbackangle = 90;
      // With 1 the head is a closed outline; with 2 a filled polygon comes first and the outline
      // follows. In both cases the shaft stops at the back of the head, not at its tip.
      zplot::curr_arrow_headfilled = c.filled;
      zplot::do_arrow(c.sx, c.sy, c.ex, c.ey, c.head);
    });
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

TEST_F(Drawing, ArcsAndSectors) {
  // Counts the calls that begin with the given word. Unfilled arcs draw each segment as a move and
  // a vector, so the number of moves is the number of segments.
  auto count = [](std::vector<std::string> const& calls, char const* what) {
    int n = 0;
    for (std::string const& c : calls) n += c.rfind(what, 0) == 0;
    return n;
  };
  // 72 segments make up the circle, one for every 5 degrees.
  auto const circle = Record([] { zplot::do_arc(500, 500, 100, 0, 360, 0); });
  EXPECT_EQ(count(circle, "move"), 72);
  EXPECT_EQ(circle.front(), "move 600,500");
  EXPECT_EQ(circle.back(), "vector 600,500");  // closed, no centre vertex
  // 90 / 5 gives 18 segments along the arc, and two more lead to the centre and back to the start.
  auto const quarter = Record([] { zplot::do_arc(500, 500, 100, 0, 90, 0); });
  EXPECT_EQ(count(quarter, "move"), 18 + 2);
  EXPECT_EQ(quarter[quarter.size() - 3], "vector 500,500");  // to the centre and back
  EXPECT_EQ(quarter.back(), "vector 600,500");
  // -90..0 is drawn from 270 to 360.
  auto const lower = Record([] { zplot::do_arc(500, 500, 100, -90, 0, 0); });
  // 270 degrees points straight down, to 500 - 100 = 400 in y.
  EXPECT_EQ(lower.front(), "move 500,400");
  EXPECT_EQ(count(lower, "move"), 18 + 2);
  // A fill style other than 0 turns the outline into one polygon call, with the centre and the
  // first point again at its end.
  auto const sector = Record([] { zplot::do_arc(500, 500, 100, 0, 90, 1601); });
  ASSERT_EQ(sector.size(), 1u);
  EXPECT_EQ(sector[0].rfind("polygon 1601 600,500 ", 0), 0u) << sector[0];
  EXPECT_NE(sector[0].find(" 500,500 600,500"), std::string::npos) << sector[0];
  // Far and non-finite angles and radii draw nothing and never loop.
  for (double far : {1e300, -1e300, std::nan(""), HUGE_VAL}) {
    EXPECT_TRUE(Record([&] { zplot::do_arc(500, 500, 100, far, 10, 0); }).empty()) << far;
    EXPECT_TRUE(Record([&] { zplot::do_arc(500, 500, 100, 0, far, 1601); }).empty()) << far;
  }
  for (double radius : {std::nan(""), HUGE_VAL})
    EXPECT_TRUE(Record([&] { zplot::do_arc(500, 500, radius, 0, 90, 1601); }).empty()) << radius;
  // Remainders of large turns: 720 + 10 .. 3600 + 20 is the arc 10..20.
  auto const turns = Record([] { zplot::do_arc(500, 500, 100, 730, 3620, 0); });
  EXPECT_EQ(count(turns, "move"), 2 + 2);
  // Never more than 75 vertices.
  auto const widest = Record([] { zplot::do_arc(500, 500, 100, 0.1, 359.8, 1601); });
  ASSERT_EQ(widest.size(), 1u);
  // Each vertex is written as x,y and the style number has no comma, so the commas count the
  // vertices, 74 in all.
  EXPECT_EQ(std::count(widest[0].begin(), widest[0].end(), ','), 71 + 1 + 2);
}

TEST_F(Drawing, PointSymbols) {
  struct Case {
    int number;
    std::vector<std::string> calls;
  };
  // The tic is 10 units, so a symbol of size 1 reaches 5 units to each side of its centre. A
  // stroke starts with a move and a vector to the same place before it goes on.
  std::vector<std::string> const plus = {"move 95,100", "vector 95,100", "vector 105,100",
                                         "move 100,95", "vector 100,95", "vector 100,105"};
  std::vector<std::string> const dot = {"move 100,100", "vector 100,100"};
  // Takes the outline by value and appends the centre dot to its own copy. The dot comes last in
  // the recorded order.
  auto with_dot = [&](std::vector<std::string> v) {
    v.insert(v.end(), dot.begin(), dot.end());
    return v;
  };
  // The symbols repeat after six, so 6 draws the same plus as 0, and a negative number gives the
  // dot alone.
  std::vector<Case> const cases = {
      {-2, dot},
      {0, plus},
      {6, plus},
      {1, {"move 95,95", "vector 95,95", "vector 105,105", "move 95,105", "vector 95,105", "vector 105,95"}},
      {3, with_dot({"move 95,95", "vector 95,95", "vector 105,95", "vector 105,105", "vector 95,105",
                    "vector 95,95"})},
      {4, with_dot({"move 95,100", "vector 95,100", "vector 100,95", "vector 105,100", "vector 100,105",
                    "vector 95,100"})},
      // Thirds truncate: 4·5/3 = 6, 2·5/3 = 3.
      {5, with_dot({"move 100,106", "vector 100,106", "vector 94,97", "vector 106,97", "vector 100,106"})},
  };
  for (Case const& c : cases) {
    auto const calls = Record([&] {
      // The size is a global too, so it is set within each recording.
      zplot::do_pointsize(-3);  // negative: 1
      zplot::do_point(100, 100, c.number);
    });
    EXPECT_EQ(calls, c.calls) << c.number;
  }
  auto const star = Record([] { zplot::do_point(100, 100, 2); });
  // The star is the plus and the diagonal cross together, six calls each.
  EXPECT_EQ(star.size(), 12u);
}

TEST_F(Drawing, PaletteColoursThroughApplyPm3dcolor) {
  auto spec = [](int type, double value, int lt = 0) {
    zplot::colorspec c;
    c.type = type;
    c.value = value;
    c.lt = lt;
    return c;
  };
  // No plot with the palette yet: the default text colour.
  EXPECT_EQ(Record([&] {
              // Works out whether the current settings use the palette. Nothing does so far, so
              // the palette colour is replaced by the default text colour, line type -2.
              zplot::set_plot_with_palette(0, 1);
              auto const c = spec(zplot::TC_FRAC, 0.25);
              zplot::apply_pm3dcolor(&c);
            }),
            std::vector<std::string>{"linetype -2"});
  // One label with a palette colour is enough to make the next plot count as using the palette.
  ASSERT_TRUE(mSession.do_string("set label 1 'a' tc palette frac 0.5").ok);
  auto const colours = Record([&] {
    // With an axis from 0 to 10, the value 3 becomes grey 0.3, and 12 is cut to 1.
    zplot::axis_array[zplot::COLOR_AXIS].min = 0;
    zplot::axis_array[zplot::COLOR_AXIS].max = 10;
    zplot::set_plot_with_palette(0, 1);
    EXPECT_TRUE(zplot::is_plot_with_palette());
    for (zplot::colorspec const& c : {spec(zplot::TC_FRAC, 0.25), spec(zplot::TC_CB, 3), spec(zplot::TC_Z, 12),
                                      spec(zplot::TC_DEFAULT, 0), spec(zplot::TC_LT, 0, 4)})
      zplot::apply_pm3dcolor(&c);
    // The letter 'n' reverses the palette, so a grey g becomes 1 - g: 0.25 turns into 0.75 and 0.3
    // into 0.7.
    zplot::sm_palette.positive = 'n';
    for (zplot::colorspec const& c : {spec(zplot::TC_FRAC, 0.25), spec(zplot::TC_CB, 3)}) zplot::apply_pm3dcolor(&c);
  });
  EXPECT_EQ(colours, (std::vector<std::string>{"color 5 0.25", "color 5 0.3", "color 5 1", "linetype -2",
                                               "color 1 0", "color 5 0.75", "color 5 0.7"}));
  // A row without set_color falls back to line types.
  mRow.set_color = nullptr;
  EXPECT_EQ(Record([&] {
              for (zplot::colorspec const& c : {spec(zplot::TC_LT, 0, 4), spec(zplot::TC_RGB, 0, 0xff0000),
                                                spec(zplot::TC_CB, 3)})
                zplot::apply_pm3dcolor(&c);
            }),
            (std::vector<std::string>{"linetype 4", "linetype -2", "linetype -2"}));
  ASSERT_TRUE(mSession.run_script({"reset"}).ok);
}

TEST_F(Drawing, ColourAxisMapping) {
  Record([] {
    zplot::axis& z = zplot::axis_array[zplot::FIRST_Z_AXIS];
    zplot::axis& cb = zplot::axis_array[zplot::COLOR_AXIS];
    EXPECT_EQ(zplot::z2cb(2.5), 2.5);
    // On a logarithmic axis the values passed in are already logarithms. With the same base on
    // both axes they need no conversion.
    z.log = cb.log = true;
    z.base = cb.base = 10;
    EXPECT_EQ(zplot::z2cb(2.5), 2.5);
    cb.base = std::exp(1.0);
    // The value 2 to base 10 stands for 100, and its natural logarithm is 2 · ln 10.
    EXPECT_DOUBLE_EQ(zplot::z2cb(2), 2 * std::log(10.0));
    cb.log = false;
    // With a linear colour axis the logarithm is undone, 10² = 100. The opposite case below takes
    // the logarithm, which is 3 for 1000.
    EXPECT_DOUBLE_EQ(zplot::z2cb(2), 100);
    z.log = false;
    cb.log = true;
    cb.base = 10;
    EXPECT_DOUBLE_EQ(zplot::z2cb(1000), 3);
    cb.log = false;
    cb.min = cb.max = 5;  // no division: every value is an end
    EXPECT_EQ(zplot::cb2gray(5), 0);
    EXPECT_EQ(zplot::cb2gray(7), 1);
    zplot::sm_palette.positive = 'n';
    EXPECT_EQ(zplot::cb2gray(5), 1);
    EXPECT_EQ(zplot::cb2gray(7), 0);
    cb.min = 0;
    cb.max = 4;
    // On an axis from 0 to 4 the value 1 gives 0.25, reversed to 0.75. Values below the axis are
    // held at its end, as -1 shows.
    EXPECT_EQ(zplot::cb2gray(1), 0.75);
    zplot::sm_palette.positive = 'p';
    EXPECT_EQ(zplot::cb2gray(1), 0.25);
    EXPECT_EQ(zplot::cb2gray(-1), 0);
  });
  EXPECT_TRUE(mLast.ok) << mLast.diagnostics;
  ASSERT_TRUE(mSession.run_script({"reset"}).ok);
}

TEST_F(Drawing, PlotsUsingThePaletteAndTheColourBox) {
  struct Case {
    char const* setting;
    // The second argument of set_plot_with_palette. The same z label counts with 2 but not with 1,
    // since only the first of these plots shows a z axis label.
    int mode;
    bool palette;
  };
  Case const cases[] = {
      {"unset label", 1, false},
      {"set title 'x' tc palette cb 3", 1, true},
      {"set label 2 'x' tc palette z", 1, true},
      {"set label 2 'x' tc rgb 'red'", 1, false},
      {"set ylabel 'y' tc palette frac 0.2", 1, true},
      {"set zlabel 'z' tc palette frac 0.2", 1, false},
      {"set zlabel 'z' tc palette frac 0.2", 2, true},
      {"set cblabel 'c' tc palette frac 0.2", 1, true},
      {"set pm3d implicit", 1, true},
  };
  for (Case const& c : cases) {
    // The reset comes first in the script, so a label from the previous row cannot make this one
    // count.
    ASSERT_TRUE(mSession.run_script({"reset", c.setting}).ok) << c.setting;
    Record([&] {
      // The two questions below read what this call worked out, so it has to come after the
      // settings and before them.
      zplot::set_plot_with_palette(0, c.mode);
      EXPECT_EQ(zplot::is_plot_with_palette(), c.palette) << c.setting << " mode " << c.mode;
      EXPECT_EQ(zplot::is_plot_with_colorbox(), c.palette) << c.setting;
    });
  }
  // Here the two answers differ: the plot uses the palette, but its colour box has been switched
  // off.
  ASSERT_TRUE(mSession.run_script({"reset", "set pm3d implicit", "unset colorbox"}).ok);
  Record([] {
    zplot::set_plot_with_palette(0, 2);
    EXPECT_TRUE(zplot::is_plot_with_palette());
    EXPECT_FALSE(zplot::is_plot_with_colorbox());
  });
  ASSERT_TRUE(mSession.run_script({"reset"}).ok);
}

// The texts of the test page in the order they are drawn.
TEST_F(Drawing, TestPageDrawsEveryElementInOrder) {
  // The page is drawn with the generic functions of the recording row, so every text on it reaches
  // the list in drawing order.
  auto const calls = Record([] { zplot::test_term(); });
  EXPECT_TRUE(mLast.ok) << mLast.diagnostics;
  std::vector<std::string> texts;
  for (std::string const& c : calls)
    if (c.rfind("text ", 0) == 0) texts.push_back(c.substr(5));
  std::vector<std::string> expected = {"recorder  terminal test", "12345678901234567890", "test of character width:",
                                       "left justified", "centre+d text", "right justified", "can't rotate text",
                                       "show ticscale"};
  // Line types -2, -1, 0, ... down the right side in rows of one character
  // height (20, above 1.25 tics) while a row fits.
  for (int y = 980, lt = -2; y > 20; y -= 20, ++lt) expected.push_back(std::to_string(lt + 1));
  for (int k = 1; k <= 6; ++k) expected.push_back("  lw " + std::to_string(k));
  expected.push_back("linewidth");
  for (int n = 0; n < 10; ++n) expected.push_back(" " + std::to_string(n));
  expected.push_back("pattern fill");
  expected.push_back("filled polygons:");
  EXPECT_EQ(texts, expected);
  int polygons = 0;
  for (std::string const& c : calls) polygons += c.rfind("polygon ", 0) == 0;
  EXPECT_EQ(polygons, 1 + 2);  // the filled arrow head and the two hexagons
  // No filled polygons on a row without them.
  mRow.filled_polygon = nullptr;
  auto const plain = Record([] { zplot::test_term(); });
  EXPECT_NE(std::find(plain.begin(), plain.end(), "text No filled polygons"), plain.end());
}

TEST(TestPage, UnknownTerminalFailsAfterTheFrame) {
  auto const r = zptest::RunScript({"set terminal unknown", "test"});
  EXPECT_EQ(zptest::ErrorOf(r), "terminal type is unknown");
  // Selects a real terminal again, so that later tests do not start on the unknown one.
  zptest::RunScript({"set terminal cairo"});
}

TEST(TestPage, DumbPageMatchesItsGolden) {
  zplot::engine_session session;
  zplot::run_result const r = session.run_script({"set terminal dumb size 79,24", "test"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::string const path = std::string(ZR_PLOT_FIXTURES) + "/test-page-dumb.txt";
  // With the variable set, the stored page is overwritten by the current output before it is read
  // back. The comparison then cannot fail, so the changed file has to be checked by eye.
  if (std::getenv("ZR_UPDATE_GOLDEN")) zrtest::WriteFile(path, r.output);
  std::string const golden = zrtest::ReadFile(path);
  EXPECT_EQ(r.output, golden) << r.output;
  // The page turned enhanced text on for its sample only.
  zplot::run_result const after = session.run_script({"set terminal dumb size 79,24 noenhanced", "test"});
  ASSERT_TRUE(after.ok) << after.diagnostics;
  EXPECT_EQ(after.output, golden);
  // The page's own enhanced switch keeps the terminal's size.
  zplot::run_result const small = session.run_script({"set terminal dumb size 40,10 noenhanced", "test"});
  ASSERT_TRUE(small.ok) << small.diagnostics;
  // The first line holds the form feed and the 40 columns, hence 1 + 40. Together with the ten
  // newlines this shows that the page kept the requested size.
  EXPECT_EQ(small.output.substr(0, small.output.find('\n')).size(), 1u + 40u) << small.output;
  EXPECT_EQ(std::count(small.output.begin(), small.output.end(), '\n'), 10) << small.output;
}

}  // namespace
