#pragma once

// Clipping of 2D plot data at the plot area, in axis (internal) units: the
// crossings of segments and step paths with the area's border, the clipped
// pieces of histogram steps, and the polygons of filled curves.
#include "LT/LExport.h"

namespace zplot {

struct coordinate;
struct corner_point;
struct curve_points;

// Border codes of edge_intersect and fill_missing_corners.
inline constexpr int EDGE_X_MIN = 1;
inline constexpr int EDGE_X_MAX = 2;
inline constexpr int EDGE_Y_MIN = 4;
inline constexpr int EDGE_Y_MAX = 8;
// Both coordinates of the outside point were the logarithm of 0.
inline constexpr int EDGE_BOTH_HUGE = 5;

// Closing target of a band between two curves.
inline constexpr int FILLEDCURVES_BETWEEN = 12;

// The value lies within the current x (y) axis's range, either order,
// bounds included.
LT_HIDDEN bool x_inrange(double v);
LT_HIDDEN bool y_inrange(double v);
// The value moved to the nearer bound of the current x (y) range.
LT_HIDDEN double x_clamp(double v);
LT_HIDDEN double y_clamp(double v);

// Points i-1 and i, one in range, one out: where the segment crosses the
// border, and which side (a border code; 0 none found).
LT_HIDDEN int edge_intersect(coordinate const* points, int i, double* ex, double* ey);
// Points i-1 and i both out of range: true when part of the segment lies
// inside, with its ends in lx, ly.
LT_HIDDEN bool two_edge_intersect(coordinate const* points, int i, double* lx, double* ly);
// The crossing of a steps (horizontal first) or fsteps (vertical first)
// path between one in-range and one out-of-range point.
LT_HIDDEN void edge_intersect_steps(coordinate const* points, int i, double* ex, double* ey);
LT_HIDDEN void edge_intersect_fsteps(coordinate const* points, int i, double* ex, double* ey);

// One clipped vertical (horizontal) piece of a histogram step; *last_x,
// *last_y is the terminal position where the previous piece ended.
LT_HIDDEN void histeps_vertical(int* last_x, int* last_y, double x, double y1, double y2);
LT_HIDDEN void histeps_horizontal(int* last_x, int* last_y, double x1, double x2, double y);

// Closes the polygon of `count` corners by the plot's closing target and
// fills it; `capacity` is the length of `corners` (the closing needs up to
// two entries behind the corners, a band between curves reads its side
// marker from the entry behind them).
LT_HIDDEN void finish_filled_curve(int count, corner_point* corners, int capacity, curve_points const* plot);
// Appends the area corners a clipped filled curve must include, given the
// border codes where it left (a) and re-entered (b), and the codes choosing
// the y (c) and x (d) end for a pass through opposite sides. Nothing is
// appended past `capacity`.
LT_HIDDEN void fill_missing_corners(corner_point* corners, int* count, int capacity, int a, int b, int c, int d);
// Fills the band between a lower and an upper curve over one data interval
// from x1 to x2; xu1, xu2 are the x of the upper curve's points (polar).
LT_HIDDEN void fill_between(double x1, double xu1, double yl1, double yu1, double x2, double xu2, double yl2,
                            double yu2, curve_points const* plot);

}  // namespace zplot
