#pragma once

// The operations of the "cairo" row. Drawing onto the host's cairo context
// comes with the cairo drawing layer; until then every operation does
// nothing, which is also what each must do while no context is held.
#include "LT/LExport.h"

namespace zplot {

struct colorspec;
struct corner_point;
struct sm_palette_type;

// Adds the enhanced-text flag to the row; reads no tokens.
LT_HIDDEN void cairotrm_options();
LT_HIDDEN void cairotrm_init();
LT_HIDDEN void cairotrm_reset();
LT_HIDDEN void cairotrm_text();
LT_HIDDEN void cairotrm_graphics();
LT_HIDDEN void cairotrm_move(unsigned x, unsigned y);
LT_HIDDEN void cairotrm_vector(unsigned x, unsigned y);
LT_HIDDEN void cairotrm_linetype(int lt);
LT_HIDDEN void cairotrm_put_text(unsigned x, unsigned y, char const* text);
LT_HIDDEN bool cairotrm_text_angle(int angle);
LT_HIDDEN bool cairotrm_justify_text(int mode);
LT_HIDDEN void cairotrm_point(unsigned x, unsigned y, int number);
LT_HIDDEN bool cairotrm_set_font(char const* font);
LT_HIDDEN void cairotrm_pointsize(double size);
LT_HIDDEN void cairotrm_fillbox(int style, unsigned x, unsigned y, unsigned width, unsigned height);
LT_HIDDEN void cairotrm_linewidth(double width);
LT_HIDDEN int cairotrm_make_palette(sm_palette_type* palette);
LT_HIDDEN void cairotrm_set_color(colorspec const* color);
LT_HIDDEN void cairotrm_filled_polygon(int count, corner_point* corners);
LT_HIDDEN void cairotrm_image(unsigned columns, unsigned rows, double* values, corner_point* corners, int mode);
LT_HIDDEN void cairotrm_enhanced_open(char const* font, double size, double base, bool width, bool show,
                                      int overprint);
LT_HIDDEN void cairotrm_enhanced_flush();
LT_HIDDEN void cairotrm_enhanced_writec(int c);

}  // namespace zplot
