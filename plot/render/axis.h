#pragma once

// The eleven axes. Only the grid flags are held so far; the ranges, tics and
// labels join the record with the axis settings.
#include "LT/LExport.h"

namespace zplot {

enum AXIS_INDEX {
  FIRST_Z_AXIS = 0, FIRST_Y_AXIS = 1, FIRST_X_AXIS = 2, T_AXIS = 3, SECOND_Z_AXIS = 4, SECOND_Y_AXIS = 5,
  SECOND_X_AXIS = 6, R_AXIS = 7, U_AXIS = 8, V_AXIS = 9, COLOR_AXIS = 10, AXIS_ARRAY_SIZE = 11,
};

struct axis {
  bool gridmajor = false;
  bool gridminor = false;
};

LT_HIDDEN extern axis axis_array[AXIS_ARRAY_SIZE];

// Any axis with a major or a minor grid.
LT_HIDDEN bool some_grid_selected();

}  // namespace zplot
