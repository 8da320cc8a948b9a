#pragma once

// Binary and matrix data sources: the records that describe a binary file's
// blocks, the table of binary columns, the option parser that fills them
// ("binary ..." in a plot element and "set datafile binary"), the file-type
// readers and the reading road of df_readline for these sources.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

// Binary value types, in the order of their codes.
enum df_data_type {
  DF_CHAR = 0, DF_UCHAR, DF_SHORT, DF_USHORT, DF_INT, DF_UINT, DF_LONG, DF_ULONG,
  DF_FLOAT, DF_DOUBLE, DF_LONGLONG, DF_ULONGLONG, DF_BAD_TYPE
};

// Byte orders of a file.
enum df_endianess { DF_LITTLE_ENDIAN = 0, DF_PDP_ENDIAN = 1, DF_DPD_ENDIAN = 2, DF_BIG_ENDIAN = 3 };

// File dimensions a coordinate can run along (scan_order values).
inline constexpr int DF_SCAN_POINT = -3;
inline constexpr int DF_SCAN_LINE = -4;
inline constexpr int DF_SCAN_PLANE = -5;

enum df_placement { DF_PLACE_DEFAULT = 0, DF_PLACE_ORIGIN = 1, DF_PLACE_CENTER = 2 };

// One block of a binary file. Per coordinate (x, y, z) what the user's
// options set; per file dimension (points, lines, planes) what a file type
// or matrix loader fixed.
struct binary_record {
  int array_size[3];          // 0 none, negative unlimited
  int direction[3];           // +1 forward, -1 flipped
  double spacing[3];          // 0: the file type's
  int placement;              // df_placement
  double placement_point[3];
  double rotation;            // radians, in the plane
  double perpendicular[3];    // the normal vector of a 3D placement
  int scan_order[3];          // the file dimension each coordinate runs along
  bool generate_coordinates;
  int skip_bytes[3];          // only the first, before the record, is read
  int file_size[3];           // 0 when not fixed
  int file_direction[3];
  double file_spacing[3];     // 0 none
  int file_placement;         // df_placement
  double file_placement_point[3];
  char* memory_data;          // owned; null when the data come from the file
  std::size_t memory_size;    // bytes of memory_data
};

LT_HIDDEN extern binary_record const df_bin_record_reset;

// The file dimension (0 points, 1 lines, 2 planes) coordinate j runs along.
inline int df_dimension_of(binary_record const& r, int j) {
  int const k = DF_SCAN_POINT - r.scan_order[j];
  return k >= 0 && k < 3 ? k : j;
}

// A size or count from a number: saturating, NaN giving 0.
inline int df_saturated_int(double d) {
  if (d != d) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(d);
}

struct bininfo_entry {
  int skip_bytes;
  int type;
  short size;
};

struct df_binary_type_struct {
  char const* const* names;
  int count;
  int type;
  int size;
};
LT_HIDDEN extern df_binary_type_struct const df_binary_details[];
LT_HIDDEN extern int const df_binary_details_rows;
LT_HIDDEN extern df_binary_type_struct const df_binary_details_independent[];
LT_HIDDEN extern int const df_binary_details_independent_rows;

struct df_bin_filetype_table_struct {
  char const* name;
  void (*reader)();
};
LT_HIDDEN extern df_bin_filetype_table_struct const df_bin_filetype_table[];
inline constexpr int df_bin_filetype_reset = -1;

LT_HIDDEN extern binary_record* df_bin_record;
LT_HIDDEN extern int df_num_bin_records;
LT_HIDDEN extern int df_max_num_bin_records;
LT_HIDDEN extern binary_record* df_bin_record_default;
LT_HIDDEN extern int df_num_bin_records_default;
LT_HIDDEN extern int df_max_num_bin_records_default;

LT_HIDDEN extern bininfo_entry* df_column_bininfo;
LT_HIDDEN extern int df_max_bininfo_cols;
LT_HIDDEN extern int df_no_bin_cols;

LT_HIDDEN extern int df_bin_filetype;
LT_HIDDEN extern int df_bin_filetype_default;
LT_HIDDEN extern int df_bin_file_endianess;
LT_HIDDEN extern int df_bin_file_endianess_default;
LT_HIDDEN extern char const* const df_endian[4];
LT_HIDDEN extern char* df_binary_format;  // owned; null when none

// The options "matrix" and "binary" of the source being opened, and what
// df_open settles from them.
LT_HIDDEN extern bool df_matrix_file;
LT_HIDDEN extern bool df_binary_file;
LT_HIDDEN extern bool df_read_binary;
LT_HIDDEN extern bool df_matrix_binary;

// The reader's counters: record, point, line, plane.
LT_HIDDEN extern int df_bin_record_count;
LT_HIDDEN extern int df_M_count, df_N_count, df_O_count;

// (x of the first column, y of the first row), (x of the last column, y of
// the last row) of the matrix being read.
LT_HIDDEN extern double df_matrix_corner[2][2];

// Parses the binary options at c_token.
LT_HIDDEN void plot_option_binary(bool set_matrix, bool set_default);
LT_HIDDEN void initialize_binary_vars();
// which: 0 the current records, 1 the defaults.
LT_HIDDEN void clear_binary_records(int which);
LT_HIDDEN void df_add_binary_records(int n, int which);
LT_HIDDEN void df_set_read_type(int col, int type);
LT_HIDDEN void df_set_skip_before(int col, int bytes);
LT_HIDDEN void df_extend_binary_columns(int n);
LT_HIDDEN void df_swap_bytes_by_endianess(unsigned char* data, int order, int size);
LT_HIDDEN float df_read_a_float(FILE* fin);

// The row of a file-type name (case-insensitive), -1 for none.
LT_HIDDEN int df_filetype_row(char const* name);
// The first non-blank character after the "=" that follows the first
// occurrence of key in an EDF header; null when there is none.
LT_HIDDEN char const* edf_findInHeader(char const* header, char const* key);

// Inserts a generated-coordinate using entry at position 1 or 2.
LT_HIDDEN void df_insert_scanned_use_spec(int position);

// After the source is opened: the matrix buffer or header, default columns
// and generated coordinates.
LT_HIDDEN void df_prepare_binary_source();
// The binary road of df_readline.
LT_HIDDEN int df_readbinary(double* v, int max);
// The reader's open-source state dropped (buffers kept).
LT_HIDDEN void df_close_binary();

// Shared by the preparation and the reading: the plot style the source is
// read for, the count of generated coordinate entries at the head of the
// `using` list, and the x values of a binary matrix's first row.
LT_HIDDEN extern int df_binary_style;
LT_HIDDEN extern int df_generated_entries;
LT_HIDDEN extern float* df_matrix_row_x;
LT_HIDDEN extern int df_matrix_row_capacity;
// Starts reading the open stream from where it stands.
LT_HIDDEN void df_binary_start_stream();

}  // namespace zplot
