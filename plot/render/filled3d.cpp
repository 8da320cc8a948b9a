#include "plot/render/filled3d.h"

namespace zplot {

void filled_quadrangle(quad_corner const*) {}
void ifilled_quadrangle(corner_point*) {}
void filled_polygon_3dcoords(int, coordinate const*) {}
void filled_polygon_3dcoords_zfixed(int, coordinate const*, double) {}

}  // namespace zplot
