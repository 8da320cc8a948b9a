#include "plot/render/plot_state.h"

#include "plot/language/error.h"

namespace zplot {

bool is_3d_plot = false;
bool replot_disabled = false;

// The pages that would be drawn end the command.
bool term_draws_colour_maps() { return false; }

void test_term() { not_available("the terminal test page"); }

void do_plot(curve_points*, int) { not_available("plot drawing"); }

void do_3dplot(surface_points*, int, int) { not_available("splot drawing"); }

}  // namespace zplot
