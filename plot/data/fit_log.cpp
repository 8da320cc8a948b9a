#include "plot/data/fit_log.h"

#include <cstdlib>
#include <string>

#include "plot/data/fit.h"
#include "plot/language/util.h"

namespace zplot {

char* getfitlogfile() {
  if (fitlogfile) return gp_strdup(fitlogfile);
  char const* const environment = std::getenv("FIT_LOG");
  if (!environment || !*environment) return gp_strdup("fit.log");
  std::string name = environment;
  if (name.back() == '/' || name.back() == '\\') name += "fit.log";
  return gp_strdup(name.c_str());
}

}  // namespace zplot
