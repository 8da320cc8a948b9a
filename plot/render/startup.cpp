#include "plot/render/startup.h"

#include <cstdlib>
#include <locale.h>

#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/paths.h"
#include "plot/language/scanner.h"
#include "plot/language/alloc.h"
#include "plot/language/unset.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"

namespace zplot {

bool interactive = false;

namespace {

// Made once and kept: reading through a locale object leaves every thread's
// locale alone.
locale_t CLocale() {
  static locale_t const c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool gStarted = false;

}  // namespace

double latof(char const* text) {
  if (!text) return 0.0;
  return strtod_l(text, nullptr, CLocale());
}

void bail_to_command_line() {
  lf_unwind_all();
  throw engine_error{};
}

bool engine_started() { return gStarted; }

// Started only once every step has succeeded: a start-up that an allocation
// failure ended is run again by the next run, each step safe to repeat.
void init_plot_language() {
  if (gStarted) return;
  Gcomplex(&udv_pi.udv_value, 3.141592653589793, 0.0);
  udv_pi.udv_undef = false;
  extend_input_line();
  extend_token_table();
  if (!replot_line) {
    replot_line = static_cast<char*>(gp_alloc(1, "string"));
    replot_line[0] = 0;
  }
  interactive = false;
  loadpath_handler(ACTION_INIT, nullptr);
  locale_handler(ACTION_INIT, nullptr);
  init_color();
  pm3d_reset();
  // The settings start where every chart's "reset" puts them.
  reset_settings();
  update_gpval_variables(3);
  gStarted = true;
}

void interrupt_setup() {}

void gp_expand_tilde(char**) {}

}  // namespace zplot
