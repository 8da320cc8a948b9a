#pragma once

// The 2D styles the driver draws itself, one entry per style row of its
// dispatch, plus the colour box. Each takes a plot whose axes are already the
// current x_axis and y_axis and whose line properties are applied.
#include "LT/LExport.h"

namespace zplot {

struct curve_points;
struct coordinate;

// Applies the point's own colour when the plot takes colours per point
// (packed RGB, palette by z, or a line style from a column); false when the
// plot has one colour and nothing changed.
LT_HIDDEN bool check_for_variable_color(curve_points* plot, coordinate const* point);

LT_HIDDEN void plot_impulses(curve_points* plot);
LT_HIDDEN void plot_dots(curve_points* plot);
LT_HIDDEN void plot_steps(curve_points* plot);
LT_HIDDEN void plot_fsteps(curve_points* plot);
LT_HIDDEN void plot_histeps(curve_points* plot);
LT_HIDDEN void plot_vectors(curve_points* plot);
LT_HIDDEN void plot_f_bars(curve_points* plot);  // financebars
LT_HIDDEN void plot_c_bars(curve_points* plot);  // candlesticks
LT_HIDDEN void plot_circles(curve_points* plot);
LT_HIDDEN void plot_filledcurves(curve_points* plot);
// Histograms: the boxes, and the error bars of the error-bar kind, in the
// order bar_layer asks for.
LT_HIDDEN void plot_histogram(curve_points* plot);

// The colour box of the palette with its border, tics and label. The mode is
// 2 on a 3D page and anything else on a 2D page; which layer it belongs to is
// the caller's test.
LT_HIDDEN void draw_color_smooth_box(int plot_mode);

}  // namespace zplot
