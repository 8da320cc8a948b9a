#pragma once

// The palette (gray value to colour) and colour box settings, as the set
// command writes them and the colour code reads them.
#include "LT/LExport.h"
#include "plot/language/parse.h"
#include "plot/render/position.h"

namespace zplot {

struct rgb_color {
  double r = 0, g = 0, b = 0;
  friend bool operator==(rgb_color const&, rgb_color const&) = default;
};

struct gradient_struct {
  double pos = 0;
  rgb_color col;
  friend bool operator==(gradient_struct const&, gradient_struct const&) = default;
};

struct sm_palette_type {
  int colorFormulae = 37;
  int colorMode = 'r';  // 'g' gray, 'r' formulae, 'd' gradient, 'f' functions
  int formulaR = 7, formulaG = 5, formulaB = 15;
  char positive = 'p';  // 'n': inverted
  int use_maxcolors = 0;
  int colors = 0;
  rgb_color* color = nullptr;  // owned, made by the colour code
  bool ps_allcF = false;
  int gradient_num = 0;
  gradient_struct* gradient = nullptr;  // owned
  int cmodel = 'r';  // 'r' RGB, 'h' HSV, 'c' CMY, 'y' YIQ, 'x' XYZ
  // Functions of the one dummy variable "gray"; compiled table and text owned.
  udf_entry Afunc, Bfunc, Cfunc;
  double gamma = 1.5;
};

// Field by field; the functions by their tables and texts.
LT_HIDDEN bool operator==(sm_palette_type const& a, sm_palette_type const& b);

LT_HIDDEN extern sm_palette_type sm_palette;
// Colours in use by the terminal when the palette was last sent; -1 makes
// the next drawing send it again.
LT_HIDDEN extern int palette_colors_sent;
// The settings as last sent to the terminal, for comparison only: it owns
// none of the arrays or functions it points at.
LT_HIDDEN extern sm_palette_type prev_palette;

struct color_box_struct {
  char where = 'd';     // 'd' default, 'u' user, 'n' none
  char rotation = 'v';  // 'v' vertical, 'h' horizontal
  char border = 1;
  int border_lt_tag = -2;  // negative: the border's own line
  int layer = 1;           // 1 front, 0 back
  int xoffset = 0;
  position origin;
  position size;
  friend bool operator==(color_box_struct const&, color_box_struct const&) = default;
};

LT_HIDDEN extern color_box_struct color_box;
LT_HIDDEN extern color_box_struct const default_color_box;

// Start-up values of the palette and the colour box.
LT_HIDDEN void init_color();
// The colours are made again before the next drawing.
LT_HIDDEN void invalidate_palette();
// Releases the palette's owned arrays and functions.
LT_HIDDEN void free_palette_storage(sm_palette_type* palette);

}  // namespace zplot
