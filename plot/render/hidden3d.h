#pragma once

// Options of hidden-line removal for surfaces ("set hidden3d"), with their
// show and save forms.
#include <cstdio>

#include "LT/LExport.h"
#include "plot/render/graph3d_project.h"

namespace zplot {

struct surface_points;
struct lp_style_type;

// Hidden-line removal on ("set hidden3d").
LT_HIDDEN extern bool hidden3d;
// Added to a surface's line type for edges seen from the back.
LT_HIDDEN extern int hiddenBacksideLinetypeOffset;
// Mesh lines drawn: 1 along an iso curve, 2 across, 4 the diagonal.
LT_HIDDEN extern long hiddenTriangleLinesdrawnPattern;
// 1 drops out-of-range and undefined points, 2 only undefined, 3 none.
LT_HIDDEN extern int hiddenHandleUndefinedPoints;
LT_HIDDEN extern signed char hiddenShowAlternativeDiagonal;
LT_HIDDEN extern signed char hiddenHandleBentoverQuadrangles;
// 0 behind the other plot elements, 1 in front of them.
LT_HIDDEN extern int hidden3d_layer;

LT_HIDDEN void set_hidden3doptions();
LT_HIDDEN void reset_hidden3doptions();
LT_HIDDEN void show_hidden3doptions();
LT_HIDDEN void save_hidden3doptions(FILE* fp);

// The working mesh lives from init to term; the end of every run also frees
// it, so nothing reaches the next chart.
LT_HIDDEN void init_hidden_line_removal();
LT_HIDDEN void reset_hidden_line_removal();
LT_HIDDEN void term_hidden_line_removal();
// Builds the mesh of the first `pcount` records from `plots` and draws every
// edge piece that no triangle covers.
LT_HIDDEN void plot3d_hidden(surface_points* plots, int pcount);

}  // namespace zplot
