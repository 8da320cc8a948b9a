// Reading binary and matrix data: df_readline's road for these sources. One
// point per call, from the binary records in turn, with coordinates
// generated from the sample position and placed by spacing, direction,
// origin or centre, rotation and a normal vector.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

#include "plot/data/datafile.h"
#include "plot/data/datafile_binary.h"
#include "plot/data/datafile_state.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/run_scope.h"
#include "plot/language/style.h"

namespace zplot {

namespace {

// Each call to df_readbinary runs one loop: it hands out pending line and block markers, sets up a
// record when one is due, reads a point's bytes through gSource, advances the counters, then
// builds the output values and moves them into place. Set-up leaves sizes, steps, matrices and
// byte order in shared variables that later steps rely on until the next record.
// df_binary_start_stream must run before the first read, because it resets the state that carries
// over between calls.
constexpr bool kHostLittle = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The bytes of the source: a record's memory, or the data stream read in
// blocks (inline data exactly as needed, so the command stream stays where
// the data end).
class byte_source {
 public:
  void StartStream(FILE* f, bool read_ahead) {
    mFile = f;
    mReadAhead = read_ahead;
    mMemory = nullptr;
    mBegin = mEnd = 0;
  }
  // Keeps a pointer without copying, so the record's memory must outlive the reading. While
  // mMemory is set, Read and Skip ignore the stream.
  void StartMemory(char const* data, std::size_t size) {
    mMemory = reinterpret_cast<unsigned char const*>(data);
    mMemorySize = size;
    mMemoryPos = 0;
  }
  void Stop() {
    mFile = nullptr;
    mMemory = nullptr;
    mBegin = mEnd = 0;
  }

  bool Read(unsigned char* out, std::size_t n) {
    if (mMemory) {
      // Comparing with the remaining bytes avoids the overflow that adding n to the position could
      // cause. A short read also moves to the end, so later reads of one or more bytes fail too.
      if (n > mMemorySize - mMemoryPos) {
        mMemoryPos = mMemorySize;
        return false;
      }
      std::memcpy(out, mMemory + mMemoryPos, n);
      mMemoryPos += n;
      return true;
    }
    if (mEnd - mBegin >= n) {
      std::memcpy(out, mBuffer + mBegin, n);
      mBegin += n;
      return true;
    }
    return ReadSlow(out, n);
  }

  bool Skip(std::uint64_t n) {
    if (n == 0) return true;
    if (mMemory) {
      if (n > mMemorySize - mMemoryPos) {
        mMemoryPos = mMemorySize;
        return false;
      }
      mMemoryPos += static_cast<std::size_t>(n);
      return true;
    }
    if (!mFile) return false;
    std::size_t const buffered = mEnd - mBegin;
    if (n <= buffered) {
      mBegin += static_cast<std::size_t>(n);
      return true;
    }
    // The file already stands past the buffered bytes, so they are taken off the distance before
    // the relative seek. With 100 bytes buffered, a skip of 150 drops the buffer and seeks 50. A
    // seek beyond the end of a regular file succeeds, and the shortage then shows at the next
    // Read.
    n -= buffered;
    mBegin = mEnd = 0;
    if (n <= static_cast<std::uint64_t>(INT64_MAX) && fseeko(mFile, static_cast<off_t>(n), SEEK_CUR) == 0) return true;
    // Not seekable: read past the bytes.
    unsigned char scratch[4096];
    while (n > 0) {
      std::size_t const part = n < sizeof scratch ? static_cast<std::size_t>(n) : sizeof scratch;
      if (!ReadSlow(scratch, part)) return false;
      n -= part;
    }
    return true;
  }

 private:
  // Takes what the buffer still holds, then fetches the rest. With 3 bytes buffered and 8 wanted,
  // it copies 3, refills the buffer, copies 5 and leaves mBegin at 5. After Stop the buffer is
  // empty and mFile null, so a read ends here with false.
  bool ReadSlow(unsigned char* out, std::size_t n) {
    if (!mFile) return false;
    std::size_t const buffered = mEnd - mBegin;
    std::memcpy(out, mBuffer + mBegin, buffered);
    out += buffered;
    n -= buffered;
    mBegin = mEnd = 0;
    // Without read-ahead exactly n bytes leave the stream and the buffer stays empty. Large
    // requests also go straight to the caller, since the buffer could not hold them.
    if (!mReadAhead || n >= sizeof mBuffer) return Fread(out, n) == n;
    mEnd = Fread(mBuffer, sizeof mBuffer);
    if (mEnd < n) {
      mEnd = 0;
      return false;
    }
    std::memcpy(out, mBuffer, n);
    mBegin = n;
    return true;
  }

  std::size_t Fread(unsigned char* out, std::size_t n) {
    // A short count at the end of the file is returned for the caller to judge, while a stream
    // error raises an error instead of passing for the end of the data.
    std::size_t const got = std::fread(out, 1, n, mFile);
    if (got < n && std::ferror(mFile)) int_error(NO_CARET, "Data file read error");
    return got;
  }

  FILE* mFile = nullptr;
  bool mReadAhead = true;
  unsigned char mBuffer[1 << 16];
  std::size_t mBegin = 0, mEnd = 0;
  unsigned char const* mMemory = nullptr;
  std::size_t mMemorySize = 0, mMemoryPos = 0;
};

byte_source gSource;

// The current record's set-up.
int scan_size[3];
// Signed step per file dimension (point, line, plane), whereas o and c below are per coordinate
// (x, y, z). A scan order that swaps axes makes the two indexes differ.
double delta[3];
// Placement subtracts c, the reference point in sample coordinates, applies the rotations, then
// adds o, the point where c must land.
double o[3], c[3];
double R[2][2];
double P[3][3];
bool gPlace = false;
// Relative to the host: DF_LITTLE_ENDIAN here means that the bytes already have the host's order
// and need no swap.
int gOrder = DF_LITTLE_ENDIAN;
bool gNeedSetUp = true;
bool gPendingLine = false, gPendingBlock = false;
// No index or every selection applies to the current record.
bool gEveryPoint = false;
// The binary matrix layout: x values stored, the current row's first value.
int gStoredX = 0;
bool gRowValueHeld = false;
double gRowValue = 0;
int gValuesSinceCheck = 0;
constexpr int kValuesPerDeadlineCheck = 4096;

// Expects bytes already in host order. The memcpy calls avoid unaligned access, and DF_LONG and
// DF_ULONG are read as 4 bytes whatever the host's long is. 64-bit integers beyond 2^53 may be
// rounded in the double.
double Convert(unsigned char const* b, int type) {
  switch (type) {
    case DF_CHAR: { std::int8_t v; std::memcpy(&v, b, 1); return v; }
    case DF_UCHAR: return b[0];
    case DF_SHORT: { std::int16_t v; std::memcpy(&v, b, 2); return v; }
    case DF_USHORT: { std::uint16_t v; std::memcpy(&v, b, 2); return v; }
    case DF_INT:
    case DF_LONG: { std::int32_t v; std::memcpy(&v, b, 4); return v; }
    case DF_UINT:
    case DF_ULONG: { std::uint32_t v; std::memcpy(&v, b, 4); return v; }
    case DF_FLOAT: { float v; std::memcpy(&v, b, 4); return static_cast<double>(v); }
    case DF_DOUBLE: { double v; std::memcpy(&v, b, 8); return v; }
    case DF_LONGLONG: { std::int64_t v; std::memcpy(&v, b, 8); return static_cast<double>(v); }
    case DF_ULONGLONG: { std::uint64_t v; std::memcpy(&v, b, 8); return static_cast<double>(v); }
    default: int_error(NO_CARET, "Binary data type unknown");
  }
}

bool IsIdentity2(double const m[2][2]) { return m[0][0] == 1 && m[0][1] == 0 && m[1][0] == 0 && m[1][1] == 1; }

void SetRotation(binary_record const& r) {
  R[0][0] = R[1][1] = 1;
  R[0][1] = R[1][0] = 0;
  if (std::fabs(r.rotation) >= 0.001) {
    R[0][0] = std::cos(r.rotation);
    R[0][1] = -std::sin(r.rotation);
    R[1][0] = std::sin(r.rotation);
    R[1][1] = std::cos(r.rotation);
  }
}

// The rotation taking the z axis to the record's normal vector.
bool SetNormal(binary_record const& r) {
  double const* const n = r.perpendicular;
  double const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  double const rho = std::sqrt(n[0] * n[0] + n[1] * n[1]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) P[i][j] = i == j ? 1 : 0;
  // Written as a negated comparison so that a NaN length is rejected too. A normal almost along z
  // would make the divisions by rho unstable, so P stays the identity. For the normal (1, 0, 0),
  // length and rho are 1 and the third column of P becomes (1, 0, 0), the image of the z axis.
  if (!(length >= 1e-09) || rho < 0.0001 * length) return false;
  P[0][0] = n[0] * n[2] / (length * rho);
  P[0][1] = -n[1] / rho;
  P[0][2] = n[0] / length;
  P[1][0] = n[1] * n[2] / (length * rho);
  P[1][1] = n[0] / rho;
  P[1][2] = n[1] / length;
  P[2][0] = -rho / length;
  P[2][1] = 0;
  P[2][2] = n[2] / length;
  return true;
}

// Works through coordinates j, storing sizes and steps under k, the file dimension that j runs
// along. A size set by the user wins over the file's, a negative one becomes INT_MAX, and a
// spacing of 0 falls back to the file's.
void PlaceSamples(binary_record const& r) {
  scan_size[0] = scan_size[1] = scan_size[2] = 0;
  for (int j = 0; j < 3; ++j) {
    int const k = df_dimension_of(r, j);
    if (r.array_size[j] == 0 && r.file_size[j] == 0) {
      scan_size[k] = r.file_size[k];
    } else {
      // Points the generated entry at its scan dimension, so that ValueFor computes it from the
      // counters instead of a data column.
      if (r.generate_coordinates && j < df_generated_entries) use_spec[j].column = r.scan_order[j];
      scan_size[k] = r.array_size[j] > 0 ? r.array_size[j] : r.array_size[j] == 0 ? r.file_size[k] : INT_MAX;
    }
    double const s = r.spacing[j] != 0 ? r.spacing[j] : r.file_spacing[k];
    delta[k] = r.direction[j] * r.file_direction[k] * s;
    // Distance in steps between first and last sample. Five samples with spacing 2 and direction
    // -1 give delta -2 and span 4; by default o is 4 and c is -4, so sample 0 lands on 8 and
    // sample 4 on 0. A flipped axis thus covers the same range in reverse.
    double const span = scan_size[k] >= 1 ? scan_size[k] - 1.0 : 0.0;
    if (r.placement != DF_PLACE_DEFAULT)
      o[j] = r.placement_point[j];
    else if (r.file_placement != DF_PLACE_DEFAULT)
      o[j] = r.file_placement_point[k];
    else
      o[j] = std::fabs(delta[k]) * span / 2;
    bool const origin =
        r.placement == DF_PLACE_ORIGIN || (r.placement == DF_PLACE_DEFAULT && r.file_placement == DF_PLACE_ORIGIN);
    // An origin marks the low end of the axis. With delta -2, span 4 and origin 10, c is -8: the
    // first sample lands on 18 and the last on 10.
    if (origin)
      c[j] = delta[k] < 0 ? span * delta[k] : 0;
    else
      c[j] = delta[k] * span / 2;
  }
}

// Matrix coordinates come from the column and row values, so the steps are 1 and the corners give
// the reference point. Directions are folded into R, which SetRotation must have filled for this
// record beforehand. With default placement o equals c, and a flip turns the matrix about its
// middle.
void PlaceMatrix(binary_record const& r) {
  scan_size[0] = r.file_size[0];
  scan_size[1] = r.file_size[1];
  scan_size[2] = r.file_size[2];
  if (scan_size[0] == 0) int_error(NO_CARET, "Scan size of matrix is zero");
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) R[i][j] *= r.direction[i];
  for (int j = 0; j < 2; ++j) {
    double const middle = (df_matrix_corner[0][j] + df_matrix_corner[1][j]) / 2;
    o[j] = r.placement != DF_PLACE_DEFAULT ? r.placement_point[j] : middle;
    c[j] = r.placement == DF_PLACE_ORIGIN ? df_matrix_corner[0][j] : middle;
  }
  o[2] = r.placement != DF_PLACE_DEFAULT ? r.placement_point[2] : 0;
  c[2] = 0;
  delta[0] = delta[1] = delta[2] = 1;
}

// False when no record is left.
bool SetUpRecord() {
  gNeedSetUp = false;
  int const index = df_bin_record_count;
  // Blocks after the last selected one are never read.
  if (index >= df_num_bin_records || index > df_upper_index) return false;
  binary_record const& r = df_bin_record[index];
  SetRotation(r);
  bool const normal = SetNormal(r);
  if (df_matrix_file)
    PlaceMatrix(r);
  else
    PlaceSamples(r);
  // Lets the common case, where placement would change nothing, skip the arithmetic for each
  // point.
  gPlace = normal || !IsIdentity2(R) || o[0] != c[0] || o[1] != c[1] || o[2] != c[2];
  if (r.memory_data) gSource.StartMemory(r.memory_data, r.memory_size);
  int const order = df_bin_file_endianess > DF_BIG_ENDIAN ? DF_BIG_ENDIAN : df_bin_file_endianess;
  // On a big-endian host the code is mirrored: a big-endian file gives 0, no swap, and a
  // little-endian one gives 3, a full swap.
  gOrder = kHostLittle ? order : DF_BIG_ENDIAN - order;
  gPendingLine = gPendingBlock = false;
  point_count = -1;
  line_count = 0;
  df_current_index = index;
  gEveryPoint = !indexname && df_block_selected() && everyline == 1 && firstline == 0 && lastline == INT_MAX &&
                everypoint == 1 && firstpoint == 0 && lastpoint == INT_MAX;
  // Must follow StartMemory, so that the skip applies to this record's own bytes.
  if (r.skip_bytes[0] > 0 && !gSource.Skip(static_cast<std::uint64_t>(r.skip_bytes[0]))) return false;
  if (!df_matrix_file) {
    // Each point must take bytes from the source, or it would never end.
    std::int64_t bytes = df_column_bininfo[df_no_bin_cols].skip_bytes;
    for (int i = 0; i < df_no_bin_cols; ++i) bytes += df_column_bininfo[i].size + df_column_bininfo[i].skip_bytes;
    if (bytes <= 0) return false;
  }
  return true;
}

// Setting df_eof makes later calls return DF_END at once, without touching the source.
int End() {
  df_eof = true;
  return DF_END;
}

// Reads the point's binary columns into df_column; false at the end.
bool ReadValues() {
  int const columns = df_matrix_file ? 1 : df_no_bin_cols;
  unsigned char bytes[8];
  for (int i = 0; i < columns; ++i) {
    bininfo_entry const& b = df_column_bininfo[i];
    if (b.skip_bytes > 0 && !gSource.Skip(static_cast<std::uint64_t>(b.skip_bytes))) return false;
    // Keeps the read within the 8-byte buffer: a size outside 1 to 8 is read as 8.
    std::size_t const size = b.size > 0 && b.size <= 8 ? static_cast<std::size_t>(b.size) : 8;
    if (!gSource.Read(bytes, size)) return false;
    if (gOrder != DF_LITTLE_ENDIAN) df_swap_bytes_by_endianess(bytes, gOrder, static_cast<int>(size));
    df_column_entry& e = df_column[i];
    e.datum = Convert(bytes, b.type);
    e.good = COLUMN_GOOD;
    e.position = nullptr;
  }
  if (!df_matrix_file) {
    // The entry after the last column holds the bytes to skip behind each point, so the table
    // needs one more entry than there are columns.
    int const trailing = df_column_bininfo[columns].skip_bytes;
    if (trailing > 0 && !gSource.Skip(static_cast<std::uint64_t>(trailing))) return false;
  }
  return true;
}

// After the point: the counters, and the markers they make pending.
void Advance() {
  df_bump(df_M_count);
  // With no fixed point count the line never ends here, and the record runs until the bytes do.
  // For sizes 3, 2, 0 the third point makes a line marker pending, and the sixth makes both
  // markers pending and moves to the next record.
  if (scan_size[0] <= 0 || df_M_count < scan_size[0]) return;
  df_M_count = 0;
  df_bump(df_N_count);
  gPendingLine = true;
  gRowValueHeld = false;
  if (scan_size[1] < 0 || df_N_count < scan_size[1]) return;
  df_N_count = 0;
  df_bump(df_O_count);
  if (scan_size[2] < 0 || df_O_count < scan_size[2]) return;
  df_O_count = 0;
  gPendingBlock = true;
  gNeedSetUp = true;
  df_bump(df_bin_record_count);
  // The point just read is still delivered. The next call then returns DF_END, so the last
  // record's pending markers are not handed out.
  if (df_bin_record_count >= df_num_bin_records) df_eof = true;
}

enum class value_kind { stored, bad, undefined };

// Computes output i from an expression, a pseudo column or a data column. M, N and O are the
// point's own counters, since the global ones have already moved on. A string result leaves v[i]
// untouched.
value_kind ValueFor(int i, int M, int N, int O, double* v) {
  use_spec_entry const& u = use_spec[i];
  if (u.at) {
    value_holder a;
    evaluate_inside_using = true;
    evaluate_at(u.at, a.get());
    evaluate_inside_using = false;
    if (undefined) return value_kind::undefined;
    if (a->type == STRING) {
      if (u.expected_type == CT_STRING) df_keep_string_result(i, a->v.string_val);
    } else {
      v[i] = real(a.get());
    }
    return value_kind::stored;
  }
  int const column = u.column;
  switch (column) {
    case 0: v[i] = df_datum; return value_kind::stored;
    case -1: v[i] = line_count; return value_kind::stored;
    case -2: v[i] = df_current_index; return value_kind::stored;
    case DF_SCAN_POINT: v[i] = delta[0] * M; return value_kind::stored;
    case DF_SCAN_LINE: v[i] = delta[1] * N; return value_kind::stored;
    case DF_SCAN_PLANE:
      // Image styles get a position along the planes; other styles get the first column's value in
      // its place.
      v[i] = df_binary_style == IMAGE || df_binary_style == RGBIMAGE ? delta[2] * O : df_column[0].datum;
      return value_kind::stored;
    default: break;
  }
  if (column < DF_SCAN_PLANE) int_error(NO_CARET, "internal error: unkown column type");
  if (column > df_no_cols || df_column[column - 1].good != COLUMN_GOOD) return value_kind::bad;
  v[i] = df_column[column - 1].datum;
  return value_kind::stored;
}

void Place(double* v, int n) {
  if (n < 2) return;
  double const x = v[0] - c[0], y = v[1] - c[1];
  double px = R[0][0] * x + R[0][1] * y;
  double py = R[1][0] * x + R[1][1] * y;
  // The in-plane rotation comes first, then the tilt to the normal, which needs a z value. In
  // other modes, or with two values, x and y are shifted directly and P is unused.
  if (df_plot_mode == MODE_SPLOT && n >= 3) {
    double const pz = v[2] - c[2];
    v[0] = P[0][0] * px + P[0][1] * py + P[0][2] * pz + o[0];
    v[1] = P[1][0] * px + P[1][1] * py + P[1][2] * pz + o[1];
    v[2] = P[2][0] * px + P[2][1] * py + P[2][2] * pz + o[2];
    return;
  }
  v[0] = px + o[0];
  v[1] = py + o[1];
}

}  // namespace

void df_binary_start_stream() {
  gNeedSetUp = true;
  gPendingLine = gPendingBlock = false;
  gStoredX = 0;
  gRowValueHeld = false;
  gValuesSinceCheck = 0;
  if (data_fp)
    gSource.StartStream(data_fp, !mixed_data_fp);
  else
    gSource.Stop();
}

void df_close_binary() {
  // Stopped first, so that the source no longer points into a record's memory when the records are
  // cleared.
  gSource.Stop();
  df_read_binary = df_matrix_binary = false;
  df_matrix_file = df_binary_file = false;
  clear_binary_records(0);
}

int df_readbinary(double* v, int max) {
  if (df_eof) return DF_END;
  // A matrix point fills three columns (x, y, value) although one value is read, hence the minimum
  // of 3.
  df_ensure_columns(df_no_bin_cols > 3 ? df_no_bin_cols : 3);
  for (;;) {
    if (df_eof) return DF_END;
    // The line marker goes out before the block marker, and both before the next set-up, which
    // would clear them and change df_current_index.
    if (gPendingLine) {
      gPendingLine = false;
      point_count = -1;
      df_bump(line_count);
      if (df_block_selected()) return DF_FIRST_BLANK_LINE;
      continue;
    }
    if (gPendingBlock) {
      gPendingBlock = false;
      line_count = 0;
      if (df_block_selected()) return DF_SECOND_BLANK_LINE;
      continue;
    }
    if (gNeedSetUp && !SetUpRecord()) return End();
    // Counts passes across calls, including those that yield no point, so long runs of skipped
    // data still reach the deadline check.
    if (++gValuesSinceCheck >= kValuesPerDeadlineCheck) {
      gValuesSinceCheck = 0;
      check_deadline();
    }
    if (!ReadValues()) return End();
    if (df_matrix_file) {
      double const value = df_column[0].datum;
      if (df_matrix_binary) {
        // Each row starts with its y (the x row with its width); the x row
        // then holds the columns' x values.
        if (df_M_count == 0 && !gRowValueHeld) {
          gRowValue = value;
          gRowValueHeld = true;
          continue;
        }
        if (gStoredX < scan_size[0] && gStoredX < df_matrix_row_capacity) {
          df_matrix_row_x[gStoredX++] = static_cast<float>(value);
          if (gStoredX == scan_size[0]) gRowValueHeld = false;
          continue;
        }
      }
      df_datum = df_saturated_int(value);
      df_column[0].datum = df_matrix_binary ? static_cast<double>(df_matrix_row_x[df_M_count]) : df_M_count;
      df_column[1].datum = df_matrix_binary ? gRowValue : static_cast<double>(df_N_count);
      df_column[2].datum = value;
      df_column[1].good = df_column[2].good = COLUMN_GOOD;
      df_column[1].position = df_column[2].position = nullptr;
    } else {
      df_datum = point_count + 1;
    }
    // Saved before Advance, which resets them at the end of a line or block; generated coordinates
    // would otherwise belong to the next point.
    int const M = df_M_count, N = df_N_count, O = df_O_count;
    Advance();
    if (gEveryPoint)
      df_bump(point_count);
    else if (!df_line_selected() || !df_point_selected())
      continue;

    int n = df_no_use_specs ? df_no_use_specs : MAXDATACOLS;
    if (n > max) n = max;
    df_no_cols = df_matrix_file ? 3 : df_no_bin_cols;
    int i = 0;
    bool bad = false;
    for (; i < n; ++i) {
      value_kind const k = ValueFor(i, M, N, O, v);
      if (k == value_kind::undefined) return DF_UNDEFINED_VALUE;
      if (k == value_kind::bad) {
        bad = true;
        break;
      }
    }
    if (bad) {
      // With explicit entries a missing column drops the whole point. Without them it merely ends
      // the list, and the values found so far are returned.
      if (df_no_use_specs > 0) continue;
      n = i;
    }
    if (gPlace) Place(v, n);
    return n;
  }
}

}  // namespace zplot
