#include "plot/render/styles2d.h"

namespace zplot {

bool check_for_variable_color(curve_points*, coordinate const*) { return false; }

void plot_impulses(curve_points*) {}
void plot_dots(curve_points*) {}
void plot_steps(curve_points*) {}
void plot_fsteps(curve_points*) {}
void plot_histeps(curve_points*) {}
void plot_vectors(curve_points*) {}
void plot_f_bars(curve_points*) {}
void plot_c_bars(curve_points*) {}
void plot_circles(curve_points*) {}
void plot_filledcurves(curve_points*) {}
void plot_histogram(curve_points*) {}
void draw_color_smooth_box(int) {}

}  // namespace zplot
