#include "plot/render/startup.h"

#include <cstdlib>
#include <locale.h>
#include <mutex>

#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/paths.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/unset.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

bool interactive = false;

namespace {

// Made once and kept: reading through a locale object leaves every thread's
// locale alone.
locale_t CLocale() {
  static locale_t const c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

std::once_flag gStartUp;
bool gStarted = false;
plot_target gTarget;

// Each step is safe to repeat: a start-up that an allocation failure ended
// runs again in the next run.
void StartUp() {
  gpoutfile = engine_output();
  Gcomplex(&udv_pi.udv_value, 3.141592653589793, 0.0);
  udv_pi.udv_undef = false;
  extend_input_line();
  extend_token_table();
  if (!replot_line) {
    replot_line = static_cast<char*>(gp_alloc(1, "string"));
    replot_line[0] = 0;
  }
  interactive = false;
  init_terminal();
  push_terminal(false);
  loadpath_handler(ACTION_INIT, nullptr);
  locale_handler(ACTION_INIT, nullptr);
  init_color();
  pm3d_reset();
  // The settings start where every chart's "reset" puts them.
  reset_settings();
  update_gpval_variables(3);
  gStarted = true;
}

}  // namespace

plot_target const& current_plot_target() { return gTarget; }

void SetPlotContext(void* cairo, int width, int height) { gTarget = plot_target{cairo, width, height}; }

double latof(char const* text) { return text ? strtod_l(text, nullptr, CLocale()) : 0.0; }

void bail_to_command_line() {
  lf_unwind_all();
  throw engine_error{};
}

// A start-up that throws (out of memory) leaves the flag unset: the next
// run tries again.
void InitZPlot() { std::call_once(gStartUp, StartUp); }

bool engine_started() { return gStarted; }

void interrupt_setup() {}

void gp_expand_tilde(char**) {}

}  // namespace zplot
