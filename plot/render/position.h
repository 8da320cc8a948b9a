#pragma once

// A point of a plot in one of the coordinate systems, as options read it.
#include "LT/LExport.h"

namespace zplot {

enum position_type { first_axes = 0, second_axes = 1, graph = 2, screen = 3, character = 4 };

struct position {
  position_type scalex = first_axes, scaley = first_axes, scalez = first_axes;
  double x = 0, y = 0, z = 0;
  friend bool operator==(position const&, position const&) = default;
};

// Clears the position and reads up to three comma-separated coordinates,
// each optionally preceded by "first", "second", "graph", "screen" or
// "character"; `default_type` applies where no word is given.
LT_HIDDEN void get_position_default(position* pos, position_type default_type);
LT_HIDDEN void get_position(position* pos);

}  // namespace zplot
