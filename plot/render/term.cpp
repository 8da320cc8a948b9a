#include "plot/render/term.h"

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/style.h"
#include "plot/language/util.h"

namespace zplot {

bool multiplot = false;
char term_options[1024] = "";
char* outstr = nullptr;

// No terminal is built yet. These run during start-up and error reporting,
// so they report "no terminal" instead of raising an error.
char const* term_name() { return nullptr; }

char* get_terminals_names() { return gp_strdup(""); }

void term_end_plot() {}

void term_end_multiplot() { multiplot = false; }

void apply_pm3dcolor(colorspec const*) { not_available("terminal colours"); }

void default_arrow_style(arrow_style_type* arrow) {
  *arrow = arrow_style_type();
  arrow->lp_properties.l_type = -2;
}

void lp_use_properties(lp_style_type* lp, int n) {
  for (linestyle_def const* s = first_linestyle; s; s = s->next) {
    if (s->tag != n) continue;
    int const pointflag = lp->pointflag;
    *lp = s->lp_properties;
    lp->pointflag = pointflag;
    if (!lp->use_palette) {
      lp->pm3d_color.type = TC_LT;
      lp->pm3d_color.lt = lp->l_type;
    }
    return;
  }
  lp->l_type = lp->p_type = style_index(n);
  lp->pm3d_color.type = TC_LT;
  lp->pm3d_color.lt = style_index(n);
}

}  // namespace zplot
