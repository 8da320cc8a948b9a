// Commands whose work belongs to the plotting, data and settings parts of the
// engine; until those are built they end the command with a clear message.
#include <cstdlib>
#include <memory>

#include "plot/data/plot_request.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

void fit_command() { not_available("fit"); }

void plot_command() {
  plot_token = c_token++;
  plotrequest();
}

void splot_command() {
  plot_token = c_token++;
  plot3drequest();
}

void update_command() {
  ++c_token;
  char* const file = try_to_get_string();
  if (!file) int_error(c_token, "Parameter filename expected");
  std::unique_ptr<char, decltype(&std::free)> const held(file, &std::free);
  if (!END_OF_COMMAND()) {
    char* const second = try_to_get_string();
    if (!second) int_error(c_token, "New parameter filename expected");
    std::free(second);
  }
  not_available("update");
}

}  // namespace zplot
