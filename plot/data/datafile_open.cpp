// Opening a data file: the data-source options and the `using` columns,
// the reader's state and its end, key titles from headers, and what errors
// and a fresh engine state put back.
#include "plot/data/datafile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <sys/stat.h>

#include "plot/data/datafile_binary.h"
#include "plot/data/datafile_state.h"
#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/gprintf.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace zplot {

// The first df_no_use_specs entries are the value columns; the df_no_tic_specs label entries
// follow them directly. ReadTextLine walks the array in that order and subtracts the labels from
// the count it returns, so both counts and the order must stay in step. An entry owns its `at`;
// where that is set the expression gives the value, otherwise `column` does.
use_spec_entry use_spec[MAXDATACOLS];
int df_no_use_specs = 0;
int df_no_tic_specs = 0;
// df_open puts every entry back to AXIS_NONE, so a caller has to assign axes after opening. A time
// axis here makes the reader parse that entry as time text.
int df_axis[MAXDATACOLS] = {AXIS_NONE, AXIS_NONE, AXIS_NONE, AXIS_NONE, AXIS_NONE, AXIS_NONE, AXIS_NONE};

// Survives df_close, because an empty name in a later df_open means the previous file.
char* df_filename = nullptr;
// True while data_fp is the load file's own stream. df_close then leaves the stream open, and a
// line starting with `e` ends the data.
bool mixed_data_fp = false;
bool plotted_data_from_stdin = false;
bool volatile_data = false;
int df_pseudodata = 0;
char* df_key_title = nullptr;
// While this holds a column, the next selected line is consumed as a header instead of as data.
int column_for_key_title = NO_KEY_TITLE_COLUMN;
int df_current_index = 0;
// Counts selected points within a block. It starts at -1 because the reader bumps it before use,
// which makes the first point number 0.
int df_datum = -1;
int line_count = 0;
int point_count = -1;
int df_line_number = 0;
bool df_eof = false;
int df_plot_mode = MODE_QUERY;
bool df_matrix = false;
bool df_binary = false;
udf_entry ydata_func;

// Room for df_max_cols entries, of which the current line fills df_no_cols. The room is kept from
// one file to the next.
df_column_entry* df_column = nullptr;
int df_no_cols = 0;
// Borrowed pointers into df_line or df_stringexpression, so they must not be freed, and those into
// df_line hold only until the next line is read.
char* df_tokens[MAXDATACOLS] = {};
bool evaluate_inside_using = false;

FILE* data_fp = nullptr;
plot_header* df_current_plot = nullptr;
int df_max_using = MAXDATACOLS;
char* df_format = nullptr;
// While true, df_tokenise converts just the columns that the using list names. Whatever may read
// other columns has to clear it.
bool fast_columns = true;
char* indexname = nullptr;
bool index_found = false;
int df_lower_index = 0, df_upper_index = INT_MAX, df_index_step = 1;
int everypoint = 1, everyline = 1, firstpoint = 0, firstline = 0, lastpoint = INT_MAX, lastline = INT_MAX;
// Starting at 2 makes blank lines ahead of the first data look like the tail of a longer gap, so
// they neither return a marker nor open a new block.
int blank_count = 2;
int df_pseudorecord = 0, df_pseudospan = 0;
char* df_stringexpression[MAXDATACOLS] = {};
int df_max_cols = 0;
char* df_line = nullptr;
int df_max_line_len = 0;

namespace {

// A source is open from a successful df_open to df_close.
bool gSourceOpen = false;

// gReadLocale exists while a source is open; gSavedLocale is meaningful only while gLocaleSwitched
// is true.
locale_t gReadLocale = static_cast<locale_t>(nullptr);
locale_t gSavedLocale = static_cast<locale_t>(nullptr);
bool gLocaleSwitched = false;

void FreeText(char** text) {
  std::free(*text);
  *text = nullptr;
}

// Without a using list these defaults are the mapping itself: entry 0 reads column 1, entry 1
// reads column 2 and so on. The label count is not touched here, so df_open clears it separately.
void initialize_use_spec() {
  for (int i = 0; i < MAXDATACOLS; ++i) {
    use_spec[i].column = i + 1;
    use_spec[i].expected_type = CT_DEFAULT;
    free_at(use_spec[i].at);
    use_spec[i].at = nullptr;
    df_axis[i] = AXIS_NONE;
  }
  df_no_use_specs = 0;
}

// Puts back what index, every and the header option may have changed. It has to run before
// ParseOptions, which writes just the fields the command mentions.
void ResetSelection(plot_header* plot) {
  df_lower_index = 0;
  df_upper_index = INT_MAX;
  df_index_step = 1;
  FreeText(&indexname);
  index_found = false;
  df_current_index = 0;
  everypoint = everyline = 1;
  firstpoint = firstline = 0;
  lastpoint = lastline = INT_MAX;
  blank_count = 2;
  df_datum = -1;
  df_line_number = 0;
  df_eof = false;
  df_current_plot = plot;
  column_for_key_title = NO_KEY_TITLE_COLUMN;
  mixed_data_fp = false;
}

[[noreturn]] void Duplicated() { int_error(c_token, "duplicated or contradicting arguments in datafile options"); }

void Once(bool* seen) {
  if (*seen) Duplicated();
  *seen = true;
}

// `index 2` selects block 2 alone, `index 2:5` blocks 2 to 5, and `index 2::3` every third block
// from 2 on, with the upper limit left at INT_MAX. A string selects by name instead and leaves the
// numeric limits at their defaults.
void ParseIndex() {
  ++c_token;
  if (char* const name = try_to_get_string()) {
    // Takes over the string; ResetSelection or datafile_fresh_state frees it.
    indexname = name;
    index_found = false;
    return;
  }
  df_lower_index = int_expression();
  if (!equals(c_token, ":")) {
    df_upper_index = df_lower_index;
    return;
  }
  ++c_token;
  if (equals(c_token, ":")) {
    df_upper_index = INT_MAX;
  } else {
    df_upper_index = int_expression();
    if (df_upper_index < df_lower_index) int_error(c_token, "Upper index should be bigger than lower index");
  }
  if (equals(c_token, ":")) {
    ++c_token;
    // A step of -3 counts as 3, so 0 is what the check below refuses. OnStep divides by this
    // value.
    df_index_step = saturating_abs(int_expression());
    if (df_index_step < 1) int_error(c_token, "Index step must be positive");
  }
}

// every point:line:firstpoint:firstline:lastpoint:lastline, any field empty
// but the sixth once its colon is written.
void ParseEvery() {
  fast_columns = false;
  ++c_token;
  for (int field = 0; field < 6; ++field) {
    if (field > 0) {
      // The first field without its colon ends the option, and the remaining fields keep their
      // defaults.
      if (!equals(c_token, ":")) return;
      ++c_token;
    }
    // `every 2::1` sets everypoint to 2, skips the empty line step and sets firstpoint to 1, which
    // selects points 1, 3, 5 and so on.
    if (field < 5 && (END_OF_COMMAND() || equals(c_token, ":"))) continue;
    int const value = int_expression();
    switch (field) {
      case 0:
      case 1:
        if (value < 1) int_error(c_token, "Expected positive integer");
        (field == 0 ? everypoint : everyline) = value;
        break;
      case 2:
      case 3:
        if (value < 0) int_error(c_token, "Expected non-negative integer");
        (field == 2 ? firstpoint : firstline) = value;
        break;
      case 4:
        // firstpoint is already parsed, or still 0 if its field was empty, so this also refuses a
        // negative last point.
        if (value < firstpoint) int_error(c_token, "Last point must not be before first point");
        lastpoint = value;
        break;
      default:
        if (value < firstline) int_error(c_token, "Last line must not be before first line");
        lastline = value;
    }
  }
}

// The dummy names must be in place before perm_at parses the expression. ydata_func owns the
// result until df_close or the next df_open frees it.
void ParseThru() {
  ++c_token;
  std::strcpy(c_dummy_var[0], set_dummy_var[0]);
  std::strcpy(c_dummy_var[2], "y");
  dummy_func = &ydata_func;
  dummy_func_scope const scope;
  ydata_func.at = perm_at();
}

// Column specifications come first, label specifications after them, so a
// column written after a label moves the labels up one entry.
use_spec_entry& NewColumnSpec() {
  int const first_label = df_no_use_specs;
  // Copying from the top down keeps a label from being overwritten before it has moved. The caller
  // has checked that one more entry fits. With one column and one label, the label goes from entry
  // 1 to entry 2.
  for (int i = first_label + df_no_tic_specs; i > first_label; --i) use_spec[i] = use_spec[i - 1];
  // Overwritten, not freed: after a shift the old `at` belongs to the entry one place up.
  use_spec[first_label] = use_spec_entry();
  return use_spec[df_no_use_specs++];
}

int TicLabelKind(int t) {
  // The parenthesis decides, so a name such as `key` without one is still read as a column
  // expression.
  if (!equals(t + 1, "(")) return CT_DEFAULT;
  static struct {
    char const* keyword;
    int kind;
  } const kinds[] = {{"xtic$labels", CT_XTICLABEL},   {"x2tic$labels", CT_X2TICLABEL}, {"ytic$labels", CT_YTICLABEL},
                     {"y2tic$labels", CT_Y2TICLABEL}, {"ztic$labels", CT_ZTICLABEL},   {"cbtic$labels", CT_CBTICLABEL},
                     {"key", CT_KEYLABEL}};
  for (auto const& k : kinds)
    if (almost_equals(t, k.keyword)) return k.kind;
  return CT_DEFAULT;
}

void plot_ticlabel_using(int kind) {
  c_token += 2;
  // Goes behind the labels already there. A later column moves it up through NewColumnSpec.
  use_spec_entry& entry = use_spec[df_no_use_specs + df_no_tic_specs];
  entry = use_spec_entry();
  entry.expected_type = kind;
  ++df_no_tic_specs;
  if (isanumber(c_token) || type_udv(c_token) == INT) {
    entry.column = int_expression();
    if (entry.column < 1) int_error(c_token, "ticlabels must come from a real column");
  } else {
    // A placeholder that keeps ParseUsing's search for the highest column valid; the label text
    // comes from `at`.
    entry.column = 1;
    entry.at = perm_at();
    fast_columns = false;
  }
  if (!equals(c_token, ")")) int_error(c_token, "')' expected");
  ++c_token;
}

// Conversions of a scanf format for text lines: only doubles ("%lf" and its
// kin) are stored; "%%" and "%*..." pass. -1 when anything else appears.
int CountConversions(char const* format) {
  int count = 0;
  bool any = false;
  for (char const* s = format; *s; ++s) {
    if (*s != '%') continue;
    any = true;
    ++s;
    s += std::strspn(s, "+-#0123456789.");
    if (*s == '%' || *s == '*') continue;
    // s[1] is tested first because strchr also finds the terminating NUL, which would accept a
    // format that ends in `%l`. For `%lf%*lf%lf` the count is 2, as the starred field is read but
    // not stored.
    if (*s != 'l' || !s[1] || !std::strchr("fFeEgG", s[1])) return -1;
    ++s;
    ++count;
  }
  return any ? count : -1;
}

void ParseFormat() {
  int const at = c_token;
  char* const format = try_to_get_string();
  if (!format) return;
  int const count = CountConversions(format);
  // ReadWithFormat hands sscanf seven pointers to double, so a further conversion, or one of
  // another type, would write through a pointer that is absent or wrong.
  if (count < 1 || count > MAXDATACOLS) {
    // int_error does not come back, so the string has to be freed before it.
    std::free(format);
    int_error(at, "Please use between 1 and 7 conversions, of type double (%%lf)");
  }
  df_format = format;
}

// Each pass of the loop adds one entry: an empty field, a parenthesised expression, a label or a
// plain column. A scanf format may follow the list or stand in its place.
void ParseUsing(int max_using) {
  ++c_token;
  // In binary mode an explicit list replaces whatever entries are present, so counting starts
  // again at 0.
  if (df_binary_file) initialize_use_spec();
  int highest = 0;
  if (!END_OF_COMMAND() && !isstring(c_token)) {
    for (;;) {
      // The first limit is the caller's number of value columns. The second is the size of
      // use_spec, which NewColumnSpec's shift relies on.
      if (df_no_use_specs >= max_using || df_no_use_specs + df_no_tic_specs >= MAXDATACOLS)
        int_error(c_token, "Too many columns in using specification");
      int column = 0;
      if (equals(c_token, ":")) {
        // An empty field takes its own position as column number: `using ::3` gives columns 0, 1
        // and 3, where 0 stands for the point number.
        column = df_no_use_specs;
        NewColumnSpec().column = column;
      } else if (equals(c_token, "(")) {
        fast_columns = false;
        dummy_func = nullptr;
        // Set below every valid column before parsing, so the value read after perm_at belongs to
        // this expression and not to the one before.
        at_highest_column_used = -99;
        use_spec_entry& entry = NewColumnSpec();
        entry.at = perm_at();
        entry.column = column = at_highest_column_used;
      } else if (int const kind = TicLabelKind(c_token)) {
        plot_ticlabel_using(kind);
        column = use_spec[df_no_use_specs + df_no_tic_specs - 1].column;
      } else {
        column = int_expression();
        // Columns 0, -1 and -2 are the point number, the line count and the block index that
        // ReadColumn supplies.
        if (column < -2) int_error(c_token, "Column must be >= -2");
        NewColumnSpec().column = column;
      }
      if (column > highest) highest = column;
      if (!equals(c_token, ":")) break;
      ++c_token;
    }
  }
  if (df_binary_file) df_extend_binary_columns(highest);
  if (!END_OF_COMMAND() && isstring(c_token)) {
    if (df_binary_file) int_error(c_token, "Expecting \"binary format='...'\" or \"binary filetype=...\"");
    ParseFormat();
  }
}

void ParseOptions(int max_using, plot_header* plot) {
  bool seen_index = false, seen_every = false, seen_thru = false, seen_using = false, seen_binary = false,
       seen_matrix = false;
  // Options may come in any order, though some checks look only at those already parsed. The first
  // unknown token ends the loop and is left for the caller.
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "bin$ary")) {
      Once(&seen_binary);
      ++c_token;
      df_binary_file = true;
      // Binary data count as a matrix at first. The conflict test under `matrix` looks at whether
      // that still holds once the binary keywords are parsed.
      df_matrix_file = true;
      initialize_binary_vars();
      plot_option_binary(seen_matrix, false);
    } else if (almost_equals(c_token, "mat$rix")) {
      Once(&seen_matrix);
      if (seen_binary && !df_matrix_file)
        int_error(c_token, "Conflict between some matrix binary and general binary keywords");
      ++c_token;
      df_matrix_file = true;
      fast_columns = false;
    } else if (almost_equals(c_token, "i$ndex")) {
      Once(&seen_index);
      if (df_binary_file && df_matrix_file)
        int_error(c_token, "Binary matrix file format does not allow more than one surface per file");
      ParseIndex();
    } else if (almost_equals(c_token, "ev$ery")) {
      Once(&seen_every);
      ParseEvery();
    } else if (almost_equals(c_token, "thru$")) {
      Once(&seen_thru);
      ParseThru();
    } else if (almost_equals(c_token, "u$sing")) {
      Once(&seen_using);
      ParseUsing(max_using);
    } else if (almost_equals(c_token, "volatile")) {
      volatile_data = true;
      ++c_token;
    } else if (almost_equals(c_token, "noauto$scale")) {
      if (plot) plot->noautoscale = true;
      ++c_token;
    } else {
      break;
    }
  }
}

// With `using 1:4` a 2D plot takes its title from column 4, the y entry. A DATA3D plot uses the
// third entry, which is column 3 when there is no using list.
int DefaultKeyTitleColumn(int plot_type) {
  if (df_no_use_specs == 1) return use_spec[0].column;
  return plot_type == DATA3D ? use_spec[2].column : use_spec[1].column;
}

// The same file as descriptor 0, whatever name reached it.
bool IsStandardInput(FILE* f) {
  struct stat in, file;
  return fstat(0, &in) == 0 && fstat(fileno(f), &file) == 0 && in.st_dev == file.st_dev && in.st_ino == file.st_ino;
}

// The source stays marked as closed and df_eof is set, so df_readline returns DF_END if the caller
// reads regardless of the -1.
int Unreadable() {
  int_warn(NO_CARET, "Skipping unreadable file \"%s\"", df_filename);
  df_eof = true;
  return -1;
}

}  // namespace

void df_make_read_locale() {
  df_free_read_locale();
  char const* const name = numeric_locale && std::strcmp(numeric_locale, "C") != 0 ? numeric_locale : "C";
  // Starts from a copy of the thread's current locale, so only number formatting differs while
  // reading.
  locale_t const base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
  if (!base) return;
  locale_t made = newlocale(LC_NUMERIC_MASK, name, base);
  // A named locale that is not installed falls back to C. A failed newlocale leaves base intact,
  // so it can be used again here and must be freed below; a successful one takes it over.
  if (!made) made = newlocale(LC_NUMERIC_MASK, "C", base);
  if (!made) {
    freelocale(base);
    return;
  }
  gReadLocale = made;
}

void df_free_read_locale() {
  // The thread must leave the locale before it is freed.
  df_restore_locale();
  if (gReadLocale) freelocale(gReadLocale);
  gReadLocale = static_cast<locale_t>(nullptr);
}

df_locale_scope::df_locale_scope() {
  // A nested scope changes nothing and does not become owner, so the outermost one alone switches
  // back.
  if (!gReadLocale || gLocaleSwitched) return;
  gSavedLocale = uselocale(gReadLocale);
  gLocaleSwitched = true;
  mOwner = true;
}

df_locale_scope::~df_locale_scope() {
  if (mOwner) df_restore_locale();
}

void df_restore_locale() {
  // Makes a second call harmless, as when an error has already restored the locale before a scope
  // ends.
  if (!gLocaleSwitched) return;
  uselocale(gSavedLocale);
  gLocaleSwitched = false;
}

bool df_source_open() { return gSourceOpen; }

// Returns the number of value columns, 0 without a using list, or -1 for an unreadable source. Old
// state is cleared first, then the options are parsed, and only then is the stream opened, so a
// bad option never leaves a new file open.
int df_open(char const* name, int max_using, plot_header* plot) {
  int const name_token = c_token > 0 ? c_token - 1 : NO_CARET;
  fast_columns = true;
  df_close();
  FreeText(&df_format);
  FreeText(&df_key_title);
  df_no_tic_specs = 0;
  initialize_use_spec();
  ResetSelection(plot);
  df_pseudodata = 0;
  if (max_using < 1 || max_using > MAXDATACOLS) max_using = MAXDATACOLS;
  df_max_using = max_using;

  if (!name) int_error(c_token, "missing filename");
  if (name[0]) {
    // Copied before the old name is freed, because the caller may pass df_filename itself.
    char* const copy = gp_strdup(name);
    std::free(df_filename);
    df_filename = copy;
  } else if (!df_filename || !df_filename[0]) {
    int_error(c_token, "No previous filename");
  }
  free_at(ydata_func.at);
  ydata_func.at = nullptr;
  df_matrix = df_binary = false;
  df_matrix_file = df_binary_file = false;
  df_read_binary = df_matrix_binary = false;
  clear_binary_records(0);

  ParseOptions(max_using, plot);
  // Has to follow the options, since the default column comes from the finished using list.
  if (keyT.auto_titles == 2) column_for_key_title = DefaultKeyTitleColumn(plot ? plot->plot_type : DATA);

  point_count = -1;
  line_count = 0;
  df_reset_pseudodata();
  // GrowLine doubles the present size and the pseudo files print straight into this buffer, so it
  // must exist before the first read.
  if (df_max_line_len < 160) {
    df_line = static_cast<char*>(gp_realloc(df_line, 160, "datafile line buffer"));
    std::memset(df_line, 0, 160);
    df_max_line_len = 160;
  }

  if (df_filename[0] == '+') {
    df_pseudodata = std::strcmp(df_filename, "+") == 0 ? 1 : std::strcmp(df_filename, "++") == 0 ? 2 : 0;
    // Another name starting with `+`, such as `+x`, opens as an empty source and no file is looked
    // for.
    if (!df_pseudodata) df_eof = true;
  } else if (std::strcmp(df_filename, "-") == 0) {
    // Inline lines come only from the load file being read: standard input
    // belongs to the host.
    FILE* const inline_stream = lf_top();
    if (!inline_stream) return Unreadable();
    data_fp = inline_stream;
    mixed_data_fp = true;
    plotted_data_from_stdin = true;
    volatile_data = true;
  } else {
    struct stat info;
    // Opening a directory for reading can succeed on POSIX systems and fail only at the first
    // read, so it is caught here.
    if (stat(df_filename, &info) == 0 && S_ISDIR(info.st_mode)) {
      errno = EISDIR;
      os_error(name_token, "\"%s\" is a directory", df_filename);
    }
    FILE* f = loadpath_fopen(df_filename, "r");
    if (f && IsStandardInput(f)) {
      std::fclose(f);
      f = nullptr;
    }
    if (!f) return Unreadable();
    data_fp = f;
  }
  // Set before the binary preparation, so that df_close will still close the stream if an error
  // stops it there.
  gSourceOpen = true;
  df_make_read_locale();
  if (df_matrix_file || df_binary_file) {
    df_prepare_binary_source();
    df_read_binary = true;
    df_matrix_binary = df_matrix_file && df_binary_file;
    // A general binary source with a single two-dimensional record is also handled as a matrix.
    bool const one_2d_record = !df_matrix_file && df_num_bin_records == 1 &&
                               (df_bin_record[0].array_size[1] != 0 || df_bin_record[0].file_size[1] != 0);
    df_matrix = df_matrix_file || one_2d_record;
    df_binary = df_binary_file;
  }
  return df_no_use_specs;
}

void df_close() {
  // Done ahead of the check, so no columns remain visible even if nothing was open.
  df_no_cols = 0;
  if (!gSourceOpen) return;
  gSourceOpen = false;
  df_close_binary();
  free_at(ydata_func.at);
  ydata_func.at = nullptr;
  // Only the expressions go. Column numbers, counts and the file name stay readable until the next
  // df_open.
  for (use_spec_entry& u : use_spec) {
    free_at(u.at);
    u.at = nullptr;
  }
  // An inline stream still belongs to the load file, which goes on reading after the data.
  if (data_fp && !mixed_data_fp) std::fclose(data_fp);
  data_fp = nullptr;
  mixed_data_fp = false;
  df_free_read_locale();
}

void df_set_plot_mode(int mode) { df_plot_mode = mode; }

// `column` is a position in the using list counted from 1, not a character. Call it after df_open,
// which resets the expected types. The entry's text is then found in df_tokens, and the result is
// the data column it reads.
int expect_string(char column) {
  if (column < 1 || column > MAXDATACOLS) return -1;
  use_spec[column - 1].expected_type = CT_STRING;
  return use_spec[column - 1].column;
}

// Accepts `(3)`, a bare number, or nothing, in which case the using list decides.
int df_set_key_title_columnhead(int plot_type) {
  ++c_token;
  if (equals(c_token, "(")) {
    ++c_token;
    column_for_key_title = int_expression();
    if (!equals(c_token, ")")) int_error(c_token, "')' expected");
    ++c_token;
  } else if (!END_OF_COMMAND() && isanumber(c_token)) {
    column_for_key_title = int_expression();
  } else {
    column_for_key_title = DefaultKeyTitleColumn(plot_type);
  }
  return column_for_key_title;
}

void df_set_key_title(plot_header* plot) {
  if (!df_key_title || !plot) return;
  if (!plot->is_surface && plot->plot_style == HISTOGRAMS && histogram_opts.type == 2) {
    // Column-stacked histograms name their columns along x instead.
    std::unique_ptr<char, decltype(&std::free)> const text(df_key_title, &std::free);
    df_key_title = nullptr;
    int const sequence = static_cast<curve_points*>(plot)->histogram_sequence;
    add_tic_user(FIRST_X_AXIS, text.get(), static_cast<double>(sequence), -1);
    return;
  }
  // A title the user gave or suppressed wins. df_key_title then stays here until something
  // replaces or frees it.
  if ((plot->title && !plot->title_is_auto) || plot->title_is_suppressed) return;
  std::free(plot->title);
  // Ownership moves to the plot, hence the null below.
  plot->title = df_key_title;
  df_key_title = nullptr;
  plot->title_no_enhanced = !keyT.enhanced;
}

void df_showdata() {
  if (!gSourceOpen || !df_filename || !df_line) return;
  std::fprintf(engine_diagnostics(), "%.77s%s\n%s:%d:", df_line, std::strlen(df_line) > 77 ? "..." : "", df_filename,
               df_line_number);
}

void df_reset_after_error() {
  df_restore_locale();
  // EvaluateInsideUsing clears this only on a normal return, so an error during evaluation would
  // leave it set.
  evaluate_inside_using = false;
  // The error abandons the command that was reading.
  df_close();
}

void datafile_fresh_state() {
  df_close();
  FreeText(&df_filename);
  FreeText(&df_format);
  FreeText(&df_key_title);
  FreeText(&indexname);
  initialize_use_spec();
  df_no_tic_specs = 0;
  for (int i = 0; i < MAXDATACOLS; ++i) {
    FreeText(&df_stringexpression[i]);
    // These pointed into buffers that are freed here, so they are dropped and not freed.
    df_tokens[i] = nullptr;
  }
  std::free(df_column);
  df_column = nullptr;
  df_max_cols = df_no_cols = 0;
  FreeText(&df_line);
  // Zero makes the next df_open allocate the line buffer again.
  df_max_line_len = 0;
  ResetSelection(nullptr);
  df_pseudodata = 0;
  df_plot_mode = MODE_QUERY;
  plotted_data_from_stdin = false;
  volatile_data = false;
  evaluate_inside_using = false;
}
// A new chart never reads the file or the options of the one before.
reset_step const datafile_fresh(reset_kind::fresh, reset_rank::data_files, datafile_fresh_state);

}  // namespace zplot
