#pragma once

// Table output: in table mode plot and splot write their points as text.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

// The table file; null writes the table to the engine's standard output.
LT_HIDDEN extern FILE* table_outfile;
LT_HIDDEN extern bool table_mode;

}  // namespace zplot
