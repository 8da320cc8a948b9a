#pragma once

// Filling quadrangles and polygons given in 3D (or already projected)
// coordinates with the default fill style, outlined in pm3d's line style.
#include "LT/LExport.h"

namespace zplot {

struct coordinate;
struct corner_point;

// One corner of a 3D quadrangle: internal axis units and a colour value.
struct quad_corner {
  double x = 0;
  double y = 0;
  double z = 0;
  double c = 0;
};

// Projects the four corners and fills them (ifilled_quadrangle).
LT_HIDDEN void filled_quadrangle(quad_corner const* corners);
// Fills four terminal corners; outlines them when pm3d names a line style.
LT_HIDDEN void ifilled_quadrangle(corner_point* corners);
LT_HIDDEN void filled_polygon_3dcoords(int count, coordinate const* points);
// The same with every z replaced by `z`.
LT_HIDDEN void filled_polygon_3dcoords_zfixed(int count, coordinate const* points, double z);

}  // namespace zplot
