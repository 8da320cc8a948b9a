#include "plot/language/load_file.h"

namespace zplot {

int inline_num = 0;

// No command pushes frames yet, so the stack is always empty.
char const* lf_location_name() { return nullptr; }

void lf_unwind_all() {}

}  // namespace zplot
