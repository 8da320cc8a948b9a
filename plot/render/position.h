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

// An optional "first", "second", "graph", "screen" or "character" at the
// cursor sets `type`; `axes` becomes the first axis of the base (0 first,
// 4 second, -1 for the other systems).
LT_HIDDEN void get_position_type(position_type* type, int* axes);
// Clears the position and reads up to three comma-separated coordinates,
// each optionally preceded by a system word; a system carries over to the
// next coordinate, `default_type` applies before the first word. Time texts
// are read on time axes; a third coordinate is not read when the comma is
// followed by a string, "newhistogram" or "for" (a plot list goes on).
LT_HIDDEN void get_position_default(position* pos, position_type default_type);
LT_HIDDEN void get_position(position* pos);

}  // namespace zplot
