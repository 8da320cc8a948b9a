#pragma once

// The fit log: its file name, and the block each fit appends to it.
#include "LT/LExport.h"

namespace zplot {

// The name set by the user, else FIT_LOG from the environment (a folder
// there gets "fit.log" appended), else "fit.log". Owned by the caller
// (release with free).
LT_HIDDEN char* getfitlogfile();

// Opens the log for appending through the write gate. A refused default
// log is skipped; a name the user gave that cannot be opened ends the fit.
LT_HIDDEN void open_fit_log();
// The head of a fit's block: a line of asterisks and the local time.
LT_HIDDEN void write_fit_log_time();

}  // namespace zplot
