/*
 * Writes plain-text listings to a stream that the caller opens and closes, reading the shared
 * binary-data settings and tables without changing them. The settings listing prints the general
 * defaults first, then passes one record after another to a helper that prints its geometry. The
 * sizes listing sends two tables through one row printer, and the file-type listing walks its
 * table until an entry without a name.
 */
#include "plot/data/binary_show.h"

#include "plot/data/datafile_binary.h"

namespace zplot {

namespace {

void ShowRecord(FILE* f, int number, binary_record const& r) {
  std::fprintf(f, "\n\t  Record %d:\n", number);
  std::fputs("\t    Dimension: ", f);
  // A negative first size prints as Inf and leaves out the other two sizes.
  if (r.array_size[0] < 0) {
    std::fputs("Inf", f);
  } else {
    std::fprintf(f, "%d", r.array_size[0]);
    // Sizes that are not positive are skipped, so 10, 20, 0 prints as 10x20.
    for (int j = 1; j < 3; ++j)
      if (r.array_size[j] > 0) std::fprintf(f, "x%d", r.array_size[j]);
  }
  std::fprintf(f, "\n\t    Generate coordinates: %s", r.generate_coordinates ? "yes" : "no");
  if (r.generate_coordinates) {
    std::fputs("\n\t    Direction: ", f);
    bool any = false;
    // Only -1 counts as a flip: directions 1, -1, -1 print "flip y, flip z".
    for (int j = 0; j < 3; ++j) {
      if (r.direction[j] != -1) continue;
      std::fprintf(f, "%sflip %c", any ? ", " : "", "xyz"[j]);
      any = true;
    }
    if (!any) std::fputs("all forward", f);
    std::fprintf(f, "\n\t    Sample periods: dx=%f", r.spacing[0]);
    if (r.array_size[1] != 0) std::fprintf(f, ", dy=%f", r.spacing[1]);
    if (r.array_size[2] != 0) std::fprintf(f, ", dz=%f", r.spacing[2]);
    if (r.placement == DF_PLACE_ORIGIN || r.placement == DF_PLACE_CENTER) {
      std::fputs(r.placement == DF_PLACE_ORIGIN ? "\n\t    Origin:" : "\n\t    Center:", f);
      std::fprintf(f, " (%f, %f, %f)", r.placement_point[0], r.placement_point[1], r.placement_point[2]);
    }
    std::fprintf(f, "\n\t    2D rotation angle: %f", r.rotation);
    std::fprintf(f, "\n\t    3D normal vector: (%f, %f, %f)", r.perpendicular[0], r.perpendicular[1],
                 r.perpendicular[2]);
    // The coordinate along each file dimension, in file order.
    char scan[4] = "xyz";
    // Inverts scan_order, which is indexed by coordinate, into text indexed by file dimension.
    // With x at DF_SCAN_POINT - 1, y at DF_SCAN_POINT and z at DF_SCAN_POINT - 2, k is 1, 0 and 2,
    // giving "yxz". A code outside these three leaves the preset letters alone.
    for (int j = 0; j < 3; ++j) {
      int const k = DF_SCAN_POINT - r.scan_order[j];
      if (k >= 0 && k < 3) scan[k] = "xyz"[j];
    }
    // Without a third dimension the precision in %2.2s cuts the text to two letters, "yxz" to
    // "yx".
    std::fprintf(f, r.array_size[2] != 0 ? "\n\t    Scan: %s" : "\n\t    Scan: %2.2s", scan);
    std::fprintf(f, "\n\t    Skip bytes: %d before record", r.skip_bytes[0]);
    if (r.array_size[1] != 0) std::fprintf(f, ", %d before line", r.skip_bytes[1]);
    if (r.array_size[2] != 0) std::fprintf(f, ", %d before plane", r.skip_bytes[2]);
  }
  std::fputc('\n', f);
}

void ShowSizes(FILE* f, df_binary_type_struct const* rows, int n) {
  for (int i = 0; i < n; ++i) {
    std::fputs("\t  ", f);
    for (int k = 0; k < rows[i].count; ++k) std::fprintf(f, "\"%s\" ", rows[i].names[k]);
    std::fprintf(f, "(%d)\n", rows[i].size);
  }
}

}  // namespace

void df_show_binary(FILE* f) {
  std::fputs("\tDefault binary data file settings (in-file settings may override):\n", f);
  std::fputs("\n\t  File Type: ", f);
  std::fputs(df_bin_filetype_default >= 0 ? df_bin_filetype_table[df_bin_filetype_default].name : "none", f);
  // An index outside 0 to 3 falls back to entry 0, which keeps the df_endian lookup in range.
  int const order = df_bin_file_endianess_default >= 0 && df_bin_file_endianess_default < 4 ? df_bin_file_endianess_default : 0;
  std::fprintf(f, "\n\t  File Endianess: %s", df_endian[order]);
  std::fprintf(f, "\n\t  Default binary format: %s", df_binary_format ? df_binary_format : "none");
  // With no default records set, the reset values are shown as record 0.
  if (df_num_bin_records_default == 0) {
    ShowRecord(f, 0, df_bin_record_reset);
    return;
  }
  for (int i = 0; i < df_num_bin_records_default; ++i) ShowRecord(f, i, df_bin_record_default[i]);
}

void df_show_datasizes(FILE* f) {
  std::fputs("\tThe following binary data sizes are machine dependent:\n\n\t  name (size in bytes)\n\n", f);
  ShowSizes(f, df_binary_details, df_binary_details_rows);
  std::fputs("\n\tThe following binary data sizes attempt to be machine independent:\n\n\t  name (size in bytes)\n\n",
             f);
  ShowSizes(f, df_binary_details_independent, df_binary_details_independent_rows);
}

void df_show_filetypes(FILE* f) {
  std::fputs("\tThis version of zplot understands the following binary file types:\n", f);
  for (int i = 0; df_bin_filetype_table[i].name; ++i) std::fprintf(f, "\t  %s\n", df_bin_filetype_table[i].name);
}

}  // namespace zplot
