#pragma once

// What the language core needs of the data-file reader.
#include "LT/LExport.h"

namespace zplot {

// Field separator of data files; 0 means blanks and tabs.
LT_HIDDEN extern char df_separator;
// Characters that start a comment line; owned.
LT_HIDDEN extern char* df_commentschars;
// Fortran "D" exponents are read as numbers.
LT_HIDDEN extern bool df_fortran_constants;
LT_HIDDEN extern bool df_nofpe_trap;
// The text that marks a missing value; owned, null for none.
LT_HIDDEN extern char* missing_val;

// Prints the offending data line, its file and line number (position -2 of
// the reporters).
LT_HIDDEN void df_showdata();

// Puts the reader's transient state back after an engine error.
LT_HIDDEN void df_reset_after_error();

// Reads the binary-file options of "set datafile binary".
LT_HIDDEN void df_set_datafile_binary();
// The binary-file options back to their defaults.
LT_HIDDEN void df_unset_datafile_binary();

}  // namespace zplot
