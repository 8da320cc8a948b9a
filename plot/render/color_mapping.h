#pragma once

// Colours from the palette: a gray level in 0..1 through the palette's
// formulas, gradient, functions or gray ramp, then from its colour model
// to red, green and blue; quantised to the maximum colours, to 8 bits, and
// sent to the terminal.
#include "LT/LExport.h"
#include "plot/render/palette.h"

namespace zplot {

struct rgb255_color {
  unsigned char r = 0, g = 0, b = 0;
  friend bool operator==(rgb255_color const&, rgb255_color const&) = default;
};

// The palette's three components at `gray` before the model conversion.
LT_HIDDEN void color_components_from_gray(double gray, rgb_color* color);
// Red, green and blue in 0..1 of the current palette at `gray` (0..1).
LT_HIDDEN void rgb1_from_gray(double gray, rgb_color* color);
// The same after quantising `gray` to the palette's maximum colours.
LT_HIDDEN void rgb1maxcolors_from_gray(double gray, rgb_color* color);
// Each component clamped to 0..1, times 255, rounded.
LT_HIDDEN void rgb255_from_rgb1(rgb_color rgb1, rgb255_color* rgb255);
LT_HIDDEN void rgb255maxcolors_from_gray(double gray, rgb255_color* rgb255);
// Formula `formula` (negative: applied to 1 - x) at x, clamped to 0..1; a
// number beyond the formulas is an error.
LT_HIDDEN double GetColorValueFromFormula(int formula, double x);

// Each formula in number order as a PostScript procedure body (the gray on
// the stack) and as text for people; a pair of empty texts ends the table.
struct ps_math_color_formula {
  char const* postscript;
  char const* display;
};
LT_HIDDEN extern ps_math_color_formula const ps_math_color_formulae[];

// Sends the palette to a terminal that takes one when it changed: 1 when the
// terminal takes none, else 0.
LT_HIDDEN int make_palette();
// The terminal's colour: palette fraction `gray`, or packed 0xRRGGBB.
LT_HIDDEN void set_color(double gray);
LT_HIDDEN void set_rgbcolor(int rgb);

}  // namespace zplot
