#pragma once

// The smooth option of a data plot: merging points of equal x, cubic and
// approximation splines, Bezier curves and kernel densities, each worked out
// run by run over the plot's points ("curves": runs of points that are not
// undefined).
#include "LT/LExport.h"

namespace zplot {

struct curve_points;

// Skips undefined points from *start (moving it) and returns the length of
// the run that begins there; 0 at the end.
LT_HIDDEN int next_curve(curve_points const* plot, int* start);
LT_HIDDEN int num_curves(curve_points const* plot);

// Each curve sorted by ascending x; points of equal x keep their order.
LT_HIDDEN void sort_points(curve_points* plot);
// Points of equal x within a sorted curve merged into one (their mean, or
// their sum for frequency and cumulative); the array shrinks to fit.
LT_HIDDEN void cp_implode(curve_points* plot);
// The sampled kinds (splines, Bezier curves, kernel density): the points are
// replaced by samples_1 samples per curve, one undefined point after each.
LT_HIDDEN void gen_interp(curve_points* plot);
// Frequency and cumulative, in place on the merged points.
LT_HIDDEN void gen_interp_frequency(curve_points* plot);

// What the plot command does with a data plot's smooth kind, once its file
// was read.
LT_HIDDEN void smooth_points(curve_points* plot);

}  // namespace zplot
