// "reset" against a snapshot of the settings after start-up: a script gives
// every setting a value of its own first. Then the fresh engine state, which
// also brings back what reset keeps, and the clearing of user variables.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"
#include "plot/language/paths.h"
#include "plot/language/reset.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_output.h"
#include "plot/language/set_palette.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace {

using namespace zplot;

std::string Text(char const* s) { return s ? s : "(null)"; }

std::string UserLoadPath() {
  std::string out;
  loadpath_handler(ACTION_SAVE, nullptr);
  for (char const* e = loadpath_handler(ACTION_GET, nullptr); e; e = loadpath_handler(ACTION_GET, nullptr))
    out += std::string(e) + ":";
  return out;
}

// Every settings record, copied; lists and owned texts by what they hold.
struct Snapshot {
  int samples[4];
  double boxwidth;
  bool boxwidth_is_absolute;
  int border[3];
  lp_style_type lines[3];
  int grid_layer;
  double polar_grid_angle;
  int styles[2];
  axis axes[AXIS_ARRAY_SIZE];
  text_label labels[AXIS_ARRAY_SIZE + 2];
  bool timelabel_flags[2];
  legend_key key;
  bool lists_empty[5];
  t_object rectangle;
  position circle;
  fill_style_type fill;
  filledcurves_opts filled[2];
  histogram_style histogram;
  double bars_and_points[3];
  bool prefer_line_styles;
  double ang2rad, zero;
  bool clip[3];
  position margins[4], offsets[4];
  float frame[5];
  bool modes[2];
  std::string dummies;
  float view[4];
  int view_modes[3];
  bool draw_surface;
  int mapping3d;
  xyplane_struct xyplane;
  bool hidden3d;
  long hidden_options[6];
  int contours[6];
  bool label_contours;
  std::string contour_format;
  long contour_list;
  bool dgrid3d;
  double dgrid[6];
  sm_palette_type palette;
  int palette_mode;
  color_box_struct colorbox;
  pm3d_struct pm3d_settings;
  std::string datafile;
  std::string fit;
  // What reset keeps.
  std::string kept;

  static Snapshot Take() {
    Snapshot s;
    zptest::RunEngine([&s] { s.Fill(); });
    return s;
  }

  void Fill() {
    int const sampling[] = {samples_1, samples_2, iso_samples_1, iso_samples_2};
    std::memcpy(samples, sampling, sizeof samples);
    boxwidth = zplot::boxwidth;
    boxwidth_is_absolute = zplot::boxwidth_is_absolute;
    border[0] = draw_border, border[1] = user_border, border[2] = border_layer;
    lines[0] = border_lp, lines[1] = grid_lp, lines[2] = mgrid_lp;
    grid_layer = zplot::grid_layer;
    polar_grid_angle = zplot::polar_grid_angle;
    styles[0] = data_style, styles[1] = func_style;
    for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) axes[i] = axis_array[i], labels[i] = axis_label(i);
    labels[AXIS_ARRAY_SIZE] = title, labels[AXIS_ARRAY_SIZE + 1] = timelabel;
    timelabel_flags[0] = timelabel_rotate, timelabel_flags[1] = timelabel_bottom;
    key = keyT;
    lists_empty[0] = !first_label, lists_empty[1] = !first_arrow, lists_empty[2] = !first_object;
    lists_empty[3] = !first_linestyle, lists_empty[4] = !first_arrowstyle;
    rectangle = default_rectangle;
    circle = default_circle_radius;
    fill = default_fillstyle;
    filled[0] = filledcurves_opts_data, filled[1] = filledcurves_opts_func;
    histogram = histogram_opts;
    bars_and_points[0] = bar_size, bars_and_points[1] = bar_layer, bars_and_points[2] = pointsize;
    prefer_line_styles = zplot::prefer_line_styles;
    ang2rad = zplot::ang2rad, zero = zplot::zero;
    clip[0] = clip_points, clip[1] = clip_lines1, clip[2] = clip_lines2;
    margins[0] = lmargin, margins[1] = rmargin, margins[2] = tmargin, margins[3] = bmargin;
    offsets[0] = loff, offsets[1] = roff, offsets[2] = toff, offsets[3] = boff;
    float const f[] = {xoffset, yoffset, xsize, ysize, aspect_ratio};
    std::memcpy(frame, f, sizeof frame);
    modes[0] = polar, modes[1] = parametric;
    for (auto const& d : set_dummy_var) dummies += std::string(d) + ",";
    float const v[] = {surface_rot_x, surface_rot_z, surface_scale, surface_zscale};
    std::memcpy(view, v, sizeof view);
    view_modes[0] = aspect_ratio_3D, view_modes[1] = splot_map, view_modes[2] = splot_map_is_active();
    draw_surface = zplot::draw_surface;
    mapping3d = zplot::mapping3d;
    xyplane = zplot::xyplane;
    hidden3d = zplot::hidden3d;
    long const h[] = {hiddenBacksideLinetypeOffset, hiddenTriangleLinesdrawnPattern, hiddenHandleUndefinedPoints,
                      hiddenShowAlternativeDiagonal, hiddenHandleBentoverQuadrangles, hidden3d_layer};
    std::memcpy(hidden_options, h, sizeof hidden_options);
    int const c[] = {draw_contour, contour_pts, contour_kind, contour_order, contour_levels, contour_levels_kind};
    std::memcpy(contours, c, sizeof contours);
    label_contours = zplot::label_contours;
    contour_format = zplot::contour_format;
    contour_list = dyn_contour_levels_list.end;
    dgrid3d = zplot::dgrid3d;
    double const g[] = {double(dgrid3d_row_fineness), double(dgrid3d_col_fineness), double(dgrid3d_norm_value),
                        dgrid3d_x_scale, dgrid3d_y_scale, double(dgrid3d_mode)};
    std::memcpy(dgrid, g, sizeof dgrid);
    palette = sm_palette;
    palette_mode = pm3d_last_set_palette_mode;
    colorbox = color_box;
    pm3d_settings = pm3d;
    datafile = std::to_string(df_separator) + Text(df_commentschars) + Text(missing_val) + std::to_string(df_nofpe_trap);
    fit = Text(fitlogfile) + std::to_string(fit_errorvariables);
    kept = Text(term_name()) + "|" + term_options + "|" + Text(outstr) + "|" + print_show_output() + "|" +
           std::to_string(table_mode) + std::to_string(table_outfile != nullptr) + std::to_string(multiplot) + "|" +
           encoding_names[encoding] + "|" + Text(decimalsign) + "|" + Text(numeric_locale) + "|" + UserLoadPath() +
           "|" + Text(locale_handler(0, nullptr)) + "|" + std::to_string(expand_macros) +
           std::to_string(df_fortran_constants);
  }

  // The names of the records that differ.
  std::string Differences(Snapshot const& o) const {
    std::string out;
    auto check = [&out](bool same, char const* name) {
      if (!same) out += std::string(name) + " ";
    };
#define ZP_SAME(field) check(std::equal(std::begin(field), std::end(field), std::begin(o.field)), #field)
#define ZP_EQ(field) check(field == o.field, #field)
    ZP_SAME(samples);
    ZP_EQ(boxwidth);
    ZP_EQ(boxwidth_is_absolute);
    ZP_SAME(border);
    ZP_SAME(lines);
    ZP_EQ(grid_layer);
    ZP_EQ(polar_grid_angle);
    ZP_SAME(styles);
    for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) check(axes[i] == o.axes[i], axis_defaults[i].name);
    ZP_SAME(labels);
    ZP_SAME(timelabel_flags);
    ZP_EQ(key);
    ZP_SAME(lists_empty);
    ZP_EQ(rectangle);
    ZP_EQ(circle);
    ZP_EQ(fill);
    ZP_SAME(filled);
    ZP_EQ(histogram);
    ZP_SAME(bars_and_points);
    ZP_EQ(prefer_line_styles);
    ZP_EQ(ang2rad);
    ZP_EQ(zero);
    ZP_SAME(clip);
    ZP_SAME(margins);
    ZP_SAME(offsets);
    ZP_SAME(frame);
    ZP_SAME(modes);
    ZP_EQ(dummies);
    ZP_SAME(view);
    ZP_SAME(view_modes);
    ZP_EQ(draw_surface);
    ZP_EQ(mapping3d);
    ZP_EQ(xyplane);
    ZP_EQ(hidden3d);
    ZP_SAME(hidden_options);
    ZP_SAME(contours);
    ZP_EQ(label_contours);
    ZP_EQ(contour_format);
    ZP_EQ(contour_list);
    ZP_EQ(dgrid3d);
    ZP_SAME(dgrid);
    ZP_EQ(palette);
    ZP_EQ(palette_mode);
    ZP_EQ(colorbox);
    ZP_EQ(pm3d_settings);
    ZP_EQ(datafile);
    ZP_EQ(fit);
    ZP_EQ(kept);
#undef ZP_SAME
#undef ZP_EQ
    return out;
  }
};

// Each setting of the set command away from its start-up value.
std::vector<std::string> const kEverySetting = {
    // sampling, border, grid, styles of the dispatcher
    "set samples 20, 30", "set isosamples 40, 50", "set boxwidth 0.5 relative", "set border 3 back lw 2",
    "set grid front mxtics lt 3", "set grid polar 45", "set style data lines", "set style function points",
    // axes
    "set xrange [1:2] reverse writeback", "set yrange [*:5]", "set autoscale fix", "set logscale xy 2",
    "set xdata time", "set timefmt '%Y'", "set format y '%.2f'", "set xzeroaxis lt 2",
    // tics
    "set xtics 1, 2 rotate font 'Sans,8' out scale 2", "set ytics add ('a' 1)", "set mxtics 4", "set ticscale 3",
    // texts
    "set label 1 'one' at 1,1", "set title 'T' offset 1,1 font 'Sans'", "set xlabel 'X' rotate",
    "set ylabel 'Y' norotate", "set timestamp 'stamp' top rotate",
    // key
    "set key outside left box title 'K' font 'Sans,10' reverse",
    // arrows, objects, styles
    "set arrow 1 from 0,0 to 1,1", "set object 1 rect from 0,0 to 1,1", "set style line 1 lt 2",
    "set style arrow 1 nohead", "set style fill solid 0.5", "set style rectangle front",
    "set style circle radius 0.1", "set style histogram rowstacked gap 4", "set style increment user",
    "set style data filledcurves x1", "set style function filledcurves y1=0", "set bars 3 back", "set pointsize 2",
    // palette, colour box, pm3d
    "set palette defined (0 'red', 1 'blue') gamma 2 maxcolors 8 negative model HSV",
    "set colorbox horizontal user origin 0.1,0.1 size 0.5,0.05 noborder back",
    "set pm3d at bst interpolate 2,2 flush center ftriangles clip1in depthorder hidden3d 2 corners2color max",
    // geometry, 3D, contours, gridding
    "set angles degrees", "set clip two", "set clip points", "set lmargin 3", "set rmargin at screen 0.9",
    "set tmargin 2", "set bmargin 1", "set offsets graph 0.1, 1, 2, 3", "set origin 0.1, 0.2",
    "set size ratio 2 0.5, 0.6", "set parametric", "set polar", "set dummy u, v", "set view 10, 20, 2, 3",
    "set view equal xyz", "unset surface", "set mapping spherical",
    "set hidden3d front offset 3 trianglepattern 7 undefined 2 noaltdiagonal nobentover", "set xyplane at 2",
    "set contour both", "set clabel '%5.1f'", "set cntrparam levels discrete 1, 2, 3", "set cntrparam order 7",
    "set cntrparam bspline", "set cntrparam points 9", "set dgrid3d 20, 30, 2 gauss 2, 3", "set zero 1e-5",
    // output and environment: kept by reset
    "set terminal unknown", "set terminal push", "set print '-'", "set table", "set encoding utf8",
    "set decimalsign ','", "set loadpath '/a' '/b'", "set macros", "set datafile fortran",
    // data files and fit: reset
    "set datafile separator ','", "set datafile missing 'NaN'", "set datafile commentschars '!'",
    "set datafile nofpe_trap", "set fit logfile 'f.log' errorvariables",
};

// Taken before any test of the program runs, also when they share a process.
Snapshot gStartUp;

class StartUpSnapshot : public ::testing::Environment {
 public:
  void SetUp() override {
    zptest::RunScript({});
    gStartUp = Snapshot::Take();
  }
};

::testing::Environment* const gStartUpEnvironment = ::testing::AddGlobalTestEnvironment(new StartUpSnapshot);

TEST(Reset, RestoresEverySettingButWhatItKeeps) {
  Snapshot const& start = gStartUp;
  auto const set = zptest::RunScript(kEverySetting);
  ASSERT_TRUE(set.ok) << set.diagnostics;
  Snapshot const changed = Snapshot::Take();
  std::string const all_changed = start.Differences(changed);
  // Every record the script reaches is away from its start.
  for (char const* name : {"samples", "boxwidth", "border", "lines", "grid_layer", "styles", "x ", "y ", "labels",
                           "key", "lists_empty", "rectangle", "circle", "fill", "filled", "histogram", "bars_and_points",
                           "prefer_line_styles", "ang2rad", "zero", "clip", "margins", "offsets", "frame", "modes",
                           "dummies", "view", "view_modes", "draw_surface", "mapping3d", "xyplane", "hidden3d",
                           "hidden_options", "contours", "contour_format", "contour_list", "dgrid3d", "dgrid",
                           "palette", "palette_mode", "colorbox", "pm3d_settings", "datafile", "fit", "kept"})
    EXPECT_NE(all_changed.find(name), std::string::npos) << name << " unchanged; differences: " << all_changed;

  zptest::RunScript({"a = 42", "reset"});
  Snapshot const after_reset = Snapshot::Take();
  EXPECT_EQ(start.Differences(after_reset), "kept ");
  EXPECT_EQ(after_reset.kept, changed.kept);

  ASSERT_TRUE(zptest::FreshState());
  EXPECT_EQ(start.Differences(Snapshot::Take()), "");
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("a")), "INT 42");

  ASSERT_TRUE(zptest::RunScript({"pi = 3"}).ok);
  ASSERT_TRUE(zplot::engine_session().clear_user_variables().ok);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("exists('a')")), "INT 0");
  EXPECT_FALSE(zptest::Evaluate("a").ok);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("pi")), "CMPLX 3.1415926535897931 0");
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("GPVAL_TERM")), "STRING unknown");
}

TEST(Reset, FreshStateEndsWhatARunLeftOpen) {
  auto const r = zptest::RunScript({"set print '-'", "print 'left'", "f(x) = x * 2", "set macros"});
  ASSERT_TRUE(r.ok);
  zptest::RunEngine([] { zplot::diag_puts(""); });
  {
    zplot::run_result const fresh = zplot::engine_session().fresh_state();
    ASSERT_TRUE(fresh.ok);
    EXPECT_EQ(fresh.output, "");
  }
  EXPECT_FALSE(expand_macros);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("f(3)")), "INT 6");
  ASSERT_TRUE(zplot::engine_session().clear_user_variables().ok);
  EXPECT_FALSE(zptest::Evaluate("f(3)").ok);
  // A palette function that calls a user function keeps a valid, undefined
  // entry behind it.
  ASSERT_TRUE(zptest::RunScript({"g(x) = x", "set palette functions g(gray), gray, gray"}).ok);
  ASSERT_TRUE(zplot::engine_session().clear_user_variables().ok);
  EXPECT_FALSE(zptest::Evaluate("g(1)").ok);
  EXPECT_TRUE(zptest::FreshState());
}

}  // namespace
