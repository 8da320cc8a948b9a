#pragma once

// The data-file reader: df_open parses a plot element's data-source options
// and opens the source, df_readline delivers one line at a time as values,
// blank-line markers, tic labels and key titles, df_close ends it. One
// source is open at a time; its state is process-wide, used under the plot
// lock.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

struct at_type;
union argument;
struct plot_header;
struct udf_entry;

// Field separator of data files; 0 means blanks and tabs.
LT_HIDDEN extern char df_separator;
// Characters that start a comment line; owned.
LT_HIDDEN extern char* df_commentschars;
// Fortran "D" exponents are read as numbers.
LT_HIDDEN extern bool df_fortran_constants;
LT_HIDDEN extern bool df_nofpe_trap;
// The text that marks a missing value; owned, null for none.
LT_HIDDEN extern char* missing_val;

// Results of df_readline besides a count of values.
enum df_result {
  DF_END = -1,
  DF_UNDEFINED_VALUE = -2,
  DF_FIRST_BLANK_LINE = -3,
  DF_SECOND_BLANK_LINE = -4,
  DF_MISSING_VALUE = -5,
  DF_KEY_TITLE_FOUND = -6,
  DF_KEY_TITLE_ABSENT = -7,
};

inline constexpr int MAXDATACOLS = 7;
// The header state is off.
inline constexpr int NO_KEY_TITLE_COLUMN = -99;

// What a using entry delivers.
enum column_kind {
  CT_DEFAULT = 0,
  CT_STRING = 1,
  CT_KEYLABEL = 2,
  CT_XTICLABEL = 3,
  CT_X2TICLABEL = 4,
  CT_YTICLABEL = 5,
  CT_Y2TICLABEL = 6,
  CT_ZTICLABEL = 7,
  CT_CBTICLABEL = 8,
};

struct use_spec_entry {
  // 1.. a field; 0 the point number; -1 the scan line; -2 the block; for an
  // expression the highest $n it names (-99 for none).
  int column = 0;
  int expected_type = CT_DEFAULT;
  at_type* at = nullptr;  // owned
};

enum column_status { COLUMN_BAD = 0, COLUMN_GOOD = 1, COLUMN_MISSING = -5, COLUMN_STRING = -8 };

struct df_column_entry {
  double datum = 0;
  int good = COLUMN_BAD;
  char* position = nullptr;  // into the line buffer; null after a format read
};

// Caller of df_open: fit and the palette file, plot, splot.
enum df_plot_mode_kind { MODE_QUERY = 0, MODE_PLOT = 1, MODE_SPLOT = 2 };

LT_HIDDEN extern use_spec_entry use_spec[MAXDATACOLS];
LT_HIDDEN extern int df_no_use_specs;
LT_HIDDEN extern int df_no_tic_specs;
// Per using position, the axis its value is plotted on (99: none); the
// callers fill it between df_open and the first df_readline.
LT_HIDDEN extern int df_axis[MAXDATACOLS];

LT_HIDDEN extern char* df_filename;  // owned; an empty name reuses it
LT_HIDDEN extern bool mixed_data_fp;
LT_HIDDEN extern bool plotted_data_from_stdin;
LT_HIDDEN extern bool volatile_data;
LT_HIDDEN extern int df_pseudodata;  // 0 a file, 1 "+", 2 "++"
LT_HIDDEN extern char* df_key_title;  // owned; read after DF_KEY_TITLE_FOUND
LT_HIDDEN extern int column_for_key_title;
LT_HIDDEN extern int df_current_index;
LT_HIDDEN extern int df_datum;
LT_HIDDEN extern int line_count;
LT_HIDDEN extern int point_count;
LT_HIDDEN extern int df_line_number;
LT_HIDDEN extern bool df_eof;
LT_HIDDEN extern int df_plot_mode;
LT_HIDDEN extern bool df_matrix;
LT_HIDDEN extern bool df_binary;
// The thru expression, applied to y when points are stored.
LT_HIDDEN extern udf_entry ydata_func;

// The fields of the current line.
LT_HIDDEN extern df_column_entry* df_column;
LT_HIDDEN extern int df_no_cols;
// Per using position: the start of its field, or a quoted string result.
LT_HIDDEN extern char* df_tokens[MAXDATACOLS];
// Set only while a using expression is evaluated.
LT_HIDDEN extern bool evaluate_inside_using;

// Parses the data-source options at the cursor and opens `name` ("" reuses
// the previous name). Returns the count of column specifications, or -1
// when the source cannot be read (a warning was given).
LT_HIDDEN int df_open(char const* name, int max_using, plot_header* plot);
LT_HIDDEN void df_close();
// The next line's values into v (at least 7 entries): a count or a df_result.
LT_HIDDEN int df_readline(double* v, int max);
LT_HIDDEN void df_set_plot_mode(int mode);

// Marks using position `column` (1-based) as text; its column number.
LT_HIDDEN int expect_string(char column);
// On "col$umnheader" after "title": the column whose header titles the plot.
LT_HIDDEN int df_set_key_title_columnhead(int plot_type);
// Hands the header's title to the plot, unless the user gave one.
LT_HIDDEN void df_set_key_title(plot_header* plot);

// The next line without its newline, or null at the end.
LT_HIDDEN char* df_gets();
// Splits the line into df_column; the count of fields.
LT_HIDDEN int df_tokenise(char* s);
// A new copy (caller frees) of the field's text, escapes resolved; null for null.
LT_HIDDEN char* df_parse_string_field(char const* field);

// Prints the offending data line, its file and line number (position -2 of
// the reporters).
LT_HIDDEN void df_showdata();

// Puts the reader's transient state back after an engine error: the thread's
// locale, the using flag, and the source closed.
LT_HIDDEN void df_reset_after_error();

// What a fresh engine state forgets of the reader: the previous file name
// (so "plot ''" never reads another chart's file), the open source, the
// reader's buffers.
LT_HIDDEN void datafile_fresh_state();

// Reads the binary-file options of "set datafile binary".
LT_HIDDEN void df_set_datafile_binary();
// The binary-file options back to their defaults.
LT_HIDDEN void df_unset_datafile_binary();

// The column functions of the expression language.
LT_HIDDEN void f_dollars(argument* x);
LT_HIDDEN void f_column(argument* x);
LT_HIDDEN void f_stringcolumn(argument* x);
LT_HIDDEN void f_valid(argument* x);
LT_HIDDEN void f_timecolumn(argument* x);

}  // namespace zplot
