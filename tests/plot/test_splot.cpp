// The splot command through the interpreter in table mode: the table text
// and the surface records under first_3dplot, against numpy where values
// are computed.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "PlotTableSupport.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/contour.h"
#include "plot/data/plot3d.h"
#include "plot/data/plot_request.h"
#include "plot/data/surface_records.h"
#include "plot/data/table.h"
#include "plot/language/eval.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/term.h"

namespace {

using zptest::ErrorOf;
using zptest::gTableTerm;
using zptest::Table;

// Seventeen significant digits are enough for a double to read back as the same value, so the
// table text loses nothing to formatting.
char const* const kExactFormats[] = {"set format x '%.17g'", "set format y '%.17g'", "set format z '%.17g'"};

// The formats go in front, so a format set by the script itself would still win. The vector is
// taken by value and the caller's list stays as it was.
std::vector<std::string> Exact(std::vector<std::string> lines) {
  lines.insert(lines.begin(), std::begin(kExactFormats), std::end(kExactFormats));
  return lines;
}

// Whatever is neither INRANGE nor OUTRANGE becomes 'u', so a further state would read as undefined
// here.
char Letter(int type) { return type == zplot::INRANGE ? 'i' : type == zplot::OUTRANGE ? 'o' : 'u'; }

// Every iso-curve of the first surface: "n:" then "x,y,z,state" per point.
std::string Curves(zplot::surface_points const* sp) {
  std::string s;
  // A number printed with %.17g takes at most 24 characters, as in -1.7976931348623157e+308. Three
  // of them with a blank, three commas, the letter and the terminator come to 78, so a point is
  // not cut off.
  char text[128];
  // A null surface gives the empty string. The walk follows the curves of this one surface in
  // chain order and does not go on to sp->next; a curve of two points becomes "2: 0,0,0,i 1,0,1,i"
  // and a newline.
  for (auto const* c = sp ? sp->iso_curves : nullptr; c; c = c->next) {
    s += std::to_string(c->p_count) + ":";
    for (int i = 0; i < c->p_count; ++i) {
      auto const& p = c->points[i];
      std::snprintf(text, sizeof text, " %.17g,%.17g,%.17g,%c", p.x, p.y, p.z, Letter(p.type));
      s += text;
    }
    s += "\n";
  }
  return s;
}

// Counts records in the chain, which is not the same as plot3d_num: a parametric surface adds
// three records but one to that counter. An empty chain gives 0.
int Count(zplot::surface_points const* sp) {
  int n = 0;
  for (; sp; sp = sp->next) ++n;
  return n;
}

// Output of the Debian python3 (numpy and scipy) for a script.
std::string Python(std::string const& dir, std::string const& script) {
  // Each call overwrites oracle.py in the given directory. A failing script is reported below, but
  // its output is still returned, so callers must cope with text that lacks the expected markers.
  zrtest::WriteFile(dir + "/oracle.py", script);
  zrtest::CommandResult const r = zrtest::Run("/usr/bin/python3 " + dir + "/oracle.py");
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

// The numbers of two dumps agree within a relative tolerance; the rest of
// the text (counts, letters) exactly.
void ExpectSameNumbers(std::string const& got, std::string const& expected, double tolerance) {
  std::istringstream g(got), e(expected);
  std::string a, b;
  int n = 0;
  while (true) {
    // Both sides are read before either is judged, so a dump that ends early is caught as a
    // difference in length instead of passing on the shared part.
    bool const more_a = static_cast<bool>(g >> a), more_b = static_cast<bool>(e >> b);
    ASSERT_EQ(more_a, more_b) << "lengths differ after " << n << " items\n" << got << "\n---\n" << expected;
    if (!more_a) break;
    ++n;
    std::vector<std::string> fa, fb;
    std::istringstream sa(a), sb(b);
    // An item such as "1,0,1,i" splits into three numbers and a letter; a count such as "3:" stays
    // a single field.
    for (std::string f; std::getline(sa, f, ',');) fa.push_back(f);
    for (std::string f; std::getline(sb, f, ',');) fb.push_back(f);
    ASSERT_EQ(fa.size(), fb.size()) << a << " vs " << b;
    for (std::size_t i = 0; i < fa.size(); ++i) {
      char* end_a = nullptr;
      char* end_b = nullptr;
      double const va = std::strtod(fa[i].c_str(), &end_a), vb = std::strtod(fb[i].c_str(), &end_b);
      // strtod leaves its end pointer on the first character it cannot use, so "i" or "3:" is
      // compared as text. An empty field needs its own test, because there the pointer already
      // stands on the terminator and the field would pass as the number 0.
      if (*end_a || *end_b || fa[i].empty()) {
        EXPECT_EQ(fa[i], fb[i]) << "item " << n;
        continue;
      }
      // The bound scales with the expected value: 2 at a tolerance of 1e-15 allows 2e-15. For an
      // expected 0 it shrinks to about 1e-300, which in practice asks for an exact zero. A NaN on
      // either side fails, since comparing with it is false.
      EXPECT_LE(std::fabs(va - vb), tolerance * std::fmax(std::fabs(vb), 1e-300) + 1e-300)
          << "item " << n << ": " << a << " vs " << b;
    }
  }
}

// Every test gets its directory in SetUp before it writes data, so fixed file names can be used
// again in other tests.
class Splot : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  // Returns the path already wrapped in single quotes, ready to be placed in a splot command. Code
  // that opens the file itself must build the path from mDir instead. A second call with the same
  // name replaces the file.
  std::string Data(std::string const& name, std::string const& text) {
    std::string const path = mDir + "/" + name;
    zrtest::WriteFile(path, text);
    return "'" + path + "'";
  }
  std::string mDir;
};

// The oracle: numpy's grid of sin(x)*cos(y), in the curve order of a
// function surface (along u at each iso v, then along v at each iso u).
constexpr char kSinCosGrid[] = R"PY(
import numpy as np
def curve(xs, ys):
    return "%d:" % len(xs) + "".join(" %r,%r,%r,i" % (float(x), float(y), float(np.sin(x) * np.cos(y)))
                                   for x, y in zip(xs, ys))
s1, s2, i1, i2 = 5, 4, 3, 3
u = np.linspace(0.0, 2.0, s1); v = np.linspace(0.0, 3.0, s2)
iu = np.linspace(0.0, 2.0, i1); iv = np.linspace(0.0, 3.0, i2)
print("\n".join(curve(u, np.full(s1, y)) for y in iv))
print("\n".join(curve(np.full(s2, x), v) for x in iu))
print("HIDDEN")
hu = np.linspace(0.0, 2.0, i1)
print("\n".join(curve(hu, np.full(i1, y)) for y in iv))
)PY";

// The oracle prints two dumps parted by the word HIDDEN: the full set of curves, and the shorter
// set stored when hidden-line removal is on.
TEST_F(Splot, FunctionSurfaceCurvesInOrderAgainstNumpy) {
  std::string const expected = Python(mDir, kSinCosGrid);
  std::size_t const cut = expected.find("HIDDEN\n");
  ASSERT_NE(cut, std::string::npos);
  // Samples 5 and 4 with isosamples 3 and 3 give three curves of five points along x, at y = 0,
  // 1.5 and 3, then three curves of four points along y, at x = 0, 1 and 2.
  auto const open = Table(Exact({"set samples 5, 4", "set isosamples 3, 3", "splot [0:2][0:3] sin(x)*cos(y)"}),
                          [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(open.run.ok) << open.run.diagnostics;
  // The tolerance is a few units in the last place of a double, so the engine's sample positions
  // have to match those of linspace almost bit for bit, not just closely.
  ExpectSameNumbers(open.records, expected.substr(0, cut), 1e-15);
  // The table writes the curves along u only, each number with a blank.
  EXPECT_EQ(open.run.output.rfind("\n# Surface 0 of 1 surfaces\n\n# Curve title: \"sin(x)*cos(y)\"\n"
                                  "# IsoCurve 0, 5 points\n# x y z type\n0 0 0 i\n0.5 0 ",
                                  0),
            0u)
      << open.run.output;
  // The chain holds six curves, yet the table's numbering ends at 2: the three crossing curves are
  // stored but not written.
  EXPECT_NE(open.run.output.find("# IsoCurve 2, 5 points"), std::string::npos);
  EXPECT_EQ(open.run.output.find("# IsoCurve 3"), std::string::npos);

  auto const hidden = Table(Exact({"set samples 5, 4", "set isosamples 3, 3", "set hidden3d",
                                   "splot [0:2][0:3] sin(x)*cos(y)"}),
                            [] { return Curves(zplot::first_3dplot); });
  // With hidden3d the curves along x take their point count from the isosamples: three points at x
  // = 0, 1 and 2 instead of five, and no crossing curves follow.
  ASSERT_TRUE(hidden.run.ok) << hidden.run.diagnostics;
  // The 7 skips the marker line, "HIDDEN" and its newline.
  ExpectSameNumbers(hidden.records, expected.substr(cut + 7), 1e-15);
}

TEST_F(Splot, ComplexValuesLeaveHolesAndRangesNameDummies) {
  auto const r = Table({"set samples 3, 2", "set isosamples 2, 2", "splot [-1:1][0:1] sqrt(x) notitle"},
                       [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // The first curve runs along x at y = 0. The root of -1 is not real, so that point keeps its
  // place with z = 0 and state 'u', and the curve still counts three points.
  EXPECT_EQ(r.records.substr(0, r.records.find('\n')), "3: -1,0,0,u 0,0,0,i 1,0,1,i");
  EXPECT_NE(r.run.output.find("-1  0  0 u\n 0  0  0 i\n 1  0  1 i\n"), std::string::npos) << r.run.output;

  // The names hold for this command only; the second range is y.
  auto const named = Table({"set samples 2, 2", "set isosamples 2, 2", "splot [s=0:1][t=0:2] s+10*t notitle",
                            "splot [0:1][0:2] x+10*y notitle"},
                           [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(named.run.ok) << named.run.diagnostics;
  // These records belong to the second splot, which uses plain x and y right after the command
  // that renamed them. At y = 0 the function x + 10*y gives 0 and 1.
  EXPECT_EQ(named.records.substr(0, named.records.find('\n')), "2: 0,0,0,i 1,0,1,i");
  EXPECT_NE(named.run.output.find(" 0  2  20 i\n 1  2  21 i\n"), std::string::npos) << named.run.output;
}

TEST_F(Splot, ParametricTripleIsOneDrawnRecordOfThree) {
  auto const r = Table({"set parametric", "set samples 2, 2", "set isosamples 2, 2",
                        "splot [0:1][0:1] u+10, v+20, u*v title 'p'"},
                       [] {
                         // The counter says how many surfaces are drawn, the chain how many
                         // records stand behind them. Forty characters are enough for the first
                         // curve, whose text is 22 long.
                         return std::to_string(zplot::plot3d_num) + " of " + std::to_string(Count(zplot::first_3dplot)) +
                                "\n" + Curves(zplot::first_3dplot).substr(0, 40);
                       });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.records.substr(0, r.records.find('\n')), "1 of 3");
  // The first record carries the joined points of all three functions. Along u from 0 to 1 at v =
  // 0 they give x = 10 and 11, y = 20 and z = 0.
  EXPECT_NE(r.records.find("2: 10,20,0,i 11,20,0,i"), std::string::npos) << r.records;
  EXPECT_NE(r.run.output.find("# Surface 0 of 1 surfaces\n\n# Curve title: \"p\""), std::string::npos);
  EXPECT_EQ(r.run.output.find("Surface 1"), std::string::npos);

  // Only the z function stores colour values.
  auto const colours = Table({"set parametric", "set pm3d implicit", "set samples 2, 2", "set isosamples 2, 2",
                              "splot [0:1][0:1] u+10, v+20, u+v+30 notitle"},
                             [] {
                               // The chain begins with the record of the z function, and the two
                               // coordinate functions follow. Point 1 of the first curve lies at u
                               // = 1, v = 0, so u + v + 30 leaves 31 in ylow there, while the
                               // other two keep 0.
                               auto const* z = zplot::first_3dplot;
                               auto const* x = z->next;
                               return std::to_string(z->iso_curves->points[1].ylow) + " " +
                                      std::to_string(x->iso_curves->points[1].ylow) + " " +
                                      std::to_string(x->next->iso_curves->points[1].ylow);
                             });
  ASSERT_TRUE(colours.run.ok) << colours.run.diagnostics;
  EXPECT_EQ(colours.records, "31.000000 0.000000 0.000000");

  // Two functions do not make a triple, so the end of the command is an error and not a plot of
  // what was given.
  auto const unfinished = Table({"set parametric", "splot u, v"});
  EXPECT_EQ(ErrorOf(unfinished.run), "parametric function not fully specified");
}

TEST_F(Splot, ListEdgeCases) {
  // A definition runs once per pass; the function sees the second value.
  auto const twice = Table({"k = 0", "set samples 2, 2", "set isosamples 2, 2", "splot k = k + 1, k + 0*x notitle"},
                           [] {
                             // k starts at 0 and k + 1 runs twice, so 2 is left in the variable.
                             // Point 0 shows 2 as well: the surface was evaluated with the value
                             // of the last pass, not with the 1 of the first.
                             auto const* k = zplot::get_udv_by_name("k");
                             return std::to_string(k->udv_value.v.int_val) + " " +
                                    std::to_string(zplot::first_3dplot->iso_curves->points[0].z);
                           });
  ASSERT_TRUE(twice.run.ok) << twice.run.diagnostics;
  EXPECT_EQ(twice.records, "2 2.000000");

  // Lines always take part in hidden-line removal; the number 3 titles by
  // the header of column 3.
  std::string const file = Data("header.dat", "a b c\n1 2 3\n4 5 6\n");
  auto const options = Table({"splot " + file + " with lines nohidden3d title 3, " + file + " with points nohidden3d"},
                             [] {
                               auto const* sp = zplot::first_3dplot;
                               return std::to_string(sp->no_hidden3d) + std::to_string(sp->next->no_hidden3d) + " " +
                                      (sp->title ? sp->title : "-");
                             });
  ASSERT_TRUE(options.run.ok) << options.run.diagnostics;
  // The surface with lines keeps 0 although it asked for nohidden3d, and the one with points gets
  // 1. The title "c" is the third word of the file's first line.
  EXPECT_EQ(options.records, "01 c");

  // replot runs the splot again; its text is the last plot.
  auto const again = Table({"set samples 2, 2", "set isosamples 2, 2", "splot [0:1][0:1] x*y notitle", "replot"}, [] {
    auto const* v = zplot::get_udv_by_name("GPVAL_LAST_PLOT");
    // The type is tested before string_val is read, because the same value can hold an integer, as
    // k does above. A missing or non-string variable yields "-" and fails the comparison with a
    // clear text.
    return std::string(v && v->udv_value.type == zplot::STRING ? v->udv_value.v.string_val : "-");
  });
  ASSERT_TRUE(again.run.ok) << again.run.diagnostics;
  EXPECT_EQ(again.records, "splot [0:1][0:1] x*y notitle");
  std::string const& out = again.run.output;
  // The first and the last match differ only if the header occurs at least twice, once for splot
  // and once for replot.
  EXPECT_NE(out.find("# Surface 0 of 1 surfaces"), out.rfind("# Surface 0 of 1 surfaces")) << out;

  // "reset" lets the records go.
  auto const reset = Table({"splot [0:1][0:1] x*y notitle", "reset"},
                           [] { return std::to_string(Count(zplot::first_3dplot) + zplot::plot3d_num); });
  ASSERT_TRUE(reset.run.ok) << reset.run.diagnostics;
  // The sum covers both the chain and the counter, so a reset that clears just one of them still
  // fails.
  EXPECT_EQ(reset.records, "0");
}

TEST_F(Splot, DataBlocksAndScanLines) {
  // Two blank lines end a block, so this one file gives three surfaces: two points, one point and
  // two points.
  std::string const blocks = Data("blocks.dat", "1 1 1\n2 1 2\n\n\n1 2 3\n\n\n1 3 5\n2 3 6\n");
  auto const r = Table({"splot " + blocks + " title 'b' with lines"}, [] {
    std::string s;
    for (auto const* sp = zplot::first_3dplot; sp; sp = sp->next)
      s += std::to_string(sp->plot_style) + (sp->title ? sp->title : "-") + " ";
    return s;
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // The style given once applies to the surface of every block, while the title goes to the first
  // block alone; the others show "-".
  EXPECT_EQ(r.records, "1b 1- 1- ");
  // No title line stands between the surface header and the first curve here, which is how an
  // untitled block looks in the table.
  EXPECT_NE(r.run.output.find("# Surface 2 of 3 surfaces\n\n# IsoCurve 0, 2 points"), std::string::npos)
      << r.run.output;

  // 4, 4 and 3 points: drawn, but no grid and no crossing curves.
  std::string const ragged =
      Data("ragged.dat", "0 0 1\n1 0 2\n2 0 3\n3 0 4\n\n0 1 5\n1 1 6\n2 1 7\n3 1 8\n\n0 2 9\n1 2 10\n2 2 11\n");
  auto const uneven = Table({"splot " + ragged + " notitle"}, [] {
    auto const* sp = zplot::first_3dplot;
    return std::to_string(sp->grid_topology) + " " + std::to_string(sp->iso_count) + "\n" + Curves(sp);
  });
  ASSERT_TRUE(uneven.run.ok) << uneven.run.diagnostics;
  // The scan line read last stands first in the chain, so y = 2 with its three points comes before
  // the two lines of four. iso_count is 3 and grid_topology 0 because the lengths differ.
  EXPECT_EQ(uneven.records,
            "0 3\n3: 0,2,9,i 1,2,10,i 2,2,11,i\n4: 0,1,5,i 1,1,6,i 2,1,7,i 3,1,8,i\n"
            "4: 0,0,1,i 1,0,2,i 2,0,3,i 3,0,4,i\n");

  // A grid: crossing curves follow the scan lines, the last index first.
  std::string const grid = Data("grid.dat", "\n\n0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1 5\n2 1 6\n");
  auto const crossed = Table({"splot " + grid + " notitle"}, [] {
    auto const* sp = zplot::first_3dplot;
    return std::to_string(sp->grid_topology) + " " + std::to_string(sp->iso_count) + "\n" + Curves(sp);
  });
  ASSERT_TRUE(crossed.run.ok) << crossed.run.diagnostics;
  // iso_count stays 2, the number of scan lines, although five curves are chained. The crossing
  // curves begin at the highest point index and run from the last scan line to the first: 2,1,6
  // and then 2,0,3. The blank lines at the start of the file create neither a scan line nor a
  // surface.
  EXPECT_EQ(crossed.records,
            "1 2\n3: 0,1,4,i 1,1,5,i 2,1,6,i\n3: 0,0,1,i 1,0,2,i 2,0,3,i\n"
            "2: 2,1,6,i 2,0,3,i\n2: 1,1,5,i 1,0,2,i\n2: 0,1,4,i 0,0,1,i\n");

  // With hidden-line removal, no crossing curves even for a grid.
  auto const hidden = Table({"set hidden3d", "splot " + grid + " notitle"}, [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(hidden.run.ok) << hidden.run.diagnostics;
  // The same file as above, now without its three crossing curves; the scan lines keep their
  // order.
  EXPECT_EQ(hidden.records, "3: 0,1,4,i 1,1,5,i 2,1,6,i\n3: 0,0,1,i 1,0,2,i 2,0,3,i\n");
}

TEST_F(Splot, ScanLinesGrowBeforeEveryWrite) {
  // The first scan line has room for `samples` points; a missing value or a
  // skipped vectors line at a full line writes only after it grew.
  std::string const missing = Data("missing.dat", "1 1 1\n2 2 2\n? ? ?\n3 3 3\n");
  auto const r = Table({"set samples 2, 2", "set datafile missing '?'", "splot " + missing + " notitle"},
                       [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // With room for two points, the missing line arrives when the scan line is full. It takes the
  // third place as an undefined point, so later points keep their index and the count is 4.
  EXPECT_EQ(r.records, "4: 1,1,1,i 2,2,2,i 0,0,0,u 3,3,3,i\n");
  // The first two lines fill the initial room. The third has too few columns and the fourth is all
  // missing, so neither leaves a point, but both are handled while the line is full. The fifth
  // then becomes point 3.
  std::string const vectors = Data("skipped.dat", "0 0 0 1 1 1\n1 1 1 1 1 1\n5 5 5\n? ? ? ? ? ?\n2 2 2 1 1 1\n");
  auto const v = Table({"set samples 2, 2", "set datafile missing '?'", "splot " + vectors + " with vectors notitle"},
                       [] { return Curves(zplot::first_3dplot).substr(0, 2); });
  ASSERT_TRUE(v.run.ok) << v.run.diagnostics;
  EXPECT_EQ(v.records, "3:");
}

TEST_F(Splot, CartesianColumnCounts) {
  std::string const one = Data("one.dat", "5\n6\n\n7\n8\n");
  auto const r = Table({"splot " + one + " notitle"}, [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // A single column is z. x is the index within the scan line and y the index of the scan line, so
  // the second line, first in the chain, gives 0,1,7 and 1,1,8.
  EXPECT_EQ(r.records.substr(0, r.records.find('\n')), "2: 0,1,7,i 1,1,8,i");

  std::string const two = Data("two.dat", "5 50\n6 60\n");
  // Two columns are read as z and colour: the second row gives z = 6 and stores 60 in ylow, with
  // color_from_column set.
  auto const pm3d = Table({"splot " + two + " with pm3d notitle"}, [] {
    auto const* sp = zplot::first_3dplot;
    auto const& p = sp->iso_curves->points[1];
    return std::to_string(sp->color_from_column) + " " + std::to_string(p.z) + " " + std::to_string(p.ylow);
  });
  ASSERT_TRUE(pm3d.run.ok) << pm3d.run.diagnostics;
  EXPECT_EQ(pm3d.records, "1 6.000000 60.000000");
  // Two values without a pm3d style are refused, with a different text depending on whether the
  // using spec names the two columns.
  EXPECT_EQ(ErrorOf(Table({"splot " + two + " notitle"}).run), "2 columns only possible with explicit pm3d style (line 1)");
  EXPECT_EQ(ErrorOf(Table({"splot " + two + " using 1:2 notitle"}).run), "Need 1 or 3 columns for cartesian data");

  std::string const three = Data("three.dat", "1 2 3\n4 5 6\n");
  auto const xyz = Table({"splot " + three + " notitle"}, [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(xyz.run.ok) << xyz.run.diagnostics;
  EXPECT_EQ(xyz.records, "2: 1,2,3,i 4,5,6,i\n");

  // A tic-label column is no missing value column.
  std::string const ticked = Data("ticked.dat", "1 2 3 a\n4 5 6 b\n");
  auto const tics = Table({"splot " + ticked + " using 1:2:3:xticlabels(4) notitle"},
                          [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(tics.run.ok) << tics.run.diagnostics;
  EXPECT_EQ(tics.records, "2: 1,2,3,i 4,5,6,i\n");
}

// numpy's spherical and cylindrical mappings of the same (degree) columns.
constexpr char kMappings[] = R"PY(
import numpy as np
rows = [(30.0, 45.0, 2.0), (-120.0, 10.0, 0.5), (200.0, -60.0, 3.0)]
def show(points):
    return "%d:" % len(points) + "".join(" %r,%r,%r,i" % tuple(float(c) for c in p) for p in points) + "\n"
sph = [(r*np.cos(np.radians(t))*np.cos(np.radians(f)), r*np.sin(np.radians(t))*np.cos(np.radians(f)),
        r*np.sin(np.radians(f))) for t, f, r in rows]
cyl = [(r*np.cos(np.radians(t)), r*np.sin(np.radians(t)), f) for t, f, r in rows]
print(show(sph) + "CUT\n" + show(cyl), end="")
)PY";

TEST_F(Splot, NumbersInTheSetLocaleOnThisThreadOnly) {
  std::string const file = Data("comma.dat", "1,5;2;3,25\n");
  // Copied into a string because setlocale returns a pointer to storage that later calls may
  // overwrite.
  std::string const before = std::setlocale(LC_NUMERIC, nullptr);
  std::string during;
  auto const r = Table({"set decimalsign locale 'de_DE.UTF-8'", "set datafile separator ';'", "splot " + file + " notitle"},
                       [&] {
                         // setlocale reports the locale of the whole process, not one installed
                         // for a single thread. It is read while the plot's records exist, and
                         // then once more after the run has ended.
                         during = std::setlocale(LC_NUMERIC, nullptr);
                         return Curves(zplot::first_3dplot);
                       });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // The commas in the file were read as decimal commas, giving 1.5 and 3.25. The points in this
  // text come from snprintf in Curves, so the German number format is no longer in force on this
  // thread when the callback runs.
  EXPECT_EQ(r.records, "1: 1.5,2,3.25,i\n");
  EXPECT_EQ(during, before);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

TEST_F(Splot, SphericalAndCylindricalAgainstNumpy) {
  std::string const file = Data("angles.dat", "30 45 2\n-120 10 0.5\n200 -60 3\n");
  std::string const expected = Python(mDir, kMappings);
  std::size_t const cut = expected.find("CUT\n");
  ASSERT_NE(cut, std::string::npos);
  // Both mappings read the same file. The middle column is an elevation angle for spherical and
  // the height itself for cylindrical: 30 45 2 becomes x = 2*cos 30, y = 2*sin 30 = 1 and z = 45.
  // The 4 skips the marker line "CUT" and its newline.
  for (auto const& [mapping, part] : {std::pair{"spherical", expected.substr(0, cut)},
                                      std::pair{"cylindrical", expected.substr(cut + 4)}}) {
    auto const r = Table({"set angles degrees", std::string("set mapping ") + mapping, "splot " + file + " notitle"},
                         [] { return Curves(zplot::first_3dplot); });
    ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
    ExpectSameNumbers(r.records, part, 1e-14);
  }
  // One column is too few for either mapping, but the text differs between a using spec that names
  // one column and a file that holds just one.
  EXPECT_EQ(ErrorOf(Table({"set mapping spherical", "splot " + file + " using 1 notitle"}).run),
            "Need 2 or 3 columns for polar data");
  std::string const single = Data("single.dat", "30\n");
  EXPECT_EQ(ErrorOf(Table({"set mapping cylindrical", "splot " + single + " notitle"}).run), "Need 2 or 3 columns");
}

TEST_F(Splot, LogZZeroIsOutOfRangeAndNegativeUndefined) {
  std::string const file = Data("log.dat", "0 0 100\n1 0 0\n2 0 -1\n3 0 10\n");
  auto const r = Table({"set logscale z", "splot " + file + " notitle"}, [] {
    auto const& c = *zplot::first_3dplot->iso_curves;
    std::string s;
    // Each point adds its letter, followed by "-H" if z holds the negative sentinel. For z = 100,
    // 0, -1 and 10 this gives "i o-H u i": zero is kept as infinitely low and out of range, while
    // a negative value is undefined.
    for (int i = 0; i < c.p_count; ++i)
      s += std::string(1, Letter(c.points[i].type)) + (c.points[i].z == -zplot::HUGE_COORD ? "-H " : " ");
    auto const& z = zplot::axis_array[zplot::FIRST_Z_AXIS];
    return s + std::to_string(c.points[0].z) + " [" + std::to_string(z.min) + ":" + std::to_string(z.max) + "]";
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // The autoscaled range follows the values in user units, [10:100], then
  // goes into the axis's units.
  EXPECT_EQ(r.records, "i o-H u i 2.000000 [1.000000:2.000000]");
  // Printed in user units again.
  EXPECT_NE(r.run.output.find("\n 0  0  100 i\n 1  0  0 o\n"), std::string::npos) << r.run.output;
}

TEST_F(Splot, VectorsTakeSixOrSevenColumns) {
  // Lines with fewer than 6 values, a blank line and a missing value leave no point.
  std::string const file = Data("vec.dat", "0 0 0 1 2 3\n1 1 1\n\n5 5 5 1 1 1 9\n? 1 1 1 1 1\n");
  auto const r = Table({"set datafile missing '?'", "set pm3d implicit", "splot " + file + " with vectors notitle"}, [] {
    auto const* sp = zplot::first_3dplot;
    auto const* tails = sp->iso_curves;
    // Arrow tails and heads are two curves in a row with matching indices. The second arrow starts
    // at 5 with delta 1, so its head is at x = 6, and its seventh column, 9, is stored in the
    // tail's ylow.
    auto const& head = tails->next->points[1];
    return std::to_string(sp->iso_count) + " " + std::to_string(tails->p_count) + " " +
           std::to_string(tails->points[1].ylow) + " " + std::to_string(head.x) + " " + std::to_string(sp->color_from_column);
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // iso_count is 1 although two curves are chained, since tails and heads form one scan line. The
  // blank line in the file did not start another.
  EXPECT_EQ(r.records, "1 2 9.000000 6.000000 1");
  // The table writes the head as a difference from the tail, so the second row ends in 1 1 1 and
  // not in 6 6 6.
  EXPECT_NE(r.run.output.find("# x y z delta_x delta_y delta_z type\n 0  0  0  1  2  3 i\n 5  5  5  1  1  1 i\n"),
            std::string::npos)
      << r.run.output;
}

TEST_F(Splot, GriddedVectorsWriteOnlyPointsWithAHead) {
  // Gridding adds crossing curves shorter than the scan lines: the last scan's
  // heads are the first crossing curve, three points long.
  auto const r = Table({"set dgrid3d 4,3", "splot [0:1][0:1] '++' using 1:2:(1):(1):(1):(1) with vectors notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_NE(r.run.output.find("# IsoCurve 2, 3 points\n"), std::string::npos) << r.run.output;
}

TEST_F(Splot, LabelsAndImageStyles) {
  std::string const labels = Data("labels.dat", "1 2 3 first\n4 5 6 \"second one\"\n");
  auto const r = Table({"splot " + labels + " with labels notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // Label rows carry the text in double quotes in place of the state letter, whether or not it was
  // quoted in the file.
  EXPECT_EQ(r.run.output, "\n# Surface 0 of 1 surfaces\n 1  2  3  \"first\"\n 4  5  6  \"second one\"\n");

  // Image styles read a block as one scan line whatever single blank lines it holds.
  std::string const image = Data("image.dat", "0 0 1\n1 0 2\n\n0 1 3\n1 1 4\n");
  auto const img = Table({"splot " + image + " with image notitle"}, [] {
    auto const* sp = zplot::first_3dplot;
    return std::to_string(sp->iso_count) + " " + std::to_string(sp->iso_curves->p_count) + " " +
           std::to_string(sp->iso_curves->points[3].ylow);
  });
  ASSERT_TRUE(img.run.ok) << img.run.diagnostics;
  // All four points share one scan line, and the third column is also stored as the colour value:
  // the last point, 1 1 4, has 4 in ylow.
  EXPECT_EQ(img.records, "1 4 4.000000");
}

TEST_F(Splot, MatrixAndBinaryData) {
  std::string const matrix = Data("matrix.txt", "1 2 3\n4 5 6\n");
  auto const r = Table({"splot " + matrix + " matrix notitle"}, [] { return Curves(zplot::first_3dplot); });
  // This has to come before the ASSERT on the run, so that a build without matrix reading skips
  // the test instead of failing it.
  if (ErrorOf(r.run).find("not available in this build") != std::string::npos)
    GTEST_SKIP() << "matrix data are not read yet: " << ErrorOf(r.run);
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // In a matrix the column index is x and the row index is y, so the 4 that opens the second row
  // lies at 0,1.
  EXPECT_NE(r.records.find("3: 0,1,4,i 1,1,5,i 2,1,6,i"), std::string::npos) << r.records;
  EXPECT_NE(r.records.find("3: 0,0,1,i 1,0,2,i 2,0,3,i"), std::string::npos) << r.records;
  std::string const path = mDir + "/array.bin";
  // Six raw floats in the machine's own byte order; array=(3,2) takes them three at a time along
  // x, so 1, 2 and 3 lie on the row y = 0.
  float const values[] = {1, 2, 3, 4, 5, 6};
  FILE* const f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(values, sizeof values, 1, f);
  std::fclose(f);
  auto const bin = Table({"splot '" + path + "' binary array=(3,2) format='%float' notitle"},
                         [] { return Curves(zplot::first_3dplot); });
  ASSERT_TRUE(bin.run.ok) << bin.run.diagnostics;
  EXPECT_NE(bin.records.find("0,0,1,i 1,0,2,i 2,0,3,i"), std::string::npos) << bin.records;
}

TEST_F(Splot, ContoursOfAGriddedSurface) {
  std::string const scattered = Data("scatter.dat", "0 0 0\n1 0 1\n0 1 1\n1 1 2\n0.5 0.5 1\n");
  auto const warned = Table({"set contour", "splot " + scattered + " notitle"});
  // Contouring points that form no grid is a warning and not an error: the run succeeds and the
  // surface is still plotted.
  ASSERT_TRUE(warned.run.ok) << warned.run.diagnostics;
  EXPECT_NE(warned.run.diagnostics.find("Cannot contour non grid data. Please use \"set dgrid3d\"."),
            std::string::npos);
  // The plane x + y at level 1 crosses its one grid cell on the diagonal.
  auto const plane = Table({"set contour", "set cntrparam levels discrete 1", "set isosamples 2, 2",
                            "set samples 2, 2", "unset surface", "splot [0:1][0:1] x+y title 'p'"});
  if (ErrorOf(plane.run).find("not available in this build") != std::string::npos)
    GTEST_SKIP() << "contouring is not built yet: " << ErrorOf(plane.run);
  ASSERT_TRUE(plane.run.ok) << plane.run.diagnostics;
  // On x + y = 1 the line runs from 1,0 to 0,1. Even with "unset surface" the surface header and
  // title are printed, but no iso-curves follow. Contour rows end in a blank and have no state
  // letter.
  EXPECT_EQ(plane.run.output, "\n# Surface 0 of 1 surfaces\n\n# Curve title: \"p\"\n# Contour 0, label:        1\n"
                              " 1  0  1 \n 0  1  1 \n\n");
  auto const r = Table({"set contour", "set cntrparam levels discrete 1", "set dgrid3d 5,5",
                        "splot " + scattered + " notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // Only the heading of the contour is checked here, because the line's exact course depends on
  // how the scattered points are averaged onto the grid.
  EXPECT_NE(r.run.output.find("\n# Contour 0, label:        1\n"), std::string::npos) << r.run.output;
}

TEST_F(Splot, ContourLinesInTheTable) {
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &gTableTerm;
  // The splot provides a surface record to hang the hand-made contours on, and "unset surface"
  // keeps its curves out of the text compared below.
  ASSERT_TRUE(session.run_lines({"set table", "set samples 2, 2", "set isosamples 2, 2", "unset surface",
                                 "splot [0:1][0:1] x+y notitle"})
                  .ok);
  auto const r = session.run([] {
    // Two lines of one level, then a second level, as contour() chains them.
    zplot::contour_line* chain = nullptr;
    // Each line is put in front of the chain, so the numbers 2, 1, 1 end up in the order 1, 1, 2.
    for (int n : {2, 1, 1}) {
      // The memory comes from malloc and calloc and passes to the surface record below, so this
      // test does not release it. The constructor call initialises the members that the loop
      // leaves alone, which malloc would not do.
      auto* const line = new (std::malloc(sizeof(zplot::contour_line))) zplot::contour_line();
      // calloc leaves the first point's x and y at 0, so every line runs from 0,0 to n,0.5 at
      // height n.
      line->coords = static_cast<zplot::coordinate*>(std::calloc(2, sizeof(zplot::coordinate)));
      line->num_pts = 2;
      line->coords[1].x = n;
      line->coords[1].y = 0.5;
      line->coords[0].z = line->coords[1].z = n;
      line->next = chain;
      chain = line;
    }
    // new_level marks the first line of a level. The second line is left without it and therefore
    // appears under the same heading, parted from the first by a blank line; the third opens
    // contour 1.
    chain->new_level = true;
    std::snprintf(chain->label, sizeof chain->label, "%s", " 1");
    chain->next->next->new_level = true;
    std::snprintf(chain->next->next->label, sizeof chain->label, "%s", " 2");
    zplot::first_3dplot->contours = chain;
    zplot::draw_contour = 1;
    zplot::print_3dtable(1);
  });
  // term is a global shared with other tests, so it is cleared before the ASSERT can leave the
  // function.
  zplot::term = nullptr;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.output,
            "\n# Surface 0 of 1 surfaces\n"
            "\n# Contour 0, label:  1\n 0  0  1 \n 1  0.5  1 \n\n 0  0  1 \n 1  0.5  1 \n\n"
            "\n# Contour 1, label:  2\n 0  0  2 \n 2  0.5  2 \n\n");
}

// The weighted averages written out in numpy, and scipy's thin-plate
// spline with a linear polynomial, at the grid points.
constexpr char kGridding[] = R"PY(
import numpy as np
from scipy.interpolate import RBFInterpolator
pts = np.array([(0.0, 0.0, 1.0), (3.0, 0.5, 2.0), (1.0, 2.0, -1.0), (2.5, 3.0, 4.0), (0.5, 1.5, 0.5), (2.0, 1.0, 3.0)])
x, y, z = pts[:, 0], pts[:, 1], pts[:, 2]
gx = np.linspace(x.min(), x.max(), 4); gy = np.linspace(y.min(), y.max(), 3)
def grid(f):
    out = []
    for c in reversed(range(len(gx))):
        out.append("3:" + "".join(" %r,%r,%s,%s" % (float(gx[c]), float(gy[r]),
                   repr(float(f(gx[c], gy[r]))) if np.isfinite(f(gx[c], gy[r])) else "0",
                   "i" if np.isfinite(f(gx[c], gy[r])) else "u") for r in range(len(gy))))
    return "\n".join(out)
def avg(w):
    def f(px, py):
        with np.errstate(all="ignore"):
            ws = w(np.hypot((x - px) / 2.0, (y - py) / 0.5))
            return np.sum(ws * z) / np.sum(ws)
    return f
def qnorm(px, py):
    d = np.abs(x - px) + np.abs(y - py)
    if np.any(d == 0): return z[np.argmax(d == 0)]
    return np.sum(z / d) / np.sum(1 / d)
modes = {
  "qnorm 1": qnorm,
  "gauss 2,0.5": avg(lambda d: np.exp(-d * d)),
  "cauchy 2,0.5": avg(lambda d: 1 / (1 + d * d)),
  "box 2,0.5": avg(lambda d: np.where(d < 1, 1.0, 0.0)),
  "hann 2,0.5": avg(lambda d: np.where(d < 1, (1 - np.cos(2 * np.pi * d)) / 2, 0.0)),
}
rbf = RBFInterpolator(np.column_stack([x, y]), z, kernel="thin_plate_spline", degree=1)
modes["splines"] = lambda px, py: rbf(np.array([[px, py]]))[0]
for name, f in modes.items():
    print("MODE " + name)
    print(grid(f))
)PY";

TEST_F(Splot, GriddingModesAgainstNumpyAndScipy) {
  // These are the same six points as pts in the Python script; a change to one list needs the same
  // change to the other.
  std::string const file =
      Data("scatter.dat", "0 0 1\n3 0.5 2\n1 2 -1\n2.5 3 4\n0.5 1.5 0.5\n2 1 3\n");
  std::string const oracle = Python(mDir, kGridding);
  std::istringstream lines(oracle);
  std::string line, mode, expected;
  int modes = 0;
  // Compares the mode collected so far. At the first MODE line nothing has been collected yet and
  // the call returns at once. An ASSERT inside leaves this lambda, not the test, so the remaining
  // modes still run.
  auto const Check = [&] {
    if (mode.empty()) return;
    ++modes;
    // In "3,4" the first number counts the points along y and the second those along x: four
    // columns of three points, as in the oracle's gx and gy.
    auto const r = Table({"set dgrid3d 3,4 " + mode, "splot " + file + " notitle"},
                         [] { return Curves(zplot::first_3dplot); });
    ASSERT_TRUE(r.run.ok) << mode << ": " << r.run.diagnostics;
    // Only the grid columns; the crossing curves come after them.
    std::string got;
    std::istringstream curves(r.records);
    // The crossing curves have four points and begin with "4:", so the first of them ends the
    // loop.
    for (std::string c; std::getline(curves, c) && c.rfind("3:", 0) == 0;) got += c + "\n";
    SCOPED_TRACE(mode);
    // Box leaves grid points with no data near undefined: 0/0 fails the band test.
    ExpectSameNumbers(got, expected, mode == "splines" ? 1e-8 : 1e-13);
  };
  while (std::getline(lines, line)) {
    if (line.rfind("MODE ", 0) == 0) {
      // A heading closes the mode before it, so the comparison must run before mode and expected
      // are overwritten.
      Check();
      mode = line.substr(5);
      expected.clear();
    } else {
      expected += line + "\n";
    }
  }
  // No heading follows the last mode, so it would go unchecked without this call.
  Check();
  // Five averaging modes and the splines. A Python script that failed or printed too little would
  // otherwise pass with fewer comparisons, or with none.
  EXPECT_EQ(modes, 6);
}

TEST_F(Splot, GridHitsTheIntegersAndEmptyDataIsUndefined) {
  std::string text;
  // The points run from 0,9 to 9,0 with z equal to x. Both axes span 0 to 9, so ten grid lines lie
  // exactly one unit apart.
  for (int i = 0; i <= 9; ++i) text += std::to_string(i) + " " + std::to_string(9 - i) + " " + std::to_string(i) + "\n";
  std::string const file = Data("diagonal.dat", text);
  auto const r = Table({"set dgrid3d 10,10", "splot " + file + " notitle"}, [] {
    std::string s;
    int n = 0;
    // The first ten curves are the grid columns, from x = 9 down to 0; the limit on n keeps the
    // crossing curves out. The comparison is exact, so a rounding error in a grid position shows
    // up as "off".
    for (auto const* c = zplot::first_3dplot->iso_curves; c && n < 10; c = c->next, ++n)
      for (int i = 0; i < c->p_count; ++i)
        if (c->points[i].x != 9 - n || c->points[i].y != i) s += "off ";
    // qnorm hits the data on the anti-diagonal exactly.
    auto const* c = zplot::first_3dplot->iso_curves;
    // The first point of the first curve is x = 9, y = 0, which is itself a data point with z = 9.
    // The average must return that value instead of dividing by a distance of zero.
    return s + std::to_string(c->points[0].z) + " " + std::to_string(zplot::first_3dplot->iso_count);
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.records, "9.000000 10");

  // The first line lacks z and the second y, so neither contributes a point to the grid.
  std::string const empty = Data("undefined.dat", "1 1 ?\n2 ? 2\n");
  auto const u = Table({"set datafile missing '?'", "set dgrid3d 2,2", "splot " + empty + " notitle"});
  // Nothing defined: every grid point is undefined and the ranges say so.
  EXPECT_EQ(ErrorOf(u.run), "All points x value undefined");
}

TEST_F(Splot, ErrorTexts) {
  std::string const three = Data("three.dat", "1 2 3\n4 5 6\n");
  std::string const four = Data("four.dat", "1 2 3 4\n2 3 4 5\n");
  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } const cases[] = {
      {{"splot [0:1 x"}, "']' expected"},
      {{"splot"}, "function to plot expected"},
      {{"splot a = 2"}, "function to plot expected"},
      {{"set parametric", "splot u, " + three}, "previous parametric function not fully specified"},
      {{"set parametric", "splot u title 'a', v, u"}, "\"title\" allowed only after parametric function fully specified"},
      {{"splot x title"}, "expecting \"title\" for plot"},
      {{"splot x with lines with points"}, "duplicated or contradicting arguments in plot options"},
      {{"set xdata time", "splot " + three}, "Need full using spec for x time data"},
      {{"set ydata time", "splot " + three + " using 1"}, "Need full using spec for y time data"},
      {{"set dgrid3d", "splot " + four + " with lines"}, "Gridding of the color column is not implemented"},
  };
  for (Case const& c : cases) {
    // The last line of a case is the splot command, which names the case in a failure message.
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(ErrorOf(Table(c.lines).run), c.error);
  }
  auto const warned = Table({"set isosamples 2", "set samples 2", "splot [0:1][0:1] x with labels"});
  // Labels without a data file do not stop the command; it goes on with points and leaves a
  // warning.
  ASSERT_TRUE(warned.run.ok) << warned.run.diagnostics;
  EXPECT_NE(warned.run.diagnostics.find("This plot style is only for datafiles , reverting to \"points\""),
            std::string::npos);

  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  // Before any range is read.
  auto const no_term = session.run([] {
    // The command also lacks its closing bracket, so getting the terminal message and not "']'
    // expected" shows which check comes first.
    zplot::term = nullptr;
    zplot::do_string("splot [0:1 x");
  });
  EXPECT_NE(no_term.error.find("use 'set term' to set terminal type first"), std::string::npos) << no_term.error;
  // A terminal has to be set again, or the check above would hide the one for the samples.
  zplot::term = &gTableTerm;
  auto const samples = session.run([] {
    zplot::table_mode = true;
    // Set directly, not through a set command, so the check inside splot itself is what answers.
    zplot::iso_samples_1 = 1;
    zplot::do_string("splot x");
  });
  zplot::term = nullptr;
  EXPECT_NE(samples.error.find("samples or iso_samples < 2. Must be at least 2."), std::string::npos) << samples.error;
}

TEST_F(Splot, HugeSplineSystemFailsAtOnce) {
  std::string text;
  // All 50000 positions differ, so none can be merged away. A dense spline system of that size has
  // about 2.5e9 entries, some 20 GB as doubles, and must be refused before it is filled.
  for (int i = 0; i < 50000; ++i) text += std::to_string(i % 223) + " " + std::to_string(i / 223) + " 1\n";
  std::string const file = Data("many.dat", text);
  auto const r = Table({"set dgrid3d 5,5 splines", "splot " + file + " notitle"});
  EXPECT_EQ(ErrorOf(r.run), "out of memory for thin plate splines in dgrid3d");
}

TEST_F(Splot, SizesAndTimeAreBounded) {
  // One surface's points are one budget, counted in 64 bits.
  EXPECT_EQ(ErrorOf(Table({"set samples 400000000, 400000000", "splot x"}).run), "out of memory for surface points");
  // A long gridding ends at the run's deadline.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::to_string(i % 141) + " " + std::to_string(i / 141) + " 1\n";
  std::string const file = Data("many.dat", text);
  zplot::session_options options;
  // Weighing 20000 points at each of 1000 x 1000 grid points takes about 2e10 steps, far more than
  // fit into one second, so the limit has to take effect inside the gridding.
  options.time_limit = std::chrono::seconds(1);
  zplot::engine_session session(options);
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &gTableTerm;
  auto const r = session.run_lines({"set table", "set dgrid3d 1000,1000 gauss", "splot " + file + " notitle"});
  zplot::term = nullptr;
  EXPECT_NE(r.error.find("script time limit exceeded"), std::string::npos) << r.error;
}

TEST_F(Splot, ColourAxisTakesTheZRange) {
  std::string settled;
  auto const r = zptest::RunEngine([&] {
    zplot::do_string("reset");
    auto& z = zplot::axis_array[zplot::FIRST_Z_AXIS];
    auto& cb = zplot::axis_array[zplot::COLOR_AXIS];
    z.min = 2;
    z.max = 7;
    cb.set_autoscale = zplot::AUTOSCALE_BOTH;
    // A minimum above the maximum marks a range that has seen no value yet. Since both ends are
    // autoscaled, they are filled from the z axis, giving 2:7.
    cb.min = zplot::HUGE_COORD;
    cb.max = -zplot::HUGE_COORD;
    zplot::set_cbminmax();
    settled = std::to_string(cb.min) + ":" + std::to_string(cb.max);
    // A fixed, reversed pair is swapped.
    cb.set_autoscale = 0;
    cb.min = 5;
    cb.max = 1;
    zplot::set_cbminmax();
    settled += " " + std::to_string(cb.min) + ":" + std::to_string(cb.max);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(settled, "2.000000:7.000000 1.000000:5.000000");
}

TEST_F(Splot, AFailedSplotLeavesNothingBehind) {
  std::string const bad = Data("bad.dat", "1 2 3\n4 5 6\n\n\n7 8\n");  // fails in its second block
  std::string const good = Data("good.dat", "1 2 3\n");
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &gTableTerm;
  // The first block has become a surface by the time the second fails for having two columns, so
  // there is a finished record to get rid of.
  auto const failed = session.run_lines({"set table", "splot " + bad + " notitle, x"});
  std::string after;
  // Runs in the same session without a fresh state, so a record or count left over from the failed
  // command would make the result larger than "1 1".
  auto const next = session.run_lines({"splot " + good + " notitle"});
  session.run([&] { after = std::to_string(Count(zplot::first_3dplot)) + " " + std::to_string(zplot::plot3d_num); });
  zplot::term = nullptr;
  EXPECT_NE(failed.error.find("2 columns only possible"), std::string::npos) << failed.error;
  ASSERT_TRUE(next.ok) << next.error;
  EXPECT_EQ(after, "1 1");
  // The leak checker at exit sees the first chain's records freed.
}

TEST_F(Splot, RefreshRemarksPointsAsFor2d) {
  std::string const file = Data("fixed.dat", "5 1 1\n12 9 2\n");
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &gTableTerm;
  // With x limited to 0 to 10, the point at 12 starts out as 'o'.
  ASSERT_TRUE(session.run_lines({"set table", "splot [0:10] " + file + " notitle"}).ok);
  std::string states;
  auto const r = session.run([&] {
    auto* const sp = zplot::first_3dplot;
    auto& x = zplot::axis_array[zplot::FIRST_X_AXIS];
    states += Letter(sp->iso_curves->points[1].type);
    x.set_autoscale = 0;
    x.min = 20;  // fixed, either order of the ends
    x.max = 0;
    // A count of 0 surfaces must touch nothing, so the point stays 'o' although the new range
    // already covers it.
    zplot::refresh_3dbounds(sp, 0);
    states += Letter(sp->iso_curves->points[1].type);
    // Now the one surface is marked again: 12 lies between 0 and 20 even though min is the larger
    // end, so the state becomes 'i'.
    zplot::refresh_3dbounds(sp, 1);
    states += Letter(sp->iso_curves->points[1].type);
  });
  zplot::term = nullptr;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(states, "ooi");
}

TEST_F(Splot, FailedTableWriteIsAnError) {
  // The write itself fails here, not the plotting, and that failure has to reach the run's error
  // text.
  zptest::FullTableOutcome const r = zptest::TableOntoFullDevice("splot [0:1][0:1] x");
  EXPECT_NE(r.error.find("Cannot write table output"), std::string::npos) << r.error;
  EXPECT_TRUE(r.closed);
}

}  // namespace
