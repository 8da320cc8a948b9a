#pragma once

// The key (legend) record and its set handlers.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/render/position.h"

namespace zplot {

enum key_region { GPKEY_AUTO_INTERIOR = 0, GPKEY_AUTO_EXTERIOR = 1, GPKEY_MARGIN = 2, GPKEY_USER = 3 };
enum key_margin { GPKEY_TMARGIN = 0, GPKEY_BMARGIN = 1, GPKEY_LMARGIN = 2, GPKEY_RMARGIN = 3 };

struct legend_key {
  bool visible = true;
  int region = GPKEY_AUTO_INTERIOR;
  int margin = GPKEY_RMARGIN;
  position user_pos;
  int vpos = 0;     // 0 top, 1 centre, 2 bottom
  int hpos = 2;     // 0 left, 1 centre, 2 right
  int just = 1;     // 0 left, 1 right
  int stack_dir = 0;  // 0 vertical, 1 horizontal
  double swidth = 4, vert_factor = 1, width_fix = 0, height_fix = 0;
  int auto_titles = 1;
  bool reverse = false, invert = false, enhanced = true;
  lp_style_type box;
  char title[1025] = "";
  char* font = nullptr;  // owned
  colorspec textcolor;
  legend_key();
  friend bool operator==(legend_key const&, legend_key const&) = default;
};

LT_HIDDEN extern legend_key keyT;

// Every setting of the key back to its default (the font released).
LT_HIDDEN void reset_key();
LT_HIDDEN void set_key();
LT_HIDDEN void set_keytitle();

}  // namespace zplot
