#pragma once

// The listings of "show datafile binary": the default binary settings, the
// binary value types with their sizes, and the file types.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

LT_HIDDEN void df_show_binary(FILE* stream);
LT_HIDDEN void df_show_datasizes(FILE* stream);
LT_HIDDEN void df_show_filetypes(FILE* stream);

}  // namespace zplot
