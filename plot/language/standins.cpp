// The plot and splot commands hand over to their requests, which the data
// part of the engine supplies.
#include "plot/data/plot_request.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/scanner.h"

namespace zplot {

void plot_command() {
  plot_token = c_token++;
  plotrequest();
}

void splot_command() {
  plot_token = c_token++;
  plot3drequest();
}

}  // namespace zplot
