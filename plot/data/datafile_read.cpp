// Reading text data lines: df_gets (files, inline data and the pseudo files
// "+" and "++"), the field splitter and df_readline with its selection,
// header and using specifications.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "plot/data/datafile.h"
#include "plot/data/datafile_binary.h"
#include "plot/data/datafile_state.h"
#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/run_scope.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/streams.h"
#include "plot/language/time.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/hidden3d.h"
#include "plot/render/startup.h"

namespace zplot {

namespace {

using owned_text = std::unique_ptr<char, decltype(&std::free)>;

// The pseudo files' sampling, settled before their first record.
double t_min, t_max, t_step;
// The grid of `++`: u runs along x and v along y, both in log units on a log axis. PseudoGrid
// fills these on its first call and keeps them until the pseudo position is reset.
double u_min, u_max, u_step, v_min, v_max, v_isostep;
int nusteps, nvsteps;

// A blank line that is not null, so the reader sees a row break and not the end of the data.
char gEmptyLine[1] = "";

// The deadline is looked at once per this many lines read.
constexpr int kLinesPerDeadlineCheck = 256;
int gLinesSinceCheck = 0;

// The blanks of the C and UTF-8 locales, without a library call per byte.
bool IsBlank(char c) { return ascii_isspace(c); }

// New room is zeroed: the newline search below may look past the text.
void GrowLine() {
  int const old = df_max_line_len;
  // Sizes go 160, 320, 640 and so on. Past half the limit the buffer jumps straight to the limit
  // plus one byte for the terminator, which also keeps the doubling from overflowing.
  int const size = old > kMaxDataLine / 2 ? kMaxDataLine + 1 : 2 * old;
  df_line = static_cast<char*>(gp_realloc(df_line, static_cast<std::size_t>(size), "datafile line buffer"));
  std::memset(df_line + old, 0, static_cast<std::size_t>(size - old));
  df_max_line_len = size;
}

// One line of the stream, its newline removed; null at the end. A NUL byte
// ends the line's text there. fgets stops only after a newline, at the end
// of the stream or with the buffer full, so the first newline from where it
// wrote is the line's end (one past its text only at the end of the stream,
// where the text ends at fgets's terminator anyway).
char* ReadStreamLine(FILE* f) {
  int length = 0;
  for (;;) {
    if (!std::fgets(df_line + length, df_max_line_len - length, f)) {
      // Nothing more after a full buffer means the text already read is the last line. Only an
      // empty read is the end.
      if (length == 0) return nullptr;
      return df_line;
    }
    auto* const newline = static_cast<char*>(
        std::memchr(df_line + length, '\n', static_cast<std::size_t>(df_max_line_len - length - 1)));
    if (newline) {
      *newline = '\0';
      return df_line;
    }
    if (std::feof(f) || std::ferror(f)) return df_line;
    // The next piece starts on the terminator and overwrites it. With 160 bytes the first read
    // stores 159 characters, and the second continues at index 159.
    length = df_max_line_len - 1;
    if (length >= kMaxDataLine) int_error(NO_CARET, "Data line %d is longer than 16 MiB", df_line_number + 1);
    GrowLine();
  }
}

void PrintNumber(char const* format, double a, double b) {
  std::snprintf(df_line, static_cast<std::size_t>(df_max_line_len), format, a, b);
}

// One x value per call, samples_1 of them. The range is worked out on the first call, so later
// changes to the axis do not affect a run already started.
char* PseudoLine() {
  if (df_pseudorecord >= samples_1) return nullptr;
  if (df_pseudorecord == 0) {
    if (polar || parametric) int_error(NO_CARET, "Pseudodata not yet implemented for polar or parametric graphs");
    axis& first = axis_array[FIRST_X_AXIS];
    // The sentinel means that no range has been set. With the -10 to 10 filled in here and 5
    // samples on a linear axis, the values are -10, -5, 0, 5 and 10.
    if (first.max == -HUGE_COORD) first.max = 10;
    if (first.min == HUGE_COORD) first.min = -10;
    t_min = axis_array[x_axis].min;
    t_max = axis_array[x_axis].max;
    axis_unlog_interval(x_axis, &t_min, &t_max, true);
    // A single sample would divide by zero, so its step is 0.
    t_step = samples_1 > 1 ? (t_max - t_min) / (samples_1 - 1) : 0.0;
  }
  double t = t_min + df_pseudorecord * t_step;
  // Steps are even in log units, and exp turns each back into a data value: at base 10, t = 2
  // prints as 100.
  if (axis_array[x_axis].log) t = std::exp(t * axis_ln_base(x_axis));
  PrintNumber("%g", t, 0);
  ++df_pseudorecord;
  return df_line;
}

char* PseudoGrid() {
  // Both counters are zero only before the first point, because the record counter returns to 0
  // together with a span increment.
  if (df_pseudorecord == 0 && df_pseudospan == 0) {
    // At least two samples each way also keeps the divisions by nusteps - 1 and nvsteps - 1 from
    // dividing by zero.
    if (samples_1 < 2 || samples_2 < 2 || iso_samples_1 < 2 || iso_samples_2 < 2)
      int_error(NO_CARET, "samples or iso_samples < 2. Must be at least 2.");
    axis_checked_extend_empty_range(FIRST_X_AXIS, "x range is invalid");
    axis_checked_extend_empty_range(FIRST_Y_AXIS, "y range is invalid");
    u_min = axis_log_value_checked(FIRST_X_AXIS, axis_array[FIRST_X_AXIS].min, "x range");
    u_max = axis_log_value_checked(FIRST_X_AXIS, axis_array[FIRST_X_AXIS].max, "x range");
    v_min = axis_log_value_checked(FIRST_Y_AXIS, axis_array[FIRST_Y_AXIS].min, "y range");
    v_max = axis_log_value_checked(FIRST_Y_AXIS, axis_array[FIRST_Y_AXIS].max, "y range");
    nusteps = hidden3d ? iso_samples_1 : samples_1;
    u_step = (u_max - u_min) / (nusteps - 1);
    nvsteps = iso_samples_2;
    v_isostep = (v_max - v_min) / (nvsteps - 1);
  }
  if (df_pseudospan >= nvsteps) return nullptr;
  if (df_pseudorecord >= nusteps) {
    // Rows are separated by one blank line, with none after the last. With 4 steps in u and 3 in v
    // the sequence is 4 points, a blank, 4 points, a blank, 4 points, end.
    df_pseudorecord = 0;
    ++df_pseudospan;
    return df_pseudospan < nvsteps ? gEmptyLine : nullptr;
  }
  double u = u_min + df_pseudorecord * u_step;
  // Rows start at the top of the y range and go down.
  double v = v_max - df_pseudospan * v_isostep;
  if (axis_array[FIRST_X_AXIS].log) u = std::exp(u * axis_ln_base(FIRST_X_AXIS));
  if (axis_array[FIRST_Y_AXIS].log) v = std::exp(v * axis_ln_base(FIRST_Y_AXIS));
  PrintNumber("%g %g", u, v);
  ++df_pseudorecord;
  return df_line;
}

bool IsTimeAxis(int position) {
  int const ax = df_axis[position];
  // The bounds are checked before indexing, as an entry without an axis holds AXIS_NONE.
  return ax >= 0 && ax < AXIS_ARRAY_SIZE && axis_array[ax].is_time;
}

// Seconds of a time text read by the axis's time format.
bool ParseTime(int ax, char const* text, double* seconds) {
  // Columns read through a scanf format have no text and arrive here as null. On failure `seconds`
  // is left alone.
  if (!text) return false;
  std::tm record{};
  if (!gstrptime(text, axis_array[ax].timefmt, &record)) return false;
  *seconds = gtimegm(&record);
  return true;
}

// Evaluates a using expression; the value is left in `result`.
void EvaluateInsideUsing(at_type* at, gp_value* result) {
  evaluate_inside_using = true;
  evaluate_at(at, result);
  evaluate_inside_using = false;
}

void AddTicLabel(int i, double const* v) {
  use_spec_entry const& u = use_spec[i];
  static struct {
    int axis;
    int value;
  } const targets[] = {{FIRST_X_AXIS, 0}, {SECOND_X_AXIS, 0}, {FIRST_Y_AXIS, 1},
                       {SECOND_Y_AXIS, 1}, {FIRST_Z_AXIS, 2}, {COLOR_AXIS, 3}};
  // The table must keep the order of the CT_ label kinds, since the kind minus CT_XTICLABEL is the
  // index.
  auto const& target = targets[u.expected_type - CT_XTICLABEL];
  bool const histogram = df_current_plot && df_current_plot->plot_style == HISTOGRAMS;
  // With one column before it, value 0 is the point number and the others
  // shift down one; a value this line has not delivered yet is the point
  // number too.
  int k = target.value;
  // In `using 2:xtic(1)` the label is entry 1, so an x tic has no value to stand on and takes the
  // point number, while a y tic would use v[0]. In `using 1:2:xtic(3)` outside a histogram the x
  // tic stands at v[0].
  if (i == 1 || (histogram && i >= 2)) k = k == 0 ? -1 : k - 1;
  // Only ordinary entries read earlier on this line have a usable v[k]; string and label entries
  // do not.
  bool const delivered = k >= 0 && k < i && use_spec[k].expected_type == CT_DEFAULT;
  double const where = delivered ? v[k] : static_cast<double>(df_datum);
  double const position = static_cast<float>(where);
  if (u.at) {
    value_holder a;
    EvaluateInsideUsing(u.at, a.get());
    // A result that is not a string gives a message and no tic, and the line's values are still
    // returned.
    if (a->type == STRING)
      add_tic_user(target.axis, a->v.string_val, position, -1);
    else
      diag_puts("Tic label does not evaluate as string!\n");
    return;
  }
  // A field read through a format string has no text: no tic.
  owned_text const text(df_parse_string_field(df_tokens[i]), &std::free);
  if (text) add_tic_user(target.axis, text.get(), position, -1);
}

void AddKeyEntry(int i) {
  owned_text text(df_parse_string_field(df_tokens[i]), &std::free);
  plot_header* const plot = df_current_plot;
  if (!plot) return;
  // The list begins with a head node tagged -1. Entries go in right behind it, so the newest comes
  // first.
  if (!plot->labels) plot->labels = new_text_label(-1);
  text_label* const entry = static_cast<text_label*>(gp_alloc(sizeof(text_label), "key entry"));
  new (entry) text_label();
  entry->tag = df_datum;
  // The entry takes over the text. Without a plot, the early return above lets owned_text free it.
  entry->text = text.release();
  entry->next = plot->labels->next;
  plot->labels->next = entry;
}

// `bad` spoils the line, while `missing` and `undefined` are reported to the caller at once
// through their own return codes.
enum class entry_result { stored, bad, missing, undefined };

entry_result ReadExpression(int i, double* v, bool* time_bad) {
  value_holder a;
  EvaluateInsideUsing(use_spec[i].at, a.get());
  if (undefined) return entry_result::undefined;
  bool const time_axis = IsTimeAxis(i);
  // A number on a time axis with format `%s` becomes text, so it takes the same path through
  // ParseTime as a time string.
  if (time_axis && a->type != STRING && std::strcmp(axis_array[df_axis[i]].timefmt, "%s") == 0) {
    char* const text = static_cast<char*>(gp_alloc(32, "timestring"));
    std::snprintf(text, 32, "%16.3f", real(a.get()));
    gpfree_string(a.get());
    Gstring(a.get(), text);
  }
  if (a->type != STRING) {
    v[i] = real(a.get());
    return entry_result::stored;
  }
  // The value holder releases its string on return, so the text is copied now for the caller to
  // find in df_tokens.
  if (use_spec[i].expected_type == CT_STRING) df_keep_string_result(i, a->v.string_val);
  // Marks the line without stopping it: the remaining entries are still evaluated before the line
  // is judged. A string on an axis without time leaves v[i] as it was.
  if (time_axis && !ParseTime(df_axis[i], a->v.string_val, &v[i])) *time_bad = true;
  return entry_result::stored;
}

// Columns from 0 down to -2 come from the reader's counters and work on any line. A column past
// the end of the line is bad, but the missing-data marker is `missing`, except on a time axis,
// where both are bad.
entry_result ReadColumn(int i, double* v) {
  int const c = use_spec[i].column;
  if (c == 0) {
    v[i] = df_datum;
  } else if (c == -1) {
    v[i] = line_count;
  } else if (c == -2) {
    v[i] = df_current_index;
  } else if (c < -2) {
    int_error(NO_CARET, "internal error: column <= 0 in datafile");
  } else if (IsTimeAxis(i)) {
    if (c > df_no_cols || df_column[c - 1].good == COLUMN_MISSING) return entry_result::bad;
    if (!ParseTime(df_axis[i], df_column[c - 1].position, &v[i])) return entry_result::bad;
  } else if (use_spec[i].expected_type == CT_STRING) {
    // The caller takes the text from df_tokens.
  } else if (c > df_no_cols) {
    return entry_result::bad;
  } else if (df_column[c - 1].good == COLUMN_MISSING) {
    return entry_result::missing;
  } else if (df_column[c - 1].good == COLUMN_GOOD) {
    v[i] = df_column[c - 1].datum;
  } else {
    return entry_result::bad;
  }
  return entry_result::stored;
}

void ReadWithFormat() {
  // sscanf gets the addresses of seven datum fields, so they must exist whatever the format reads.
  df_ensure_columns(MAXDATACOLS);
  for (char*& t : df_tokens) t = nullptr;
  int const got = std::sscanf(df_line, df_format, &df_column[0].datum, &df_column[1].datum, &df_column[2].datum,
                              &df_column[3].datum, &df_column[4].datum, &df_column[5].datum, &df_column[6].datum);
  // May be -1 when the line ends before the first conversion. The loop then does nothing, and
  // ReadTextLine treats it as the end of the data.
  df_no_cols = got;
  for (int i = 0; i < got; ++i) {
    df_column[i].good = COLUMN_GOOD;
    df_column[i].position = nullptr;
  }
}

// A blank line: a marker, DF_END, or 0 to read on.
int BlankLine() {
  point_count = -1;
  // The count before this line decides. After data, the first blank ends a line of points and
  // returns DF_FIRST_BLANK_LINE, the second ends the block and returns DF_SECOND_BLANK_LINE, and
  // further ones return 0.
  int const earlier = blank_count;
  if (earlier == 0) df_bump(line_count);
  df_bump(blank_count);
  if (earlier == 1) {
    int const block = df_current_index;
    df_bump(df_current_index);
    line_count = 0;
    df_datum = -1;
    if (indexname && index_found) {
      df_eof = true;
      return DF_END;
    }
    // The block that just ended was not wanted, so its end is not reported. With `index 1` the gap
    // after block 0 passes silently, and the gap after block 1 ends the data.
    if (block < df_lower_index) return 0;
    if (block >= df_upper_index) {
      // Inline data are read on to their end line.
      if (mixed_data_fp) return 0;
      df_eof = true;
      return DF_END;
    }
  }
  if (earlier > 1 || (indexname && !index_found) || df_current_index < df_lower_index) return 0;
  return earlier == 0 ? DF_FIRST_BLANK_LINE : DF_SECOND_BLANK_LINE;
}

int ReadTextLine(double* v, int max) {
  // Goes round until a line yields values, a marker or the end. Comments, unselected lines and,
  // under a using list, bad lines are passed over.
  for (;;) {
    char* s = df_gets();
    if (!s) {
      df_no_cols = 0;
      df_eof = true;
      return DF_END;
    }
    df_bump(df_line_number);
    df_no_cols = 0;
    while (IsBlank(*s)) ++s;

    // Comment lines leave blank_count alone, so a comment between two blank lines does not keep
    // them from ending a block.
    if (*s && df_commentschars && std::strchr(df_commentschars, *s)) {
      if (indexname) {
        char const* t = s;
        while (*t && (std::strchr(df_commentschars, *t) || IsBlank(*t))) ++t;
        // Compares only as many characters as the index name has: `run` matches both `# run 2` and
        // `# runner`.
        if (std::strncmp(t, indexname, std::strlen(indexname)) == 0) index_found = true;
      }
      continue;
    }
    // Only the first character after blanks is tested, so any inline line beginning with `e` ends
    // the data.
    if (mixed_data_fp && (*s == 'e' || *s == 'E')) {
      df_eof = true;
      return DF_END;
    }
    if (!*s) {
      if (int const marker = BlankLine()) return marker;
      continue;
    }

    blank_count = 0;
    // df_point_selected counts as it tests. It must run once per line and only for selected lines,
    // which the order of the `||` ensures.
    if (!df_line_selected() || !df_point_selected()) continue;
    df_bump(df_datum);

    bool const header = column_for_key_title != NO_KEY_TITLE_COLUMN;
    if (header) {
      // Cleared first, so that a title present after the split proves this line had the header
      // column.
      std::free(df_key_title);
      df_key_title = nullptr;
    }
    if (df_format) {
      ReadWithFormat();
      if (df_no_cols == -1) {
        df_no_cols = 0;
        df_eof = true;
        return DF_END;
      }
    } else {
      df_no_cols = df_tokenise(s);
    }

    if (header) {
      // A header is not a point, so its number goes to the first real data line.
      --df_datum;
      if (!df_key_title) return DF_KEY_TITLE_ABSENT;
      char* const title = df_parse_string_field(df_key_title);
      std::free(df_key_title);
      df_key_title = title;
      column_for_key_title = NO_KEY_TITLE_COLUMN;
      return DF_KEY_TITLE_FOUND;
    }

    int n = df_no_use_specs ? df_no_use_specs + df_no_tic_specs : MAXDATACOLS;
    // The caller's limit applies to values alone, and label entries come on top of it.
    if (n > max + df_no_tic_specs) n = max + df_no_tic_specs;
    bool bad = false, time_bad = false;
    int labels = 0, i = 0;
    for (; i < n; ++i) {
      int const kind = use_spec[i].expected_type;
      // This test comes before the one for CT_KEYLABEL, so that kind must be numbered below
      // CT_XTICLABEL or it would index past the tic table.
      if (kind >= CT_XTICLABEL) {
        AddTicLabel(i, v);
        ++labels;
        continue;
      }
      if (kind == CT_KEYLABEL) {
        AddKeyEntry(i);
        ++labels;
        continue;
      }
      entry_result const r = use_spec[i].at ? ReadExpression(i, v, &time_bad) : ReadColumn(i, v);
      if (r == entry_result::undefined) return DF_UNDEFINED_VALUE;
      if (r == entry_result::missing) return DF_MISSING_VALUE;
      if (r == entry_result::bad) {
        bad = true;
        break;
      }
    }
    if (bad || time_bad) {
      // With a using list the line is dropped; without one the good leading
      // columns are its values.
      if (df_no_use_specs > 0) continue;
      // With no using list and three numbers on the line, entry 3 asks for column 4 and is bad, so
      // i is 3 and three values are returned.
      return i - labels;
    }
    return n - df_no_tic_specs;
  }
}

// Steps of 1, the common case, take no division.
bool OnStep(long long offset, int step) { return step == 1 || offset % step == 0; }

}  // namespace

void df_ensure_columns(int count) {
  if (count <= df_max_cols) return;
  // Capacity goes 20, 40, 80 and so on, or straight to `count` if that is larger. The array may
  // move, so references into it must be taken after this call.
  int const grown = df_max_cols + (df_max_cols > 20 ? df_max_cols : 20);
  int const capacity = grown > count ? grown : count;
  df_column = static_cast<df_column_entry*>(
      gp_realloc_array(df_column, static_cast<std::size_t>(capacity), sizeof(df_column_entry), "datafile column"));
  for (int i = df_max_cols; i < capacity; ++i) df_column[i] = df_column_entry();
  df_max_cols = capacity;
}

bool df_block_selected() {
  // Widened so that the subtraction cannot overflow an int. With `index 1:7:3`, blocks 1, 4 and 7
  // pass.
  long long const block = df_current_index;
  return block >= df_lower_index && block <= df_upper_index && OnStep(block - df_lower_index, df_index_step);
}

bool df_line_selected() {
  if (indexname && !index_found) return false;
  if (!df_block_selected()) return false;
  long long const scan = line_count;
  return scan >= firstline && scan <= lastline && OnStep(scan - firstline, everyline);
}

bool df_point_selected() {
  // The test has this side effect, and a blank line sets the count back to -1, so numbering
  // restarts at 0 on each line of points.
  df_bump(point_count);
  long long const p = point_count;
  return p >= firstpoint && p <= lastpoint && OnStep(p - firstpoint, everypoint);
}

void df_keep_string_result(int i, char const* text) {
  std::size_t const length = std::strlen(text);
  auto* const quoted = static_cast<char*>(gp_alloc(length + 3, "quote"));
  // The quotes let df_parse_string_field take the text whole, blanks and separators included. The
  // 3 extra bytes hold both quotes and the terminator.
  quoted[0] = '"';
  std::memcpy(quoted + 1, text, length);
  quoted[length + 1] = '"';
  quoted[length + 2] = '\0';
  std::free(df_stringexpression[i]);
  df_stringexpression[i] = quoted;
  df_tokens[i] = quoted;
}

// Both counters at 0 also make the pseudo files work out their ranges again at the next read.
void df_reset_pseudodata() {
  df_pseudorecord = 0;
  df_pseudospan = 0;
}

char* df_gets() {
  if (interactive && mixed_data_fp) diag_puts("input data ('e' ends) > ");
  if (df_pseudodata == 1) return PseudoLine();
  if (df_pseudodata == 2) return PseudoGrid();
  if (!data_fp) return nullptr;
  // The pseudo files return earlier, so only stream lines are counted. The count carries over
  // between files, so many short ones reach the check too.
  if (++gLinesSinceCheck >= kLinesPerDeadlineCheck) {
    gLinesSinceCheck = 0;
    check_deadline();
  }
  char* const line = ReadStreamLine(data_fp);
  // Inline data come out of the load file's stream, so each line taken advances its line number
  // too.
  if (line && mixed_data_fp) df_bump(inline_num);
  return line;
}

int df_tokenise(char* s) {
  for (char*& t : df_tokens) t = nullptr;
  // The check per column below looks at five entries, so from six specifications on everything is
  // converted.
  bool const convert_all = !fast_columns || df_no_use_specs == 0 || df_no_use_specs >= 6;
  std::size_t const missing_length = missing_val ? std::strlen(missing_val) : 0;
  int count = 0;
  while (*s) {
    df_ensure_columns(count + 1);
    df_column_entry& column = df_column[count];
    int const field = count + 1;
    column.position = s;
    // One field may serve several entries: `using 2:2` points both tokens at it.
    for (int i = 0; i < MAXDATACOLS; ++i)
      if (use_spec[i].column == field) df_tokens[i] = s;
    if (field == column_for_key_title) {
      char* const copy = gp_strdup(s);
      std::free(df_key_title);
      df_key_title = copy;
    }

    bool quoted = false;
    // With a separator set, the quote is stepped over so that a quoted number such as `"12.5"`
    // still converts. df_tokens keeps pointing at the quote, which df_parse_string_field needs.
    if (df_separator && *s == '"') {
      ++s;
      column.position = s;
      quoted = true;
    }
    if (*s == '"') {
      column.good = COLUMN_STRING;
      quoted = !quoted;
    } else if (missing_val && std::strncmp(s, missing_val, missing_length) == 0 &&
               (!s[missing_length] || IsBlank(s[missing_length]))) {
      column.good = COLUMN_MISSING;
      column.datum = not_a_number();
    } else {
      // A column that is skipped keeps the datum and flag of an earlier line. Expressions can read
      // any column, which is why parsing one clears fast_columns.
      bool convert = convert_all;
      for (int i = 0; i < 5 && i < df_no_use_specs && !convert; ++i) convert = use_spec[i].column == field;
      if (convert) {
        char* end = nullptr;
        column.datum = gp_strtod(s, &end);
        column.good = end != s ? COLUMN_GOOD : COLUMN_BAD;
        // For `1.5D3` the first conversion stops at `D`. Writing `e` there for a moment gives
        // 1500, and the letter is put back because titles and strings are cut from the same text.
        if (column.good == COLUMN_GOOD && df_fortran_constants && *end && std::strchr("DdQq", *end)) {
          char const exponent = *end;
          char* const at = end;
          *at = 'e';
          column.datum = gp_strtod(s, &end);
          *at = exponent;
          column.good = end != s ? COLUMN_GOOD : COLUMN_BAD;
        }
        if (std::isnan(column.datum)) column.good = COLUMN_BAD;
      }
    }
    ++count;

    if (quoted) {
      // Jumping to the closing quote first keeps separators and blanks inside quotes from
      // splitting the field. Without a closing quote the field runs to the end of the line.
      char* const close = std::strchr(s + 1, '"');
      s = close ? close : s + std::strlen(s);
    }
    if (df_separator) {
      char* const next = std::strchr(s, df_separator);
      if (!next) break;
      // Starting right behind the separator keeps empty fields: `1,,3` has three columns, the
      // second bad. A trailing separator adds none, because the loop ends on the terminator.
      s = next + 1;
      while (*s && *s != df_separator && IsBlank(*s)) ++s;
    } else {
      while (*s && !IsBlank(*s)) ++s;
      while (*s && IsBlank(*s)) ++s;
    }
  }
  return count;
}

// Returns a copy the caller must free, or null for a null field. Fields are not terminated inside
// the line, so the end is found here: the closing quote, the separator or a quote, or else a blank
// or tab.
char* df_parse_string_field(char const* field) {
  if (!field) return nullptr;
  std::size_t length;
  if (*field == '"') {
    ++field;
    length = std::strcspn(field, "\"");
  } else if (df_separator) {
    char const stops[3] = {df_separator, '"', '\0'};
    length = std::strcspn(field, stops);
  } else {
    length = std::strcspn(field, "\t ");
  }
  auto* const text = static_cast<char*>(gp_alloc(length + 1, "string"));
  std::memcpy(text, field, length);
  text[length] = '\0';
  parse_esc(text);
  return text;
}

// Returns the number of values stored in v or one of the DF_ codes. Once df_eof is set it stays at
// DF_END until the next df_open.
int df_readline(double* v, int max) {
  if (!df_source_open() || df_eof) return DF_END;
  if (max > MAXDATACOLS) max = MAXDATACOLS;
  if (max < 0) max = 0;
  if (df_read_binary) return df_readbinary(v, max);
  // Must live through the whole call, as both strtod and sscanf take the decimal sign from the
  // thread's locale.
  df_locale_scope const locale;
  return ReadTextLine(v, max);
}

}  // namespace zplot
