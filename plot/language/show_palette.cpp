// The show printers of colour mapping: the palette and its colour tables,
// the colour box, the colour names and pm3d.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/run_scope.h"
#include "plot/language/setting_writers.h"
#include "plot/language/scanner.h"
#include "plot/language/show.h"
#include "plot/language/style.h"
#include "plot/language/util.h"
#include "plot/render/color_mapping.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"

namespace zplot {

namespace {

// Where the two "unknown colour mode" messages say they come from.
constexpr char const* kModule = "show_palette.cpp";

unsigned char Byte(double component) { return static_cast<unsigned char>(component * 255 + 0.5); }

// One colour of a table in the long form.
void ColourLine(FILE* f, int i, double gray, rgb_color const& c) {
  // The bytes are worked out once and printed twice, in hexadecimal and in decimal, so the two
  // forms always agree. A component of 0.5 shows as 80 and as 128.
  unsigned char const r = Byte(c.r), g = Byte(c.g), b = Byte(c.b);
  std::fprintf(f, "%3i. gray=%0.4f, (r,g,b)=(%0.4f,%0.4f,%0.4f), #%02x%02x%02x = %3i %3i %3i\n", i, gray, c.r, c.g,
               c.b, r, g, b, r, g, b);
}

// A formula needs both its compiled form and its source text to be shown; an unset one is skipped
// without a line.
void FormulaLine(char const* which, udf_entry const& u) {
  if (u.at && u.definition) std::fprintf(show_stream(), "\t  %s-formula: %s\n", which, u.definition);
}

// Describes the current palette without touching the cursor. An unknown mode or colour model
// letter prints a message and the report goes on, so the remaining settings are still shown.
void PaletteSettings() {
  FILE* const f = show_stream();
  sm_palette_type const& p = sm_palette;
  std::fprintf(f, "\tpalette is %s\n", p.colorMode == 'g' ? "GRAY" : "COLOR");
  switch (p.colorMode) {
    case 'g': break;
    case 'r':
      std::fprintf(f, "\trgb color mapping by rgbformulae are %i,%i,%i\n", p.formulaR, p.formulaG, p.formulaB);
      break;
    case 'd': std::fputs("\tcolor mapping by defined gradient\n", f); break;
    case 'f':
      std::fputs("\tcolor maping is done by user defined functions\n", f);
      FormulaLine("A", p.Afunc);
      FormulaLine("B", p.Bfunc);
      FormulaLine("C", p.Cfunc);
      break;
    // The number after the module name tells the two messages apart: 1 for the mapping mode, 2 for
    // the colour model below.
    default: std::fprintf(f, "%s:%d oops: Unknown color mode '%c'.\n", kModule, 1, static_cast<char>(p.colorMode));
  }
  std::fprintf(f, "\tfigure is %s\n", p.positive == 'n' ? "NEGATIVE" : "POSITIVE");
  std::fprintf(f, "\tall color formulae ARE%s written into output postscript file\n", p.ps_allcF ? "" : " NOT");
  std::fputs("\tallocating ", f);
  // Zero means no upper limit, hence "ALL remaining" in place of a number.
  if (p.use_maxcolors == 0)
    std::fputs("ALL remaining", f);
  else
    std::fprintf(f, "MAX %i", p.use_maxcolors);
  std::fputs(" color positions for discrete palette terminals\n", f);
  char const* model = nullptr;
  switch (p.cmodel) {
    case 'r': model = "RGB\n"; break;
    case 'h': model = "HSV\n"; break;
    case 'c': model = "CMY\n"; break;
    case 'y': model = "YIQ\n"; break;
    case 'x': model = "XYZ\n"; break;
    default: break;
  }
  // The model stays null for a letter that no case knows, and that selects the message.
  if (model)
    std::fprintf(f, "\tColor-Model: %s", model);
  else
    std::fprintf(f, "%s:%d ooops: Unknown color mode '%c'.\n", kModule, 2, static_cast<char>(p.cmodel));
  std::fprintf(f, "\tgamma is %.4g\n", p.gamma);
}

// "show palette palette <n> [int|float]": n colours of the palette onto the
// print output.
void PaletteTable() {
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "palette size required");
  int colors = int_expression();
  // Besides giving a usable default, this keeps colors - 1 above zero, which the loop below
  // divides by.
  if (colors < 2) colors = 128;
  // 0 is the long form of ColourLine, 1 is three fractions per row and 2 is three bytes per row.
  int format = 0;
  if (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "f$loat"))
      format = 1;
    else if (almost_equals(c_token, "i$nt"))
      format = 2;
    else
      int_error(c_token, "expecting no option or int or float");
    ++c_token;
  }
  sm_palette_type const& p = sm_palette;
  FILE* const f = show_stream();
  // Only this heading goes to the show stream. The rows go to the print output, so a table sent to
  // a file holds nothing but colours.
  std::fprintf(f, "%s palette with %i discrete colors", p.colorMode == 'g' ? "Gray" : "Color", colors);
  char const* const target = print_show_output();
  // The two standard streams are recognised by these names; any other target is taken as a file
  // name and quoted in the heading.
  if (std::strcmp(target, "<stderr>") == 0 || std::strcmp(target, "<stdout>") == 0)
    std::fputs(".\n", f);
  else
    std::fprintf(f, " saved to \"%s\".", target);
  FILE* const out = print_out_stream();
  for (int i = 0; i < colors; ++i) {
    // The count comes from the script: a long table must not outlast the run.
    check_deadline();
    // Dividing by one less than the count puts both ends of the palette in the table: 5 colours
    // give the grays 0, 0.25, 0.5, 0.75 and 1.
    double gray = static_cast<double>(i) / (colors - 1);
    // For a negative figure the gray is mirrored before the lookup, and the long form prints the
    // mirrored value, so row 0 starts at gray 1.
    if (p.positive == 'n') gray = 1 - gray;
    rgb_color c;
    rgb1_from_gray(gray, &c);
    switch (format) {
      case 2: std::fprintf(out, "%i\t%i\t%i\n", Byte(c.r), Byte(c.g), Byte(c.b)); break;
      case 1: std::fprintf(out, "%0.4f\t%0.4f\t%0.4f\n", c.r, c.g, c.b); break;
      default: ColourLine(out, i, gray, c);
    }
  }
}

// Lists the defined points of the gradient, each with its position as the gray, and nothing
// interpolated between them. The keyword is stepped over before the mode test, so the cursor is
// right on the early return as well.
void GradientTable() {
  ++c_token;
  FILE* const f = show_stream();
  sm_palette_type const& p = sm_palette;
  if (p.colorMode != 'd') {
    std::fputs("\tcolor mapping *not* done by defined gradient.\n", f);
    return;
  }
  for (int i = 0; i < p.gradient_num; ++i) ColourLine(f, i, p.gradient[i].pos, p.gradient[i].col);
}

void RgbFormulaeTable() {
  FILE* const f = show_stream();
  int const n = sm_palette.colorFormulae;
  std::fprintf(f, "\t  * there are %i available rgb color mapping formulae:", n);
  // The listing runs until an entry with an empty display text, not up to n, so the formula table
  // must keep that closing entry.
  for (int i = 0; ps_math_color_formulae[i].display[0]; ++i) {
    if (i % 3 == 0) std::fputs("\n\t    ", f);
    std::fprintf(f, "%2i: %-15s", i, ps_math_color_formulae[i].display);
  }
  std::fputs("\n\t  * negative numbers mean inverted=negative colour component\n", f);
  // Formulae are numbered from 0, so the highest number is one below the count: 10 formulae would
  // give the range -9..9.
  std::fprintf(f, "\t  * thus the ranges in `set pm3d rgbformulae' are -%i..%i\n", n - 1, n - 1);
  ++c_token;
}

using owned_doubles = std::unique_ptr<double, decltype(&std::free)>;

// The buffer frees itself on every way out of the caller. The deleter is std::free, so the
// allocator must hand out memory from the malloc family.
owned_doubles Doubles(std::size_t count, char const* label) {
  return owned_doubles(static_cast<double*>(gp_alloc_array(count, sizeof(double), label)), &std::free);
}

// The formula triple whose colours lie nearest (least squares over 32 gray
// levels) to the current palette's.
void Fit2Rgbformulae() {
  // The keyword is consumed before anything can return.
  ++c_token;
  sm_palette_type const& p = sm_palette;
  // A palette already made of formulae in the RGB model is its own answer and needs no search. In
  // another colour model the same three numbers yield other colours, so those palettes are
  // searched too.
  if (p.colorMode == 'r' && p.cmodel == 'r') {
    std::fprintf(show_stream(), "\tCurrent palette is\n\t    set palette rgbformulae %i,%i,%i\n", p.formulaR,
                 p.formulaG, p.formulaB);
    return;
  }
  constexpr int kLevels = 32;
  constexpr std::size_t kPoints = kLevels;
  int best[3] = {0, 0, 0};
  // One block holds three columns of 32 values. The pointers below are views into it and must not
  // be freed or outlive it.
  owned_doubles const palette = Doubles(3 * kPoints, "RGB pts");
  double* const red = palette.get();
  double* const green = red + kPoints;
  double* const blue = green + kPoints;
  for (int k = 0; k < kLevels; ++k) {
    rgb_color c;
    rgb1_from_gray(static_cast<double>(k) / (kLevels - 1), &c);
    red[k] = c.r;
    green[k] = c.g;
    blue[k] = c.b;
  }
  int const n = p.colorFormulae;
  if (n > 0) {
    // 0 .. n-1, then -1 .. -(n-1).
    int const candidates = 2 * n - 1;
    std::size_t const count = static_cast<std::size_t>(candidates);
    std::unique_ptr<int, decltype(&std::free)> const numbers(
        static_cast<int*>(gp_alloc_array(count, sizeof(int), "formulaeSeq")), &std::free);
    owned_doubles const values = Doubles(count * kPoints, "formulae");
    owned_doubles const sums = Doubles(kPoints, "formulae pts");
    int* const seq = numbers.get();
    for (int i = 0; i < n; ++i) seq[i] = i;
    // Zero gets no negative twin, which is why there are 2n - 1 candidates and not 2n. For n = 3
    // the loop fills slots 3 and 4 with -1 and -2, giving 0, 1, 2, -1, -2.
    for (int i = 1; i < n; ++i) seq[n - 1 + i] = -i;
    // Each formula is evaluated once per level up front, with candidate c at level k stored at c *
    // 32 + k. The search visits every combination of three candidates and would otherwise repeat
    // these calls in its innermost loop.
    for (int c = 0; c < candidates; ++c)
      for (int k = 0; k < kLevels; ++k)
        values.get()[static_cast<std::size_t>(c) * kPoints + static_cast<std::size_t>(k)] =
            GetColorValueFromFormula(seq[c], static_cast<double>(k) / (kLevels - 1));
    // The red part of each level's distance is the same for every green and
    // blue: worked out once per red candidate.
    double* const red_part = sums.get();
    // Starts above any sum that ordinary colours can reach: with components in 0 to 1 the largest
    // is 3 * 32 = 96. The first triple tried is then accepted.
    double bound = std::numeric_limits<double>::max() / 2;
    for (int r = 0; r < candidates; ++r) {
      // The work grows with the cube of the candidate count, so the deadline is checked once for
      // each red candidate, that is, after every full pass over green and blue.
      check_deadline();
      double const* const fr = values.get() + static_cast<std::size_t>(r) * kPoints;
      for (int k = 0; k < kLevels; ++k) red_part[k] = (fr[k] - red[k]) * (fr[k] - red[k]);
      for (int g = 0; g < candidates; ++g) {
        double const* const fg = values.get() + static_cast<std::size_t>(g) * kPoints;
        for (int b = 0; b < candidates; ++b) {
          double const* const fb = values.get() + static_cast<std::size_t>(b) * kPoints;
          double sum = 0;
          for (int k = 0; k < kLevels; ++k) {
            double const dg = fg[k] - green[k], db = fb[k] - blue[k];
            // All 32 levels and all three components weigh the same in the sum, which is a squared
            // distance. No root is needed because only the order of the sums matters.
            sum += red_part[k] + dg * dg + db * db;
          }
          // The strict comparison keeps the earliest of equally good triples. Since the candidates
          // start with the plain numbers, a tie between a plain and an inverted formula in one
          // component goes to the plain one.
          if (sum < bound) {
            bound = sum;
            best[0] = seq[r];
            best[1] = seq[g];
            best[2] = seq[b];
          }
        }
      }
    }
  }
  // If there were no formulae to try, the triple still holds its initial zeros and those are
  // printed.
  std::fprintf(show_stream(),
               "\tThe best match of the current palette corresponds to\n\t    set palette rgbformulae %i,%i,%i\n",
               best[0], best[1], best[2]);
}

}  // namespace

// A bare command shows the settings; otherwise the word at the cursor picks the printer. Each
// printer steps over its own keyword, so nothing may be advanced here. The dollar sign in a
// pattern marks the shortest accepted abbreviation: "pal" is enough for "palette".
void show_palette() {
  if (END_OF_COMMAND()) return PaletteSettings();
  if (almost_equals(c_token, "pal$ette")) return PaletteTable();
  if (almost_equals(c_token, "gra$dient")) return GradientTable();
  if (almost_equals(c_token, "rgbfor$mulae")) return RgbFormulaeTable();
  // "colors" needs a test of its own because it is not a shortened form of "colornames".
  if (equals(c_token, "colors") || almost_equals(c_token, "color$names")) return show_palette_colornames();
  if (almost_equals(c_token, "fit2rgb$formulae")) return Fit2Rgbformulae();
  int_error(c_token, "Expecting 'gradient' or 'palette <n>' or 'rgbformulae' or 'colornames'");
}

void show_colorbox() {
  FILE* const f = show_stream();
  color_box_struct const& b = color_box;
  if (!b.border) {
    std::fputs("\tcolor box without border is ", f);
  } else {
    std::fputs("\tcolor box with border, ", f);
    // A negative tag means that no particular line type was chosen for the border.
    if (b.border_lt_tag < 0)
      std::fputs("DEFAULT line type is ", f);
    else
      std::fprintf(f, "line type %d is ", b.border_lt_tag);
  }
  // The layer has no meaning for a box that is not drawn, so for 'n' the sentence runs straight on
  // to "NOT drawn".
  if (b.where != 'n') std::fputs(b.layer ? "drawn front\n\t" : "drawn back\n\t", f);
  switch (b.where) {
    case 'd': std::fputs("at DEFAULT position\n", f); break;
    // The origin and size are printed just for a user-placed box, the one case in which they
    // decide the position.
    case 'u':
      std::fputs("at USER position: ", f);
      show_position(&b.origin);
      std::fputs("\n\t          size: ", f);
      show_position(&b.size);
      std::fputc('\n', f);
      break;
    case 'n': std::fputs("NOT drawn\n", f); break;
    default: int_error(NO_CARET, "Argh!");
  }
  std::fprintf(f, "\tcolor gradient is %s in the color box\n", b.rotation == 'v' ? "VERTICAL" : "HORIZONTAL");
}

void show_palette_colornames() {
  FILE* const f = show_stream();
  // The heading needs the number before the first name is printed, so the table is walked once up
  // to its null key and then again to list it.
  int count = 0;
  while (default_color_names_tbl[count].key) ++count;
  std::fprintf(f, "\tThere are %d predefined color names:", count);
  for (int i = 0; i < count; ++i) {
    int const rgb = default_color_names_tbl[i].value;
    // The colour is packed as 0xRRGGBB, and each mask drops the bits of the higher components:
    // 0xff8000 splits into 255, 128 and 0.
    int const r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    std::fprintf(f, "\n  %-18s ", default_color_names_tbl[i].key);
    std::fprintf(f, "#%02x%02x%02x = %3i %3i %3i", r, g, b, r, g, b);
  }
  std::fputc('\n', f);
  ++c_token;
}

void show_pm3d() {
  FILE* const f = show_stream();
  pm3d_struct const& p = pm3d;
  std::fprintf(f, "\tpm3d style is %s\n",
               p.implicit ? "implicit (pm3d draw for all surfaces)" : "explicit (draw pm3d surface according to style)");
  std::fputs("\tpm3d plotted at ", f);
  // The string holds one letter per drawing position in the order used: "st" prints "SURFACE, then
  // TOP". Any letter other than t and s reads as BOTTOM.
  for (int i = 0; p.where[i]; ++i) {
    if (i) std::fputs(", then ", f);
    std::fputs(p.where[i] == 't' ? "TOP" : p.where[i] == 's' ? "SURFACE" : "BOTTOM", f);
  }
  std::fputc('\n', f);
  if (p.direction == 'd')
    std::fputs("\ttrue depth ordering\n", f);
  else if (p.direction == 'a')
    std::fputs("\ttaking scans direction automatically\n", f);
  else
    std::fprintf(f, "\ttaking scans in %s direction\n", p.direction == 'f' ? "FORWARD" : "BACKWARD");
  std::fputs("\tsubsequent scans with different nb of pts are ", f);
  if (p.flush == 'c')
    std::fputs("CENTERED\n", f);
  else
    std::fprintf(f, "flushed from %s\n", p.flush == 'b' ? "BEGIN" : "END");
  std::fprintf(f, "\tflushing triangles are %sdrawn\n", p.ftriangles ? "" : "not ");
  std::fputs("\tclipping: ", f);
  // The setting is a character, so it is compared with '1' and not with the number 1.
  std::fputs(p.clip == '1' ? "at least 1 point of the quadrangle in x,y ranges\n"
                           : "all 4 points of the quadrangle in x,y ranges\n",
             f);
  // Zero switches the feature off, and any other value is itself the line style number.
  if (p.hidden3d_style == 0)
    std::fputs("\tpm3d-hidden3d is off\n", f);
  else
    std::fprintf(f, "\tpm3d-hidden3d is on an will use linestyle %d\n", p.hidden3d_style);
  std::fprintf(f, "\tsteps for bilinear interpolation: %d,%d\n", p.interp_along_scan, p.interp_between_scans);
  std::fputs("\tquadrangle color according to ", f);
  switch (p.corners2color) {
    case PM3D_MEAN: std::fputs("averaged 4 corners\n", f); break;
    case PM3D_GEOMEAN: std::fputs("geometrical mean of 4 corners\n", f); break;
    case PM3D_MEDIAN: std::fputs("median of 4 corners\n", f); break;
    case PM3D_MIN: std::fputs("minimum of 4 corners\n", f); break;
    case PM3D_MAX: std::fputs("maximum of 4 corners\n", f); break;
    // The named methods have been handled above, so what is left is a corner index counted from 0.
    // It is shown counted from 1: a stored 0 prints "corner 1".
    default: std::fprintf(f, "corner %i\n", p.corners2color + 1);
  }
}

}  // namespace zplot
