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
// Shared with the surface table: the title line (none for an empty title),
// the state letter of a point (i, o, u), and the end of a table: flushed,
// a failed write reported as "Cannot write table output".
LT_HIDDEN void write_table_title(FILE* out, char const* text);
LT_HIDDEN char table_state_letter(int type);
LT_HIDDEN void end_table_output(FILE* out);
// A copy (caller frees) with every newline written as backslash and n.
LT_HIDDEN char* expand_newline(char const* text);

}  // namespace zplot
