/*
 * Sends the plot and splot commands to one replaceable handler and defines the heads of the two
 * record chains. Each entry point sets is_3d_plot before the handler runs, so the handler and what
 * it calls see the right mode.
 */
#include "plot/data/plot_request.h"

#include "plot/data/plot2d.h"
#include "plot/data/plot3d.h"
#include "plot/data/plot_records.h"
#include "plot/language/reset_steps.h"

#include "plot/language/error.h"
#include "plot/language/set_geometry.h"
#include "plot/render/plot_state.h"

namespace zplot {

curve_points* first_plot = nullptr;
surface_points* first_3dplot = nullptr;

namespace {

// "reset" and a fresh state let the last plot's records go.
void FreePlotList() {
  cp_free(first_plot);
  // The head is cleared so that a second reset finds an empty chain instead of freed records.
  first_plot = nullptr;
}
reset_step const plot_list_reset(reset_kind::settings, reset_rank::plain, FreePlotList);

void Standard(bool is_3d) {
  if (is_3d)
    splot_request();
  else
    plot2d_request();
}

plot_request_handler gHandler = Standard;

}  // namespace

plot_request_handler set_plot_request_handler(plot_request_handler handler) {
  plot_request_handler const previous = gHandler;
  gHandler = handler ? handler : Standard;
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

}  // namespace zplot
