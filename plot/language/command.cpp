#include "plot/language/command.h"

#include "plot/language/error.h"
#include "plot/language/util.h"

namespace zplot {

char* replot_line = nullptr;

char* do_system_func(char const*, int* status) {
  int_warn(NO_CARET, "system evaluation not supported by %s", "non-recognized OS");
  if (status) *status = 0;
  return gp_strdup("");
}

}  // namespace zplot
