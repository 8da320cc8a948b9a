/*
 * Turns a gray level into a colour through the global palette, and hands palettes and colours to
 * the terminal. A gray may first be quantised, then becomes three components by the palette's
 * mode, then red, green and blue by its colour model, and last bytes. Each stage calls the one
 * before it, and clamping along the way keeps NaN and values out of range from the final cast. The
 * functions that talk to the terminal bypass this chain: they pass on the palette or an
 * unconverted colour value.
 */
#include "plot/render/color_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/streams.h"
#include "plot/language/style.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// NaN becomes 0: a component never carries it on.
double Clamp01(double v) {
  if (!(v > 0)) return 0;
  return v > 1 ? 1 : v;
}

// Interpolates one component between the two gradient points around gray. The binary search needs
// the points sorted by position; where several share one position, a gray exactly there takes the
// first of them. An empty gradient gives 0.
double Gradient(double gray, int component_index) {
  gradient_struct const* const g = sm_palette.gradient;
  int const n = g ? sm_palette.gradient_num : 0;
  if (n < 1) return 0;
  auto component = [component_index](rgb_color const& c) {
    return component_index == 0 ? c.r : component_index == 1 ? c.g : c.b;
  };
  // The first point whose position is not below gray.
  gradient_struct const* const hit =
      std::lower_bound(g, g + n, gray, [](gradient_struct const& p, double v) { return p.pos < v; });
  // Outside the positions (or one point only) the end colour holds.
  if (hit == g + n) return component(g[n - 1].col);
  if (hit == g || hit->pos == gray) return component(hit->col);
  // Here a.pos < gray < hit->pos holds, so the divisor is not 0. With points at 0.2 and 0.6, a
  // gray of 0.3 gives f = 0.25.
  gradient_struct const& a = hit[-1];
  double const f = (gray - a.pos) / (hit->pos - a.pos);
  double const c0 = component(a.col);
  return c0 + f * (component(hit->col) - c0);
}

// Evaluates a user function with gray as its first argument, a complex number with imaginary part
// 0. Both a missing definition and an undefined result are errors; otherwise the real part counts,
// and result is released once it has been read.
double Function(udf_entry& f, double gray, char const* which) {
  if (!f.at) int_error(NO_CARET, "Undefined value %s color during function evaluation", which);
  Gcomplex(&f.dummy_values[0], gray, 0.0);
  gp_value result;
  evaluate_at(f.at, &result);
  if (undefined) int_error(NO_CARET, "Undefined value %s color during function evaluation", which);
  double const r = real(&result);
  gpfree_string(&result);
  return Clamp01(r);
}

}  // namespace

// The row index is the formula number, so order matters and must match the switch in
// GetColorValueFromFormula. Row 3 is the identity with an empty PostScript body: only a row with
// both texts empty marks the end.
ps_math_color_formula const ps_math_color_formulae[] = {
    {"pop 0", "0"},
    {"pop 0.5", "0.5"},
    {"pop 1", "1"},
    {"", "x"},
    {"dup mul", "x^2"},
    {"dup dup mul mul", "x^3"},
    {"dup mul dup mul", "x^4"},
    {"sqrt", "sqrt(x)"},
    {"sqrt sqrt", "sqrt(sqrt(x))"},
    {"90 mul sin", "sin(90x)"},
    {"90 mul cos", "cos(90x)"},
    {"0.5 sub abs", "|x-0.5|"},
    {"2 mul 1 sub dup mul", "(2x-1)^2"},
    {"180 mul sin", "sin(180x)"},
    {"180 mul cos abs", "|cos(180x)|"},
    {"360 mul sin", "sin(360x)"},
    {"360 mul cos", "cos(360x)"},
    {"360 mul sin abs", "|sin(360x)|"},
    {"360 mul cos abs", "|cos(360x)|"},
    {"720 mul sin abs", "|sin(720x)|"},
    {"720 mul cos abs", "|cos(720x)|"},
    {"3 mul", "3x"},
    {"3 mul 1 sub", "3x-1"},
    {"3 mul 2 sub", "3x-2"},
    {"3 mul 1 sub abs", "|3x-1|"},
    {"3 mul 2 sub abs", "|3x-2|"},
    {"1.5 mul 0.5 sub", "(3x-1)/2"},
    {"1.5 mul 1 sub", "(3x-2)/2"},
    {"1.5 mul 0.5 sub abs", "|(3x-1)/2|"},
    {"1.5 mul 1 sub abs", "|(3x-2)/2|"},
    {"0.32 div 0.78125 sub", "x/0.32-0.78125"},
    {"2 mul 0.84 sub", "2*x-0.84"},
    {"dup 0.42 le {4 mul} {dup 0.92 le {-2 mul 1.84 add} {0.08 div 11.5 sub} ifelse} ifelse",
     "4x;1;-2x+1.84;x/0.08-11.5"},
    {"2 mul 0.5 sub abs", "|2*x - 0.5|"},
    {"2 mul", "2*x"},
    {"2 mul 0.5 sub", "2*x - 0.5"},
    {"2 mul 1 sub", "2*x - 1"},
    {"", ""},
};
// One row per formula that GetColorValueFromFormula knows, and the end row.
static_assert(std::size(ps_math_color_formulae) == 38);

double GetColorValueFromFormula(int formula, double x) {
  constexpr double kDegree = 3.14159265358979323846 / 180;
  // The bound is fixed at 36, the last case of the switch. A new formula needs this test, the
  // switch and the table changed together.
  if (formula < -36 || formula > 36)
    int_error(NO_CARET, "undefined color formula (can be 0--%i)", sm_palette.colorFormulae - 1);
  // A negative number runs the formula backwards: -3 at x = 0.2 yields 0.8. Formula 0 has no such
  // variant, but it is constant anyway.
  if (formula < 0) {
    x = 1 - x;
    formula = -formula;
  }
  double v;
  switch (formula) {
    case 0: v = 0; break;
    case 1: v = 0.5; break;
    case 2: v = 1; break;
    case 3: v = x; break;
    case 4: v = x * x; break;
    case 5: v = x * x * x; break;
    case 6: v = x * x * x * x; break;
    case 7: v = std::sqrt(x); break;
    case 8: v = std::sqrt(std::sqrt(x)); break;
    case 9: v = std::sin(90 * x * kDegree); break;
    case 10: v = std::cos(90 * x * kDegree); break;
    case 11: v = std::fabs(x - 0.5); break;
    case 12: v = (2 * x - 1) * (2 * x - 1); break;
    case 13: v = std::sin(180 * x * kDegree); break;
    case 14: v = std::fabs(std::cos(180 * x * kDegree)); break;
    case 15: v = std::sin(360 * x * kDegree); break;
    case 16: v = std::cos(360 * x * kDegree); break;
    case 17: v = std::fabs(std::sin(360 * x * kDegree)); break;
    case 18: v = std::fabs(std::cos(360 * x * kDegree)); break;
    case 19: v = std::fabs(std::sin(720 * x * kDegree)); break;
    case 20: v = std::fabs(std::cos(720 * x * kDegree)); break;
    case 21: v = 3 * x; break;
    case 22: v = 3 * x - 1; break;
    case 23: v = 3 * x - 2; break;
    case 24: v = std::fabs(3 * x - 1); break;
    case 25: v = std::fabs(3 * x - 2); break;
    case 26: v = 1.5 * x - 0.5; break;
    case 27: v = 1.5 * x - 1; break;
    case 28: v = std::fabs(1.5 * x - 0.5); break;
    case 29: v = std::fabs(1.5 * x - 1); break;
    // The limits sit where the line reaches 0 and 1: 0.25 / 0.32 - 0.78125 = 0 and 0.57 / 0.32 -
    // 0.78125 = 1. The PostScript text has no such limits and gives just the line.
    case 30: v = x <= 0.25 ? 0 : x >= 0.57 ? 1 : x / 0.32 - 0.78125; break;
    case 31: v = x <= 0.42 ? 0 : x >= 0.92 ? 1 : 2 * x - 0.84; break;
    // Rises to 1 at x = 0.25, stays there through the final clamp until 0.42, falls to 0 at 0.92
    // and climbs back to 1 at x = 1.
    case 32: v = x <= 0.42 ? 4 * x : x <= 0.92 ? -2 * x + 1.84 : x / 0.08 - 11.5; break;
    case 33: v = std::fabs(2 * x - 0.5); break;
    case 34: v = 2 * x; break;
    case 35: v = 2 * x - 0.5; break;
    default: v = 2 * x - 1; break;
  }
  return Clamp01(v);
}

void color_components_from_gray(double gray, rgb_color* color) {
  // A NaN gray maps as 0; components start at 0 for the unknown modes.
  gray = Clamp01(gray);
  *color = rgb_color();
  switch (sm_palette.colorMode) {
    case 'g': {
      // With gamma 2 a gray of 0.25 becomes 0.5; a gamma above 1 brightens the middle of the ramp.
      double const v = std::pow(gray, 1.0 / sm_palette.gamma);
      color->r = color->g = color->b = v;
      return;
    }
    case 'r':
      color->r = GetColorValueFromFormula(sm_palette.formulaR, gray);
      color->g = GetColorValueFromFormula(sm_palette.formulaG, gray);
      color->b = GetColorValueFromFormula(sm_palette.formulaB, gray);
      return;
    case 'd':
      color->r = Gradient(gray, 0);
      color->g = Gradient(gray, 1);
      color->b = Gradient(gray, 2);
      return;
    case 'f':
      color->r = Function(sm_palette.Afunc, gray, "first");
      color->g = Function(sm_palette.Bfunc, gray, "second");
      color->b = Function(sm_palette.Cfunc, gray, "third");
      return;
    default:
      diag_printf("%s:%d ooops: Unknown colorMode '%c'.\n", "color_mapping.cpp", __LINE__,
                  static_cast<char>(sm_palette.colorMode));
      return;
  }
}

void rgb1_from_gray(double gray, rgb_color* color) {
  color_components_from_gray(gray, color);
  // A gray ramp has equal components already, so the colour model does not apply to it.
  if (sm_palette.colorMode == 'g') return;
  rgb_color const c = *color;
  switch (sm_palette.cmodel) {
    case 'r': return;
    case 'c':
      *color = {Clamp01(1 - c.r), Clamp01(1 - c.g), Clamp01(1 - c.b)};
      return;
    case 'h': {
      double const h = c.r, s = c.g, v = c.b;
      if (s == 0) {
        *color = {v, v, v};
        return;
      }
      // The hue circle has six sectors: i is the sector and f the place within it. Hue 0.5 with s
      // = v = 1 gives i = 3 and f = 0, hence (0, 1, 1). Hue 1 gives i = 6, which wraps to sector 0
      // and the same red as hue 0.
      double const h6 = 6 * h;
      double const i = std::floor(h6);
      double const f = h6 - i;
      double const p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
      // Remainder as the integer one, but on a double: no cast of a far value.
      switch (static_cast<int>(std::fmod(i, 6))) {
        case 0: *color = {v, t, p}; break;
        case 1: *color = {q, v, p}; break;
        case 2: *color = {p, v, t}; break;
        case 3: *color = {p, q, v}; break;
        case 4: *color = {t, p, v}; break;
        default: *color = {v, p, q}; break;
      }
      return;
    }
    case 'y': {
      double const y = c.r, i = c.g, q = c.b;
      *color = {Clamp01(y - 0.956 * i + 0.621 * q), Clamp01(y - 0.272 * i - 0.647 * q),
                Clamp01(y - 1.105 * i - 1.702 * q)};
      return;
    }
    case 'x': {
      double const x = c.r, y = c.g, z = c.b;
      *color = {Clamp01(1.91 * x - 0.5338 * y - 0.2891 * z), Clamp01(-0.9844 * x + 1.999 * y - 0.0279 * z),
                Clamp01(0.0585 * x - 0.1187 * y - 0.9017 * z)};
      return;
    }
    default:
      diag_printf("%s:%d ooops: Unknown color model '%c'\n", "color_mapping.cpp", __LINE__,
                  static_cast<char>(sm_palette.cmodel));
      // Black, as for an unknown mode: the components are no colour here.
      *color = rgb_color();
      return;
  }
}

void rgb1maxcolors_from_gray(double gray, rgb_color* color) {
  int const n = sm_palette.use_maxcolors;
  if (n == 1) {
    gray = 0;  // one colour: every gray is the first
  } else if (n != 0) {
    // Yields n levels spread evenly over 0 to 1. With n = 4 a gray of 0.3 becomes 1/3 and 0.5
    // becomes 2/3. A gray of 1 gives 4/3, which the clamp in color_components_from_gray brings
    // back to 1. An n of 0 leaves the gray as it is.
    gray = std::floor(n * Clamp01(gray)) / (n - 1);
  }
  rgb1_from_gray(gray, color);
}

void rgb255_from_rgb1(rgb_color rgb1, rgb255_color* rgb255) {
  // Adding 0.5 before the cast rounds to nearest, so 0.5 becomes 128. The clamp comes first, as
  // casting a negative or NaN value to unsigned would be undefined.
  auto byte = [](double c) { return static_cast<unsigned char>(static_cast<unsigned>(Clamp01(c) * 255 + 0.5)); };
  rgb255->r = byte(rgb1.r);
  rgb255->g = byte(rgb1.g);
  rgb255->b = byte(rgb1.b);
}

void rgb255maxcolors_from_gray(double gray, rgb255_color* rgb255) {
  rgb_color c;
  rgb1maxcolors_from_gray(gray, &c);
  rgb255_from_rgb1(c, rgb255);
}

int make_palette() {
  if (!term->make_palette) return 1;
  // The call with a null palette is made every time, the one with the real palette only after a
  // change or while palette_colors_sent is -1. The copy kept in prev_palette is what the next call
  // compares with.
  term->make_palette(nullptr);
  if (palette_colors_sent == -1 || !(prev_palette == sm_palette)) {
    term->make_palette(&sm_palette);
    prev_palette = sm_palette;
    palette_colors_sent = sm_palette.colors;
  }
  return 0;
}

void set_color(double gray) {
  if (!term->set_color) return;
  colorspec color;
  color.type = TC_FRAC;
  // The gray goes out as a fraction, neither clamped nor quantised here; turning it into a colour
  // is left to the terminal.
  color.value = gray;
  term->set_color(&color);
}

void set_rgbcolor(int rgb) {
  if (!term->set_color) return;
  colorspec color;
  color.type = TC_RGB;
  color.lt = rgb;
  term->set_color(&color);
}

}  // namespace zplot
