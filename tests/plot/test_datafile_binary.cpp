// Binary and matrix data: fixtures written by numpy into the test's folder,
// read through df_open/df_readline (and through the plot command to table
// output), the option and matrix errors, the file types, the listings of
// "show datafile binary" and hostile headers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "DataFileSupport.h"
#include "plot/data/datafile_binary.h"
#include "plot/language/alloc.h"
#include "plot/language/engine_session.h"
#include "plot/render/term.h"

namespace {

using zptest::Number;
using zptest::Outcome;
using zptest::Read;
using zptest::ReadOptions;

// The mode is captured by value because the hook is stored in the returned options and runs after
// this function has returned. A capture by reference would then point at a dead parameter.
ReadOptions InMode(int mode, std::vector<std::string> setup = {}) {
  ReadOptions how = zptest::Setup(std::move(setup));
  how.Before([mode] { zplot::df_set_plot_mode(mode); });
  return how;
}
ReadOptions Plot(std::vector<std::string> setup = {}) { return InMode(zplot::MODE_PLOT, std::move(setup)); }
ReadOptions Splot(std::vector<std::string> setup = {}) { return InMode(zplot::MODE_SPLOT, std::move(setup)); }

// The separator depends on whether the text so far is empty, not on the position in the list, so
// an empty first element would leave no trace. The callers here pass non-empty points. An empty
// list gives an empty string, and the bar matches the separator between points in the text that
// Outcome returns.
std::string Joined(std::vector<std::string> const& parts) {
  std::string out;
  for (std::string const& p : parts) out += (out.empty() ? "" : "|") + p;
  return out;
}

class BinaryData : public zrtest::FolderTest {
 protected:
  // Runs numpy code with `d` the test's folder.
  void Numpy(std::string const& code) {
    // The script lives in the test's own folder under a fixed name, so a second call in the same
    // test overwrites the first script but leaves the data files it wrote. Fixture names must
    // therefore not collide with make.py.
    std::string const script = mDir + "/make.py";
    zrtest::WriteFile(script, "import sys, struct\nimport numpy as np\nd = sys.argv[1] + '/'\n" + code);
    // Standard error is merged into the captured output so that a Python traceback appears in the
    // failure message. The folder reaches the script as its first argument, which the prelude
    // turns into d with a trailing slash.
    zrtest::CommandResult const r = zrtest::Run("/usr/bin/python3 '" + script + "' '" + mDir + "' 2>&1");
    // A fatal assertion in a helper returns from the helper alone. The calling test goes on after
    // a failed script, so failures about unreadable fixtures further down may just be consequences
    // of this one.
    ASSERT_EQ(r.status, 0) << r.output;
  }
  std::string Path(std::string const& name) const { return mDir + "/" + name; }
};

TEST_F(BinaryData, GeneratedCoordinatesWithSpacingOriginAndFlip) {
  // Storing twice the index keeps values and coordinates apart: sample 3 has the value 6 and the
  // default x of 3, so a mix-up of the two shows in the result.
  Numpy("(np.arange(100, dtype='<f4') * 2).tofile(d + 'a.bin')");
  std::string const f = Path("a.bin");
  // Builds the expected text from a function that maps the sample index to x. The values stay in
  // file order in every case, since spacing, origin and flipping move the x of a sample but do not
  // reorder the samples.
  auto expect = [](auto x_of) {
    std::vector<std::string> points;
    for (int i = 0; i < 100; ++i) points.push_back(Number(x_of(i)) + " " + Number(2.0 * i));
    return Joined(points);
  };
  std::string const plain = expect([](int i) { return double(i); });
  // Flipping puts the first sample at the far end: with 100 samples, index 0 lies at x = 99 and
  // index 99 at x = 0.
  std::string const flipped = expect([](int i) { return 99.0 - i; });
  // An origin names the low end of the axis even when the axis is flipped. With dx=2 and
  // origin=(0,0) the last sample lands on 0 and the first on 99 * 2 = 198. In the last case the
  // array claims 1000 samples, but the file holds 100, so a start at 95 leaves five points.
  struct {
    char const* options;
    std::string expected;
  } const cases[] = {
      {"binary array=100 format='%float'", plain},
      {"binary array=100 format='%float' flipx=0", plain},
      {"binary array=100 format='%float' dx=0.5 origin=(10,0)", expect([](int i) { return 10 + 0.5 * i; })},
      {"binary array=100 format='%float' flipx", flipped},
      {"binary array=100 format='%float' flipx=1", flipped},
      {"binary array=100 format='%float' dx=2 flipx origin=(0,0)", expect([](int i) { return 198.0 - 2 * i; })},
      // A file shorter than the array ends the data quietly.
      {"binary array=1000 format='%float' every 1::95", "95 190|96 192|97 194|98 196|99 198"},
  };
  for (auto const& c : cases) {
    zptest::Reading const r = Read(f, c.options, Plot());
    EXPECT_EQ(Outcome(r), c.expected) << c.options;
    EXPECT_EQ(r.diagnostics, "") << c.options;
  }
  // Rotated by a quarter turn about the centre of a 3 by 1 array.
  zptest::Reading const turned = Read(f, "binary array=3x1 format='%float' rotate=90d center=(0,0)", Plot());
  ASSERT_TRUE(turned.ok) << turned.error;
  std::vector<double> v;
  // The points are parsed back into numbers because a rotation by 90 degrees goes through sine and
  // cosine, which need not give exact zeros. The third number is the stored value; it must be
  // there, but just x and y are kept for the comparison.
  std::istringstream in(turned.lines);
  for (std::string point; std::getline(in, point, '|');) {
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(point.c_str(), "%lf %lf %lf", &x, &y, &z), 3) << point;
    v.insert(v.end(), {x, y});
  }
  // Centred on (0,0), the three samples lie at x = -1, 0 and 1 with y = 0. A counterclockwise
  // quarter turn maps (x, y) to (-y, x), so (-1, 0) becomes (0, -1) and the row ends up running
  // upwards.
  std::vector<double> const want = {0, -1, 0, 0, 0, 1};
  ASSERT_EQ(v.size(), want.size()) << turned.lines;
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-12) << turned.lines;
}

TEST_F(BinaryData, RecordsAndIndex) {
  // The thirty floats equal their own position in the file, so an expected value also tells which
  // bytes were read: record 0 owns 0 to 9 and record 1 owns 10 to 29.
  Numpy("np.arange(30, dtype='<f4').tofile(d + 'r.bin')");
  std::vector<std::string> first, second;
  for (int i = 0; i < 10; ++i) first.push_back("0 " + std::to_string(i));
  for (int i = 10; i < 30; ++i) second.push_back("1 " + std::to_string(i));
  std::string const f = Path("r.bin");
  // Column -2 delivers the number of the record, which is what index selects on. Two blank lines
  // separate the records, as between data sets in a text file.
  EXPECT_EQ(Outcome(Read(f, "binary record=10:20 format='%float' using -2:1", Plot())),
            Joined(first) + "|blank1|blank2|" + Joined(second));
  // Choosing record 1 must still pass over the ten floats of record 0, and no blanks come before
  // its first point. Choosing record 0 does report the two blanks that end it, as the next
  // expectation shows.
  EXPECT_EQ(Outcome(Read(f, "binary record=10:20 format='%float' using -2:1 index 1", Plot())), Joined(second));
  EXPECT_EQ(Outcome(Read(f, "binary record=10:20 format='%float' using -2:1 index 0", Plot())),
            Joined(first) + "|blank1|blank2");
  // A 10 by 2 array for splot: x, y, and z as the value, line by line.
  std::vector<std::string> grid;
  // Sample 13 lies in the second line at x = 13 % 10 = 3 and y = 13 / 10 = 1, giving "3 1 13 13".
  // The single blank at i == 10 marks the end of a line within one record, in contrast to the two
  // blanks between records.
  for (int i = 0; i < 20; ++i) {
    if (i == 10) grid.push_back("blank1");
    grid.push_back(std::to_string(i % 10) + " " + std::to_string(i / 10) + " " + std::to_string(i) + " " +
                   std::to_string(i));
  }
  EXPECT_EQ(Outcome(Read(f, "binary array=10x2 format='%float'", Splot())), Joined(grid));
}

// Every type name of both tables in every byte order; numpy writes the
// files and the expected values.
TEST_F(BinaryData, EveryTypeInEveryByteOrder) {
  // pairs swaps the bytes of each two-byte group inside a value. For 0x0A0B0C0D the little file
  // holds 0D 0C 0B 0A, pdp 0C 0D 0A 0B, big 0A 0B 0C 0D and dpd 0B 0A 0D 0C. Reversing pdp gives
  // dpd, which is why swapping a pdp default reads it. For two-byte types pdp equals big, and
  // single bytes are the same in all four files.
  Numpy(R"(
types = {'char': 'i1', 'schar': 'i1', 'c': 'i1', 'int8': 'i1', 'byte': 'i1',
         'uchar': 'u1', 'uint8': 'u1', 'ubyte': 'u1',
         'short': 'i2', 'int16': 'i2', 'word': 'i2', 'ushort': 'u2', 'uint16': 'u2', 'uword': 'u2',
         'int': 'i4', 'sint': 'i4', 'i': 'i4', 'd': 'i4', 'long': 'i4', 'ld': 'i4', 'int32': 'i4',
         'uint': 'u4', 'u': 'u4', 'ulong': 'u4', 'lu': 'u4', 'uint32': 'u4',
         'float': 'f4', 'f': 'f4', 'float32': 'f4', 'double': 'f8', 'lf': 'f8', 'float64': 'f8',
         'int64': 'i8', 'uint64': 'u8'}
values = {'i1': [-128, 5, 127], 'u1': [0, 200, 255], 'i2': [-32768, 1234, 32767], 'u2': [0, 40000, 65535],
          'i4': [-2147483648, 123456789, 2147483647], 'u4': [0, 3000000000, 4294967295],
          'f4': [-1.5, 0.25, 3e38], 'f8': [-1/3, 1e-300, 1e300],
          'i8': [-2**62, 12345, 2**53], 'u8': [0, 2**63, 2**53 + 2]}
def pairs(b, size):
    out = bytearray(b)
    for start in range(0, len(out), size):
        for i in range(start + size - 2, start - 1, -2):
            out[i], out[i + 1] = out[i + 1], out[i]
    return bytes(out)
with open(d + 'expected.txt', 'w') as out:
    for name, code in types.items():
        a = np.array(values[code], dtype='<' + code)
        size = a.itemsize
        little = a.tobytes()
        big = a.astype('>' + code).tobytes()
        files = {'little': little, 'big': big,
                 'pdp': pairs(little, size) if size > 1 else little,
                 'dpd': pairs(big, size) if size > 1 else big}
        for order, data in files.items():
            open(d + name + '_' + order + '.bin', 'wb').write(data)
        text = '|'.join('%.10g' % float(x) for x in a.astype('f8'))
        out.write(name + ' ' + text + '\n')
)");
  std::istringstream list(zrtest::ReadFile(Path("expected.txt")));
  int rows = 0;
  // The stream extraction splits at white space, so a line yields a type name and one token of
  // values. That works because the script joins the values with bars, which is also the form the
  // reading is compared in.
  for (std::string name, expected; list >> name >> expected; ++rows) {
    std::string const format = " format='%" + name + "' using 1";
    for (std::string order : {"little", "big", "pdp"}) {
      std::string const options = "binary endian=" + std::string(order) + format;
      EXPECT_EQ(Outcome(Read(Path(name + "_" + order + ".bin"), options, Plot())), expected) << options;
    }
    // Swapped pdp: swap applied to a default byte order of pdp.
    zptest::Reading const r =
        Read(Path(name + "_dpd.bin"), "binary endian=swap" + format, Plot({"set datafile binary endian=pdp"}));
    EXPECT_EQ(Outcome(r), expected) << name << " swapped pdp";
  }
  // A script that wrote an empty or short list would let the loop pass with few checks or none.
  // The count ties it to the 34 type names in the script and must change with them.
  EXPECT_EQ(rows, 34);
}

TEST_F(BinaryData, SkipsAndMixedFormats) {
  Numpy(R"(
open(d + 'm.bin', 'wb').write(b'HEADER' + b''.join(struct.pack('<iifd', i, -2 * i, 9.5, i / 8) for i in range(3)))
)");
  // After the six bytes of HEADER come rows of 4 + 4 + 4 + 8 = 20 bytes, as the '<' in the struct
  // format adds no padding. The 9.5 in the skipped float must not turn up in a result. With
  // skip=6:16 the first record reads the integer at byte 6 and stops at byte 10; sixteen more
  // bytes lead to 26, the start of the second row.
  std::string const f = Path("m.bin");
  EXPECT_EQ(Outcome(Read(f, "binary skip=6 format='%2int%*float%double' using 1:2:3", Plot())),
            "0 0 0|1 -2 0.125|2 -4 0.25");
  // The same layout written as skipped bytes before each value.
  EXPECT_EQ(Outcome(Read(f, "binary skip=6 format='%int %int %*4uchar %double' using 3:1", Plot())),
            "0 0|0.125 1|0.25 2");
  // Two records, each skipping its own bytes.
  EXPECT_EQ(Outcome(Read(f, "binary record=1:1 skip=6:16 format='%int' using -2:1", Plot())), "0 0|blank1|blank2|1 1");
}

TEST_F(BinaryData, OptionErrors) {
  // The file exists and is not empty, so a case cannot end in an error about a missing or empty
  // file instead of the one about its options.
  std::string const f = Write("f.bin", std::string(64, '\0'));
  // Messages are compared in full, including case: the repeated word binary yields a lower-case
  // "duplicated", while repeated array or rotate keywords yield a capital one. The large counts in
  // the formats, such as 1000000000 floats of 4 bytes, exceed the range of a signed 32-bit integer
  // as byte sizes and must be refused. A bare "binary index 1" falls under the rules of the binary
  // matrix format, as no general keyword is given.
  struct {
    char const* options;
    char const* error;
  } const cases[] = {
      {"binary record=100:200 skip=10:20:30", "More parameters specified than data records specified"},
      {"binary format='int'", "Format specifier must begin with '%'"},
      {"binary format='%foo'", "Unrecognized binary format specification"},
      {"binary format='%*1000000000float'", "Unrecognized binary format specification"},
      {"binary format='%3000000000float'", "Unrecognized binary format specification"},
      {"binary format=3", "missing format string"},
      {"binary format", "Equal ('=') symbol required"},
      {"binary array 10", "Equal ('=') symbol required"},
      {"binary array=(10,20", "tuple syntax error"},
      {"binary array=10 array=20", "Duplicated or contradicting arguments in datafile options"},
      {"binary array=10 rotate=1 rotate=2", "Duplicated or contradicting arguments in datafile options"},
      {"binary array=10x10 flip=z", "Cannot flip a non-existent dimension"},
      {"binary array=10 flipy", "Cannot flip a non-existent dimension"},
      {"binary array=10 flip=w", "Can only flip x, y, and/or z"},
      {"binary array=10 flipx=2", "Flipping dimension direction must be 1 or 0"},
      {"binary array=10x10 scan=xyz", "Improper scanning string. Try 2 character string for 2D data"},
      {"binary array=10 scan=yx", "Cannot alter scanning method for one-dimensional data"},
      {"binary array=10 dx=0", "Sample period must be positive. Try `flip` for changing direction"},
      {"binary array=10 dx=-1", "Sample period must be positive. Try `flip` for changing direction"},
      {"binary array=10 dz=1", "Currently not supporting three-dimensional sampling"},
      {"binary array=10 flipz", "Currently not supporting three-dimensional sampling"},
      {"binary origin=(1,2,3)", "Two-dimensional tuple required for 2D plot"},
      {"binary origin=(1,2) center=(3,4)", "Can specify `origin` or `center`, but not both"},
      {"binary origin=(1,2,3,4,5)", "More than 4 elements"},
      {"binary origin=(1;2)", "Expecting ',' or ')'"},
      {"binary origin=:", "Invalid numeric or tuple form"},
      {"binary perpendicular=(0,0,1)", "Key word `perpendicular` is not allowed with `plot` command"},
      {"binary skip=-1", "Number of bytes to skip must be positive integer"},
      {"binary skip=1.5", "Number of bytes to skip must be positive integer"},
      {"binary endian=sideways", "Options are default, swap (swab), little, big, middle (pdp)"},
      {"binary filetype=xyz", "Unrecognized filetype; try \"show datafile binary filetypes\""},
      {"binary filetype=png", "This copy of zplot cannot read png/gif/jpeg images"},
      {"binary filetype=GIF", "This copy of zplot cannot read png/gif/jpeg images"},
      {"binary filetype=jpeg", "This copy of zplot cannot read png/gif/jpeg images"},
      {"matrix binary array=10", "Conflict between some matrix binary and general binary keywords"},
      {"binary array=10 matrix", "Conflict between some matrix binary and general binary keywords"},
      {"matrix binary filetype=raw", "Conflict between some matrix binary and general binary keywords"},
      {"binary index 1", "Binary matrix file format does not allow more than one surface per file"},
      {"binary binary", "duplicated or contradicting arguments in datafile options"},
      {"binary array=10 using 1 '%lf'", "Expecting \"binary format='...'\" or \"binary filetype=...\""},
      {"binary array=10 with histograms", "Cannot generate coords for that plot style"},
      {"binary array=10 format='%float' using 1:2:3:4:5:6", "Too many columns in using specification and implied sampling array"},
  };
  for (auto const& c : cases) EXPECT_EQ(Outcome(Read(f, c.options, Plot())), std::string("error: ") + c.error) << c.options;
  // These cases depend on splot. An origin of two numbers is right for plot and wrong here, the
  // mirror image of the three-number origin in the table above, and a perpendicular vector is
  // refused by plot before its value matters.
  EXPECT_EQ(Outcome(Read(f, "binary perpendicular=(0,0,0) array=2", Splot())), "error: Perpendicular vector cannot be zero");
  EXPECT_EQ(Outcome(Read(f, "binary origin=(1,2)", Splot())), "error: Three-dimensional tuple required for 3D plot");
  EXPECT_EQ(Outcome(Read(f, "binary array=10 with image", Splot())),
            "error: Plot style requires higher than one-dimensional sampling array");
}

// What the options leave in the records.
TEST_F(BinaryData, OptionsSetTheRecords) {
  std::string const f = Write("f.bin", std::string(16, '\0'));
  // The check runs in the After hook of the reading because it looks at global reader state, not
  // at the returned result. The options are taken by value, so a hook added by one call does not
  // pile up in another. Capturing by reference is fine here since Read finishes before this lambda
  // returns.
  auto record = [&](std::string const& options, auto check, ReadOptions how = Plot()) {
    how.After([&] { check(zplot::df_bin_record[0]); });
    zptest::Reading const r = Read(f, options, how);
    EXPECT_TRUE(r.ok) << options << ": " << r.error;
  };
  record("binary array=128x128 format='%float'", [](zplot::binary_record const& r) {
    EXPECT_EQ(r.array_size[0], 128);
    EXPECT_EQ(r.array_size[1], 128);
    EXPECT_TRUE(r.generate_coordinates);
    EXPECT_EQ(zplot::df_num_bin_records, 1);
  });
  record("binary array=128x12345 format='%float'", [](zplot::binary_record const& r) { EXPECT_EQ(r.array_size[1], 1234); });
  record("binary array=(7,3) format='%float'", [](zplot::binary_record const& r) { EXPECT_EQ(r.array_size[1], 3); });
  // A lone dx also sets the spacing of the other axes, so all three become 2. An explicit dy keeps
  // its own value, even when it comes before dx, as the next case shows.
  record("binary array=10 dx=2 format='%float'", [](zplot::binary_record const& r) {
    EXPECT_EQ(r.spacing[0], 2);
    EXPECT_EQ(r.spacing[1], 2);
    EXPECT_EQ(r.spacing[2], 2);
  });
  record("binary array=10x10 dy=3 dx=2 format='%float'", [](zplot::binary_record const& r) {
    EXPECT_EQ(r.spacing[0], 2);
    EXPECT_EQ(r.spacing[1], 3);
  });
  record("binary array=10x10 flip=xy format='%float'", [](zplot::binary_record const& r) {
    EXPECT_EQ(r.direction[0], -1);
    EXPECT_EQ(r.direction[1], -1);
  });
  // The order of the letters decides the order of the slots: yx leaves -4 and -3 in the first two,
  // and the third holds -5. The transpose keyword has to put the same -4 in the first slot.
  record("binary array=10x10 scan=yx format='%float'", [](zplot::binary_record const& r) {
    EXPECT_EQ(r.scan_order[0], -4);
    EXPECT_EQ(r.scan_order[1], -3);
    EXPECT_EQ(r.scan_order[2], -5);
  });
  record("binary array=10x10 transpose format='%float'", [](zplot::binary_record const& r) { EXPECT_EQ(r.scan_order[0], -4); });
  // Three spellings of one angle: the suffix d means degrees, the suffix pi a multiple of pi, and
  // a plain expression is taken as radians. All give about 1.570796, and both names of the keyword
  // are covered.
  for (char const* angle : {"rotate=90d", "rotate=0.5pi", "rotation=pi/2"})
    record(std::string("binary array=4 format='%float' ") + angle,
           [](zplot::binary_record const& r) { EXPECT_NEAR(r.rotation, M_PI / 2, 1e-15); });
  // Swapping is relative to the current default. From a little-endian default it gives big; when
  // the set command has already swapped the default to big, as in the following case, swapping
  // again leads back to little.
  record("binary endian=swap format='%float'",
         [](zplot::binary_record const&) { EXPECT_EQ(zplot::df_bin_file_endianess, zplot::DF_BIG_ENDIAN); });
  record("binary endian=swap format='%float'",
         [](zplot::binary_record const&) { EXPECT_EQ(zplot::df_bin_file_endianess, zplot::DF_LITTLE_ENDIAN); },
         Plot({"set datafile binary endian=swap"}));
  record("binary array=2 origin=(1,2) format='%float'", [](zplot::binary_record const& r) {
    EXPECT_EQ(r.placement, zplot::DF_PLACE_ORIGIN);
    EXPECT_EQ(r.placement_point[1], 2);
  });
  // A count in front of a type makes that many columns, while a starred type makes none. The four
  // bytes of the skipped float are attached to the column after it, so the double at index 2
  // carries skip_bytes of 4 and the total is 2 + 1 = 3 columns.
  record("binary format='%2int%*float%double'", [](zplot::binary_record const&) {
    ASSERT_EQ(zplot::df_no_bin_cols, 3);
    EXPECT_EQ(zplot::df_column_bininfo[0].type, zplot::DF_INT);
    EXPECT_EQ(zplot::df_column_bininfo[1].type, zplot::DF_INT);
    EXPECT_EQ(zplot::df_column_bininfo[2].type, zplot::DF_DOUBLE);
    EXPECT_EQ(zplot::df_column_bininfo[2].skip_bytes, 4);
  });
  record("binary format='%int8%uint8'", [](zplot::binary_record const&) {
    EXPECT_EQ(zplot::df_column_bininfo[0].type, zplot::DF_CHAR);
    EXPECT_EQ(zplot::df_column_bininfo[1].type, zplot::DF_UCHAR);
  });

  // Defaults from set datafile binary, with the two warnings.
  zptest::Reading const r = Read(f, "binary", Plot({"set datafile binary array=2x2 format='%float'"}));
  EXPECT_EQ(Outcome(r), "0 0 0|1 0 0|blank1|0 1 0|1 1 0");
  EXPECT_NE(r.diagnostics.find("warning: using default binary record/array structure\n"), std::string::npos);
  EXPECT_NE(r.diagnostics.find("warning: using default binary format\n"), std::string::npos);
}

TEST_F(BinaryData, EdfImages) {
  // header pads with blanks so that the closing brace and newline end at exactly the given size,
  // where the data begins. The image values reach 4999 * 7 = 34993, beyond a signed short, so the
  // unsigned type matters. In named.edf the position 6 skips "JUNK..". The damaged file is 3 * 188
  // + 100 = 664 bytes long, no multiple of 512, and lacks the closing brace.
  Numpy(R"(
def header(fields, size):
    text = '{\nHeaderID = EH:000001:000000:000000 ;\n' + ''.join('%s = %s ;\n' % f for f in fields)
    return (text + ' ' * (size - len(text) - 2) + '}\n').encode()
data = (np.arange(5000) * 7 % 65536).astype('>u2')
open(d + 'image.edf', 'wb').write(header([('Dim_1', 100), ('Dim_2', 50), ('DataType', 'UnsignedShort'),
                                          ('ByteOrder', 'HighByteFirst')], 1024) + data.tobytes())
ints = np.array([-1, 2, -3, 4, 5, 6], dtype='<i4')
open(d + 'data.raw', 'wb').write(b'JUNK..' + ints.tobytes())
open(d + 'named.edf', 'wb').write(header([('EDF_BinaryFileName', d + 'data.raw'), ('EDF_BinaryFilePosition', 6),
                                          ('Dim_1', 3), ('Dim_2', 2), ('DataType', 'SignedInteger'),
                                          ('RasterAxes', 'XrightYup')], 512))
open(d + 'dash.edf', 'wb').write(header([('EDF_BinaryFileName', '-'), ('Dim_1', 1)], 512))
open(d + 'damaged.edf', 'wb').write(header([('Dim_1', 1)], 512)[:700 - 512] * 3 + b'x' * 100)
)");
  std::vector<std::string> points;
  // Without a raster direction in the header the first row of the file is the top one, so y counts
  // down from 49. Row 1, x 2 is sample 102 with the value 714, hence "2 48 714".
  for (int row = 0; row < 50; ++row) {
    if (row) points.push_back("blank1");
    for (int x = 0; x < 100; ++x)
      points.push_back(std::to_string(x) + " " + std::to_string(49 - row) + " " + std::to_string((row * 100 + x) * 7 % 65536));
  }
  zptest::Reading const image = Read(Path("image.edf"), "binary filetype=edf", Plot());
  EXPECT_EQ(Outcome(image), Joined(points));
  EXPECT_EQ(Outcome(Read(Path("image.edf"), "binary filetype=auto", Plot())), Joined(points));

  // The data in a file of their own, at a byte position; rows upwards.
  EXPECT_EQ(Outcome(Read(Path("named.edf"), "binary filetype=ehf", Plot())), "0 0 -1|1 0 2|2 0 -3|blank1|0 1 4|1 1 5|2 1 6");
  // A name of "-" is a file like any other, never inline data.
  zptest::Reading const dash = Read(Path("dash.edf"), "binary filetype=edf", Plot());
  // A data file that cannot be opened does not fail the command: the reading stays ok, opened is
  // -1, and a warning names the file. The "./" in front shows that the name was treated as a path.
  EXPECT_TRUE(dash.ok) << dash.error;
  EXPECT_EQ(dash.opened, -1);
  EXPECT_NE(dash.diagnostics.find("Skipping unreadable file \"./-\""), std::string::npos) << dash.diagnostics;

  // rfind with a start position of 0 can match at the beginning alone, so this tests for a prefix.
  // More text may follow the first line of the message without breaking the test.
  zptest::Reading const damaged = Read(Path("damaged.edf"), "binary filetype=edf", Plot());
  EXPECT_EQ(damaged.error.rfind("Damaged EDF header of " + Path("damaged.edf") + ": not multiple of 512 B.\n", 0), 0u)
      << damaged.error;
  EXPECT_EQ(Read(Path("none.edf"), "binary filetype=edf", Plot()).error.rfind("Can't open data file \"", 0), 0u);
}

TEST_F(BinaryData, AvsWithBigEndianDimensions) {
  // The header is two 4-byte big-endian integers, width then height, followed by four bytes per
  // pixel with alpha first. The bytes 0 1 2 3 therefore come out as red 1, green 2, blue 3 and
  // alpha 0. The 24 pixel bytes fit 3 * 2 * 4 exactly.
  Numpy(R"(
pixels = bytes(range(24))
open(d + 'p.avs', 'wb').write(struct.pack('>II', 3, 2) + pixels)
open(d + 'huge.avs', 'wb').write(b'\xff\xff\xff\xff\xff\xff\xff\xff' + bytes(range(8)))
)");
  // x, y (rows downwards), red, green, blue, alpha.
  EXPECT_EQ(Outcome(Read(Path("p.avs"), "binary filetype=avs with rgbalpha", Plot())),
            "0 1 1 2 3 0|1 1 5 6 7 4|2 1 9 10 11 8|blank1|0 0 13 14 15 12|1 0 17 18 19 16|2 0 21 22 23 20");
  // Dimensions of 2^32 - 1 over 8 data bytes: two pixels, then the end.
  zptest::Reading const huge = Read(Path("huge.avs"), "binary filetype=avs with rgbalpha", Plot());
  ASSERT_TRUE(huge.ok) << huge.error;
  // Two points are joined by one bar, so a single bar proves that reading stopped at the end of
  // the data and added no blank line.
  EXPECT_EQ(std::count(huge.lines.begin(), huge.lines.end(), '|'), 1) << huge.lines;
}

TEST_F(BinaryData, BinaryMatrices) {
  // The layout is a column count, the x values, and then per row its y and its values, all as
  // 4-byte floats. With two columns a row takes three floats; ragged.bin has ten, which is not
  // divisible by three. big.gpbin holds the same twelve numbers as m.gpbin in the other byte
  // order.
  Numpy(R"(
def gpbin(name, xs, ys, rows):
    values = [len(xs)] + list(xs)
    for y, row in zip(ys, rows):
        values += [y] + list(row)
    np.array(values, dtype='<f4').tofile(d + name)
gpbin('m.gpbin', [10, 20, 30], [1.5, 2.5], [[1, 2, 3], [4, 5, 6]])
np.array([3, 10, 20, 30, 1.5, 1, 2, 3, 2.5, 4, 5, 6], dtype='>f4').tofile(d + 'big.gpbin')
np.array([0, 1, 2], dtype='<f4').tofile(d + 'zero.bin')
np.array([np.nan, 1, 2], dtype='<f4').tofile(d + 'nan.bin')
np.array([-5, 1, 2], dtype='<f4').tofile(d + 'negative.bin')
np.array([1e8, 1, 2], dtype='<f4').tofile(d + 'claims.bin')
np.array([1.5e8, 1, 2], dtype='<f4').tofile(d + 'wide.bin')
np.array([2] + [1] * 9, dtype='<f4').tofile(d + 'ragged.bin')
)");
  // The row count includes the x row, so the last row's end is delivered too.
  std::string const grid = "10 1.5 1|20 1.5 2|30 1.5 3|blank1|10 2.5 4|20 2.5 5|30 2.5 6|blank1";
  EXPECT_EQ(Outcome(Read(Path("m.gpbin"), "binary", Splot())), grid);
  EXPECT_EQ(Outcome(Read(Path("m.gpbin"), "binary filetype=GPBIN", Splot())), grid);
  EXPECT_EQ(Outcome(Read(Path("big.gpbin"), "binary endian=big", Splot())), grid);
  // plot takes x and the matrix value and leaves out the y of the row, while the blanks between
  // rows stay.
  EXPECT_EQ(Outcome(Read(Path("m.gpbin"), "binary", Plot())), "10 1|20 2|30 3|blank1|10 4|20 5|30 6|blank1");
  EXPECT_EQ(Outcome(Read(Path("m.gpbin"), "binary using 1:2:($3*10)", Splot())),
            "10 1.5 10|20 1.5 20|30 1.5 30|blank1|10 2.5 40|20 2.5 50|30 2.5 60|blank1");
  // The width comes from the file and is checked before it can be used. Zero, a negative number
  // and NaN count as no width; 150000000 is refused as too large, while 100000000 fails because
  // three floats cannot hold such a matrix.
  struct {
    char const* file;
    char const* error;
  } const errors[] = {
      {"zero.bin", "Read grid of zero width"},      {"nan.bin", "Read grid of zero width"},
      {"negative.bin", "Read grid of zero width"},  {"wide.bin", "Read grid width too large"},
      {"claims.bin", "File doesn't factorize into full matrix"},
      {"ragged.bin", "File doesn't factorize into full matrix"},
  };
  for (auto const& e : errors) EXPECT_EQ(Outcome(Read(Path(e.file), "binary", Splot())), std::string("error: ") + e.error) << e.file;
  EXPECT_EQ(Outcome(Read(Write("empty.bin", ""), "binary", Splot())), "error: Data file is empty");
}

TEST_F(BinaryData, TextMatrices) {
  // The comment line and the blank line at the end do not count as rows, so this is a matrix of
  // two rows and three columns.
  std::string const m = Write("m.txt", "# four rows of three\n1 2 3\n4 5 6\n\n");
  std::string const four = Write("four.txt", "1 2 3\n4 5 6\n7 8 9\n10 11 12\n");
  EXPECT_EQ(Outcome(Read(four, "matrix", Splot())),
            "0 0 1|1 0 2|2 0 3|blank1|0 1 4|1 1 5|2 1 6|blank1|0 2 7|1 2 8|2 2 9|blank1|0 3 10|1 3 11|2 3 12");
  EXPECT_EQ(Outcome(Read(four, "matrix", Plot())), "0 1|1 2|2 3|blank1|0 4|1 5|2 6|blank1|0 7|1 8|2 9|blank1|0 10|1 11|2 12");
  // Column 1 is the position in the row and column 2 the number of the row. Swapping them makes x
  // constant along a line, so the value 6 in the last corner is delivered at x = 1, y = 2.
  EXPECT_EQ(Outcome(Read(m, "matrix using 2:1:3", Splot())), "0 0 1|0 1 2|0 2 3|blank1|1 0 4|1 1 5|1 2 6");
  EXPECT_EQ(Outcome(Read(m, "matrix every 2", Splot())), "0 0 1|2 0 3|blank1|0 1 4|2 1 6");
  // Its corners are its own, whatever binary matrix was read before.
  Numpy("np.array([2, 100, 200, 7, 1, 2], dtype='<f4').tofile(d + 'g.bin')");
  zptest::Reading const after = Read(m, "matrix", Splot());
  EXPECT_EQ(Outcome(Read(Path("g.bin"), "binary", Splot())), "100 7 1|200 7 2|blank1");
  EXPECT_EQ(Outcome(after), "0 0 1|1 0 2|2 0 3|blank1|0 1 4|1 1 5|2 1 6");

  EXPECT_EQ(Outcome(Read(Write("ragged.txt", "1 2 3\n4 5 6 7\n"), "matrix", Splot())), "error: Matrix does not represent a grid");
  // Both the literal NaN and the unreadable x become undefined values that keep their place in the
  // grid, so the row lengths still agree and the result is a warning, not an error.
  zptest::Reading const nan = Read(Write("nan.txt", "1 NaN 3\nx 5 6\n"), "matrix", Splot());
  // The comparison runs from the first "warning:" to the end of the text, so nothing may follow
  // the message. If there is no warning at all, substr throws on the position npos and the test
  // fails that way.
  EXPECT_EQ(nan.diagnostics.substr(nan.diagnostics.find("warning:")), "warning: matrix contains missing or undefined values\n");
  EXPECT_EQ(nan.lines, "0 0 1|1 0 nan|2 0 3|blank1|0 1 nan|1 1 5|2 1 6");
  EXPECT_EQ(Outcome(Read(Write("blank.txt", "\n# nothing\n"), "matrix", Splot())), "");
  EXPECT_EQ(Outcome(Read(m, "matrix with rgbimage", Splot())),
            "error: Plot style does not conform to three column data in this graph mode");
  // The same style is refused without a using specification and accepted with three explicit
  // columns.
  EXPECT_EQ(Outcome(Read(m, "matrix using 1:2:3 with rgbimage", Splot())), "0 0 1|1 0 2|2 0 3|blank1|0 1 4|1 1 5|2 1 6");
}

TEST_F(BinaryData, AutomaticFileType) {
  // The extension xyz belongs to no known type. With auto that is a warning and the other options
  // still apply, whereas naming xyz as the type outright is an error, as OptionErrors checks.
  Numpy("np.array([1, 2, 3], dtype='<f4').tofile(d + 'image.xyz')");
  zptest::Reading const r = Read(Path("image.xyz"), "binary filetype=auto array=3 format='%float'", Plot());
  EXPECT_EQ(Outcome(r), "0 1|1 2|2 3");
  EXPECT_EQ(r.diagnostics.substr(r.diagnostics.find("warning:")),
            "warning: Unrecognized filetype; try \"show datafile binary filetypes\"\n");
}

// Through the plot command to table output.
TEST_F(BinaryData, PlotToTable) {
  Numpy("np.array([0.1, 0.2, 0.3, 0.4], dtype='<f4').tofile(d + 't.bin')");
  // The type is derived from the global pointer, and the braces value-initialise the object, so
  // its members without initialisers of their own start as zero or null.
  std::remove_pointer_t<decltype(zplot::term)> bare{};
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &bare;
  zplot::run_result const r = session.run_lines(
      {"set table", "set format x '%.17g'", "set format y '%.17g'",
       "plot '" + Path("t.bin") + "' binary array=4 format='%float' dx=0.5 origin=(10,0) flipx with lines"});
  // The global must stop pointing at the local object before the assertion, because a failing
  // ASSERT returns from the test at once and would leave a dangling pointer for later tests.
  zplot::term = nullptr;
  ASSERT_TRUE(r.ok) << r.error << r.diagnostics;
  // Comment lines and blank lines of the table are dropped, so just the points remain. With origin
  // 10, spacing 0.5 and the axis flipped, the first of the four lies at 10 + 3 * 0.5 = 11.5.
  std::vector<std::string> rows;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  // float32 values, printed at 17 digits.
  std::vector<std::string> const want = {"11.5 0.10000000149011612", "11 0.20000000298023224",
                                         "10.5 0.30000001192092896", "10 0.40000000596046448"};
  ASSERT_EQ(rows.size(), want.size()) << r.output;
  // The beginning of the row is compared, since more text follows the two numbers in the table.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].substr(0, want[i].size()), want[i]) << rows[i];

  // Records through the plot command: index picks the second.
  zplot::term = &bare;
  // The session is the same one, so the 17-digit formats set before still hold. The second record
  // has the last three floats, column 0 counts them from 0 again, and the first value is 0.2 as a
  // float times 4, printed as 0.80000001192092896.
  zplot::run_result const second = session.run_lines(
      {"set table", "plot '" + Path("t.bin") + "' binary record=1:3 format='%float' index 1 using 0:($1*4) with lines"});
  zplot::term = nullptr;
  ASSERT_TRUE(second.ok) << second.error << second.diagnostics;
  EXPECT_NE(second.output.find("# Curve 0 of 1, 3 points"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("\n0 0.80000001192092896  i\n1 1.2000000476837158  i\n2 1.6000000238418579  i\n"),
            std::string::npos) << second.output;
}

// Every engine allocation of these plots fails in turn: each run ends in
// "out of memory" (or the script's own error), and nothing leaks.
TEST_F(BinaryData, EveryAllocationMayFail) {
  // The header is filled up to 510 bytes and closed with two more, so the eight data bytes start
  // at 512 and make four shorts, a 2 by 2 image.
  Numpy(R"(
np.arange(16, dtype='<f4').tofile(d + 'a.bin')
h = '{\nDim_1 = 2 ;\nDim_2 = 2 ;\nDataType = SignedShort ;\nByteOrder = HighByteFirst ;\n'
open(d + 'i.edf', 'wb').write((h + ' ' * (510 - len(h)) + '}\n').encode() + bytes(range(8)))
)");
  std::string const m = Write("m.txt", "1 2 3\n4 5 6\n7 8 9\n");
  // The scripts take different routes through the reader: defaults from a set command overridden
  // by options of the plot, a text matrix, and an image whose layout comes from its header.
  std::vector<std::vector<std::string>> const scripts = {
      {"set table", "set datafile binary array=2x2 format='%short'",
       "plot '" + Path("a.bin") + "' binary array=4 format='%float%*int' dx=2 origin=(1,1) with lines"},
      {"set table", "plot '" + m + "' matrix with lines"},
      {"set table", "plot '" + Path("i.edf") + "' binary filetype=edf using 1 with lines"},
  };
  std::remove_pointer_t<decltype(zplot::term)> bare{};
  zplot::session_options options;
  options.writable_folder = "";
  zplot::engine_session session(options);
  for (auto const& script : scripts) {
    // Failing is switched off before the state is reset and armed right before the script, so an
    // injected failure hits the script and not the preparation. It is switched off again before
    // the result is examined, and the terminal pointer is cleared while the local object still
    // exists.
    auto run = [&](std::uint64_t fail) {
      zplot::fail_allocation(0);
      EXPECT_TRUE(session.fresh_state().ok);
      zplot::term = &bare;
      zplot::fail_allocation(fail);
      zplot::run_result r = session.run_lines(script);
      zplot::fail_allocation(0);
      zplot::term = nullptr;
      return r;
    };
    // The result of this first run is dropped. Whatever would be set up once and kept falls into
    // it, so the next run gives a count that repeats from run to run.
    run(0);
    zplot::run_result const clean = run(0);
    std::uint64_t const total = zplot::allocations_counted();
    // Counting starts at 1, because 0 means that no allocation fails.
    for (std::uint64_t n = 1; n <= total; ++n) {
      zplot::run_result const r = run(n);
      // A run may succeed although an allocation failed, where the engine can do without that
      // memory. Such a run is accepted; just a failed one has its message checked.
      if (r.ok) continue;
      EXPECT_TRUE(r.error.rfind("out of memory", 0) == 0 || r.error == clean.error) << n << ": " << r.error;
    }
    // After the whole series a run without failures has to end as the clean one did, which shows
    // that the failures left nothing behind that changes the outcome.
    EXPECT_EQ(run(0).error, clean.error) << script.back();
  }
}

class BinaryShow : public ::testing::Test {};

// The listing arrives in the diagnostics, not in the output. EXPECT is used because the fatal
// ASSERT forms cannot appear in a function that returns a value.
std::string ShowText(std::vector<std::string> lines) {
  lines.push_back("show datafile binary");
  zptest::ScriptResult const r = zptest::RunScript(lines);
  EXPECT_TRUE(r.ok) << zptest::ErrorOf(r);
  return r.diagnostics;
}

// long has 4 bytes here whatever the compiler uses, in agreement with the i4 codes in
// EveryTypeInEveryByteOrder.
char const kSizes[] =
    "\tThe following binary data sizes are machine dependent:\n\n\t  name (size in bytes)\n\n"
    "\t  \"char\" \"schar\" \"c\" (1)\n\t  \"uchar\" (1)\n\t  \"short\" (2)\n\t  \"ushort\" (2)\n"
    "\t  \"int\" \"sint\" \"i\" \"d\" (4)\n\t  \"uint\" \"u\" (4)\n\t  \"long\" \"ld\" (4)\n\t  \"ulong\" \"lu\" (4)\n"
    "\t  \"float\" \"f\" (4)\n\t  \"double\" \"lf\" (8)\n"
    "\n\tThe following binary data sizes attempt to be machine independent:\n\n\t  name (size in bytes)\n\n"
    "\t  \"int8\" \"byte\" (1)\n\t  \"uint8\" \"ubyte\" (1)\n\t  \"int16\" \"word\" (2)\n\t  \"uint16\" \"uword\" (2)\n"
    "\t  \"int32\" (4)\n\t  \"uint32\" (4)\n\t  \"float32\" (4)\n\t  \"float64\" (8)\n\t  \"int64\" (8)\n"
    "\t  \"uint64\" (8)\n";
// The image types gif, jpeg, jpg and png are listed although reading png, gif or jpeg ends in an
// error; auto comes last, outside the alphabetical order.
char const kTypes[] =
    "\tThis version of zplot understands the following binary file types:\n"
    "\t  avs\n\t  bin\n\t  edf\n\t  ehf\n\t  gif\n\t  gpbin\n\t  jpeg\n\t  jpg\n\t  png\n\t  raw\n\t  rgb\n\t  auto\n";

TEST_F(BinaryShow, TheThreeListings) {
  ASSERT_TRUE(zptest::FreshState());
  std::string const defaults =
      "\tDefault binary data file settings (in-file settings may override):\n"
      "\n\t  File Type: none\n\t  File Endianess: little\n\t  Default binary format: none"
      "\n\t  Record 0:\n\t    Dimension: 0\n\t    Generate coordinates: no\n";
  // This listing of the untouched defaults is also the reference for the checks of reset and unset
  // at the end.
  std::string const start = ShowText({});
  EXPECT_EQ(start, "\n" + defaults + "\n" + kSizes + "\n" + kTypes + "\n");
  EXPECT_EQ(zptest::RunScript({"show datafile binary datasizes"}).diagnostics, std::string("\n") + kSizes + "\n");
  EXPECT_EQ(zptest::RunScript({"show datafile binary filetypes"}).diagnostics, std::string("\n") + kTypes + "\n");

  std::string const set =
      ShowText({"set datafile binary filetype=raw array=10x20 dx=0.5 flip=y center=(1,2,3) endian=big "
                "format='%int16' scan=yx skip=8 rotate=0.25pi perpendicular=(0,1,1)"});
  // Just the part before the size tables is compared, as set commands do not alter the tables. The
  // lone dx=0.5 shows up as dy too, and 0.25pi prints as 0.785398.
  EXPECT_EQ(set.substr(0, set.find("\tThe following")),
            "\n\tDefault binary data file settings (in-file settings may override):\n"
            "\n\t  File Type: raw\n\t  File Endianess: big\n\t  Default binary format: %int16"
            "\n\t  Record 0:\n\t    Dimension: 10x20\n\t    Generate coordinates: yes"
            "\n\t    Direction: flip y\n\t    Sample periods: dx=0.500000, dy=0.500000"
            "\n\t    Center: (1.000000, 2.000000, 3.000000)\n\t    2D rotation angle: 0.785398"
            "\n\t    3D normal vector: (0.000000, 1.000000, 1.000000)\n\t    Scan: yx"
            "\n\t    Skip bytes: 8 before record, 0 before line\n\n");
  // The size -1 stands for a record without a set end and is printed as Inf. record= does not
  // generate coordinates as array= does, and the later endian=pdp replaces the earlier swap.
  std::string const records = ShowText({"unset datafile", "set datafile binary record=5:-1 endian=swap", "set datafile binary endian=pdp"});
  EXPECT_EQ(records.substr(0, records.find("\tThe following")),
            "\n\tDefault binary data file settings (in-file settings may override):\n"
            "\n\t  File Type: none\n\t  File Endianess: pdp (middle)\n\t  Default binary format: none"
            "\n\t  Record 0:\n\t    Dimension: 5\n\t    Generate coordinates: no\n"
            "\n\t  Record 1:\n\t    Dimension: Inf\n\t    Generate coordinates: no\n\n");
  // Reset and unset put the defaults back.
  EXPECT_EQ(ShowText({"set datafile binary array=3 format='%int' endian=big", "reset"}), start);
  EXPECT_EQ(ShowText({"set datafile binary filetype=edf array=3 format='%int'", "unset datafile"}), start);
  EXPECT_EQ(zptest::ErrorOf(zptest::RunScript({"set datafile binary"})), "option expected");
  // The settings outlive a single script, so they are put back for the tests that run afterwards.
  ASSERT_TRUE(zptest::FreshState());
}

class HostileBinary : public BinaryData {};

TEST_F(HostileBinary, HeadersThatClaimTooMuch) {
  // 100 MiB without the end of an EDF header: at most 1 MiB is read.
  std::string const edf = Path("long.edf");
  // Just two bytes are written; ftruncate extends the file to 104857600 bytes, and the added part
  // reads as zeros. The closing brace that would end the header is therefore not there to be
  // found.
  int const fd = open(edf.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "{\n", 2), 2);
  ASSERT_EQ(ftruncate(fd, 100 << 20), 0);
  close(fd);
  EXPECT_EQ(Outcome(Read(edf, "binary filetype=edf", Plot())), "error: EDF header of " + edf + " is longer than 1 MiB");
  // A 12-byte matrix claiming 10^8 columns, and an array far beyond its file.
  Numpy("np.array([1e8, 1, 2], dtype='<f4').tofile(d + 'claims.bin')");
  EXPECT_EQ(Outcome(Read(Path("claims.bin"), "binary", Splot())), "error: File doesn't factorize into full matrix");
  // The array asks for 2000000000 * 2000 = 4000000000000 points, a product beyond 32 bits, yet the
  // twelve bytes yield a single point and then the data ends.
  EXPECT_EQ(Outcome(Read(Path("claims.bin"), "binary array=2000000000x2000 format='%float' using 3", Splot())),
            "0 0 100000000 2");
  // A skip of 2147483647 bytes, the largest signed 32-bit value, goes far past the end of a
  // 12-byte file. The result is empty data without an error, even for an array of unlimited size.
  EXPECT_EQ(Outcome(Read(Path("claims.bin"), "binary array=-1 skip=2147483647 format='%float'", Plot())), "");
  // No bytes per point: nothing to read, not an endless run.
  EXPECT_EQ(Outcome(Read(Path("claims.bin"), "binary array=3 format='%*0float' using 0", Plot())), "");
}

}  // namespace
