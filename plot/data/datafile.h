#pragma once

// What the language core needs of the data-file reader.
#include "LT/LExport.h"

namespace zplot {

// Field separator of data files; 0 means blanks and tabs.
LT_HIDDEN extern char df_separator;

// Prints the offending data line, its file and line number (position -2 of
// the reporters).
LT_HIDDEN void df_showdata();

// Puts the reader's transient state back after an engine error.
LT_HIDDEN void df_reset_after_error();

}  // namespace zplot
