#pragma once

// What the language needs of the plot and splot commands. Evaluating a plot
// list and drawing it belong to the data and drawing code; until they are
// built the requests go through a replaceable stand-in.
#include "LT/LExport.h"

namespace zplot {

// The plot lists of the last plot and splot.
struct curve_points;
struct surface_points;
LT_HIDDEN extern curve_points* first_plot;
LT_HIDDEN extern surface_points* first_3dplot;

// The plot or splot command after its command word (the cursor on the first
// token after it).
LT_HIDDEN void plotrequest();
LT_HIDDEN void plot3drequest();

// The handler both requests run (replaceable in tests): called with the
// cursor after the command word; it must leave the cursor at the end of its
// statement. The default evaluates the plot or splot list. Returns the
// previous handler; null restores the default.
using plot_request_handler = void (*)(bool is_3d);
LT_HIDDEN plot_request_handler set_plot_request_handler(plot_request_handler handler);

// Put the stored points of the last plot against the current ranges.
LT_HIDDEN void refresh_bounds(curve_points* first, int count);
LT_HIDDEN void refresh_3dbounds(surface_points* first, int count);

}  // namespace zplot
