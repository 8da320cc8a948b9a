#pragma once

// The save command's files: header, sections and trailer.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

// The version banner; comment-prefixed on any stream but the diagnostics.
LT_HIDDEN void show_version(FILE* stream);
LT_HIDDEN void save_functions(FILE* stream);
LT_HIDDEN void save_variables(FILE* stream);
LT_HIDDEN void save_term(FILE* stream);

}  // namespace zplot
