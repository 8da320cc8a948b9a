/*
 * Parses the palette, colour box and pm3d options of the set command and writes the results into
 * the shared sm_palette, color_box and pm3d. The handlers walk the global token index c_token: an
 * option that ends in a parsed expression leaves the index behind it and continues the loop, while
 * a plain keyword falls through to the increment at the loop's end. Gradients from a list or a
 * data file are gathered in a vector first and replace the palette's array only once their order
 * has been checked. set_palette finishes by invalidating the palette, whichever options it read.
 */
#include "plot/language/set_palette.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "plot/data/datafile.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/style.h"
#include "plot/language/util.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/startup.h"

namespace zplot {

int pm3d_last_set_palette_mode = '0';
bool enable_reset_palette = true;

namespace {

using owned_text = std::unique_ptr<char, decltype(&std::free)>;

// Numbering starts at 1 because a failed lookup in set_palette_tbl gives the terminator's 0, which
// set_palette sends to its default case.
enum palette_option { P_POSITIVE = 1, P_NEGATIVE, P_GRAY, P_COLOR, P_RGBFORMULAE, P_NOPS_ALLCF, P_PS_ALLCF,
                      P_MAXCOLORS, P_DEFINED, P_FILE, P_FUNCTIONS, P_MODEL, P_GAMMA };

// The $ marks the shortest abbreviation accepted, so "pos", "posi" and "positive" give P_POSITIVE.
// A word without $ has to be written out in full.
keyword_table const set_palette_tbl[] = {
    {"pos$itive", P_POSITIVE}, {"neg$ative", P_NEGATIVE}, {"gray", P_GRAY},         {"grey", P_GRAY},
    {"col$or", P_COLOR},       {"rgb$formulae", P_RGBFORMULAE}, {"def$ined", P_DEFINED}, {"file", P_FILE},
    {"func$tions", P_FUNCTIONS}, {"mo$del", P_MODEL},     {"nops_allcF", P_NOPS_ALLCF}, {"ps_allcF", P_PS_ALLCF},
    {"maxc$olors", P_MAXCOLORS}, {"gam$ma", P_GAMMA},     {nullptr, 0},
};

// The values are the letters stored in sm_palette.cmodel; the terminator's -1 tells set_palette
// that no model matched.
keyword_table const color_model_tbl[] = {
    {"RGB", 'r'}, {"HSV", 'h'}, {"CMY", 'c'}, {"YIQ", 'y'}, {"XYZ", 'x'}, {nullptr, -1},
};

// Stores a formula number after checking its range.
int Formula(int* target) {
  // int_expression leaves c_token behind the number, so the error below points back at c_token -
  // 1.
  int const n = int_expression();
  // Negative numbers are allowed: with N formulae, -(N-1) to N-1 pass. The saturating form matters
  // because the absolute value of INT_MIN does not fit in an int.
  if (saturating_abs(n) >= sm_palette.colorFormulae)
    int_error(c_token - 1, "color formula out of range (use `show palette rgbformulae' to display the range)");
  *target = n;
  return n;
}

// Reads up to three numbers separated by commas. Each one is stored as soon as it is checked, but
// the colour mode switches to 'r' only after the third, so "rgbformulae 7" changes formulaR alone.
void RgbFormulae() {
  Formula(&sm_palette.formulaR);
  if (!equals(c_token, ",")) return;
  ++c_token;
  Formula(&sm_palette.formulaG);
  if (!equals(c_token, ",")) return;
  ++c_token;
  Formula(&sm_palette.formulaB);
  sm_palette.colorMode = pm3d_last_set_palette_mode = 'r';
}

// Copies the points into an array that sm_palette owns and that is later released with std::free,
// hence the C-style allocation. It does not look at the order or range of the grays; callers check
// them or pass points known to be sorted.
void TakeGradient(std::vector<gradient_struct> const& points) {
  auto* const array =
      static_cast<gradient_struct*>(gp_alloc_array(points.size(), sizeof(gradient_struct), "gradient"));
  for (std::size_t i = 0; i < points.size(); ++i) array[i] = points[i];
  // The old array goes only after the new one is filled, and pointer and count change together,
  // since readers use gradient_num as the bound.
  std::free(sm_palette.gradient);
  sm_palette.gradient = array;
  sm_palette.gradient_num = static_cast<int>(points.size());
}

// The points become the palette's gradient once they are in order; the old
// gradient stays otherwise.
void InstallGradient(std::vector<gradient_struct> const& points) {
  // Equal neighbours pass, which allows a sharp colour step at one gray. check_palette_grayscale
  // repeats this test, but by then the old gradient has been freed, so it has to be made here
  // first.
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].pos < points[i - 1].pos) int_error(c_token, "Gray scale not sorted in gradient.");
  TakeGradient(points);
  check_palette_grayscale();
  sm_palette.colorMode = pm3d_last_set_palette_mode = 'd';
}

// Reads one colour component and refuses values outside 0 to 1, unlike FileGradient, which clamps
// them.
double UnitValue() {
  double const v = real_expression();
  if (v < 0 || v > 1) int_error(c_token - 1, "Value out of range [0,1].");
  return v;
}

// The colour of one gradient point; true when it was given by name.
bool GradientColour(rgb_color* c) {
  // Without a string at c_token the colour is read as three numbers further down. A returned
  // string is owned here and freed on leaving the block.
  if (char* const text = try_to_get_string()) {
    owned_text const held(text, &std::free);
    unsigned r = 0, g = 0, b = 0;
    if (text[0] == '#') {
      if (std::sscanf(text, "#%2x%2x%2x", &r, &g, &b) != 3)
        int_error(c_token - 1, "Unknown color specifier. Use '#rrggbb'.");
      *c = {r / 255.0, g / 255.0, b / 255.0};
      return false;
    }
    // The row is looked up rather than the value, so that a negative result can mean "not found"
    // without clashing with a colour.
    int const row = lookup_table_nth(pm3d_color_names_tbl, text);
    if (row < 0) int_error(c_token - 1, "Unknown color name.");
    // The table packs a colour as 0xRRGGBB: 0xff8000 splits into 255, 128 and 0, giving about 1,
    // 0.502 and 0.
    int const rgb = pm3d_color_names_tbl[row].value;
    *c = {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
    // Only table names count as named. A '#rrggbb' string returns false above, so it does not lead
    // to the warning in set_palette.
    return true;
  }
  c->r = UnitValue();
  c->g = UnitValue();
  c->b = UnitValue();
  return false;
}

// "defined": the built-in gradient, or points in parentheses. The previous
// gradient stays until the new one is complete.
bool DefinedGradient() {
  // Only "defined" at the very end of the command selects the built-in gradient; any other option
  // has to come before it.
  if (END_OF_COMMAND()) {
    static gradient_struct const builtin[] = {
        {0, {0.05, 0.05, 0.2}}, {0.1, {0, 0, 1}},   {0.25, {0.7, 0.85, 0.9}}, {0.4, {0, 0.75, 0}},
        {0.5, {1, 1, 0}},       {0.7, {1, 0, 0}},   {0.9, {0.6, 0.6, 0.6}},   {1, {0.95, 0.95, 0.95}},
    };
    // These points are already sorted and run from 0 to 1, so they skip InstallGradient. Their
    // colours are RGB values, which is why cmodel is set to 'r' as well.
    TakeGradient(std::vector<gradient_struct>(std::begin(builtin), std::end(builtin)));
    sm_palette.cmodel = 'r';
    sm_palette.colorMode = pm3d_last_set_palette_mode = 'd';
    return false;
  }
  if (!equals(c_token, "(")) int_error(c_token, "Expected ( to start gradient definition.");
  ++c_token;
  std::vector<gradient_struct> points;
  points.reserve(8);
  bool named = false;
  // Each round reads a gray and its colour with no comma between them; commas separate the points,
  // as in (0 "blue", 1 "red"). A comma just before the closing parenthesis is accepted, because
  // the loop test sees the parenthesis next.
  while (!equals(c_token, ")")) {
    if (END_OF_COMMAND()) {
      if (points.empty()) int_error(c_token, "Empty gradient definition.");
      int_error(c_token, "Expected comma.");
    }
    gradient_struct p;
    p.pos = real_expression();
    // One named colour is enough to mark the whole gradient as named.
    named |= GradientColour(&p.col);
    points.push_back(p);
    if (equals(c_token, ")")) break;
    if (!equals(c_token, ",")) int_error(c_token, "Expected comma.");
    ++c_token;
  }
  if (points.empty()) int_error(c_token, "Empty gradient definition.");
  ++c_token;
  InstallGradient(points);
  return named;
}

// The negated test also sends NaN to 0, since any comparison with NaN is false; v <= 0 would let
// it through.
double Clamped01(double v) {
  if (!(v > 0)) return 0;
  return v > 1 ? 1 : v;
}

// "file": gray, red, green and blue per line, or red, green and blue with the
// line's ordinal as gray.
void FileGradient() {
  owned_text const name(try_to_get_string(), &std::free);
  if (!name) int_error(c_token, "missing filename");
  df_set_plot_mode(MODE_QUERY);
  int const specs = df_open(name.get(), 4, nullptr);
  // One or two columns cannot make a colour. A count of 0 is let through here, and the number of
  // values is then checked line by line.
  if (specs > 0 && specs < 3) {
    df_close();
    int_error(c_token, "Less than 3 using specs for palette");
  }
  std::vector<gradient_struct> points;
  points.reserve(10);
  double v[MAXDATACOLS];
  // Closes the data file before raising the error, so that an aborted command does not leave it
  // open.
  auto bad_line = [] {
    df_close();
    int_error(c_token, "Bad data on line %d", df_line_number);
  };
  for (int got; (got = df_readline(v, 4)) != DF_END;) {
    // With three values the gray is the number of points read so far: three such lines get 0, 1
    // and 2, which InstallGradient stretches to 0, 0.5 and 1.
    if (got != 3 && got != 4) bad_line();
    gradient_struct p = got == 4 ? gradient_struct{v[0], {v[1], v[2], v[3]}}
                                 : gradient_struct{static_cast<double>(points.size()), {v[0], v[1], v[2]}};
    // A gray that is no number has no place in the order.
    if (!std::isfinite(p.pos)) bad_line();
    // Only the colours are clamped. The gray may have any finite value, because it is rescaled
    // later.
    p.col = {Clamped01(p.col.r), Clamped01(p.col.g), Clamped01(p.col.b)};
    points.push_back(p);
  }
  df_close();
  if (points.empty()) int_error(c_token, "No valid palette found");
  InstallGradient(points);
}

// The first dummy name for the length of the palette functions.
class dummy_name_scope {
 public:
  // Makes "gray" the name of the first dummy variable and f the function being parsed, so that
  // perm_at can resolve "gray" as the argument.
  explicit dummy_name_scope(udf_entry* f) : mFunction(dummy_func) {
    // The whole name buffer is saved, not just the string, so the destructor puts back exactly the
    // bytes that were there.
    std::memcpy(mSaved, c_dummy_var[0], sizeof mSaved);
    std::memset(c_dummy_var[0], 0, sizeof mSaved);
    std::strcpy(c_dummy_var[0], "gray");
    dummy_func = f;
  }
  // Restoring in the destructor covers early exits by exception too; otherwise later expressions
  // would still see "gray" as their first dummy name.
  ~dummy_name_scope() {
    std::memcpy(c_dummy_var[0], mSaved, sizeof mSaved);
    dummy_func = mFunction;
  }
  dummy_name_scope(dummy_name_scope const&) = delete;
  dummy_name_scope& operator=(dummy_name_scope const&) = delete;
  // Moves on to the next function while the saved name and the original dummy_func stay untouched.
  void Use(udf_entry* f) { dummy_func = f; }

 private:
  char mSaved[MAX_ID_LEN];
  udf_entry* mFunction;
};

// Parses three expressions in "gray", separated by commas, into Afunc, Bfunc and Cfunc. Each is
// replaced as soon as it has been parsed, while the colour mode changes only after the third.
void PaletteFunctions() {
  udf_entry* const functions[] = {&sm_palette.Afunc, &sm_palette.Bfunc, &sm_palette.Cfunc};
  dummy_name_scope scope(functions[0]);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (!equals(c_token, ",")) int_error(c_token, "Expected comma");
      ++c_token;
    }
    udf_entry* const f = functions[i];
    scope.Use(f);
    // Remembers the first token of the expression, so that its source text can be captured once
    // perm_at has moved c_token past it.
    int const start = c_token;
    at_type* const table = perm_at();
    if (!table) int_error(c_token, "not enough memory for function");
    // The old table is freed only after the new expression has parsed, so a syntax error leaves
    // this function as it was.
    free_at(f->at);
    f->at = table;
    std::free(f->definition);
    // Cleared because m_capture receives the address of this pointer and must not find the text
    // just freed.
    f->definition = nullptr;
    m_capture(&f->definition, start, c_token - 1);
  }
  sm_palette.colorMode = pm3d_last_set_palette_mode = 'f';
}

}  // namespace

// Frees the gradient and the colour table and restores the defaults, but leaves Afunc, Bfunc and
// Cfunc alone. Pointers are nulled and counts zeroed together, so a second call is harmless.
void reset_palette() {
  if (!enable_reset_palette) return;
  std::free(sm_palette.gradient);
  sm_palette.gradient = nullptr;
  sm_palette.gradient_num = 0;
  std::free(sm_palette.color);
  sm_palette.color = nullptr;
  sm_palette.colors = 0;
  sm_palette.colorMode = 'r';
  sm_palette.formulaR = 7;
  sm_palette.formulaG = 5;
  sm_palette.formulaB = 15;
  sm_palette.positive = 'p';
  sm_palette.use_maxcolors = 0;
  sm_palette.ps_allcF = false;
  sm_palette.cmodel = 'r';
  sm_palette.gamma = 1.5;
  // With '0' here, a following "color" option falls back to 'r'.
  pm3d_last_set_palette_mode = '0';
}

namespace {

void ResetPaletteSettings() {
  if (!enable_reset_palette) return;
  // The storage has to be released before the assignment, which overwrites the pointers to it.
  // reset_palette then puts in the palette defaults.
  free_palette_storage(&sm_palette);
  sm_palette = sm_palette_type();
  reset_palette();
}
// Registers the function with the general settings reset, at the palette's rank.
reset_step const palette_reset(reset_kind::settings, reset_rank::palette, ResetPaletteSettings);

}  // namespace

void check_palette_grayscale() {
  gradient_struct* const g = sm_palette.gradient;
  int const n = sm_palette.gradient_num;
  // A palette without a gradient is valid and passes unchanged.
  if (n <= 0 || !g) return;
  for (int i = 1; i < n; ++i)
    if (g[i].pos < g[i - 1].pos) int_error(c_token, "Gray scale not sorted in gradient.");
  // Inner points are scaled while both ends still hold their original grays: 2, 3 and 6 have a
  // span of 4, so the middle becomes (3 - 2) / 4 = 0.25.
  if (n > 2) {
    double const first = g[0].pos, span = g[n - 1].pos - first;
    // A gradient whose ends coincide keeps its inner points at 0.
    for (int i = 1; i < n - 1; ++i) g[i].pos = span > 0 ? (g[i].pos - first) / span : 0.0;
  }
  // The ends are set outright, which avoids rounding. With a single point both lines write the
  // same entry, which ends up at 1.
  g[0].pos = 0;
  g[n - 1].pos = 1;
}

void set_palette() {
  ++c_token;
  if (END_OF_COMMAND()) {
    reset_palette();
  } else {
    bool named = false;
    // Counts the options that define the colours. They exclude one another, so a second one in the
    // same command is an error, even if it repeats the first.
    int kinds = 0;
    auto one_kind = [&kinds] {
      if (++kinds > 1) int_error(c_token, "Use either `rgbformulae`, `defined`, `file` or `formulae`.");
    };
    while (!END_OF_COMMAND()) {
      switch (lookup_table(set_palette_tbl, c_token)) {
        case P_POSITIVE: sm_palette.positive = 'p'; break;
        case P_NEGATIVE: sm_palette.positive = 'n'; break;
        // The gray mode is not recorded in pm3d_last_set_palette_mode, so a later "color" can
        // return to the previous colouring: "defined", then "gray", then "color" ends at 'd'.
        case P_GRAY: sm_palette.colorMode = 'g'; break;
        case P_COLOR:
          sm_palette.colorMode = pm3d_last_set_palette_mode != '0' ? pm3d_last_set_palette_mode : 'r';
          break;
        case P_RGBFORMULAE:
          one_kind();
          ++c_token;
          RgbFormulae();
          continue;
        case P_DEFINED:
          one_kind();
          ++c_token;
          named |= DefinedGradient();
          continue;
        case P_FILE:
          one_kind();
          ++c_token;
          FileGradient();
          continue;
        case P_FUNCTIONS:
          one_kind();
          ++c_token;
          PaletteFunctions();
          continue;
        case P_MODEL: {
          ++c_token;
          if (END_OF_COMMAND()) int_error(c_token, "Expected color model.");
          int const model = lookup_table(color_model_tbl, c_token);
          if (model == -1) int_error(c_token, "Unknown color model.");
          sm_palette.cmodel = model;
          break;
        }
        case P_NOPS_ALLCF: sm_palette.ps_allcF = false; break;
        case P_PS_ALLCF: sm_palette.ps_allcF = true; break;
        case P_MAXCOLORS: {
          ++c_token;
          int const n = int_expression();
          if (n < 0) int_error(c_token - 1, "non-negative number required");
          // The value is stored as given; 0 is allowed and is also what reset_palette sets.
          sm_palette.use_maxcolors = n;
          continue;
        }
        case P_GAMMA:
          ++c_token;
          sm_palette.gamma = real_expression();
          continue;
        default: int_error(c_token, "invalid palette option");
      }
      ++c_token;
    }
    // Checked after the loop because "model" may come before or after "defined" in the same
    // command.
    if (named && sm_palette.cmodel != 'r' && interactive)
      int_warn(NO_CARET, "Named colors will produce strange results if not in color mode RGB.");
  }
  // Reached after a plain reset as well as after options, so colours derived from the old settings
  // are not reused.
  invalidate_palette();
}

// Options change only the fields they name; with none given, just the placement goes back to 'd'.
void set_colorbox() {
  ++c_token;
  if (END_OF_COMMAND()) {
    color_box.where = 'd';
    return;
  }
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "v$ertical")) {
      color_box.rotation = 'v';
    } else if (almost_equals(c_token, "h$orizontal")) {
      color_box.rotation = 'h';
    } else if (almost_equals(c_token, "def$ault")) {
      color_box.where = 'd';
    } else if (almost_equals(c_token, "u$ser")) {
      color_box.where = 'u';
    } else if (almost_equals(c_token, "bo$rder")) {
      color_box.border = 1;
      ++c_token;
      if (!END_OF_COMMAND()) {
        color_box.border_lt_tag = int_expression();
        if (color_box.border_lt_tag <= 0) {
          // The stored tag is put to 0 before the error is raised, so the rejected number does not
          // stay in color_box.
          color_box.border_lt_tag = 0;
          int_error(c_token, "tag must be strictly positive (see `help set style line')");
        }
      }
      continue;
    } else if (almost_equals(c_token, "bd$efault")) {
      color_box.border_lt_tag = -1;
    } else if (almost_equals(c_token, "nobo$rder")) {
      color_box.border = 0;
    } else if (almost_equals(c_token, "o$rigin") || almost_equals(c_token, "s$ize")) {
      // The target is chosen before c_token moves on, as it depends on the current word.
      position* const p = almost_equals(c_token, "o$rigin") ? &color_box.origin : &color_box.size;
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "expecting screen value [0 - 1]");
      get_position_default(p, screen);
      continue;
    } else if (almost_equals(c_token, "fr$ont")) {
      color_box.layer = 1;
    } else if (almost_equals(c_token, "ba$ck")) {
      color_box.layer = 0;
    } else {
      int_error(c_token, "invalid colorbox option");
    }
    ++c_token;
  }
  // Giving any option brings back a box whose placement was 'n'. A placement of 'u' is kept.
  if (color_box.where == 'n') color_box.where = 'd';
}

namespace {

// Starts at 1 for the same reason as palette_option: 0 is the table's "no match".
enum pm3d_option { M_AT = 1, M_INTERPOLATE, M_SCANSFORWARD, M_SCANSBACKWARD, M_SCANSAUTO, M_DEPTHORDER, M_FLUSH,
                   M_FTRIANGLES, M_NOFTRIANGLES, M_CLIP1IN, M_CLIP4IN, M_MAP, M_HIDDEN3D, M_NOHIDDEN3D,
                   M_DEPRECATED, M_IMPLICIT, M_EXPLICIT, M_CORNERS };

// Several words share one value: the negated forms of implicit and explicit map to their
// opposites, and four old words map to M_DEPRECATED.
keyword_table const set_pm3d_tbl[] = {
    {"at", M_AT},
    {"interp$olate", M_INTERPOLATE},
    {"scansfor$ward", M_SCANSFORWARD},
    {"scansback$ward", M_SCANSBACKWARD},
    {"scansauto$matic", M_SCANSAUTO},
    {"dep$thorder", M_DEPTHORDER},
    {"fl$ush", M_FLUSH},
    {"ftr$iangles", M_FTRIANGLES},
    {"noftr$iangles", M_NOFTRIANGLES},
    {"clip1$in", M_CLIP1IN},
    {"clip4$in", M_CLIP4IN},
    {"map", M_MAP},
    {"hi$dden3d", M_HIDDEN3D},
    {"nohi$dden3d", M_NOHIDDEN3D},
    {"so$lid", M_DEPRECATED},
    {"notr$ansparent", M_DEPRECATED},
    {"noso$lid", M_DEPRECATED},
    {"tr$ansparent", M_DEPRECATED},
    {"i$mplicit", M_IMPLICIT},
    {"noe$xplicit", M_IMPLICIT},
    {"noi$mplicit", M_EXPLICIT},
    {"e$xplicit", M_EXPLICIT},
    {"corners2c$olor", M_CORNERS},
    {nullptr, 0},
};

// Ends in -1, so set_pm3d can tell a failed lookup by its sign.
keyword_table const corners_tbl[] = {
    {"mean", PM3D_MEAN}, {"geomean", PM3D_GEOMEAN}, {"median", PM3D_MEDIAN}, {"min", PM3D_MIN},
    {"max", PM3D_MAX},   {"c1", PM3D_C1},           {"c2", PM3D_C2},         {"c3", PM3D_C3},
    {"c4", PM3D_C4},     {nullptr, -1},
};

}  // namespace

void set_pm3d() {
  // Keeps the index of the first option, which lets M_AT tell whether "at" opened the command.
  int const first_option = ++c_token;
  if (END_OF_COMMAND()) {
    pm3d_reset();
    // Set after pm3d_reset, so the reset cannot override it.
    pm3d.implicit = 1;
    return;
  }
  while (!END_OF_COMMAND()) {
    switch (lookup_table(set_pm3d_tbl, c_token)) {
      case M_AT: {
        bool const first = c_token == first_option;
        ++c_token;
        // A true result ends the command at once, skipping the implicit flag and the direction
        // adjustment after the loop.
        if (get_pm3d_at_option(pm3d.where)) return;
        if (first) pm3d.implicit = 1;
        continue;
      }
      case M_INTERPOLATE:
        ++c_token;
        if (END_OF_COMMAND()) int_error(c_token, "expecting step values i,j");
        pm3d.interp_along_scan = int_expression();
        if (!equals(c_token, ",")) int_error(c_token, "',' expected");
        ++c_token;
        pm3d.interp_between_scans = int_expression();
        continue;
      case M_SCANSFORWARD: pm3d.direction = 'f'; break;
      case M_SCANSBACKWARD: pm3d.direction = 'b'; break;
      case M_SCANSAUTO: pm3d.direction = 'a'; break;
      case M_DEPTHORDER: pm3d.direction = 'd'; break;
      case M_FLUSH:
        // Steps onto the position word; the shared increment at the end of the loop then steps
        // over it.
        ++c_token;
        if (almost_equals(c_token, "b$egin"))
          pm3d.flush = 'b';
        else if (almost_equals(c_token, "c$enter"))
          pm3d.flush = 'c';
        else if (almost_equals(c_token, "e$nd"))
          pm3d.flush = 'r';
        else
          int_error(c_token, "expecting flush 'begin', 'center' or 'end'");
        break;
      case M_FTRIANGLES: pm3d.ftriangles = true; break;
      case M_NOFTRIANGLES: pm3d.ftriangles = false; break;
      case M_CLIP1IN: pm3d.clip = '1'; break;
      case M_CLIP4IN: pm3d.clip = '4'; break;
      case M_MAP:
        // "map" reaches beyond pm3d: it also changes the default styles for data and functions and
        // switches splot to map view.
        std::strcpy(pm3d.where, "b");
        data_style = func_style = PM3DSURFACE;
        splot_map = 1;
        break;
      case M_HIDDEN3D:
        ++c_token;
        pm3d.hidden3d_style = int_expression();
        if (pm3d.hidden3d_style <= 0) {
          // 0 is the "off" value that nohidden3d also stores, so a refused tag leaves the option
          // off.
          pm3d.hidden3d_style = 0;
          int_error(c_token, "tag must be strictly positive (see `help set style line')");
        }
        continue;
      case M_NOHIDDEN3D: pm3d.hidden3d_style = 0; break;
      case M_DEPRECATED:
        if (interactive) int_warn(c_token, "Deprecated syntax --- ignored");
        break;
      case M_IMPLICIT: pm3d.implicit = 1; break;
      case M_EXPLICIT: pm3d.implicit = 0; break;
      case M_CORNERS: {
        ++c_token;
        int const rule = lookup_table(corners_tbl, c_token);
        if (rule < 0) int_error(c_token, "expecting 'mean', 'geomean', 'median', 'c1', 'c2', 'c3' or 'c4'");
        pm3d.corners2color = rule;
        break;
      }
      default: int_error(c_token, "invalid pm3d option");
    }
    ++c_token;
  }
  // Automatic scan direction is kept only with flush 'b'. "scansautomatic flush center" ends with
  // direction 'f', and testing after the loop makes the order of the two options irrelevant.
  if (pm3d.direction == 'a' && pm3d.flush != 'b') pm3d.direction = 'f';
}

}  // namespace zplot
