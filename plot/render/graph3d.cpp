#include "plot/render/graph3d.h"

#include "plot/language/error.h"

namespace zplot {

double zaxis_x = 0, zaxis_y = 0;
double right_x = 0, right_y = 0;
double back_x = 0, back_y = 0;
double front_x = 0, front_y = 0;
double xaxis_y = 0, yaxis_x = 0;

void do_3dplot(surface_points*, int, int) { not_available("splot drawing"); }

}  // namespace zplot
