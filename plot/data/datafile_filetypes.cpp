// Binary file types: the readers that fill the binary records, columns and
// `using` list from a file's header (EDF, AVS), the plain types, and
// the image types that this build cannot read.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot/data/datafile.h"
#include "plot/data/datafile_binary.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/load_file.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/startup.h"

namespace zplot {

namespace {

// An EDF header is searched this far for its end.
constexpr std::size_t kMaxEdfHeader = std::size_t(1) << 20;

// The EDF reader compares each key as a prefix of the header text, in this order. A key that
// begins another, as "Float" begins "FloatValue", must therefore have the same type or stand after
// it.
keyword_table const edf_datatype_table[] = {
    {"UnsignedByte", DF_UCHAR},      {"SignedByte", DF_CHAR},      {"UnsignedShort", DF_USHORT},
    {"SignedShort", DF_SHORT},       {"UnsignedInteger", DF_ULONG}, {"SignedInteger", DF_LONG},
    {"UnsignedLong", DF_ULONGLONG},  {"SignedLong", DF_LONGLONG},  {"FloatValue", DF_FLOAT},
    {"DoubleValue", DF_DOUBLE},      {"Float", DF_FLOAT},          {"Double", DF_DOUBLE},
    {nullptr, -1},
};
keyword_table const edf_byteorder_table[] = {
    {"LowByteFirst", DF_LITTLE_ENDIAN}, {"HighByteFirst", DF_BIG_ENDIAN}, {nullptr, -1}};

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};
using owned_file = std::unique_ptr<FILE, file_closer>;
using owned_text = std::unique_ptr<char, decltype(&std::free)>;

owned_file OpenHeader() {
  owned_file f(loadpath_fopen(df_filename, "rb"));
  if (!f) os_error(NO_CARET, "Can't open data file \"%s\"", df_filename);
  return f;
}

// A record that already exists is filled in; one is added only when there is none, so index 0 is
// valid on return.
binary_record& FirstRecord() {
  if (df_num_bin_records == 0) df_add_binary_records(1, 0);
  return df_bin_record[0];
}

// The first file dimension runs along increasing x and the second along decreasing y, so the first
// line stored is the top of the picture.
void ImageOrientation(binary_record& r) {
  r.file_direction[0] = 1;
  r.file_direction[1] = -1;
  r.generate_coordinates = true;
  r.scan_order[0] = DF_SCAN_POINT;
  r.scan_order[1] = DF_SCAN_LINE;
}

// A decimal integer as atoi reads it, saturating instead of overflowing.
int HeaderInt(char const* s) {
  // A missing header key arrives as null and counts as 0.
  if (!s) return 0;
  while (*s == ' ' || *s == '\t') ++s;
  bool const negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  long long value = 0;
  for (; ascii_isdigit(*s); ++s) {
    value = value * 10 + (*s - '0');
    if (value > INT_MAX) {
      // Checking after each digit keeps the sum well inside long long. "99999999999" gives
      // INT_MAX, and "-2147483648" also stops here but comes out exactly as INT_MIN, because the
      // negation is done in the wider type.
      value = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

void raw_filetype_function() {
  df_matrix_file = false;
  df_binary_file = true;
}

// With both flags set, df_prepare_binary_source takes the width and corners from the matrix's own
// header.
void gpbin_filetype_function() {
  df_matrix_file = true;
  df_binary_file = true;
}

// Leaves the matrix and binary flags as they were.
void auto_filetype_function() {}

[[noreturn]] void image_filetype_function() {
  int_error(NO_CARET, "This copy of zplot cannot read png/gif/jpeg images");
}

// Two 32-bit dimensions make up the eight-byte header, and four-byte pixels follow it, which is
// why skip_bytes is 8.
void avs_filetype_function() {
  owned_file const f = OpenHeader();
  unsigned char bytes[8];
  if (std::fread(bytes, 1, 4, f.get()) != 4)
    os_error(NO_CARET, "Can't read first dimension in data file \"%s\"", df_filename);
  if (std::fread(bytes + 4, 1, 4, f.get()) != 4)
    os_error(NO_CARET, "Can't read second dimension in data file \"%s\"", df_filename);
  // Builds the value from single bytes, so the host's byte order does not matter. Each byte is
  // widened before the shift, since 128 or more shifted by 24 would not fit an int.
  auto const little = [&](int at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
  };
  std::uint32_t width = little(0), height = little(4);
  // A width above 65535 is taken as a sign of the opposite byte order. A width of 640 stored high
  // byte first reads as 2147614720 and swaps back to 640. The height has no test of its own and is
  // swapped along with the width.
  if (width > 65535) {
    width = __builtin_bswap32(width);
    height = __builtin_bswap32(height);
  }
  df_matrix_file = false;
  df_binary_file = true;
  binary_record& r = FirstRecord();
  r.skip_bytes[0] = 8;
  r.file_size[0] = width > INT_MAX ? INT_MAX : static_cast<int>(width);
  r.file_size[1] = height > INT_MAX ? INT_MAX : static_cast<int>(height);
  ImageOrientation(r);
  // Alpha, red, green, blue; plotted as red, green, blue, alpha.
  df_no_bin_cols = 0;
  df_extend_binary_columns(4);
  for (int c = 1; c <= 4; ++c) {
    df_set_read_type(c, DF_UCHAR);
    df_set_skip_before(c, 0);
  }
  // One past the last column stands for the gap after a whole pixel; zero means the pixels are
  // packed. The EDF reader does the same with column 2.
  df_set_skip_before(5, 0);
  int const columns[4] = {2, 3, 4, 1};
  for (int i = 0; i < 4; ++i) use_spec[i].column = columns[i];
  df_no_use_specs = 4;
}

// The header up to and with its closing "}\n", NUL-terminated; its length.
owned_text ReadEdfHeader(FILE* f, std::size_t* length) {
  owned_text header(nullptr, &std::free);
  std::size_t used = 0, room = 0;
  for (;;) {
    if (used >= kMaxEdfHeader) int_error(NO_CARET, "EDF header of %s is longer than 1 MiB", df_filename);
    // The block is one byte larger than room, for the closing NUL. Room starts at 4096 and
    // doubles, so one step is always enough for the next 512 bytes.
    if (used + 512 + 1 > room) {
      room = room ? 2 * room : 4096;
      // The old block stays owned when the allocation fails.
      auto* const bigger = static_cast<char*>(gp_realloc(header.get(), room + 1, "EDF header"));
      (void)header.release();
      // The reallocation has already dealt with the old block, so ownership was given up without
      // freeing it before the new one is taken.
      header.reset(bigger);
    }
    if (std::fread(header.get() + used, 1, 512, f) != 512)
      os_error(NO_CARET, "Damaged EDF header of %s: not multiple of 512 B.\n", df_filename);
    used += 512;
    header.get()[used] = '\0';
    // The end is looked for only at the end of each 512-byte block. A "}\n" in the middle of a
    // block does not stop the reading.
    if (header.get()[used - 2] == '}' && header.get()[used - 1] == '\n') break;
  }
  *length = used;
  return header;
}

// A copy of the data file's name, which then opens as any data file does:
// never as inline data or a pseudo file.
void TakeBinaryFileName(char const* value) {
  // The value runs on into the rest of the header, so the name is cut at the first blank, tab,
  // semicolon or line end.
  std::size_t const n = std::strcspn(value, " \t;\r\n");
  // A lone "-" becomes "./-" and "+x" becomes "./+x", while "-x" stays as it is because only the
  // single dash is special.
  bool const special = (n == 1 && value[0] == '-') || (n > 0 && value[0] == '+');
  std::size_t const prefix = special ? 2 : 0;
  auto* const name = static_cast<char*>(gp_alloc(n + prefix + 1, "datafile name"));
  std::memcpy(name, "./", prefix);
  std::memcpy(name + prefix, value, n);
  name[n + prefix] = '\0';
  std::free(df_filename);
  df_filename = name;
}

// The header is read through a file handle of its own, then turned into settings of the first
// record. Keys that are absent leave the size, spacing and placement as they were, while type,
// columns and orientation first get defaults. All values found are pointers into the header text,
// which must live until the end.
void edf_filetype_function() {
  std::size_t length = 0;
  owned_text header(nullptr, &std::free);
  {
    // The scope closes the header file before df_filename may be changed to the separate data
    // file.
    owned_file const f = OpenHeader();
    header = ReadEdfHeader(f.get(), &length);
  }
  char const* const h = header.get();
  binary_record& r = FirstRecord();
  if (char const* const name = edf_findInHeader(h, "EDF_BinaryFileName")) {
    TakeBinaryFileName(name);
    r.skip_bytes[0] = HeaderInt(edf_findInHeader(h, "EDF_BinaryFilePosition"));
  } else {
    // Without a separate data file the samples follow the header directly, so its length is the
    // offset.
    r.skip_bytes[0] = static_cast<int>(length);
  }
  ImageOrientation(r);
  df_no_bin_cols = 0;
  df_extend_binary_columns(1);
  // Stays in force when DataType is missing or matches no key in the table.
  df_set_read_type(1, DF_FLOAT);
  df_set_skip_before(1, 0);
  df_set_skip_before(2, 0);
  use_spec[0].column = 1;
  df_no_use_specs = 1;

  if (char const* const p = edf_findInHeader(h, "Dim_1")) r.file_size[0] = HeaderInt(p);
  if (char const* const p = edf_findInHeader(h, "Dim_2")) r.file_size[1] = HeaderInt(p);
  if (char const* const p = edf_findInHeader(h, "DataType")) {
    for (int k = 0; edf_datatype_table[k].key; ++k) {
      char const* const key = edf_datatype_table[k].key;
      if (std::strncmp(p, key, std::strlen(key)) == 0) {
        df_set_read_type(1, edf_datatype_table[k].value);
        break;
      }
    }
  }
  if (char const* const p = edf_findInHeader(h, "ByteOrder")) {
    int const k = lookup_table_nth(edf_byteorder_table, p);
    if (k >= 0) df_bin_file_endianess = edf_byteorder_table[k].value;
  }
  // Both kinds write the same point and placement. Center is handled last, so it wins for any
  // dimension where both are given, and it decides the placement.
  char const* const keys[2][2] = {{"Origin_1", "Origin_2"}, {"Center_1", "Center_2"}};
  for (int kind = 0; kind < 2; ++kind) {
    for (int d = 0; d < 2; ++d) {
      if (char const* const p = edf_findInHeader(h, keys[kind][d])) {
        r.file_placement_point[d] = latof(p);
        r.file_placement = kind == 0 ? DF_PLACE_ORIGIN : DF_PLACE_CENTER;
      }
    }
  }
  if (char const* const p = edf_findInHeader(h, "PSize_1")) r.file_spacing[0] = latof(p);
  if (char const* const p = edf_findInHeader(h, "PSize_2")) r.file_spacing[1] = latof(p);
  if (char const* const p = edf_findInHeader(h, "RasterAxes")) {
    // Any other value is treated as y pointing down.
    bool const up = std::strncmp(p, "XrightYup", 9) == 0;
    r.file_direction[0] = 1;
    r.file_direction[1] = up ? 1 : -1;
    r.scan_order[0] = DF_SCAN_POINT;
    r.scan_order[1] = DF_SCAN_LINE;
  }
}

}  // namespace

df_bin_filetype_table_struct const df_bin_filetype_table[] = {
    {"avs", avs_filetype_function},    {"bin", raw_filetype_function},    {"edf", edf_filetype_function},
    {"ehf", edf_filetype_function},    {"gif", image_filetype_function},  {"gpbin", gpbin_filetype_function},
    {"jpeg", image_filetype_function}, {"jpg", image_filetype_function},  {"png", image_filetype_function},
    {"raw", raw_filetype_function},    {"rgb", raw_filetype_function},    {"auto", auto_filetype_function},
    {nullptr, nullptr},
};

// Finds the first place where the key's text occurs, even inside a longer word, and takes what
// follows the next '='. The result points into the header and is not cut off at the value's end,
// so callers must find the end themselves and keep the header alive.
char const* edf_findInHeader(char const* header, char const* key) {
  if (!header || !key) return nullptr;
  char const* const at = std::strstr(header, key);
  if (!at) return nullptr;
  char const* value = std::strchr(at + std::strlen(key), '=');
  if (!value) return nullptr;
  ++value;
  while (*value == ' ' || *value == '\t') ++value;
  return value;
}

}  // namespace zplot
