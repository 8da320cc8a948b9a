#include "plot/render/cairo_term.h"

#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

void cairotrm_options() { term->flags |= TERM_ENHANCED_TEXT; }
void cairotrm_init() {}
void cairotrm_reset() {}
void cairotrm_text() {}
void cairotrm_graphics() {}
void cairotrm_move(unsigned, unsigned) {}
void cairotrm_vector(unsigned, unsigned) {}
void cairotrm_linetype(int) {}
void cairotrm_put_text(unsigned, unsigned, char const*) {}
bool cairotrm_text_angle(int) { return true; }
bool cairotrm_justify_text(int) { return true; }
void cairotrm_point(unsigned, unsigned, int) {}
bool cairotrm_set_font(char const*) { return true; }
void cairotrm_pointsize(double) {}
void cairotrm_fillbox(int, unsigned, unsigned, unsigned, unsigned) {}
void cairotrm_linewidth(double) {}
int cairotrm_make_palette(t_sm_palette*) { return 0; }
void cairotrm_set_color(colorspec const*) {}
void cairotrm_filled_polygon(int, corner_point*) {}
void cairotrm_image(unsigned, unsigned, double*, corner_point*, int) {}
void cairotrm_enhanced_open(char const*, double, double, bool, bool, int) {}
void cairotrm_enhanced_flush() {}
void cairotrm_enhanced_writec(int) {}

}  // namespace zplot
