#pragma once

// The reader's private state, shared by the opening and the reading code.
#include <climits>
#include <cstdio>

#include "LT/LExport.h"
#include "plot/data/datafile.h"

namespace zplot {

struct plot_header;

LT_HIDDEN extern FILE* data_fp;
LT_HIDDEN extern plot_header* df_current_plot;
LT_HIDDEN extern int df_max_using;  // the caller's max_using of df_open
LT_HIDDEN extern char* df_format;   // owned; scanf format of text lines
LT_HIDDEN extern bool fast_columns;
LT_HIDDEN extern char* indexname;   // owned
LT_HIDDEN extern bool index_found;
LT_HIDDEN extern int df_lower_index, df_upper_index, df_index_step;
LT_HIDDEN extern int everypoint, everyline, firstpoint, firstline, lastpoint, lastline;
LT_HIDDEN extern int blank_count;
LT_HIDDEN extern int df_pseudorecord, df_pseudospan;
LT_HIDDEN extern char* df_stringexpression[MAXDATACOLS];  // owned
LT_HIDDEN extern int df_max_cols;
// The line buffer and its size; kept across sources.
LT_HIDDEN extern char* df_line;
LT_HIDDEN extern int df_max_line_len;

// No line is longer: a hostile file cannot make the reader take unbounded
// memory.
inline constexpr int kMaxDataLine = 16 << 20;

// Counters stop at their limit instead of wrapping.
inline void df_bump(int& counter) {
  if (counter < INT_MAX) ++counter;
}

// The locale the reader's numbers are read in (C, or numeric_locale),
// switched for the calling thread while a line is read.
LT_HIDDEN void df_make_read_locale();
LT_HIDDEN void df_free_read_locale();
class LT_HIDDEN df_locale_scope {
 public:
  df_locale_scope();
  ~df_locale_scope();
  df_locale_scope(df_locale_scope const&) = delete;
  df_locale_scope& operator=(df_locale_scope const&) = delete;

 private:
  bool mOwner = false;
};
// Puts the thread's locale back when a read was abandoned by an error.
LT_HIDDEN void df_restore_locale();

// From a successful df_open to df_close.
LT_HIDDEN bool df_source_open();

// The state of the pseudo files, reset when one is opened.
LT_HIDDEN void df_reset_pseudodata();

// df_column holds at least `count` entries.
LT_HIDDEN void df_ensure_columns(int count);
// Whether the current block passes index, the line index and every, the
// point every (this check counts the point).
LT_HIDDEN bool df_block_selected();
LT_HIDDEN bool df_line_selected();
LT_HIDDEN bool df_point_selected();
// A string result of using entry i that the caller reads as text, kept
// quoted in df_stringexpression and df_tokens.
LT_HIDDEN void df_keep_string_result(int i, char const* text);

}  // namespace zplot
