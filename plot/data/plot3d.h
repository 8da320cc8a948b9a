#pragma once

// The splot command: its plot list parsed into surface records, data
// surfaces read, function surfaces sampled, scattered data gridded, contours
// traced, and the chain handed to drawing or to table output.
#include "LT/LExport.h"

namespace zplot {

struct surface_points;

// The records of first_3dplot that are drawn; those after them (the merged
// halves of parametric triples) belong to the chain and are freed with it.
LT_HIDDEN extern int plot3d_num;

// The splot request (the cursor just after "splot").
LT_HIDDEN void splot_request();

// Reads one surface from the open data file into the record's scan lines,
// with its mapping, colours, vectors and labels, then grids it when
// gridding is on and adds the crossing curves of a regular grid. Returns
// DF_END at the end of the file, DF_SECOND_BLANK_LINE at the end of a block.
LT_HIDDEN int read_data_surface(surface_points* sp);

// Replaces the scan lines of a data surface by the grid of "set dgrid3d".
LT_HIDDEN void grid_data_surface(surface_points* sp);

// In table mode: the first `count` surfaces of first_3dplot as text.
LT_HIDDEN void print_3dtable(int count);

}  // namespace zplot
