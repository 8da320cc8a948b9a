#include "plot/render/term.h"

#include <string>

#include <cstdio>
#include <cstdlib>

#include "plot/language/alloc.h"
#include "plot/language/load_file.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/write_gate.h"
#include "plot/language/error.h"
#include "plot/language/style.h"
#include "plot/language/util.h"

namespace zplot {

bool multiplot = false;
char term_options[1024] = "";
char* outstr = nullptr;

termentry* term = nullptr;

namespace {

// The file that set output opened; null for the engine's standard output.
FILE* gOutputFile = nullptr;

// The placeholder of a terminal not chosen; drawing terminals join it.
termentry gUnknownTerm = [] {
  termentry t;
  t.name = "unknown";
  t.description = "Unknown terminal type - not a plotting device";
  return t;
}();

termentry* const kTerminals[] = {&gUnknownTerm};

}  // namespace

// These run during start-up and error reporting, so they report "no
// terminal" instead of raising an error.
char const* term_name() { return term ? term->name : nullptr; }

char* get_terminals_names() {
  std::string names;
  for (termentry const* t : kTerminals) {
    if (!names.empty()) names += ' ';
    names += t->name;
  }
  return gp_strdup(names.c_str());
}

void list_terms() {
  diag_puts("\nAvailable terminal types:\n");
  for (termentry const* t : kTerminals) diag_printf("  %15s  %s\n", t->name, t->description);
  diag_puts("\n");
}

termentry* set_term() {
  if (!END_OF_COMMAND()) {
    for (termentry* t : kTerminals)
      if (almost_equals(c_token, t->name)) {
        ++c_token;
        return t;
      }
  }
  int_error(c_token, "unknown or ambiguous terminal type; type just 'set terminal' for a list");
}

void term_reset() {}

void term_set_output(char* name) {
  if (!name) {
    if (gOutputFile) std::fclose(gOutputFile);
    gOutputFile = nullptr;
    std::free(outstr);
    outstr = nullptr;
    return;
  }
  FILE* const f = gate_fopen(name, "wb");
  if (!f) {
    std::free(name);
    os_error(c_token, "cannot open file; output not changed");
  }
  if (gOutputFile) std::fclose(gOutputFile);
  gOutputFile = f;
  std::free(outstr);
  outstr = name;
}

void term_start_multiplot() { not_available("set multiplot"); }

void term_fresh_state() {
  term = nullptr;
  term_options[0] = 0;
  clear_pushed_terminal();
  term_set_output(nullptr);
  multiplot = false;
}

namespace {

reset_step const terminal_reset(reset_kind::fresh, reset_rank::environment, term_fresh_state);

}  // namespace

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
