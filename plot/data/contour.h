#pragma once

// Contour lines traced through the grid of a surface's iso-curves.
#include "LT/LExport.h"
#include "plot/data/plot_records.h"

namespace zplot {

// One traced polyline; a chain holds every level's lines, the first record of
// each level carrying its label.
struct contour_line {
  contour_line* next = nullptr;
  coordinate* coords = nullptr;  // owned, num_pts long; x, y and z (the level)
  bool new_level = false;
  char label[32] = {};
  int num_pts = 0;
  double level = 0;
};

// Traces the first num_isolines curves of the grid at the levels `set
// cntrparam` asks for. The caller owns the chain; null when nothing was traced.
LT_HIDDEN contour_line* contour(int num_isolines, iso_curve* iso_lines);
// Frees a whole chain; null does nothing.
LT_HIDDEN void contour_free(contour_line* chain);

}  // namespace zplot
