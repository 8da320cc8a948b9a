#pragma once

// The set command: dispatch over set_tbl and the settings it writes.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/language/tables.h"

namespace zplot {

LT_HIDDEN extern keyword_table const set_tbl[];

LT_HIDDEN extern int samples_1, samples_2;
LT_HIDDEN extern int iso_samples_1, iso_samples_2;
// -1 means automatic.
LT_HIDDEN extern double boxwidth;
LT_HIDDEN extern bool boxwidth_is_absolute;
// Sides of the border: 1 bottom, 2 left, 4 top, 8 right; higher bits 3D.
LT_HIDDEN extern int draw_border;
LT_HIDDEN extern int user_border;
LT_HIDDEN extern int border_layer;
LT_HIDDEN extern lp_style_type border_lp;
LT_HIDDEN extern lp_style_type const default_border_lp;
LT_HIDDEN extern lp_style_type const default_grid_lp;
LT_HIDDEN extern lp_style_type grid_lp;
LT_HIDDEN extern lp_style_type mgrid_lp;
// 1 front, 0 back, -1 the layer's default.
LT_HIDDEN extern int grid_layer;
// Radians; 0 draws no polar grid.
LT_HIDDEN extern double polar_grid_angle;
LT_HIDDEN extern int data_style;
LT_HIDDEN extern int func_style;

// The set options of where the engine writes and reads (print, table,
// locale, load and font paths, macros), each on its keyword.
LT_HIDDEN void set_print();
LT_HIDDEN void set_table();
LT_HIDDEN void set_locale();
LT_HIDDEN void set_loadpath();
LT_HIDDEN void set_fontpath();
LT_HIDDEN void set_macros();

}  // namespace zplot
