#include "plot/render/pm3d_draw.h"

namespace zplot {

void pm3d_draw_one(surface_points*) {}
void pm3d_depth_queue_clear() {}
void pm3d_depth_queue_flush() {}
void plot3d_lines_pm3d(surface_points*) {}

}  // namespace zplot
