#pragma once

// Image plots: a plot's points are the centres of the pixels of a regular
// grid, stored scan line after scan line.
#include "LT/LExport.h"

namespace zplot {

struct curve_points;
struct surface_points;

// Update mode widens the plot's autoscaled axes so that whole pixels, not
// only their centres, are inside; a grid that is not one is reported on the
// diagnostics and changes nothing. Draw mode hands the visible raster to the
// terminal's image operation, or fills every pixel when it must.
LT_HIDDEN void plot_image_or_update_axes(curve_points* plot, bool update);
// The same for a surface: the points of its first iso-curve, the grid found
// on their projected positions; outside the map view every pixel is drawn
// as a projected quadrangle.
LT_HIDDEN void plot_image_or_update_axes(surface_points* plot, bool update);

}  // namespace zplot
