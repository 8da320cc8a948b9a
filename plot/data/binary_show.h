#pragma once

// The binary data-file settings as show prints them. Binary files come with
// the data-file reader; until then these end the command.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

LT_HIDDEN void df_show_binary(FILE* stream);
LT_HIDDEN void df_show_datasizes(FILE* stream);
LT_HIDDEN void df_show_filetypes(FILE* stream);

}  // namespace zplot
