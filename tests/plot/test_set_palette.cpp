// The palette, colour box and pm3d settings, checked on their records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/parse.h"
#include "plot/language/set.h"
#include "plot/language/set_palette.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;
using zptest::SettingsAfter;

// Writes the palette record as one line. The gradient is added whenever it has points, whatever
// the mode, so a gradient kept under a gray palette stays visible; the function texts are added
// only in mode f. Colours are rounded to three digits, which keeps the expected strings short.
std::string Palette() {
  zplot::sm_palette_type const& p = zplot::sm_palette;
  char text[256];
  std::snprintf(text, sizeof text, "mode %c %d,%d,%d %c max %d model %c gamma %g last %c", p.colorMode, p.formulaR,
                p.formulaG, p.formulaB, p.positive, p.use_maxcolors, p.cmodel, p.gamma,
                zplot::pm3d_last_set_palette_mode);
  std::string out = text;
  if (p.gradient_num) {
    out += " |";
    for (int i = 0; i < p.gradient_num; ++i) {
      zplot::gradient_struct const& g = p.gradient[i];
      std::snprintf(text, sizeof text, " %g:%.3g,%.3g,%.3g", g.pos, g.col.r, g.col.g, g.col.b);
      out += text;
    }
  }
  if (p.colorMode == 'f')
    out += std::string(" | ") + p.Afunc.definition + "; " + p.Bfunc.definition + "; " + p.Cfunc.definition;
  return out;
}

struct Case {
  std::string line;
  std::string expected;  // the record after the line, or "error: <message>"
};

TEST(SetPalette, OptionsAsOneTable) {
  std::string const fresh = "mode r 7,5,15 p max 0 model r gamma 1.5 last 0";
  // Formula numbers are accepted from -36 to 36. The row with -2147483648 matters because that int
  // has no positive counterpart, so a check on its absolute value would overflow. After 'gray' the
  // formulae change but the mode stays g and last stays 0. Gradient grays are rescaled to 0..1:
  // 10, 20, 30 give (20-10)/(30-10) = 0.5 for the middle one, and a single point ends up at 1.
  // Equal or rising grays only: 1 before 0 is refused.
  std::vector<Case> const cases = {
      {"set palette", fresh},
      {"set palette gamma 2 maxcolors 8 negative model HSV", "mode r 7,5,15 n max 8 model h gamma 2 last 0"},
      {"set palette rgbformulae 33,13,10", "mode r 33,13,10 p max 0 model r gamma 1.5 last r"},
      {"set palette gray rgbformulae 3", "mode g 3,5,15 p max 0 model r gamma 1.5 last 0"},
      {"set palette rgbformulae -36,0,36", "mode r -36,0,36 p max 0 model r gamma 1.5 last r"},
      {"set palette rgbformulae 37,0,0",
       "error: color formula out of range (use `show palette rgbformulae' to display the range)"},
      {"set palette rgbformulae -2147483648",
       "error: color formula out of range (use `show palette rgbformulae' to display the range)"},
      {"set palette defined",
       "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 0:0.05,0.05,0.2 0.1:0,0,1 0.25:0.7,0.85,0.9 0.4:0,0.75,0 "
       "0.5:1,1,0 0.7:1,0,0 0.9:0.6,0.6,0.6 1:0.95,0.95,0.95"},
      {"set palette defined (0 'black', 1 'white')", "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 0:0,0,0 1:1,1,1"},
      {"set palette defined (0 '#ff0000', 0.5 '#00ff00', 1 '#0000ff')",
       "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 0:1,0,0 0.5:0,1,0 1:0,0,1"},
      {"set palette defined (10 1 0 0, 20 0 1 0, 30 0 0 1)",
       "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 0:1,0,0 0.5:0,1,0 1:0,0,1"},
      {"set palette defined (0.3 1 1 1)", "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 1:1,1,1"},
      {"set palette defined (0 1 0 0, 1 0 0 2)", "error: Value out of range [0,1]."},
      {"set palette defined (1 'red', 0 'blue')", "error: Gray scale not sorted in gradient."},
      {"set palette defined (0 '#ff00')", "error: Unknown color specifier. Use '#rrggbb'."},
      {"set palette defined (0 'nocolour')", "error: Unknown color name."},
      {"set palette defined (0 'red' 1 'blue')", "error: Expected comma."},
      {"set palette defined 0 'red'", "error: Expected ( to start gradient definition."},
      {"set palette defined ()", "error: Empty gradient definition."},
      {"set palette defined (0 'red') rgbformulae 7,5,15",
       "error: Use either `rgbformulae`, `defined`, `file` or `formulae`."},
      {"set palette functions gray, gray**2, 1-gray",
       "mode f 7,5,15 p max 0 model r gamma 1.5 last f | gray; gray**2; 1-gray"},
      {"set palette functions gray, gray", "error: Expected comma"},
      {"set palette file", "error: missing filename"},
      {"set palette model HSV", "mode r 7,5,15 p max 0 model h gamma 1.5 last 0"},
      {"set palette model", "error: Expected color model."},
      {"set palette model LAB", "error: Unknown color model."},
      {"set palette maxcolors -1", "error: non-negative number required"},
      {"set palette ps_allcF nops_allcF gray color", fresh},
      {"set palette bright", "error: invalid palette option"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter({c.line}, Palette), c.expected) << c.line;
}

TEST(SetPalette, ResetKeepsTheOldGradientOnAFailedOneAndColorTakesTheLastMode) {
  // The last command fails on the empty list. The mode must stay g and the red to blue gradient
  // must stay whole, because last d lets 'set palette color' return to it.
  auto const r = RunScript({"reset", "set palette defined (0 'red', 1 'blue')", "set palette gray", "set palette defined ()"});
  EXPECT_EQ(ErrorOf(r), "Empty gradient definition.");
  EXPECT_EQ(Palette(), "mode g 7,5,15 p max 0 model r gamma 1.5 last d | 0:1,0,0 1:0,0,1");
  ASSERT_TRUE(RunScript({"set palette color"}).ok);
  EXPECT_EQ(zplot::sm_palette.colorMode, 'd');
}

TEST(SetPalette, FunctionsGiveTheDummyNameBackAlsoAfterAnError) {
  // The second form breaks off at the ')' while the functions are being read, so the dummy name
  // has to be restored on the error path as well as on success.
  for (std::string const line : {"set palette functions gray, gray**2, 1-gray", "set palette functions gray, )"}) {
    RunScript({"reset", "f(x) = x"});
    // A copy is needed, since the command may overwrite the characters in c_dummy_var[0].
    std::string const before = zplot::c_dummy_var[0];
    RunScript({line});
    EXPECT_EQ(zplot::c_dummy_var[0], before) << line;
  }
}

TEST(SetPalette, ResetCanBeSuspended) {
  RunScript({"reset", "set palette gamma 3"});
  // A bare 'set palette' normally goes back to the defaults, gamma 1.5 among them. With the flag
  // off it leaves the 3 alone. The flag is global and is switched on again before the check.
  zplot::enable_reset_palette = false;
  RunScript({"set palette"});
  zplot::enable_reset_palette = true;
  EXPECT_EQ(zplot::sm_palette.gamma, 3);
}

// A palette read from a data file, through the plot data reader.
TEST(SetPalette, FromAFile) {
  std::string const dir = zrtest::TempDir();
  // Without a directory the paths below would start at the root, so the test stops here.
  ASSERT_FALSE(dir.empty());
  struct FileCase {
    std::string data;     // the file's bytes; "" makes no file for "missing"
    std::string options;  // after the quoted name
    std::string expected;
  };
  std::string const head = "mode d 7,5,15 p max 0 model r gamma 1.5 last d |";
  // Four columns are gray, red, green and blue; three are colours only, with the row number as
  // gray, so four rows give 0, 1/3, 2/3 and 1. Colours outside 0..1 are clipped: -0.5 becomes 0
  // and 2 becomes 1. 'using 1:4:3:2' swaps red and blue, and an expression such as $2*2 turns 0.1
  // into 0.2. A row of two values, a blank line between rows or a number too large for a double is
  // bad data, reported with its line.
  std::vector<FileCase> const cases = {
      {"0 1 0 0\n0.5 0 1 0\n1 0 0 1\n", "", head + " 0:1,0,0 0.5:0,1,0 1:0,0,1"},
      // Three values: the ordinal is the gray, normalised afterwards.
      {"# r g b\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n", "", head + " 0:1,0,0 0.333333:0,1,0 0.666667:0,0,1 1:0,0,0"},
      {"0 -0.5 2 0.5\n10 1.5 0 -1\n", "", head + " 0:0,1,0.5 1:1,0,0"},
      {"10 1 0 0\n20 0 1 0\n30 0 0 1\n", "", head + " 0:1,0,0 0.5:0,1,0 1:0,0,1"},
      {"0 0.1 0.2 0.3 9\n2 0.4 0.5 0.6 9\n", "using 1:4:3:2", head + " 0:0.3,0.2,0.1 1:0.6,0.5,0.4"},
      {"0 0.1 0.2 0.3 9\n2 0.4 0.5 0.6 9\n", "using 2:3:4", head + " 0:0.1,0.2,0.3 1:0.4,0.5,0.6"},
      {"0 0.1 0.2 0.3\n1 0.4 0.5 0.6\n", "using 1:($2*2):3:4 negative", "mode d 7,5,15 n max 0 model r gamma 1.5 last d | 0:0.2,0.2,0.3 1:0.8,0.5,0.6"},
      {"0 1 0 0\n", "using 1:2", "error: Less than 3 using specs for palette"},
      {"0 1 0 0\n1 0 1\n0.5 1\n", "", "error: Bad data on line 3"},
      {"0 1 0 0\n\n1 0 0 1\n", "", "error: Bad data on line 2"},
      {"1e999 1 0 0\n", "", "error: Bad data on line 1"},
      {"1 1 0 0\n0 0 0 1\n", "", "error: Gray scale not sorted in gradient."},
      {"# nothing but a comment\n", "", "error: No valid palette found"},
      {"", "", "error: No valid palette found"},
      {"0 1 0 0\n", "defined", "error: Use either `rgbformulae`, `defined`, `file` or `formulae`."},
  };
  int n = 0;
  for (FileCase const& c : cases) {
    // Each row gets its own file name, so the row with empty data names a file that no earlier row
    // has written.
    std::string const path = dir + "/palette" + std::to_string(n++) + ".dat";
    if (!c.data.empty()) zrtest::WriteFile(path, c.data);
    std::string const line = "set palette file '" + path + "' " + c.options;
    EXPECT_EQ(SettingsAfter({line}, Palette), c.expected) << line;
  }
  // A directory can often be opened like a file, so it needs its own message, which must name the
  // path.
  auto const folder = RunScript({"reset", "set palette file '" + dir + "'"});
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.diagnostics.find("\"" + dir + "\" is a directory\n"), std::string::npos) << folder.diagnostics;

  // The colours read are the colours drawn.
  zrtest::WriteFile(dir + "/rgb.dat", "1 0 0\n0 1 0.2\n0 0 1\n1 1 1\n");
  // Four colours are sampled at grays 0, 1/3, 2/3 and 1, the very points of the four-row file, so
  // no blending hides a wrong value. The green row's blue of 0.2 shows as 51, which is 0.2 * 255
  // or hex 33.
  auto const shown = RunScript({"reset", "set palette file '" + dir + "/rgb.dat'", "show palette palette 4"});
  EXPECT_EQ(shown.diagnostics,
            "Color palette with 4 discrete colors.\n"
            "  0. gray=0.0000, (r,g,b)=(1.0000,0.0000,0.0000), #ff0000 = 255   0   0\n"
            "  1. gray=0.3333, (r,g,b)=(0.0000,1.0000,0.2000), #00ff33 =   0 255  51\n"
            "  2. gray=0.6667, (r,g,b)=(0.0000,0.0000,1.0000), #0000ff =   0   0 255\n"
            "  3. gray=1.0000, (r,g,b)=(1.0000,1.0000,1.0000), #ffffff = 255 255 255\n\n");
}

TEST(SetPalette, AFailedFileKeepsTheOldGradient) {
  std::string const dir = zrtest::TempDir();
  // The rows have four, three and two values. The error comes only at the third, after two rows
  // have been read, so those must not have replaced the old gradient.
  zrtest::WriteFile(dir + "/bad.dat", "0 1 0 0\n1 0 0\n2 0\n");
  auto const r = RunScript({"reset", "set palette defined (0 'red', 1 'blue')", "set palette file '" + dir + "/bad.dat'"});
  EXPECT_EQ(ErrorOf(r), "Bad data on line 3");
  EXPECT_EQ(Palette(), "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 0:1,0,0 1:0,0,1");
  // The reader was closed: the next file reads from its start.
  zrtest::WriteFile(dir + "/good.dat", "0 0 0 0\n1 1 1 1\n");
  ASSERT_TRUE(RunScript({"set palette file '" + dir + "/good.dat'"}).ok);
  EXPECT_EQ(Palette(), "mode d 7,5,15 p max 0 model r gamma 1.5 last d | 0:0,0,0 1:1,1,1");
}

// Writes the place and rotation letters as characters and the coordinate systems as numbers. Only
// the system of x is shown for origin and size, so a wrong system on y would not be noticed here.
std::string Colorbox() {
  zplot::color_box_struct const& b = zplot::color_box;
  char text[200];
  std::snprintf(text, sizeof text, "%c %c border %d tag %d layer %d origin %d:%g,%g size %d:%g,%g", b.where,
                b.rotation, b.border, b.border_lt_tag, b.layer, b.origin.scalex, b.origin.x, b.origin.y, b.size.scalex,
                b.size.x, b.size.y);
  return text;
}

TEST(SetPalette, ColourBoxAsOneTable) {
  std::string const fresh = "d v border 1 tag -2 layer 1 origin 3:0.9,0.2 size 3:0.05,0.6";
  // A coordinate without a prefix is a screen value, shown as 3, while 'graph' shows as 2. An
  // origin alone does not move the box: the first letter stays d until 'user' is given. 'border 3'
  // sets the tag to 3, and 'bdefault' sets it to -1 without turning the border back on after
  // 'noborder'.
  std::vector<Case> const cases = {
      {"set colorbox", fresh},
      {"set colorbox horizontal user origin 0.1,0.1 size 0.8,0.05",
       "u h border 1 tag -2 layer 1 origin 3:0.1,0.1 size 3:0.8,0.05"},
      {"set colorbox origin graph 0.5, 0.5", "d v border 1 tag -2 layer 1 origin 2:0.5,0.5 size 3:0.05,0.6"},
      {"set colorbox border 3 back", "d v border 1 tag 3 layer 0 origin 3:0.9,0.2 size 3:0.05,0.6"},
      {"set colorbox noborder bdefault", "d v border 0 tag -1 layer 1 origin 3:0.9,0.2 size 3:0.05,0.6"},
      {"set colorbox border 0", "error: tag must be strictly positive (see `help set style line')"},
      {"set colorbox origin", "error: expecting screen value [0 - 1]"},
      {"set colorbox sideways", "error: invalid colorbox option"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter({c.line}, Colorbox), c.expected) << c.line;
  RunScript({"reset", "set colorbox border 0"});
  // The tag is stored before it is checked, so the refused 0 stays in the record until something
  // sets it again.
  EXPECT_EQ(zplot::color_box.border_lt_tag, 0);
  // 'unset colorbox' hides the box, and 'set colorbox' with any option, even one unrelated to its
  // place, brings it back at d.
  RunScript({"unset colorbox", "set colorbox front"});
  EXPECT_EQ(zplot::color_box.where, 'd');
}

// The plotting styles are part of the text because 'set pm3d map' changes data_style and
// func_style, which lie outside the pm3d record.
std::string Pm3d() {
  zplot::pm3d_struct const& p = zplot::pm3d;
  char text[200];
  std::snprintf(text, sizeof text, "at %s flush %c tri %d scan %c clip %c hidden %d implicit %d corners %d interp %d,%d",
                p.where, p.flush, p.ftriangles, p.direction, p.clip, p.hidden3d_style, p.implicit, p.corners2color,
                p.interp_along_scan, p.interp_between_scans);
  return text + std::string(" style ") + std::to_string(zplot::data_style) + "/" + std::to_string(zplot::func_style);
}

TEST(SetPalette, Pm3dAsOneTable) {
  std::string const fresh = "at s flush b tri 0 scan a clip 4 hidden 0 implicit 0 corners 4 interp 1,1 style 18/1";
  // The bare command and 'at s' alone turn implicit on; the other rows leave it 0 unless they say
  // so. 'flush center' after 'scansautomatic' replaces the automatic scan, so a becomes f. 'map'
  // moves the drawing to b and sets both styles to 352. 'solid' and 'transparent' are accepted but
  // change nothing shown here. Up to six letters may follow 'at', so the seven of bstbstb fail, as
  // do an unknown letter and none at all.
  std::vector<Case> const cases = {
      {"set pm3d", "at s flush b tri 0 scan a clip 4 hidden 0 implicit 1 corners 4 interp 1,1 style 18/1"},
      {"set pm3d at s", "at s flush b tri 0 scan a clip 4 hidden 0 implicit 1 corners 4 interp 1,1 style 18/1"},
      {"set pm3d interpolate 2,2 at bst", "at bst flush b tri 0 scan a clip 4 hidden 0 implicit 0 corners 4 interp 2,2 style 18/1"},
      {"set pm3d at bC explicit", "at bC flush b tri 0 scan a clip 4 hidden 0 implicit 0 corners 4 interp 1,1 style 18/1"},
      {"set pm3d scansautomatic flush center", "at s flush c tri 0 scan f clip 4 hidden 0 implicit 0 corners 4 interp 1,1 style 18/1"},
      {"set pm3d flush end depthorder ftriangles clip1in", "at s flush r tri 1 scan d clip 1 hidden 0 implicit 0 corners 4 interp 1,1 style 18/1"},
      {"set pm3d corners2color max", "at s flush b tri 0 scan a clip 4 hidden 0 implicit 0 corners 8 interp 1,1 style 18/1"},
      {"set pm3d corners2color c1 hidden3d 3", "at s flush b tri 0 scan a clip 4 hidden 3 implicit 0 corners 0 interp 1,1 style 18/1"},
      {"set pm3d map", "at b flush b tri 0 scan a clip 4 hidden 0 implicit 0 corners 4 interp 1,1 style 352/352"},
      {"set pm3d solid transparent implicit", "at s flush b tri 0 scan a clip 4 hidden 0 implicit 1 corners 4 interp 1,1 style 18/1"},
      {"set pm3d at bstbstb", "error: parameter to `pm3d at` requires combination of up to 6 characters b,s,t\n\t(drawing at bottom, surface, top)"},
      {"set pm3d at bx", "error: parameter to `pm3d at` requires combination of up to 6 characters b,s,t\n\t(drawing at bottom, surface, top)"},
      {"set pm3d at", "error: parameter to `pm3d at` requires combination of up to 6 characters b,s,t\n\t(drawing at bottom, surface, top)"},
      {"set pm3d interpolate", "error: expecting step values i,j"},
      {"set pm3d interpolate 2 2", "error: ',' expected"},
      {"set pm3d flush left", "error: expecting flush 'begin', 'center' or 'end'"},
      {"set pm3d corners2color sum", "error: expecting 'mean', 'geomean', 'median', 'c1', 'c2', 'c3' or 'c4'"},
      {"set pm3d hidden3d 0", "error: tag must be strictly positive (see `help set style line')"},
      {"set pm3d shiny", "error: invalid pm3d option"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter({c.line}, Pm3d), c.expected) << c.line;
  // With no lines to run, this checks the starting record that the rows above are measured
  // against.
  EXPECT_EQ(SettingsAfter({}, Pm3d), fresh);
  RunScript({"set pm3d map implicit", "unset pm3d"});
  // Unsetting pm3d takes the styles back from 352 to 18/1 and turns implicit off, but the position
  // b chosen by 'map' remains.
  EXPECT_EQ(Pm3d(), "at b flush b tri 0 scan a clip 4 hidden 0 implicit 0 corners 4 interp 1,1 style 18/1");
}

}  // namespace
