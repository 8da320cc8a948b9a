// Gray to colour through the palette: the 37 formulas, the five colour
// models, gradients, function palettes and the gray ramp against tables made
// in python3 (HSV with colorsys), and the mapping's edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/error.h"
#include "plot/render/color_mapping.h"
#include "plot/render/palette.h"

namespace {

// Each case: the palette settings and the python expression of (r, g, b)
// at gray g, in the reference script's own words.
struct PaletteCase {
  // The setting is run as a plot command and the reference is evaluated by python at each gray x.
  // The reference must stay on one line, because the expressions travel newline separated and a
  // line's number is its case's index.
  std::string setting;
  std::string reference;
};

// The order of the list matters: a case is known to the python side only by its position, and the
// table test looks its rows up again by that index.
std::vector<PaletteCase> Cases() {
  std::vector<PaletteCase> cases;
  // Steps through the formula numbers in consecutive threes, so the numbers from -36 to 35 each
  // appear once: -36,-35,-34, then -33,-32,-31, and so on up to 33,34,35. The last step starts at
  // 36, where the two followers are capped, giving 36,36,36 instead of the undefined 37 and 38.
  for (int f = -36; f <= 36; f += 3) {
    int const g = f + 1 > 36 ? 36 : f + 1, b = f + 2 > 36 ? 36 : f + 2;
    std::string const triple = std::to_string(f) + "," + std::to_string(g) + "," + std::to_string(b);
    cases.push_back({"set palette color model RGB rgbformulae " + triple, "rgb(F(" + std::to_string(f) + ",x), F(" +
                                                                              std::to_string(g) + ",x), F(" +
                                                                              std::to_string(b) + ",x))"});
  }
  cases.push_back({"set palette color model HSV rgbformulae 3,2,2", "hsv(F(3,x), F(2,x), F(2,x))"});
  cases.push_back({"set palette color model HSV rgbformulae 3,4,7", "hsv(F(3,x), F(4,x), F(7,x))"});
  // Formula 1 is the constant 0.5, so the hue stays at cyan and only the saturation follows the
  // gray.
  cases.push_back({"set palette color model HSV rgbformulae 1,3,2", "hsv(F(1,x), F(3,x), F(2,x))"});
  cases.push_back({"set palette color model CMY rgbformulae 3,4,13", "cmy(F(3,x), F(4,x), F(13,x))"});
  cases.push_back({"set palette color model YIQ rgbformulae 3,11,12", "yiq(F(3,x), F(11,x), F(12,x))"});
  // A negative number inverts the gray before the formula is applied, so -3 contributes 1-x as the
  // second component.
  cases.push_back({"set palette color model YIQ rgbformulae 7,-3,33", "yiq(F(7,x), F(-3,x), F(33,x))"});
  cases.push_back({"set palette color model XYZ rgbformulae 3,5,9", "xyz(F(3,x), F(5,x), F(9,x))"});
  cases.push_back({"set palette color model XYZ rgbformulae 30,31,32", "xyz(F(30,x), F(31,x), F(32,x))"});
  // Names and hex strings are mixed on purpose of coverage: 80 in hex is 128, so the blue of the
  // third point is 128/255 and not exactly one half.
  cases.push_back({"set palette model RGB defined (0 'black', 0.3 '#ff0000', 0.75 '#00ff80', 1 'white')",
                   "grad([0, 0.3, 0.75, 1], [(0,0,0), (1,0,0), (0,1,128/255), (1,1,1)], x)"});
  // Both end points are red, with hue 0 and hue 1, so the gradient has to be interpolated in HSV
  // and converted afterwards. Interpolating the converted colours would give red at every gray
  // instead of the whole hue circle.
  cases.push_back({"set palette model HSV defined (0 0 1 1, 1 1 1 1)", "hsv(*grad([0, 1], [(0,1,1), (1,1,1)], x))"});
  // Positions are rescaled to 0..1.
  cases.push_back({"set palette model RGB defined (20 0 0 1, 60 1 1 0, 100 0.5 0 0.5)",
                   "grad([0, 0.5, 1], [(0,0,1), (1,1,0), (0.5,0,0.5)], x)"});
  cases.push_back({"set palette model RGB functions gray, gray**2, sin(gray*3)",
                   "rgb(x, x**2, clamp(math.sin(x*3)))"});
  // The three functions yield components of the selected model, so here they are hue, saturation
  // and value and still have to be converted to RGB.
  cases.push_back({"set palette model HSV functions gray, 1-gray*0.5, 1", "hsv(x, 1-x*0.5, 1)"});
  // The first function runs from -0.5 at gray 0 to 1.5 at gray 1, so it leaves the valid range at
  // both ends and must be clamped.
  cases.push_back({"set palette model CMY functions 2*gray-0.5, gray, 0.25", "cmy(clamp(2*x-0.5), x, 0.25)"});
  // The gray cases name no model and follow a CMY palette in the same session. The expected values
  // are plain powers of the gray, so a model left over from the case before must not alter them.
  cases.push_back({"set palette gray gamma 1.5", "rgb(x**(1/1.5), x**(1/1.5), x**(1/1.5))"});
  cases.push_back({"set palette gray gamma 2.2", "rgb(x**(1/2.2), x**(1/2.2), x**(1/2.2))"});
  return cases;
}

// The reference: the formulas of the palette table written once more, the
// models through colorsys and numpy, gradients with numpy.interp.
char const kReferencePalettes[] = R"PY(
import colorsys, math, sys
import numpy as np

def clamp(v):
    return min(1.0, max(0.0, v))

def F(n, x):
    if n < 0:
        n, x = -n, 1 - x
    d = math.pi / 180
    v = [0, 0.5, 1, x, x * x, x ** 3, x ** 4, math.sqrt(x), x ** 0.25,
         math.sin(90 * x * d), math.cos(90 * x * d), abs(x - 0.5), (2 * x - 1) ** 2,
         math.sin(180 * x * d), abs(math.cos(180 * x * d)), math.sin(360 * x * d), math.cos(360 * x * d),
         abs(math.sin(360 * x * d)), abs(math.cos(360 * x * d)), abs(math.sin(720 * x * d)),
         abs(math.cos(720 * x * d)), 3 * x, 3 * x - 1, 3 * x - 2, abs(3 * x - 1), abs(3 * x - 2),
         1.5 * x - 0.5, 1.5 * x - 1, abs(1.5 * x - 0.5), abs(1.5 * x - 1),
         0 if x <= 0.25 else 1 if x >= 0.57 else x / 0.32 - 0.78125,
         0 if x <= 0.42 else 1 if x >= 0.92 else 2 * x - 0.84,
         4 * x if x <= 0.42 else -2 * x + 1.84 if x <= 0.92 else x / 0.08 - 11.5,
         abs(2 * x - 0.5), 2 * x, 2 * x - 0.5, 2 * x - 1][n]
    return clamp(v)

def rgb(r, g, b):
    return (r, g, b)

def hsv(h, s, v):
    return colorsys.hsv_to_rgb(h, s, v)

def cmy(c, m, y):
    return tuple(clamp(1 - v) for v in (c, m, y))

def yiq(y, i, q):
    m = np.array([[1, -0.956, 0.621], [1, -0.272, -0.647], [1, -1.105, -1.702]])
    return tuple(clamp(v) for v in m @ np.array([y, i, q]))

def xyz(x, y, z):
    m = np.array([[1.91, -0.5338, -0.2891], [-0.9844, 1.999, -0.0279], [0.0585, -0.1187, -0.9017]])
    return tuple(clamp(v) for v in m @ np.array([x, y, z]))

def grad(positions, colours, x):
    return tuple(float(np.interp(x, positions, [c[k] for c in colours])) for k in range(3))
)PY";

char const kReferenceTables[] = R"PY(
grays = [i / 64 for i in range(65)] + [-0.5, 2.0, 0.3, 0.57, 0.92]
for index, expression in enumerate(sys.stdin.read().splitlines()):
    for g in grays:
        x = clamp(g)
        r, gg, b = eval(expression)
        print("%d %.17g %.17g %.17g %.17g" % (index, g, r, gg, b))
)PY";

// The reference program's output for one case a line: the palettes'
// python, then `program`, reading the cases on its standard input.
std::string RunReference(char const* program, std::string const& cases) {
  // The shared definitions go in front of the given program, which can therefore use F, the model
  // functions, grad, np and sys without importing anything.
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/reference.py", std::string(kReferencePalettes) + program);
  zrtest::WriteFile(dir + "/cases.txt", cases);
  auto const out = zrtest::Run("/usr/bin/python3 " + dir + "/reference.py < " + dir + "/cases.txt");
  EXPECT_EQ(out.status, 0) << out.output;
  // A failed run gives an empty string, which the callers check with a fatal assertion before
  // parsing. The check above cannot be fatal itself, since gtest allows those only in functions
  // returning void.
  return out.status == 0 ? out.output : std::string();
}

TEST(Palette, MatchesTheReferenceTables) {
  ZR_REQUIRE_TOOL("python3");
  std::vector<PaletteCase> const cases = Cases();
  std::string expressions;
  for (PaletteCase const& c : cases) expressions += c.reference + "\n";
  std::string const output = RunReference(kReferenceTables, expressions);
  ASSERT_FALSE(output.empty());
  // Maps the case index to its rows, each holding the gray followed by the expected red, green and
  // blue.
  std::map<int, std::vector<std::vector<double>>> rows;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    int index = 0;
    std::vector<double> row(4);
    fields >> index >> row[0] >> row[1] >> row[2] >> row[3];
    rows[index].push_back(row);
  }
  // Catches cases for which python printed no row at all; the lookup by index below would quietly
  // create an empty entry for them.
  ASSERT_EQ(rows.size(), cases.size());
  // One session serves all the cases with no reset between them, so settings carry over. A new
  // case has to name everything its reference depends on.
  zplot::engine_session session;
  int compared = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    zplot::run_result const set = session.do_string(cases[i].setting);
    ASSERT_TRUE(set.ok) << cases[i].setting << ": " << set.diagnostics;
    // The colours are computed inside the session's run, after the setting has been executed, so
    // an engine error during the mapping comes back as a result that is not ok.
    zplot::run_result const r = session.run([&] {
      for (std::vector<double> const& row : rows[static_cast<int>(i)]) {
        zplot::rgb_color c;
        zplot::rgb1_from_gray(row[0], &c);
        EXPECT_NEAR(c.r, row[1], 1e-12) << cases[i].setting << " at " << row[0];
        EXPECT_NEAR(c.g, row[2], 1e-12) << cases[i].setting << " at " << row[0];
        EXPECT_NEAR(c.b, row[3], 1e-12) << cases[i].setting << " at " << row[0];
        ++compared;
      }
    });
    ASSERT_TRUE(r.ok) << cases[i].setting << ": " << r.diagnostics;
  }
  // Proves that the comparisons took place: 65 regular grays and 5 extra ones make 70 for each
  // case. Change the number together with the list in the python program.
  EXPECT_EQ(compared, static_cast<int>(cases.size()) * 70);
  session.run_script({"reset"});
}

// Runs `body` on the palette `setting` in one session; its result.
zplot::run_result OnPalette(zplot::engine_session& session, std::string const& setting,
                            std::function<void()> const& body) {
  // Starts from the defaults each time, unlike the table test, so the order of the calls does not
  // matter. An empty setting leaves just the reset. A setting that fails is reported, but the body
  // still runs.
  zplot::run_result const set = session.do_string("reset; " + setting);
  EXPECT_TRUE(set.ok) << setting << ": " << set.diagnostics;
  return session.run(body);
}

void ExpectColour(zplot::rgb_color c, double r, double g, double b, std::string const& what) {
  EXPECT_NEAR(c.r, r, 1e-12) << what;
  EXPECT_NEAR(c.g, g, 1e-12) << what;
  EXPECT_NEAR(c.b, b, 1e-12) << what;
}

TEST(Palette, EdgeCases) {
  zplot::engine_session session;
  zplot::rgb_color c;
  OnPalette(session, "", [&] {
    zplot::rgb1_from_gray(0, &c);
    ExpectColour(c, 0, 0, 0, "default at 0");
    zplot::rgb1_from_gray(1, &c);
    ExpectColour(c, 1, 1, 0, "default at 1");
    // Not-a-number compares false with every bound, so an ordinary clamp written with comparisons
    // can let it through; the expected colour is that of gray 0.
    zplot::rgb1_from_gray(std::nan(""), &c);
    ExpectColour(c, 0, 0, 0, "NaN maps as 0");
    // The negative number inverts the gray: formula 3 is x itself, so the result is 1 - 0.25 =
    // 0.75.
    EXPECT_DOUBLE_EQ(zplot::GetColorValueFromFormula(-3, 0.25), 0.75);
    zplot::rgb255_color b;
    // The half shows that components are rounded and not truncated: 0.5 × 255 = 127.5 becomes 128.
    zplot::rgb255_from_rgb1({1, 0.5, 0}, &b);
    EXPECT_EQ(b, (zplot::rgb255_color{255, 128, 0}));
    // Components outside 0..1 are held to the ends of the byte range, and not-a-number becomes 0,
    // instead of being converted to an integer as they are.
    zplot::rgb255_from_rgb1({-3, 7, std::nan("")}, &b);
    EXPECT_EQ(b, (zplot::rgb255_color{0, 255, 0}));
  });
  OnPalette(session, "set palette model HSV rgbformulae 3,2,2", [&] {
    // Hue is circular, so both ends must give red. Formula 2 is the constant 1 and keeps
    // saturation and value full.
    for (double h : {0.0, 1.0}) {
      zplot::rgb1_from_gray(h, &c);
      ExpectColour(c, 1, 0, 0, "HSV red at " + std::to_string(h));
    }
    zplot::rgb1_from_gray(1.0 / 3, &c);
    ExpectColour(c, 0, 1, 0, "HSV green");
  });
  OnPalette(session, "set palette gray", [&] {
    // No gamma is given, so this fixes the default: the exponent 2/3 is 1/1.5.
    zplot::rgb1_from_gray(0.5, &c);
    ExpectColour(c, std::pow(0.5, 2.0 / 3), std::pow(0.5, 2.0 / 3), std::pow(0.5, 2.0 / 3), "gamma 1.5");
  });
  OnPalette(session, "set palette maxcolors 4 gray gamma 1", [&] {
    // With 4 colours the gray is cut into 4 steps and spread over 3 intervals: 0.3 × 4 = 1.2 gives
    // step 1, and 1/3 is the gray that is mapped. Gray 1 would give step 4, one beyond the last,
    // hence the clamp checked next.
    zplot::rgb1maxcolors_from_gray(0.3, &c);
    ExpectColour(c, 1.0 / 3, 1.0 / 3, 1.0 / 3, "floor(1.2) / 3");
    zplot::rgb1maxcolors_from_gray(1, &c);
    ExpectColour(c, 1, 1, 1, "4 / 3 clamped");
    zplot::rgb255_color b;
    // The same steps in bytes: 0.6 × 4 = 2.4 gives step 2, and 2/3 × 255 = 170.
    zplot::rgb255maxcolors_from_gray(0.6, &b);
    EXPECT_EQ(b, (zplot::rgb255_color{170, 170, 170}));
  });
  // One colour only: every gray is the first (the division had no divisor).
  OnPalette(session, "set palette maxcolors 1 gray gamma 1", [&] {
    zplot::rgb1maxcolors_from_gray(0.9, &c);
    ExpectColour(c, 0, 0, 0, "one colour");
  });
  OnPalette(session, "set palette defined (0 'black', 1 'white')", [&] {
    zplot::rgb1_from_gray(0.25, &c);
    ExpectColour(c, 0.25, 0.25, 0.25, "gradient at 0.25");
    zplot::rgb1_from_gray(0, &c);
    ExpectColour(c, 0, 0, 0, "gradient at 0");
    // Positions not reaching the ends, and a single point, keep the end colours.
    zplot::gradient_struct* const g = zplot::sm_palette.gradient;
    // The positions are changed directly in the palette's own array, because those given to the
    // command are rescaled to 0..1 and would always reach both ends.
    g[0].pos = 0.4;
    g[1].pos = 0.6;
    zplot::rgb1_from_gray(0.1, &c);
    ExpectColour(c, 0, 0, 0, "below the first position");
    zplot::rgb1_from_gray(0.9, &c);
    ExpectColour(c, 1, 1, 1, "above the last position");
    // Only the count is lowered, so the white second point is still in the array. Black at gray
    // 0.9 shows that the mapping goes by the count.
    zplot::sm_palette.gradient_num = 1;
    zplot::rgb1_from_gray(0.9, &c);
    ExpectColour(c, 0, 0, 0, "one point");
    zplot::sm_palette.gradient_num = 0;
    zplot::rgb1_from_gray(0.9, &c);
    ExpectColour(c, 0, 0, 0, "no point");
    // Puts the count back to match the two points in the array before the next reset works on this
    // palette.
    zplot::sm_palette.gradient_num = 2;
  });
  // Unknown modes and models give black and a message.
  zplot::run_result const odd = OnPalette(session, "set palette rgbformulae 2,2,2", [&] {
    // The formulas 2,2,2 give white at any gray, so the black expected here can come only from the
    // fallback.
    zplot::sm_palette.colorMode = 'q';
    zplot::rgb1_from_gray(0.5, &c);
    ExpectColour(c, 0, 0, 0, "unknown mode");
    // The mode has to be valid again before the model is spoiled, or the first message would be
    // produced a second time and the model never examined.
    zplot::sm_palette.colorMode = 'r';
    zplot::sm_palette.cmodel = 'q';
    zplot::rgb1_from_gray(0.5, &c);
    ExpectColour(c, 0, 0, 0, "unknown model");
    zplot::sm_palette.cmodel = 'r';
  });
  // An unknown mode or model is reported but is not an error: the run stays ok and both messages
  // are collected in its diagnostics.
  EXPECT_TRUE(odd.ok);
  EXPECT_NE(odd.diagnostics.find("ooops: Unknown colorMode 'q'."), std::string::npos) << odd.diagnostics;
  EXPECT_NE(odd.diagnostics.find("ooops: Unknown color model 'q'"), std::string::npos) << odd.diagnostics;
  // Errors end the run instead of the process.
  struct Failing {
    // An empty setting runs the body on the default palette.
    std::string setting;
    std::function<void()> body;
    // Compared whole with the result's error, not searched for as a part of it.
    std::string error;
  };
  // The second formula number is the smallest int, which has no positive counterpart, so a range
  // check that negates it first would overflow. The two function palettes fail in different
  // components, which shows that the message names the right one.
  std::vector<Failing> const failing = {
      {"", [] { zplot::GetColorValueFromFormula(99, 0.5); }, "undefined color formula (can be 0--36)"},
      {"", [] { zplot::GetColorValueFromFormula(-2147483647 - 1, 0.5); }, "undefined color formula (can be 0--36)"},
      {"set palette functions 1/0, gray, gray", [&] { zplot::rgb1_from_gray(0.5, &c); },
       "Undefined value first color during function evaluation"},
      {"set palette functions gray, gray, sqrt(-1)+1/0", [&] { zplot::rgb1_from_gray(0.5, &c); },
       "Undefined value third color during function evaluation"},
  };
  // All the failures go through one session, so each error must leave it able to take the reset of
  // the next case.
  for (Failing const& f : failing) {
    zplot::run_result const r = OnPalette(session, f.setting, f.body);
    EXPECT_FALSE(r.ok) << f.error;
    EXPECT_EQ(r.error, f.error);
  }
  session.run_script({"reset"});
}

// The best-fit search written once more with numpy over the reference
// palettes: every triple within rounding of the least sum, in search order.
char const kReferenceFit[] = R"PY(
n = 37
seq = list(range(n)) + [-i for i in range(1, n)]
xs = [k / 31 for k in range(32)]
table = np.array([[F(c, x) for x in xs] for c in seq])
for expression in sys.stdin.read().splitlines():
    want = np.array([eval(expression) for x in xs]).T
    e = [((table - want[i]) ** 2) for i in range(3)]
    total = (e[0][:, None, None, :] + e[1][None, :, None, :] + e[2][None, None, :, :]).sum(axis=3)
    least = total.min()
    near = np.argwhere(total <= least + 1e-9 * (1 + least))
    print(" ".join("%d,%d,%d" % (seq[a], seq[b], seq[c]) for a, b, c in near))
)PY";

TEST(Palette, BestFittingFormulaeAsTheReferenceSearch) {
  ZR_REQUIRE_TOOL("python3");
  struct FitCase {
    std::string setting, reference;
  };
  // Only the first palette can be matched exactly. Its sine is negative for grays above 0.5, where
  // formula 15 is clamped to 0, so the search has to compare clamped values to find a sum of zero.
  std::vector<FitCase> const cases = {
      // Functions equal to formulas 7, 5 and 15: the search must land on them.
      {"set palette model RGB functions sqrt(gray), gray**3, sin(2*pi*gray)", "rgb(F(7,x), F(5,x), F(15,x))"},
      {"set palette model RGB defined (0 'black', 0.3 '#ff0000', 0.75 '#00ff80', 1 'white')",
       "grad([0, 0.3, 0.75, 1], [(0,0,0), (1,0,0), (0,1,128/255), (1,1,1)], x)"},
      {"set palette model RGB defined (0 0 0 1, 0.5 1 0.2 0, 1 0.1 0.9 0.4)",
       "grad([0, 0.5, 1], [(0,0,1), (1,0.2,0), (0.1,0.9,0.4)], x)"},
      // Formulae under another model search in red, green and blue.
      {"set palette model HSV rgbformulae 7,5,15", "hsv(F(7,x), F(5,x), F(15,x))"},
      {"set palette gray", "rgb(x**(1/1.5), x**(1/1.5), x**(1/1.5))"},
  };
  std::string expressions;
  for (FitCase const& c : cases) expressions += c.reference + "\n";
  // For each palette the program samples 32 grays and sums the squared errors of all 73 × 73 × 73
  // triples. It prints every triple close to the least sum, since ties are real: formula 1 and its
  // inverse are both the constant 0.5. The margin has an absolute part, so it does not shrink to
  // nothing when the least sum is 0.
  std::string const output = RunReference(kReferenceFit, expressions);
  ASSERT_FALSE(output.empty());
  std::vector<std::string> nearest;
  std::istringstream lines(output);
  // The added spaces let a triple be searched for as a whole word: without them 7,5,1 would be
  // found inside 7,5,15.
  for (std::string line; std::getline(lines, line);) nearest.push_back(" " + line + " ");
  ASSERT_EQ(nearest.size(), cases.size());
  std::string const head = "\tThe best match of the current palette corresponds to\n\t    set palette rgbformulae ";
  std::vector<std::string> found;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto const r = zptest::RunScript({"reset", cases[i].setting, "show palette fit2rgbformulae"});
    ASSERT_TRUE(r.ok) << r.diagnostics;
    // Searching backwards from position 0 tests whether the text starts with the head. It must be
    // fatal, because the cut below relies on the head being there.
    ASSERT_EQ(r.diagnostics.rfind(head, 0), 0u) << r.diagnostics;
    std::string const triple = r.diagnostics.substr(head.size(), r.diagnostics.find('\n', head.size()) - head.size());
    EXPECT_NE(nearest[i].find(" " + triple + " "), std::string::npos)
        << cases[i].setting << ": " << triple << " not among" << nearest[i];
    found.push_back(triple);
  }
  // Being among the near triples is not enough for the palette built from these formulas; this one
  // must be found exactly.
  EXPECT_EQ(found[0], "7,5,15");
  zptest::RunScript({"reset"});
}

TEST(Palette, FormulaTableText) {
  // The second command only marks the end of the table: its text starts with the palette line at
  // which the output is cut below. The comparison is exact, so the padding of the columns counts
  // as well.
  auto const r = zptest::RunScript({"show palette rgbformulae; show palette"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics.substr(0, r.diagnostics.find("\tpalette is")),
            "\t  * there are 37 available rgb color mapping formulae:"
            "\n\t     0: 0               1: 0.5             2: 1              "
            "\n\t     3: x               4: x^2             5: x^3            "
            "\n\t     6: x^4             7: sqrt(x)         8: sqrt(sqrt(x))  "
            "\n\t     9: sin(90x)       10: cos(90x)       11: |x-0.5|        "
            "\n\t    12: (2x-1)^2       13: sin(180x)      14: |cos(180x)|    "
            "\n\t    15: sin(360x)      16: cos(360x)      17: |sin(360x)|    "
            "\n\t    18: |cos(360x)|    19: |sin(720x)|    20: |cos(720x)|    "
            "\n\t    21: 3x             22: 3x-1           23: 3x-2           "
            "\n\t    24: |3x-1|         25: |3x-2|         26: (3x-1)/2       "
            "\n\t    27: (3x-2)/2       28: |(3x-1)/2|     29: |(3x-2)/2|     "
            "\n\t    30: x/0.32-0.78125 31: 2*x-0.84       32: 4x;1;-2x+1.84;x/0.08-11.5"
            "\n\t    33: |2*x - 0.5|    34: 2*x            35: 2*x - 0.5      "
            "\n\t    36: 2*x - 1        "
            "\n\t  * negative numbers mean inverted=negative colour component"
            "\n\t  * thus the ranges in `set pm3d rgbformulae' are -36..36\n\n");
}

}  // namespace
