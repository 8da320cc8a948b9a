#pragma once

// The 2D page: its layout (the plot area and the anchors of its texts), the
// tics, grid and border, the drawing order with the dispatch by style, and
// the styles of lines, points, error bars and boxes.
#include "LT/LExport.h"

namespace zplot {

struct curve_points;
struct lp_style_type;
struct ticmark;

// Results of the layout, read by the drawing, the key and the tic callbacks.
LT_HIDDEN extern int titlelin, xlablin, x2lablin, ylablin, y2lablin, xticlin, x2ticlin;
LT_HIDDEN extern int title_y, xlabel_y, x2label_y, ylabel_x, ylabel_y, y2label_x, y2label_y;
LT_HIDDEN extern int time_x, time_y;
LT_HIDDEN extern int xtic_y, x2tic_y, ytic_x, y2tic_x;
// The key is drawn on this page.
LT_HIDDEN extern bool lkey;
// The radius of the largest polar grid circle drawn.
LT_HIDDEN extern double largest_polar_circle;

// The tics, tic labels and grid lines of the four 2D axes.
LT_HIDDEN void place_grid();
LT_HIDDEN void xtick2d_callback(int axis, double place, char const* text, lp_style_type grid,
                                ticmark const* userlist);
LT_HIDDEN void ytick2d_callback(int axis, double place, char const* text, lp_style_type grid,
                                ticmark const* userlist);
LT_HIDDEN void plot_border();

// The styles: a polyline broken at undefined points; the symbols of the
// points in range; error bars; one box per point with `base_y` the terminal
// y of the boxes' bottom.
LT_HIDDEN void plot_lines(curve_points* plot);
LT_HIDDEN void plot_points(curve_points* plot);
LT_HIDDEN void plot_bars(curve_points* plot);
LT_HIDDEN void plot_boxes(curve_points* plot, int base_y);

}  // namespace zplot
