#pragma once

// The save command's files: header, sections and trailer.
#include <cstdio>

#include "LT/LExport.h"
#include "plot/language/setting_writers.h"

namespace zplot {

// The build's option words, made once; also GPVAL_COMPILE_OPTIONS.
LT_HIDDEN char const* compile_options();
// The version banner: comment-prefixed in the save form; the show form
// also takes "long" at the cursor for the compile options.
LT_HIDDEN void show_version(FILE* stream, writer_form form);
// Whole files of the save options.
LT_HIDDEN void save_functions(FILE* stream);
LT_HIDDEN void save_variables(FILE* stream);
LT_HIDDEN void save_term(FILE* stream);
LT_HIDDEN void save_set(FILE* stream);
LT_HIDDEN void save_all(FILE* stream);
// The settings section alone.
LT_HIDDEN void save_set_all(FILE* stream);
// The "set terminal" line (a comment in the settings section) and the
// "# set output" comment, with texts that cannot end their line.
LT_HIDDEN void save_terminal_lines(FILE* stream, bool as_comment);

}  // namespace zplot
