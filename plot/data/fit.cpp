#include "plot/data/fit.h"

#include <string>

namespace zplot {

char* fitlogfile = nullptr;
bool fit_errorvariables = false;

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
