// Binary data options: the records and columns that describe a binary file,
// the option parser of "binary ..." and "set datafile binary", their
// defaults and the byte-order conversion.
#include "plot/data/datafile_binary.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "plot/data/datafile.h"
#include "plot/data/datafile_state.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

namespace {

char const* const kChar[] = {"char", "schar", "c"};
char const* const kUchar[] = {"uchar"};
char const* const kShort[] = {"short"};
char const* const kUshort[] = {"ushort"};
char const* const kInt[] = {"int", "sint", "i", "d"};
char const* const kUint[] = {"uint", "u"};
char const* const kLong[] = {"long", "ld"};
char const* const kUlong[] = {"ulong", "lu"};
char const* const kFloat[] = {"float", "f"};
char const* const kDouble[] = {"double", "lf"};
char const* const kInt8[] = {"int8", "byte"};
char const* const kUint8[] = {"uint8", "ubyte"};
char const* const kInt16[] = {"int16", "word"};
char const* const kUint16[] = {"uint16", "uword"};
char const* const kInt32[] = {"int32"};
char const* const kUint32[] = {"uint32"};
char const* const kFloat32[] = {"float32"};
char const* const kFloat64[] = {"float64"};
char const* const kInt64[] = {"int64"};
char const* const kUint64[] = {"uint64"};

template <std::size_t N>
constexpr int Count(char const* const (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

// The sizes are byte widths in the file, fixed here rather than taken from sizeof: long is 4 bytes
// even where the compiler's long has 8.
df_binary_type_struct const df_binary_details[] = {
    {kChar, Count(kChar), DF_CHAR, 1},       {kUchar, Count(kUchar), DF_UCHAR, 1},
    {kShort, Count(kShort), DF_SHORT, 2},    {kUshort, Count(kUshort), DF_USHORT, 2},
    {kInt, Count(kInt), DF_INT, 4},          {kUint, Count(kUint), DF_UINT, 4},
    {kLong, Count(kLong), DF_LONG, 4},       {kUlong, Count(kUlong), DF_ULONG, 4},
    {kFloat, Count(kFloat), DF_FLOAT, 4},    {kDouble, Count(kDouble), DF_DOUBLE, 8},
};
int const df_binary_details_rows = static_cast<int>(sizeof df_binary_details / sizeof df_binary_details[0]);

// int32 shares DF_LONG with long, not DF_INT, and the 8-byte integers appear only in this table. A
// type listed in both tables must have the same size in both, because df_set_read_type searches
// both by type.
df_binary_type_struct const df_binary_details_independent[] = {
    {kInt8, Count(kInt8), DF_CHAR, 1},           {kUint8, Count(kUint8), DF_UCHAR, 1},
    {kInt16, Count(kInt16), DF_SHORT, 2},        {kUint16, Count(kUint16), DF_USHORT, 2},
    {kInt32, Count(kInt32), DF_LONG, 4},         {kUint32, Count(kUint32), DF_ULONG, 4},
    {kFloat32, Count(kFloat32), DF_FLOAT, 4},    {kFloat64, Count(kFloat64), DF_DOUBLE, 8},
    {kInt64, Count(kInt64), DF_LONGLONG, 8},     {kUint64, Count(kUint64), DF_ULONGLONG, 8},
};
int const df_binary_details_independent_rows =
    static_cast<int>(sizeof df_binary_details_independent / sizeof df_binary_details_independent[0]);

binary_record const df_bin_record_reset = {
    {0, 0, 0},    {1, 1, 1},    {1.0, 1.0, 1.0}, DF_PLACE_DEFAULT, {0, 0, 0}, 0.0, {0, 0, 1},
    {DF_SCAN_POINT, DF_SCAN_LINE, DF_SCAN_PLANE}, false, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0},
    DF_PLACE_DEFAULT, {0, 0, 0}, nullptr, 0,
};

// Two sets of records share the same helpers: the current ones, which the options edit, and the
// defaults kept by df_set_datafile_binary. Each set has a count of live records and a capacity
// that can be larger.
binary_record* df_bin_record = nullptr;
int df_num_bin_records = 0;
int df_max_num_bin_records = 0;
binary_record* df_bin_record_default = nullptr;
int df_num_bin_records_default = 0;
int df_max_num_bin_records_default = 0;

// Entry i describes column i + 1, and its skip_bytes is the gap before that column. One entry past
// the last column holds the bytes to skip after it, which is why callers ask EnsureBininfo for one
// more entry than they have columns.
bininfo_entry* df_column_bininfo = nullptr;
int df_max_bininfo_cols = 0;
int df_no_bin_cols = 0;

// Row in df_bin_filetype_table; a negative value means that no file type is selected.
int df_bin_filetype = df_bin_filetype_reset;
int df_bin_filetype_default = df_bin_filetype_reset;
int df_bin_file_endianess = DF_LITTLE_ENDIAN;
int df_bin_file_endianess_default = DF_LITTLE_ENDIAN;
char const* const df_endian[4] = {"little", "pdp (middle)", "swapped pdp (dimmle)", "big"};
// Owned; null when no default format is set.
char* df_binary_format = nullptr;

bool df_matrix_file = false;
bool df_binary_file = false;
bool df_read_binary = false;
bool df_matrix_binary = false;

int df_bin_record_count = 0;
int df_M_count = 0, df_N_count = 0, df_O_count = 0;
double df_matrix_corner[2][2] = {{0, 0}, {0, 0}};

namespace {

binary_record*& Records(int which) { return which ? df_bin_record_default : df_bin_record; }
int& RecordCount(int which) { return which ? df_num_bin_records_default : df_num_bin_records; }
int& RecordCapacity(int which) { return which ? df_max_num_bin_records_default : df_max_num_bin_records; }

// Entries up to `entries` exist; new ones are floats without skips.
void EnsureBininfo(int entries) {
  if (entries <= df_max_bininfo_cols) return;
  // Doubling keeps the number of reallocations low, and the clamp stops 2 * capacity from
  // overflowing. With 4 entries, a request for 5 gives 8 and a request for 20 gives 20.
  int const grown = df_max_bininfo_cols > INT_MAX / 2 ? INT_MAX : 2 * df_max_bininfo_cols;
  int const capacity = grown > entries ? grown : entries;
  df_column_bininfo = static_cast<bininfo_entry*>(gp_realloc_array(
      df_column_bininfo, static_cast<std::size_t>(capacity), sizeof(bininfo_entry),
      "datafile columns binary information"));
  for (int i = df_max_bininfo_cols; i < capacity; ++i) df_column_bininfo[i] = {0, DF_FLOAT, 4};
  df_max_bininfo_cols = capacity;
}

// A copy of the defaults (which own no memory data) as the current records.
void CopyDefaultRecords() {
  clear_binary_records(0);
  if (df_num_bin_records_default == 0) {
    // Without defaults one reset record is added, so options such as dx and skip have a record to
    // write to.
    df_add_binary_records(1, 0);
    return;
  }
  df_add_binary_records(df_num_bin_records_default, 0);
  for (int i = 0; i < df_num_bin_records_default; ++i) {
    df_bin_record[i] = df_bin_record_default[i];
    // The struct assignment copied the pointer too. Both sets free their memory data in
    // clear_binary_records, so a shared pointer would be freed twice.
    df_bin_record[i].memory_data = nullptr;
    df_bin_record[i].memory_size = 0;
  }
}

// ---- the option parser

[[noreturn]] void Duplicated() {
  int_error(c_token, "Duplicated or contradicting arguments in datafile options");
}

void Once(bool* seen) {
  if (*seen) Duplicated();
  *seen = true;
}

[[noreturn]] void MatrixConflict() {
  int_error(c_token, "Conflict between some matrix binary and general binary keywords");
}

void RequireEquals() {
  if (!equals(c_token, "=")) int_error(c_token, "Equal ('=') symbol required");
  ++c_token;
}

// One value per record, separated by ":", each read by `one`.
template <class F>
void PerRecord(F&& one) {
  // The callback must leave the cursor just after its value, since the colon is tested next. Too
  // many values are an error, while too few leave the remaining records as they were: with three
  // records, dx=1:2 changes the first two.
  for (int r = 0;; ++r) {
    if (r >= df_num_bin_records) int_error(c_token, "More parameters specified than data records specified");
    one(df_bin_record[r]);
    if (!equals(c_token, ":")) return;
    ++c_token;
  }
}

// A parenthesised tuple or one expression; the count of values.
int TupleOrValue(double* out) {
  if (END_OF_COMMAND() || equals(c_token, ":")) int_error(c_token, "Invalid numeric or tuple form");
  if (!equals(c_token, "(")) {
    out[0] = real_expression();
    return 1;
  }
  ++c_token;
  for (int n = 0;;) {
    if (n == 3) int_error(c_token, "More than %d elements", 4);
    out[n++] = real_expression();
    if (equals(c_token, ")")) {
      ++c_token;
      return n;
    }
    if (!equals(c_token, ",")) int_error(c_token, "Expecting ',' or ')'");
    ++c_token;
  }
}

// The token's text, cut to fit.
void TokenText(char* out, std::size_t room) {
  int const length = token[c_token].length;
  std::size_t const n = static_cast<std::size_t>(length) < room - 1 ? static_cast<std::size_t>(length) : room - 1;
  std::memcpy(out, gp_input_line + token[c_token].start_index, n);
  out[n] = '\0';
}

// A dimension exists if the options gave it a size or the file did. The file's sizes are stored
// under the index df_dimension_of returns, not under j.
bool HasSize(binary_record const& r, int j) {
  return r.array_size[j] != 0 || r.file_size[df_dimension_of(r, j)] != 0;
}

void CheckFlippable(binary_record const& r, int j) {
  if (!HasSize(r, j)) int_error(c_token, "Cannot flip a non-existent dimension");
}

// array=... and record=...: one record per ":"-separated entry.
void plot_option_array() {
  RequireEquals();
  // Starts a new list from reset records, so spacing or flips set earlier in the command do not
  // carry over to it.
  clear_binary_records(0);
  for (;;) {
    df_add_binary_records(1, 0);
    // Taken after the append, which may move the array; a reference from the previous round must
    // not be reused.
    binary_record& r = df_bin_record[df_num_bin_records - 1];
    if (equals(c_token, "(")) {
      ++c_token;
      r.array_size[0] = df_saturated_int(real_expression());
      if (equals(c_token, ",")) {
        ++c_token;
        r.array_size[1] = df_saturated_int(real_expression());
      }
      if (!equals(c_token, ")")) int_error(c_token, "tuple syntax error");
      ++c_token;
    } else {
      r.array_size[0] = df_saturated_int(real_expression());
      // The scanner reads 10x20 as the number 10 and the word x20.
      if (!END_OF_COMMAND() && token[c_token].is_token && gp_input_line[token[c_token].start_index] == 'x') {
        char digits[5];
        // Skips the x, which the token's length still counts. For 10x20 the word x20 has length 3,
        // so n + 1 < length lets two digits through and array_size becomes 10 and 20.
        int const start = token[c_token].start_index + 1;
        int n = 0;
        while (n < 4 && n + 1 < token[c_token].length && ascii_isdigit(gp_input_line[start + n])) {
          digits[n] = gp_input_line[start + n];
          ++n;
        }
        digits[n] = '\0';
        r.array_size[1] = std::atoi(digits);
        ++c_token;
      }
    }
    if (!equals(c_token, ":")) return;
    ++c_token;
  }
}

double PositiveSpacing() {
  int const at = c_token;
  double const d = real_expression();
  // Written as a negation so that NaN is refused along with zero and negative values. The saved
  // token lets the error mark the start of the expression.
  if (!(d > 0)) int_error(at, "Sample period must be positive. Try `flip` for changing direction");
  return d;
}

void ParseFlipDirection(int j) {
  if (!equals(c_token, "=")) {
    for (int r = 0; r < df_num_bin_records; ++r) {
      CheckFlippable(df_bin_record[r], j);
      df_bin_record[r].direction[j] = -1;
    }
    return;
  }
  ++c_token;
  PerRecord([&](binary_record& r) {
    int const value = int_expression();
    if (value != 0 && value != 1) int_error(c_token, "Flipping dimension direction must be 1 or 0");
    CheckFlippable(r, j);
    // 1 flips the dimension, 0 keeps it forward.
    r.direction[j] = value == 1 ? -1 : 1;
  });
}

void ParseFlipLetters(int direction) {
  RequireEquals();
  PerRecord([&](binary_record& r) {
    if (END_OF_COMMAND()) int_error(c_token, "Can only flip x, y, and/or z");
    char word[8];
    TokenText(word, sizeof word);
    // strspn gives the index of the first character that is no axis letter, which must be the
    // terminator. A longer word cut to 7 characters still exceeds 3 and is refused.
    if (std::strlen(word) > 3 || word[std::strspn(word, "xXyYzZ")] != '\0' || !word[0])
      int_error(c_token, "Can only flip x, y, and/or z");
    for (char const* s = word; *s; ++s) {
      int const j = (*s == 'x' || *s == 'X') ? 0 : (*s == 'y' || *s == 'Y') ? 1 : 2;
      CheckFlippable(r, j);
      r.direction[j] = direction;
    }
    ++c_token;
  });
}

void ParseScan() {
  static char const* const kTwo[] = {"xy", "yx", "tr", "rt"};
  static char const* const kThree[] = {"xyz", "zxy", "yzx", "yxz", "xzy", "zyx",
                                       "trz", "ztr", "rzt", "rtz", "tzr", "zrt"};
  RequireEquals();
  PerRecord([&](binary_record& r) {
    if (!HasSize(r, 0) || !HasSize(r, 1)) int_error(c_token, "Cannot alter scanning method for one-dimensional data");
    bool const three = HasSize(r, 2);
    if (END_OF_COMMAND()) int_error(c_token, "Improper scanning string. Try 2 character string for 2D data");
    char word[8];
    TokenText(word, sizeof word);
    bool known = false;
    if (three) {
      for (char const* w : kThree) known = known || std::strcmp(word, w) == 0;
      if (!known) int_error(c_token, "Improper scanning string. Try 3 character string for 3D data");
    } else {
      for (char const* w : kTwo) known = known || std::strcmp(word, w) == 0;
      if (!known) int_error(c_token, "Improper scanning string. Try 2 character string for 2D data");
    }
    int order[3] = {DF_SCAN_POINT, DF_SCAN_LINE, DF_SCAN_PLANE};
    for (int k = 0; word[k]; ++k) {
      char const c = word[k];
      int const j = (c == 'x' || c == 't') ? 0 : (c == 'y' || c == 'r') ? 1 : 2;
      // The position of a letter becomes the scan role of its dimension. For yx, y gives order[1]
      // = DF_SCAN_POINT and x gives order[0] = DF_SCAN_POINT - 1, so the constants for line and
      // plane must follow point downwards in steps of one. The tables admit only permutations, so
      // no dimension is set twice.
      order[j] = DF_SCAN_POINT - k;
    }
    for (int j = 0; j < 3; ++j) {
      r.scan_order[j] = order[j];
      r.file_direction[j] = 1;
    }
    ++c_token;
  });
}

void ParsePlacement(int kind) {
  RequireEquals();
  PerRecord([&](binary_record& r) {
    double point[3] = {0, 0, 0};
    int const n = TupleOrValue(point);
    // plot takes exactly two values and leaves z at zero; splot and set datafile binary need
    // three, so a default placement is stored in full.
    if (df_plot_mode == MODE_PLOT) {
      if (n != 2) int_error(c_token, "Two-dimensional tuple required for 2D plot");
      point[2] = 0;
    } else if (df_plot_mode == MODE_SPLOT) {
      if (n != 3) int_error(c_token, "Three-dimensional tuple required for 3D plot");
    } else if (n != 3) {
      int_error(c_token, "Three-dimensional tuple required for setting binary parameters");
    }
    r.placement = kind;
    for (int j = 0; j < 3; ++j) r.placement_point[j] = point[j];
  });
}

void ParseRotation() {
  RequireEquals();
  PerRecord([&](binary_record& r) {
    double angle = real_expression();
    if (equals(c_token, "pi")) {
      angle *= M_PI;
      ++c_token;
    } else if (almost_equals(c_token, "d$egrees")) {
      // The factor is pi / 180, so the stored angle is in radians: 90d gives 90 * 0.0174533, about
      // 1.5708, the same as 0.5pi. A bare number is taken as radians already.
      angle *= 0.017453292519943295;
      ++c_token;
    }
    r.rotation = angle;
  });
}

void ParsePerpendicular() {
  if (df_plot_mode == MODE_PLOT) int_error(c_token, "Key word `perpendicular` is not allowed with `plot` command");
  // The cursor is still on the keyword here, unlike in the other option parsers, so this one has
  // to step over it before looking for the equals sign.
  ++c_token;
  RequireEquals();
  PerRecord([&](binary_record& r) {
    double v[3] = {0, 0, 0};
    if (TupleOrValue(v) != 3) int_error(c_token, "Three-dimensional tuple required");
    // Compares the squared length, so vectors shorter than about 1.5e-7 count as zero: (1e-8, 0,
    // 0) gives 1e-16 and is refused, (0, 0, 1e-6) gives 1e-12 and passes.
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 2.220446049250313e-14)
      int_error(c_token, "Perpendicular vector cannot be zero");
    for (int j = 0; j < 3; ++j) r.perpendicular[j] = v[j];
  });
}

void ParseSkip() {
  RequireEquals();
  PerRecord([&](binary_record& r) {
    int const at = c_token;
    double const d = real_expression();
    // The range test comes first and is negated, so NaN and values an int cannot hold are refused
    // before the cast. Zero passes, 2.5 fails the floor test.
    if (!(d >= 0 && d <= INT_MAX) || d != std::floor(d)) int_error(at, "Number of bytes to skip must be positive integer");
    r.skip_bytes[0] = static_cast<int>(d);
  });
}

void ParseEndian() {
  RequireEquals();
  if (almost_equals(c_token, "def$ault") || almost_equals(c_token, "lit$tle")) {
    df_bin_file_endianess = DF_LITTLE_ENDIAN;
  } else if (equals(c_token, "big")) {
    df_bin_file_endianess = DF_BIG_ENDIAN;
  } else if (almost_equals(c_token, "mid$dle") || equals(c_token, "pdp")) {
    df_bin_file_endianess = DF_PDP_ENDIAN;
  } else if (equals(c_token, "swap") || equals(c_token, "swab")) {
    // Reflects the order in force, so a second swap restores it. This relies on the numeric values
    // of the order constants; renumbering them would change the result.
    df_bin_file_endianess = DF_BIG_ENDIAN - df_bin_file_endianess;
  } else {
    int_error(c_token, "Options are default, swap (swab), little, big, middle (pdp)");
  }
  ++c_token;
}

// The row of the type name at s that a terminator follows; its length in *length.
df_binary_type_struct const* FindType(char const* s, std::size_t* length) {
  for (int table = 0; table < 2; ++table) {
    df_binary_type_struct const* rows = table ? df_binary_details_independent : df_binary_details;
    int const n = table ? df_binary_details_independent_rows : df_binary_details_rows;
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < rows[i].count; ++k) {
        std::size_t const l = std::strlen(rows[i].names[k]);
        if (std::strncmp(s, rows[i].names[k], l) != 0) continue;
        char const next = s[l];
        // The prefix match alone would take int for int16. Here int is passed over because 1
        // follows it, and the search goes on to int16 in the second table. A % may follow
        // directly, which allows %float%float without blanks.
        if (next == '\0' || next == '%' || next == '"' || next == '\'' || next == ' ' || next == '\t') {
          *length = l;
          return &rows[i];
        }
      }
    }
  }
  return nullptr;
}

[[noreturn]] void BadFormat() { int_error(c_token, "Unrecognized binary format specification"); }

// Walks the items of the format and fills df_column_bininfo from column 1. Ignored items add to
// skip, which is handed to the next real column or, at the end, to the entry after the last. For
// %*2float%int%*short, skip reaches 8 and goes to column 1, then 2 lands in the entry behind it.
void plot_option_binary_format(char const* format) {
  int const previous = df_no_bin_cols;
  int named = 0;
  int last_type = DF_FLOAT;
  long long skip = 0;
  char const* s = format;
  for (;;) {
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s || *s == '"' || *s == '\'') break;
    if (*s != '%') int_error(c_token, "Format specifier must begin with '%%'");
    ++s;
    bool const ignore = *s == '*';
    if (ignore) ++s;
    long long count = 1;
    if (ascii_isdigit(*s)) {
      count = 0;
      for (; ascii_isdigit(*s); ++s) {
        count = count * 10 + (*s - '0');
        if (count > INT_MAX) BadFormat();
      }
    }
    std::size_t length = 0;
    df_binary_type_struct const* const type = FindType(s, &length);
    if (!type) BadFormat();
    s += length;
    if (ignore) {
      // Summed in 64 bits: the record skip is a 32-bit count.
      skip += count * type->size;
      if (skip > INT_MAX) BadFormat();
      continue;
    }
    if (count > INT_MAX - 1 - named) BadFormat();
    int const first = named + 1;
    named += static_cast<int>(count);
    EnsureBininfo(named + 1);
    for (int c = first; c <= named; ++c) {
      df_column_bininfo[c - 1].type = type->type;
      df_column_bininfo[c - 1].size = static_cast<short>(type->size);
      df_column_bininfo[c - 1].skip_bytes = 0;
    }
    if (count > 0) {
      // Only the first column of a run gets the pending skip; the columns after it follow without
      // a gap. A count of 0 names no column and leaves the skip pending.
      df_column_bininfo[first - 1].skip_bytes = static_cast<int>(skip);
      skip = 0;
    }
    last_type = type->type;
  }
  EnsureBininfo((named > previous ? named : previous) + 1);
  df_column_bininfo[named].skip_bytes = static_cast<int>(skip);
  // Columns in use beyond the format take its last type: with three columns in use, %double makes
  // columns 2 and 3 doubles as well. df_set_read_type leaves skip_bytes alone, so the trailing
  // skip just stored survives.
  for (int c = named + 1; c <= previous; ++c) df_set_read_type(c, last_type);
  if (named > previous) df_no_bin_cols = named;
}

// The reader of the selected file type (or of the name's extension for
// "auto"), and what the file then fixes in place of the user's settings.
void RunFileTypeReader() {
  int row = df_bin_filetype;
  if (row < 0) return;
  if (std::strcmp(df_bin_filetype_table[row].name, "auto") == 0) {
    char const* const dot = df_filename ? std::strrchr(df_filename, '.') : nullptr;
    // Looks up the text after the last dot, so a.b.png asks for png. A name without a dot, or no
    // name, ends in the warning with the records unchanged.
    row = dot ? df_filetype_row(dot + 1) : -1;
    if (row < 0) {
      int_warn(NO_CARET, "Unrecognized filetype; try \"show datafile binary filetypes\"");
      return;
    }
  }
  df_bin_filetype_table[row].reader();
  for (int i = 0; i < df_num_bin_records; ++i) {
    binary_record& r = df_bin_record[i];
    // What the file gives replaces sizes, spacing and placement from the defaults. This runs
    // before the option loop, so keywords later in the command can still set them again.
    if (r.file_size[0] != 0) r.array_size[0] = r.array_size[1] = r.array_size[2] = 0;
    for (int k = 0; k < 3; ++k) {
      if (r.file_spacing[k] == 0) continue;
      for (int j = 0; j < 3; ++j)
        if (df_dimension_of(r, j) == k) r.spacing[j] = 0;
    }
    if (r.file_placement != DF_PLACE_DEFAULT) r.placement = DF_PLACE_DEFAULT;
  }
}

bool AnyDefaultArray() {
  for (int i = 0; i < df_num_bin_records_default; ++i)
    if (df_bin_record_default[i].array_size[0] != 0) return true;
  return false;
}

}  // namespace

int df_filetype_row(char const* name) {
  for (int i = 0; df_bin_filetype_table[i].name; ++i)
    if (strcasecmp(df_bin_filetype_table[i].name, name) == 0) return i;
  return -1;
}

// Frees the records' memory data but keeps the array and its capacity, so the next
// df_add_binary_records can reuse the space.
void clear_binary_records(int which) {
  binary_record* const records = Records(which);
  for (int i = 0; i < RecordCount(which); ++i) {
    std::free(records[i].memory_data);
    records[i].memory_data = nullptr;
    records[i].memory_size = 0;
  }
  RecordCount(which) = 0;
}

void df_add_binary_records(int n, int which) {
  if (n <= 0) return;
  int& count = RecordCount(which);
  int& capacity = RecordCapacity(which);
  if (count > INT_MAX - n) int_error(NO_CARET, "out of memory for binary file data records");
  if (count + n > capacity) {
    int const wanted = count + n;
    int const grown = capacity > INT_MAX / 2 ? INT_MAX : 2 * capacity;
    int const room = grown > wanted ? grown : wanted;
    // The array may move, so references and pointers to records taken before a call are no longer
    // valid after it.
    Records(which) = static_cast<binary_record*>(gp_realloc_array(Records(which), static_cast<std::size_t>(room),
                                                                  sizeof(binary_record), "binary file data records"));
    capacity = room;
  }
  for (int i = 0; i < n; ++i) Records(which)[count++] = df_bin_record_reset;
}

void df_set_read_type(int col, int type) {
  if (col < 1 || type < 0 || type >= DF_BAD_TYPE) return;
  EnsureBininfo(col + 1);
  int size = 4;
  for (int i = 0; i < df_binary_details_independent_rows; ++i)
    if (df_binary_details_independent[i].type == type) size = df_binary_details_independent[i].size;
  for (int i = 0; i < df_binary_details_rows; ++i)
    if (df_binary_details[i].type == type) size = df_binary_details[i].size;
  df_column_bininfo[col - 1].type = type;
  df_column_bininfo[col - 1].size = static_cast<short>(size);
}

// Passing the column count plus 1 sets the bytes skipped after the last column.
void df_set_skip_before(int col, int bytes) {
  if (col < 1) return;
  EnsureBininfo(col + 1);
  df_column_bininfo[col - 1].skip_bytes = bytes;
}

void df_extend_binary_columns(int n) {
  if (n <= df_no_bin_cols) return;
  EnsureBininfo(n + 1);
  int const type = df_no_bin_cols > 0 ? df_column_bininfo[df_no_bin_cols - 1].type : DF_FLOAT;
  // The skip after the old last column stays before the first new one.
  for (int c = df_no_bin_cols + 1; c <= n; ++c) {
    df_set_read_type(c, type);
    // Extending 2 columns with a trailing skip of 4 to 4 columns leaves 4 before column 3 and puts
    // 0 before column 4; the entry past the new end is cleared below.
    if (c > df_no_bin_cols + 1) df_column_bininfo[c - 1].skip_bytes = 0;
  }
  df_column_bininfo[n].skip_bytes = 0;
  df_no_bin_cols = n;
}

void df_swap_bytes_by_endianess(unsigned char* data, int order, int size) {
  if (order <= DF_LITTLE_ENDIAN || size < 2) return;
  if (order > DF_BIG_ENDIAN) order = DF_BIG_ENDIAN;
  // For bytes 1 2 3 4, DF_BIG_ENDIAN gives 4 3 2 1 by reversal, DF_PDP_ENDIAN gives 2 1 4 3 by
  // swapping pairs, and DF_DPD_ENDIAN does both in turn, giving 3 4 1 2.
  if (order == DF_DPD_ENDIAN || order == DF_BIG_ENDIAN) {
    for (int i = 0, j = size - 1; i < j; ++i, --j) {
      unsigned char const t = data[i];
      data[i] = data[j];
      data[j] = t;
    }
  }
  if (order == DF_PDP_ENDIAN || order == DF_DPD_ENDIAN) {
    for (int i = size - 2; i >= 0; i -= 2) {
      unsigned char const t = data[i];
      data[i] = data[i + 1];
      data[i + 1] = t;
    }
  }
}

float df_read_a_float(FILE* fin) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, 4, fin) != 4) {
    if (std::feof(fin)) int_error(NO_CARET, "Data file is empty");
    int_error(NO_CARET, "Data file read error");
  }
  df_swap_bytes_by_endianess(bytes, df_bin_file_endianess, 4);
  float f;
  // Copied bytewise because reading the char array through a float pointer would break the
  // aliasing rules.
  std::memcpy(&f, bytes, 4);
  return f;
}

void initialize_binary_vars() {
  df_bin_record_count = 0;
  df_M_count = df_N_count = df_O_count = 0;
  df_no_bin_cols = 0;
  // One entry exists even with no columns: it is the slot for the trailing skip, which must not
  // survive from an earlier format.
  EnsureBininfo(1);
  df_column_bininfo[0] = {0, DF_FLOAT, 4};
  clear_binary_records(0);
  // df_set_datafile_binary stores at least one default record and df_unset_datafile_binary removes
  // them, so the count tells whether binary defaults are in force.
  if (df_num_bin_records_default > 0) {
    df_bin_filetype = df_bin_filetype_default;
    df_bin_file_endianess = df_bin_file_endianess_default;
  } else {
    df_bin_filetype = df_bin_filetype_reset;
    df_bin_file_endianess = DF_LITTLE_ENDIAN;
  }
  CopyDefaultRecords();
}

// Parses the binary options from the cursor into the current records. A file type is settled first
// and its reader run, then the keywords are read one by one, and at the end a default format fills
// in for a missing one. set_matrix rules out the keywords for general binary data; set_default
// only collects settings, for df_set_datafile_binary.
void plot_option_binary(bool set_matrix, bool set_default) {
  if (df_bin_filetype_default >= 0) df_bin_filetype = df_bin_filetype_default;

  // The filetype keyword is recognised only in first place. A default file type enters this branch
  // too, so it conflicts with matrix just as a typed one does.
  if (almost_equals(c_token, "file$type") || df_bin_filetype >= 0) {
    if (set_matrix) MatrixConflict();
    df_matrix_file = false;
    if (almost_equals(c_token, "file$type")) {
      ++c_token;
      RequireEquals();
      char name[8] = "";
      if (!END_OF_COMMAND()) TokenText(name, sizeof name);
      int const row = END_OF_COMMAND() ? -1 : df_filetype_row(name);
      if (row < 0) int_error(c_token, "Unrecognized filetype; try \"show datafile binary filetypes\"");
      df_bin_filetype = row;
      ++c_token;
    }
    // In MODE_QUERY, which df_set_datafile_binary selects, the type is only recorded and no reader
    // runs.
    if (df_plot_mode != MODE_QUERY) RunFileTypeReader();
  }

  bool seen_record = false, seen_array = false, seen_dx = false, seen_dy = false, seen_flipx = false,
       seen_flipy = false, seen_flip = false, seen_noflip = false, seen_scan = false, seen_origin = false,
       seen_center = false, seen_rotate = false, seen_perpendicular = false, seen_skip = false,
       seen_endian = false, seen_format = false;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "rec$ord") || almost_equals(c_token, "arr$ay")) {
      bool const array = almost_equals(c_token, "arr$ay");
      Once(array ? &seen_array : &seen_record);
      if (seen_array && seen_record) Duplicated();
      if (set_matrix) MatrixConflict();
      df_matrix_file = false;
      ++c_token;
      plot_option_array();
      // This flag is the only difference between array and record after parsing.
      if (array)
        for (int r = 0; r < df_num_bin_records; ++r) df_bin_record[r].generate_coordinates = true;
    } else if (equals(c_token, "dx") || equals(c_token, "dt")) {
      Once(&seen_dx);
      ++c_token;
      RequireEquals();
      PerRecord([&](binary_record& r) {
        double const d = PositiveSpacing();
        r.spacing[0] = d;
        // A dy given earlier is kept: dy=2 dx=1 leaves spacing[1] at 2, while dx alone sets the
        // three spacings alike.
        if (!seen_dy) r.spacing[1] = d;
        r.spacing[2] = d;
      });
    } else if (equals(c_token, "dy") || equals(c_token, "dr")) {
      Once(&seen_dy);
      if (!seen_array && df_num_bin_records == 0)
        int_error(c_token, "Must specify a sampling array size before indicating spacing in second dimension");
      ++c_token;
      RequireEquals();
      PerRecord([&](binary_record& r) {
        double const d = PositiveSpacing();
        r.spacing[1] = d;
        r.spacing[2] = d;
      });
    } else if (equals(c_token, "dz") || equals(c_token, "flipz")) {
      int_error(c_token, "Currently not supporting three-dimensional sampling");
    } else if (equals(c_token, "flipx")) {
      Once(&seen_flipx);
      ++c_token;
      ParseFlipDirection(0);
    } else if (equals(c_token, "flipy")) {
      Once(&seen_flipy);
      if (!seen_array && df_num_bin_records == 0)
        int_error(c_token, "Must specify a sampling array size before indicating flip in second dimension");
      ++c_token;
      ParseFlipDirection(1);
    } else if (equals(c_token, "flip") || equals(c_token, "noflip")) {
      bool const flip = equals(c_token, "flip");
      // flip and noflip have separate flags, so both may appear; the later one wins for a shared
      // letter, and flip=xy noflip=x leaves x forward and y flipped.
      Once(flip ? &seen_flip : &seen_noflip);
      ++c_token;
      ParseFlipLetters(flip ? -1 : 1);
    } else if (equals(c_token, "scan") || almost_equals(c_token, "trans$pose")) {
      bool const transpose = !equals(c_token, "scan");
      Once(&seen_scan);
      ++c_token;
      if (transpose) {
        for (int r = 0; r < df_num_bin_records; ++r) {
          df_bin_record[r].scan_order[0] = DF_SCAN_LINE;
          df_bin_record[r].scan_order[1] = DF_SCAN_POINT;
          df_bin_record[r].scan_order[2] = DF_SCAN_PLANE;
        }
      } else {
        ParseScan();
      }
    } else if (almost_equals(c_token, "orig$in") || almost_equals(c_token, "cen$ter")) {
      bool const origin = almost_equals(c_token, "orig$in");
      Once(origin ? &seen_origin : &seen_center);
      if (seen_origin && seen_center) int_error(c_token, "Can specify `origin` or `center`, but not both");
      ++c_token;
      ParsePlacement(origin ? DF_PLACE_ORIGIN : DF_PLACE_CENTER);
    } else if (almost_equals(c_token, "rot$ation") || almost_equals(c_token, "rot$ate")) {
      Once(&seen_rotate);
      ++c_token;
      ParseRotation();
    } else if (almost_equals(c_token, "perp$endicular")) {
      Once(&seen_perpendicular);
      ParsePerpendicular();
    } else if (equals(c_token, "skip")) {
      Once(&seen_skip);
      ++c_token;
      ParseSkip();
    } else if (almost_equals(c_token, "end$ian")) {
      Once(&seen_endian);
      ++c_token;
      ParseEndian();
    } else if (almost_equals(c_token, "form$at")) {
      Once(&seen_format);
      if (set_matrix) MatrixConflict();
      df_matrix_file = false;
      ++c_token;
      RequireEquals();
      char* const format = isstring(c_token) ? try_to_get_string() : nullptr;
      if (!format) int_error(c_token, "missing format string");
      if (set_default) {
        std::free(df_binary_format);
        // Ownership passes to the global and the text is not parsed yet; its columns are worked
        // out when a plot falls back on it.
        df_binary_format = format;
      } else {
        // Frees the text when parsing returns, and also if an error unwinds through this block.
        struct Owner {
          char* p;
          ~Owner() { std::free(p); }
        } const owner{format};
        plot_option_binary_format(format);
      }
    } else {
      // An unknown word is not an error here; the cursor stays on it for the caller.
      break;
    }
  }

  if (set_default) return;
  if (df_num_bin_records_default > 0 && !set_matrix) {
    int_warn(NO_CARET, "using default binary record/array structure");
    // A default array describes general binary data, not the matrix layout.
    if (AnyDefaultArray()) df_matrix_file = false;
  }
  // A format in the command takes precedence, and matrix data does not use the default one.
  if (!seen_format && !df_matrix_file && df_binary_format) {
    plot_option_binary_format(df_binary_format);
    int_warn(NO_CARET, "using default binary format");
  }
}

void df_set_datafile_binary() {
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "option expected");
  // Starts from the existing defaults, so a second set datafile binary builds on the first. The
  // options are parsed into the current records, which serve as a work area and are copied back
  // below.
  CopyDefaultRecords();
  df_bin_filetype = df_bin_filetype_default;
  df_bin_file_endianess = df_bin_file_endianess_default;
  // Selected before parsing: it keeps file readers from running and makes origin and center ask
  // for three values.
  df_set_plot_mode(MODE_QUERY);
  plot_option_binary(false, true);
  clear_binary_records(1);
  df_add_binary_records(df_num_bin_records, 1);
  for (int i = 0; i < df_num_bin_records; ++i) {
    df_bin_record_default[i] = df_bin_record[i];
    df_bin_record_default[i].memory_data = nullptr;
    df_bin_record_default[i].memory_size = 0;
  }
  df_bin_filetype_default = df_bin_filetype;
  df_bin_file_endianess_default = df_bin_file_endianess;
}

void df_unset_datafile_binary() {
  // Only the defaults are reset; records and byte order already in use stay as they are.
  clear_binary_records(1);
  df_bin_filetype_default = df_bin_filetype_reset;
  df_bin_file_endianess_default = DF_LITTLE_ENDIAN;
  // A default format would outlive the reset otherwise.
  std::free(df_binary_format);
  df_binary_format = nullptr;
}

}  // namespace zplot
