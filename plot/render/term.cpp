#include "plot/render/term.h"

#include "plot/language/alloc.h"
#include "plot/language/util.h"

namespace zplot {

bool multiplot = false;
char term_options[1024] = "";
char* outstr = nullptr;

// No terminal is built yet. These run during start-up and error reporting,
// so they report "no terminal" instead of raising an error.
char const* term_name() { return nullptr; }

char* get_terminals_names() { return gp_strdup(""); }

void term_end_plot() {}

void term_end_multiplot() { multiplot = false; }

}  // namespace zplot
