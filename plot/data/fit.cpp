#include "plot/data/fit.h"

namespace zplot {

char* fitlogfile = nullptr;
bool fit_errorvariables = false;

}  // namespace zplot
