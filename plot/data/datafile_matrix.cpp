// Preparing matrix and binary sources once df_open has opened them: a text
// matrix read whole into memory, the header of a binary matrix checked
// against the file's size, the default columns of the plot style, and the
// generated coordinates put at the head of the `using` list.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>

#include "plot/data/datafile.h"
#include "plot/data/datafile_binary.h"
#include "plot/data/datafile_state.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/scanner.h"
#include "plot/language/style.h"
#include "plot/language/util.h"

namespace zplot {

int df_binary_style = LINES;
// How many entries at the head of use_spec were generated from the record's dimensions. Entries
// added by df_insert_scanned_use_spec are not counted.
int df_generated_entries = 0;
// Room for one matrix row, kept between sources; ReadMatrixHeader grows it and does not shrink it.
float* df_matrix_row_x = nullptr;
int df_matrix_row_capacity = 0;

namespace {

struct style_columns {
  int style;
  int columns;  // besides the generated coordinates
  int dimen;    // in 2D
};

// A vector, for example, takes 2 + 2 = 4 columns in 2D, but only 2 when its coordinates are
// generated. A dimen of 0, as for histograms, means coordinates cannot be generated.
constexpr style_columns default_style_cols[] = {
    {LINES, 1, 1},         {POINTSTYLE, 1, 1},   {IMPULSES, 1, 1},     {LINESPOINTS, 1, 1},
    {DOTS, 1, 1},          {XERRORBARS, 2, 1},   {YERRORBARS, 2, 1},   {XYERRORBARS, 3, 1},
    {BOXXYERROR, 3, 1},    {BOXES, 1, 1},        {BOXERROR, 3, 1},     {STEPS, 1, 1},
    {FSTEPS, 1, 1},        {HISTEPS, 1, 1},      {VECTOR, 2, 2},       {CANDLESTICKS, 4, 1},
    {FINANCEBARS, 4, 1},   {XERRORLINES, 2, 1},  {YERRORLINES, 2, 1},  {XYERRORLINES, 3, 1},
    {FILLEDCURVES, 1, 1},  {PM3DSURFACE, 1, 2},  {LABELPOINTS, 2, 1},  {HISTOGRAMS, 1, 0},
    {IMAGE, 1, 2},         {RGBIMAGE, 3, 2},     {RGBA_IMAGE, 4, 2},   {CIRCLES, 2, 1},
};

// The text matrix is kept as raw floats and read back like a binary file, so its byte order has to
// be declared as that of this machine.
constexpr int kHostOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? DF_LITTLE_ENDIAN : DF_BIG_ENDIAN;

using owned_floats = std::unique_ptr<float, decltype(&std::free)>;

// The style after this element's "with", without consuming a token; lines
// when there is none. The search ends at the element's end, so a later
// element's style is never taken.
int LookAheadStyle() {
  // Commas within brackets, as in `using (f($1,$2))`, must not end the search, so only those at
  // depth zero count.
  int depth = 0;
  for (int t = c_token; t < num_tokens && !equals(t, ";"); ++t) {
    if (equals(t, "(") || equals(t, "[") || equals(t, "{")) ++depth;
    if (equals(t, ")") || equals(t, "]") || equals(t, "}")) --depth;
    if (depth <= 0 && equals(t, ",")) break;
    if (depth <= 0 && almost_equals(t, "w$ith")) {
      int const saved = c_token;
      // get_style reads from c_token, so it is moved for the call and put back by the destructor
      // after the result is obtained.
      c_token = t;
      struct Restore {
        int saved;
        ~Restore() { c_token = saved; }
      } const restore{saved};
      return get_style();
    }
  }
  return LINES;
}

// Earlier binary settings and records are dropped first. The lines are then collected as rows of
// floats, and the finished block is handed to a new record, so that the text matrix can be read
// like a binary one.
void LoadTextMatrix() {
  initialize_binary_vars();
  clear_binary_records(0);
  owned_floats buffer(nullptr, &std::free);
  std::size_t rows = 0, capacity = 0, columns = 0;
  bool warned = false;
  for (;;) {
    char* s = df_gets();
    if (!s) break;
    df_bump(df_line_number);
    while (ascii_isspace(*s)) ++s;
    if (mixed_data_fp && (*s == 'e' || *s == 'E')) break;
    // The test of *s is needed because strchr also finds the terminating NUL.
    bool const comment = *s && df_commentschars && std::strchr(df_commentschars, *s);
    if (!*s || comment) {
      // Blank and comment lines before the first row are skipped; after it, the first such line
      // ends the matrix.
      if (rows == 0) continue;
      break;
    }
    std::size_t const fields = static_cast<std::size_t>(df_tokenise(s));
    // Also keeps columns from being zero, which the division below relies on.
    if (fields == 0) break;
    if (rows == 0) {
      columns = fields;
    } else if (fields != columns) {
      int_error(NO_CARET, "Matrix does not represent a grid");
    }
    if (rows == capacity) {
      // Doubling, but never past what one allocation may hold.
      std::size_t const most = kMaxAllocation / (columns * sizeof(float));
      // Capacity counts rows and goes 1, 2, 4, 8. When doubling passes the limit it is cut to the
      // limit, and if that leaves no room for another row, just one more is requested.
      std::size_t grown = capacity ? 2 * capacity : 1;
      if (grown > most) grown = most > rows ? most : rows + 1;
      // The old block stays owned when the allocation fails.
      auto* const bigger = static_cast<float*>(gp_realloc_array(buffer.get(), grown * columns, sizeof(float), "df_matrix"));
      (void)buffer.release();
      buffer.reset(bigger);
      capacity = grown;
    }
    // Taken only after any growth, since the block may have moved.
    float* const row = buffer.get() + rows * columns;
    for (std::size_t i = 0; i < columns; ++i) {
      df_column_entry const& c = df_column[i];
      if (c.good == COLUMN_GOOD) {
        row[i] = static_cast<float>(c.datum);
      } else {
        // A missing value keeps its place in the grid as NaN, so the cells after it do not shift.
        // The warning is given once per matrix.
        row[i] = std::numeric_limits<float>::quiet_NaN();
        if (!warned) int_warn(NO_CARET, "matrix contains missing or undefined values");
        warned = true;
      }
    }
    ++rows;
  }
  if (rows == 0) return;
  df_add_binary_records(1, 0);
  binary_record& r = df_bin_record[df_num_bin_records - 1];
  r.memory_size = rows * columns * sizeof(float);
  // The record takes over the block here; the local owner no longer frees it.
  r.memory_data = reinterpret_cast<char*>(buffer.release());
  r.file_size[0] = static_cast<int>(columns);
  r.file_size[1] = static_cast<int>(rows);
  r.file_size[2] = 0;
  df_bin_file_endianess = kHostOrder;
  // Its own column and row numbers, whatever an earlier binary file held.
  df_matrix_corner[0][0] = 0;
  df_matrix_corner[0][1] = 0;
  // Corners are the first and last indices, so 3 columns give 0 to 2.
  df_matrix_corner[1][0] = static_cast<double>(columns - 1);
  df_matrix_corner[1][1] = static_cast<double>(rows - 1);
}

float FloatAt(off_t offset) {
  if (fseeko(data_fp, offset, SEEK_SET) != 0) int_error(NO_CARET, "Data file read error");
  return df_read_a_float(data_fp);
}

// The header of a binary matrix: the width is checked as read, and against
// the file's size before anything is sized by it.
void ReadMatrixHeader() {
  if (!data_fp) return;
  // The matrix need not begin at the start of the file: every offset below is relative to this
  // position.
  off_t const start = ftello(data_fp);
  struct stat info;
  if (start < 0 || fstat(fileno(data_fp), &info) != 0) int_error(NO_CARET, "Data file read error");
  float const width = df_read_a_float(data_fp);
  // Written as a negated comparison so that NaN is refused as well.
  if (!(width >= 1)) int_error(NO_CARET, "Read grid of zero width");
  if (width > 1e8f) int_error(NO_CARET, "Read grid width too large");
  int const n = static_cast<int>(width);
  std::uint64_t const bytes = info.st_size > start ? static_cast<std::uint64_t>(info.st_size - start) : 0;
  std::uint64_t const values = bytes / 4;
  // Each row has one float in front of its n values: the width in the first row, a y coordinate in
  // the others. With n = 3 and 48 bytes there are 12 values, 4 per row, hence 3 rows, and this
  // count includes the first row of x coordinates.
  std::uint64_t const per_row = static_cast<std::uint64_t>(n) + 1;
  if (values % per_row != 0) int_error(NO_CARET, "File doesn't factorize into full matrix");
  std::uint64_t const rows = values / per_row;
  off_t const row_bytes = static_cast<off_t>(per_row * 4);
  float const first_x = FloatAt(start + 4);
  float const last_x = n == 1 ? first_x : FloatAt(start + 4 * static_cast<off_t>(n));
  float const first_y = FloatAt(start + row_bytes);
  // The first float of the last row: in the same example, offset 48 - 16 = 32.
  float const last_y = FloatAt(start + static_cast<off_t>(values * 4) - row_bytes);
  df_matrix_corner[0][0] = first_x;
  df_matrix_corner[0][1] = first_y;
  df_matrix_corner[1][0] = last_x;
  df_matrix_corner[1][1] = last_y;
  if (df_num_bin_records == 0) df_add_binary_records(1, 0);
  df_bin_record[0].file_size[0] = n;
  df_bin_record[0].file_size[1] = rows > INT_MAX ? INT_MAX : static_cast<int>(rows);
  if (n > df_matrix_row_capacity) {
    df_matrix_row_x = static_cast<float*>(
        gp_realloc_array(df_matrix_row_x, static_cast<std::size_t>(n), sizeof(float), "gpbinary matrix row"));
    df_matrix_row_capacity = n;
  }
  // The probing has moved the stream, so it goes back to the width for whoever reads the matrix
  // next.
  if (fseeko(data_fp, start, SEEK_SET) != 0) int_error(NO_CARET, "Data file read error");
}

void UseColumns(std::initializer_list<int> columns) {
  int i = 0;
  for (int c : columns) {
    use_spec[i].column = c;
    // The old expression is released before the pointer is cleared, so an entry holds either a
    // plain column or an expression it owns.
    free_at(use_spec[i].at);
    use_spec[i].at = nullptr;
    use_spec[i].expected_type = CT_DEFAULT;
    ++i;
  }
  df_no_use_specs = i;
}

void UseFirstColumns(int n) {
  for (int i = 0; i < n; ++i) {
    use_spec[i].column = i + 1;
    free_at(use_spec[i].at);
    use_spec[i].at = nullptr;
    use_spec[i].expected_type = CT_DEFAULT;
  }
  df_no_use_specs = n;
}

// A dimension counts as given if either size is nonzero.
bool HasSize(binary_record const& r, int j) { return r.array_size[j] != 0 || r.file_size[j] != 0; }

// Moves the using entries from `from` up by `by`, tic-label entries included.
void ShiftUsing(int from, int by) {
  int const last = df_no_use_specs + df_no_tic_specs - 1;
  // Works from the top down so that no entry is overwritten before it has moved: by 2, entries 0,
  // 1, 2 go to 2, 3, 4 starting with the last. The gap is then reset, which keeps two entries from
  // holding the same expression pointer. Callers must check for room first.
  for (int i = last; i >= from; --i) use_spec[i + by] = use_spec[i];
  for (int i = from; i < from + by; ++i) use_spec[i] = use_spec_entry();
}

// Puts one entry per dimension of the first record ahead of the data columns. For splot the list
// is then filled up to three coordinates: a one-dimensional record gets entries at 1 and 2, a
// two-dimensional one only at 2.
void InsertGeneratedCoordinates(style_columns const& style) {
  binary_record const& first = df_bin_record[0];
  int d = 0;
  while (d < 3 && HasSize(first, d)) ++d;
  if (df_no_use_specs + df_no_tic_specs + d >= MAXDATACOLS)
    int_error(NO_CARET, "Too many columns in using specification and implied sampling array");
  ShiftUsing(0, d);
  for (int j = 0; j < d; ++j) use_spec[j].column = first.scan_order[j];
  // Raised only after the shift, which uses the old count to find the last entry.
  df_no_use_specs += d;
  df_generated_entries = d;
  if (df_plot_mode != MODE_SPLOT || HasSize(first, 2)) return;
  // Once per source, from the first record.
  if (style.dimen >= 3) int_error(NO_CARET, "Plot style requires higher than two-dimensional sampling array");
  if (!HasSize(first, 1)) {
    if (style.dimen >= 2) int_error(NO_CARET, "Plot style requires higher than one-dimensional sampling array");
    df_insert_scanned_use_spec(1);
  }
  df_insert_scanned_use_spec(2);
}

}  // namespace

void df_insert_scanned_use_spec(int position) {
  if (df_no_use_specs + df_no_tic_specs >= MAXDATACOLS)
    int_error(NO_CARET, "Too many columns in using specification and implied sampling array");
  if (position < 0) position = 0;
  // Clamping to the plain entries keeps the new one in front of the tic-label entries.
  if (position > df_no_use_specs) position = df_no_use_specs;
  ShiftUsing(position, 1);
  // The codes go down by one per dimension, so position 2 gets DF_SCAN_POINT - 2.
  use_spec[position].column = DF_SCAN_POINT - position;
  ++df_no_use_specs;
}

// The order matters: loading the matrix or its header sets up the record, the style then gives the
// default columns, generated coordinates go in front of them, and the stream starts once the
// `using` list is complete.
void df_prepare_binary_source() {
  df_generated_entries = 0;
  df_binary_style = LINES;
  if (df_matrix_file && !df_binary_file) LoadTextMatrix();
  if (df_matrix_file && df_binary_file) ReadMatrixHeader();

  int const style = LookAheadStyle();
  style_columns const* found = nullptr;
  for (style_columns const& s : default_style_cols)
    if (s.style == style) found = &s;
  if (!found) int_error(NO_CARET, "No default columns known for that plot style");
  df_binary_style = style;
  if (df_matrix_file) {
    if (df_no_bin_cols > 3) int_error(NO_CARET, "Matrix data contains only three columns");
    df_extend_binary_columns(3);
  }
  // Matrices are left out because their coordinates come as columns 1 and 2, with the value in 3.
  bool const generating = !df_matrix_file && df_num_bin_records > 0 && df_bin_record[0].generate_coordinates;
  if (df_no_use_specs == 0) {
    if (df_matrix_file) {
      if (found->columns != 1 || (found->dimen != 1 && found->dimen != 2))
        int_error(NO_CARET, "Plot style does not conform to three column data in this graph mode");
      // In 2D a one-dimensional style takes x and the value and passes over the row coordinate.
      if (found->dimen == 1 && df_plot_mode != MODE_SPLOT)
        UseColumns({1, 3});
      else
        UseColumns({1, 2, 3});
    } else if (generating) {
      if (found->columns == 0) int_error(NO_CARET, "No default columns known for that plot style");
      if (found->dimen == 0) int_error(NO_CARET, "Cannot generate coords for that plot style");
      UseFirstColumns(found->columns);
    } else {
      // An image in splot, for example, reads 2 + 1 + 1 = 4 columns.
      UseFirstColumns(found->dimen + found->columns + (df_plot_mode == MODE_SPLOT ? 1 : 0));
    }
    if (!df_matrix_file) df_extend_binary_columns(df_no_use_specs);
  }
  if (!df_matrix_file) {
    // Whatever the order of "using" and "binary", every column named is read.
    int highest = 0;
    for (int i = 0; i < df_no_use_specs + df_no_tic_specs; ++i)
      if (use_spec[i].column > highest) highest = use_spec[i].column;
    df_extend_binary_columns(highest);
  }
  if (generating) InsertGeneratedCoordinates(*found);
  df_binary_start_stream();
}

}  // namespace zplot
