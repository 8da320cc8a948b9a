#include "plot/data/fit.h"

#include <cstdlib>
#include <string>

#include "plot/language/reset_steps.h"

namespace zplot {

char* fitlogfile = nullptr;
bool fit_errorvariables = false;

namespace {

reset_default const fit_errorvariables_default(fit_errorvariables, reset_kind::settings, reset_rank::data_files);

void ResetFitLog() {
  std::free(fitlogfile);
  fitlogfile = nullptr;
}
reset_step const fit_log_reset(reset_kind::settings, reset_rank::data_files, ResetFitLog);

}  // namespace

namespace {

std::string gLastFit;

}  // namespace

std::size_t wri_to_fil_last_fit_cmd(FILE* stream) {
  if (stream) std::fputs(gLastFit.c_str(), stream);
  return gLastFit.size();
}

char const* last_fit_command() { return gLastFit.c_str(); }

void remember_fit_command(char const* text) { gLastFit = text ? text : ""; }

}  // namespace zplot
