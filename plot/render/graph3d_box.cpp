#include "plot/render/graph3d_box.h"

namespace zplot {

void draw_3d_graphbox(surface_points* /*plots*/, int /*count*/, int /*whichgrid*/, int /*current_layer*/) {}

} // namespace zplot
