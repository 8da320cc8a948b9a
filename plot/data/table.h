#pragma once

// Table output: in table mode plot and splot write their points as text.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

// The table file; null writes the table to the engine's standard output.
LT_HIDDEN extern FILE* table_outfile;
LT_HIDDEN extern bool table_mode;

}  // namespace zplot

namespace zplot {

struct curve_points;

// In table mode: the first `count` records of the 2D chain as text, to
// table_outfile or else the engine's standard output. A failed write ends
// the command with "Cannot write table output".
LT_HIDDEN void print_table(curve_points* first, int count);
// The value (internal units of the axis) as the axis's tic format writes
// it, followed by a blank.
LT_HIDDEN void output_number(FILE* stream, int axis, double value);
// A copy (caller frees) with every newline written as backslash and n.
LT_HIDDEN char* expand_newline(char const* text);

}  // namespace zplot
