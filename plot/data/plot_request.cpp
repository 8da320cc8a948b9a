#include "plot/data/plot_request.h"

#include "plot/language/error.h"
#include "plot/language/set_geometry.h"
#include "plot/render/plot_state.h"

namespace zplot {

curve_points* first_plot = nullptr;
surface_points* first_3dplot = nullptr;

namespace {

void NotBuilt(bool is_3d) { not_available(is_3d ? "splot" : "plot"); }

plot_request_handler gHandler = NotBuilt;

}  // namespace

plot_request_handler set_plot_request_handler(plot_request_handler handler) {
  plot_request_handler const previous = gHandler;
  gHandler = handler ? handler : NotBuilt;
  return previous;
}

void plotrequest() {
  is_3d_plot = false;
  splot_map_deactivate();
  gHandler(false);
}

void plot3drequest() {
  is_3d_plot = true;
  gHandler(true);
}

// Nothing is ever stored (see the header), so there is nothing to classify.
void refresh_bounds(curve_points*, int) { not_available("refresh"); }
void refresh_3dbounds(surface_points*, int) { not_available("refresh"); }

}  // namespace zplot
