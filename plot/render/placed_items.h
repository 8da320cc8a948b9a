#pragma once

// Items a script places by coordinates on a 2D page: labels, arrows and
// objects (rectangles, circles, ellipses, polygons), and the mapping of a
// position in its coordinate systems to terminal units.
#include "LT/LExport.h"
#include "plot/render/position.h"

namespace zplot {

struct text_label;
struct t_object;
struct arrow_style_type;
struct term_entry;

// The layer of the labels of a labels plot (places in internal units).
inline constexpr int LAYER_PLOTLABELS = 99;

// Terminal coordinates of a position, each + 0.5; first and second
// coordinates are rounded to an integer first. `what` names the caller in
// the error for a coordinate of 0 or less on a logarithmic axis.
LT_HIDDEN void map_position_double(position const* pos, double* x, double* y, char const* what);
// The same truncated (saturating).
LT_HIDDEN void map_position(position const* pos, int* x, int* y, char const* what);
// A position as an offset in terminal units: no origin, no rounding.
LT_HIDDEN void map_position_r(position const* pos, double* x, double* y, char const* what);

// The head of the next arrow from an arrow style.
LT_HIDDEN void apply_head_properties(arrow_style_type const* style);
// The labels of `layer`; with `clip`, labels placed in first or second
// coordinates outside their axis ranges are left out.
LT_HIDDEN void place_labels(text_label* list, int layer, bool clip);
LT_HIDDEN void place_arrows(int layer);
LT_HIDDEN void place_objects(t_object* list, int layer, int dimensions);
// An ellipse of 72 sides (mode 2: flat page), filled with the packed fill
// `style`, or outlined for 0.
LT_HIDDEN void do_ellipse(int mode, t_object const* ellipse, int style);
LT_HIDDEN void do_polygon(int dimensions, t_object const* polygon, int style);

// Terminal offsets of a label's text from its anchor: half a point when it
// has one, plus its offset position.
LT_HIDDEN void get_offsets(text_label const* label, term_entry const* t, int* htic, int* vtic);
// One label at terminal (x, y): colour, font, rotation, offset, its point.
LT_HIDDEN void write_label(int x, int y, text_label const* label);

}  // namespace zplot
