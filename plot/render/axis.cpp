#include "plot/render/axis.h"

namespace zplot {

axis axis_array[AXIS_ARRAY_SIZE];

bool some_grid_selected() {
  for (axis const& a : axis_array)
    if (a.gridmajor || a.gridminor) return true;
  return false;
}

}  // namespace zplot
