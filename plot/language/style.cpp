/*
 * Reads the style parts of a command (lines, points, colours, fills, arrows and filled curves)
 * from the scanner's tokens into style structures. The parsers share the global c_token: each
 * moves it past what it accepts and leaves it on the first token it doesn't know, where its caller
 * goes on. They build on one another: arrow_parse hands line options to lp_parse, and lp_parse and
 * parse_fillstyle hand colours to parse_colorspec, which first skips the token it is called on.
 * Invalid input ends in int_error. Two functions work the other way, writing filled-curve options
 * as text and applying a border colour.
 */
#include "plot/language/style.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"
#include "plot/render/term.h"

namespace zplot {

linestyle_def* first_linestyle = nullptr;
// Head of a list linked through next, null when it is empty. arrow_parse walks it to find a style
// by its tag.
arrowstyle_def* first_arrowstyle = nullptr;
// When set, "lt n" in lp_parse also loads line style n, provided the caller allows line styles.
bool prefer_line_styles = false;

namespace {

reset_default const prefer_line_styles_default(prefer_line_styles, reset_kind::settings, reset_rank::styles);

}  // namespace

// The "$" marks the shortest accepted abbreviation, so "l", "li" and "lines" all mean LINES.
// Several words may share one style, as "lp" and "linespoints" do. The null row ends the table,
// and get_style treats -1 as no match.
keyword_table const plotstyle_tbl[] = {
    {"l$ines", LINES}, {"i$mpulses", IMPULSES}, {"p$oints", POINTSTYLE}, {"linesp$oints", LINESPOINTS},
    {"lp", LINESPOINTS}, {"d$ots", DOTS}, {"yerrorl$ines", YERRORLINES}, {"errorl$ines", YERRORLINES},
    {"xerrorl$ines", XERRORLINES}, {"xyerrorl$ines", XYERRORLINES}, {"ye$rrorbars", YERRORBARS},
    {"e$rrorbars", YERRORBARS}, {"xe$rrorbars", XERRORBARS}, {"xye$rrorbars", XYERRORBARS}, {"boxes", BOXES},
    {"hist$ograms", HISTOGRAMS}, {"filledc$urves", FILLEDCURVES}, {"boxer$rorbars", BOXERROR},
    {"boxx$yerrorbars", BOXXYERROR}, {"st$eps", STEPS}, {"fs$teps", FSTEPS}, {"his$teps", HISTEPS},
    {"vec$tors", VECTOR}, {"fin$ancebars", FINANCEBARS}, {"can$dlesticks", CANDLESTICKS},
    {"pm$3d", PM3DSURFACE}, {"labels", LABELPOINTS}, {"ima$ge", IMAGE}, {"rgbima$ge", RGBIMAGE},
    {"rgba$lpha", RGBA_IMAGE}, {"cir$cles", CIRCLES}, {nullptr, -1},
};

namespace {

// The values are the codes kept in closeto: 0 to 4 and 9. Giving a position with "=" shifts 1 to 4
// up to 5 to 8, so those must stay free here. 10 and 11 name a side and are never stored in
// closeto.
keyword_table const filledcurves_opts_tbl[] = {
    {"c$losed", 0}, {"x1", 1}, {"y1", 2}, {"x2", 3}, {"y2", 4}, {"xy", 9}, {"above", 10}, {"below", 11},
    {nullptr, -1},
};

[[noreturn]] void Duplicated() { int_error(c_token, "duplicated arguments in style specification"); }

// Keeps one flag per option, so a second use within the same specification is an error instead of
// silently replacing the first.
void Once(bool* seen) {
  if (*seen) Duplicated();
  *seen = true;
}

// A non-negative width or size; NaN counts as below 0.
double NonNegative(double x) { return x >= 0 ? x : 0.0; }

// "#" and at most eight hexadecimal digits; -1 when there are none.
long long HexColour(char const* text) {
  if (text[0] != '#') return -1;
  long long value = 0;
  int digits = 0;
  // Stops at the first character that is no hexadecimal digit, which includes the terminator.
  // "#FF8000" gives 16744448 and "#1F" gives 31. Eight digits can exceed an int, so the value is a
  // long long and the caller checks its range.
  for (char const* p = text + 1; digits < 8; ++p, ++digits) {
    int d = 0;
    if (*p >= '0' && *p <= '9')
      d = *p - '0';
    else if (*p >= 'a' && *p <= 'f')
      d = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F')
      d = *p - 'A' + 10;
    else
      break;
    value = value * 16 + d;
  }
  return digits ? value : -1;
}

bool IsLineType(int t) { return almost_equals(t, "linet$ype") || equals(t, "lt"); }

}  // namespace

// Users count from 1 and the engine from 0, so 1 becomes 0 and 0 becomes -1. INT_MIN is returned
// unchanged because subtracting from it would overflow.
int style_index(int n) { return n == INT_MIN ? INT_MIN : n - 1; }

// Called with c_token on the word before the style name; on return it stands after the name.
int get_style() {
  ++c_token;
  int const style = lookup_table(plotstyle_tbl, c_token);
  if (style == -1)
    int_error(c_token,
              "expecting 'lines', 'points', 'linespoints', 'dots', 'impulses',\n"
              "\t'yerrorbars', 'xerrorbars', 'xyerrorbars', 'steps', 'fsteps',\n"
              "\t'histeps', 'filledcurves', 'boxes', 'boxerrorbars', 'boxxyerrorbars',\n"
              "\t'vectors', 'financebars', 'candlesticks', 'errorlines', 'xerrorlines',\n"
              "\t'yerrorlines', 'xyerrorlines', 'pm3d', 'labels', 'histograms',\n"
              "\t 'image', 'rgbimage'");
  ++c_token;
  return style;
}

// Changes lp in place, so properties that are not mentioned keep the caller's values. A leading
// "ls n" loads a whole line style first, and the options after it then override single properties.
void lp_parse(lp_style_type* lp, bool allow_ls, bool allow_point) {
  if (allow_ls && (almost_equals(c_token, "lines$tyle") || equals(c_token, "ls"))) {
    ++c_token;
    lp_use_properties(lp, int_expression());
  }
  bool set_lt = false, set_bgnd = false, set_pal = false, set_lw = false, set_pt = false, set_ps = false, set_pi = false;
  while (!END_OF_COMMAND()) {
    if (IsLineType(c_token)) {
      Once(&set_lt);
      // c_token stays on the line type word here, because parse_colorspec steps over one token
      // before it reads the colour.
      if (almost_equals(c_token + 1, "rgb$color") || almost_equals(c_token + 1, "pal$ette")) {
        parse_colorspec(&lp->pm3d_color, TC_Z);
        lp->use_palette = true;
      } else {
        ++c_token;
        int const n = int_expression();
        lp->l_type = style_index(n);
        // Comes after l_type is set, so what line style n defines takes precedence over the plain
        // number.
        if (prefer_line_styles && allow_ls) lp_use_properties(lp, n);
      }
    }
    // The line type's value may have been the last token, and the tests below need one to look at.
    if (END_OF_COMMAND()) break;
    if (almost_equals(c_token, "pal$ette")) {
      Once(&set_pal);
      // Steps back so that the first increment in parse_colorspec lands on "palette" again.
      --c_token;
      parse_colorspec(&lp->pm3d_color, TC_Z);
      lp->use_palette = true;
    } else if (equals(c_token, "lc") || almost_equals(c_token, "linec$olor")) {
      // Shares its flag with "palette" above, so giving both counts as a duplicate.
      Once(&set_pal);
      lp->use_palette = true;
      if (almost_equals(c_token + 1, "rgb$color")) {
        parse_colorspec(&lp->pm3d_color, TC_RGB);
      } else if (almost_equals(c_token + 1, "pal$ette")) {
        parse_colorspec(&lp->pm3d_color, TC_Z);
      } else if (almost_equals(c_token + 1, "var$iable")) {
        c_token += 2;
        lp->l_type = LT_COLORFROMCOLUMN;
        lp->pm3d_color.type = TC_LINESTYLE;
      } else {
        ++c_token;
        // A bare number means the colour of that line type: "lc 3" stores 2 and leaves l_type
        // alone.
        lp->pm3d_color.type = TC_LT;
        lp->pm3d_color.lt = style_index(int_expression());
      }
    } else if (almost_equals(c_token, "linew$idth") || equals(c_token, "lw")) {
      Once(&set_lw);
      ++c_token;
      lp->l_width = NonNegative(real_expression());
    } else if (equals(c_token, "bgnd")) {
      Once(&set_bgnd);
      ++c_token;
      lp->l_type = LT_BACKGROUND;
      // Options act in the order written: "bgnd" after a colour switches the colour off, while a
      // colour after "bgnd" switches it on again.
      lp->use_palette = false;
    } else if (almost_equals(c_token, "pointt$ype") || equals(c_token, "pt")) {
      Once(&set_pt);
      if (allow_point) {
        ++c_token;
        lp->p_type = style_index(int_expression());
      } else {
        int_warn(c_token, "No pointtype specifier allowed, here");
        c_token += 2;
      }
    } else if (almost_equals(c_token, "points$ize") || equals(c_token, "ps")) {
      Once(&set_ps);
      if (allow_point) {
        ++c_token;
        if (almost_equals(c_token, "var$iable")) {
          lp->p_size = PTSZ_VARIABLE;
          ++c_token;
        } else if (almost_equals(c_token, "def$ault")) {
          lp->p_size = PTSZ_DEFAULT;
          ++c_token;
        } else {
          lp->p_size = NonNegative(real_expression());
        }
      } else {
        int_warn(c_token, "No pointsize specifier allowed, here");
        c_token += 2;
      }
    } else if (almost_equals(c_token, "pointi$nterval") || equals(c_token, "pi")) {
      Once(&set_pi);
      ++c_token;
      if (allow_point) {
        lp->p_interval = int_expression();
      } else {
        int_warn(c_token, "No pointinterval specifier allowed, here");
        // The value is still evaluated and then dropped, so that c_token gets past it and the
        // options that follow can be read.
        int_expression();
      }
    } else {
      break;
    }
  }
}

// On entry c_token is on the token before the colour. options is a limit on the kinds allowed, and
// the kinds are compared by order: up to TC_LT just "default" and "lt" pass, and "palette z" needs
// at least TC_Z.
void parse_colorspec(colorspec* tc, int options) {
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "expected colorspec");
  if (almost_equals(c_token, "def$ault")) {
    ++c_token;
    tc->type = TC_DEFAULT;
  } else if (equals(c_token, "lt")) {
    ++c_token;
    if (END_OF_COMMAND()) int_error(c_token, "expected linetype");
    int const n = int_expression();
    tc->type = TC_LT;
    tc->lt = style_index(n);
    // The number is tested as typed, before the shift by one. Below -3 there is a warning and the
    // default colour is used, so the command goes on.
    if (n < -3) {
      int_warn(c_token, "illegal linetype");
      tc->type = TC_DEFAULT;
    }
  } else if (options <= TC_LT) {
    tc->type = TC_DEFAULT;
    int_error(c_token, "only tc lt <n> possible here");
  } else if (equals(c_token, "ls") || almost_equals(c_token, "lines$tyle")) {
    ++c_token;
    tc->type = TC_LINESTYLE;
    // A line style is kept by its number as given, without the shift that "lt" gets: "ls 2" stores
    // 2.
    tc->lt = int_from_double(real_expression());
  } else if (almost_equals(c_token, "rgb$color")) {
    ++c_token;
    tc->type = TC_RGB;
    if (almost_equals(c_token, "var$iable")) {
      // The value field tells the two rgb forms apart: -1 for "variable", 0 for a fixed colour,
      // whose number is then kept in lt.
      tc->value = -1.0;
      ++c_token;
      return;
    }
    tc->value = 0.0;
    char* const text = try_to_get_string();
    if (!text) int_error(c_token, "expected a color name or a string of form \"#RRGGBB\"");
    std::unique_ptr<char, decltype(&std::free)> const held(text, &std::free);
    // Known names are tried first, and only a text that is not in the table is read as "#" and
    // digits.
    int const row = lookup_table_nth(pm3d_color_names_tbl, text);
    long long const rgb = row >= 0 ? pm3d_color_names_tbl[row].value : HexColour(text);
    // -1 means that neither reading worked. The upper bound is the largest int, so the cast below
    // keeps the value; "#80000000" is one too large and is refused.
    if (rgb < 0 || rgb > 0x7FFFFFFF)
      int_error(c_token, "expected a known color name or a string of form \"#RRGGBB\"");
    tc->lt = static_cast<int>(rgb);
  } else if (almost_equals(c_token, "pal$ette")) {
    ++c_token;
    if (equals(c_token, "z")) {
      if (options < TC_Z) int_error(c_token, "palette z not possible here");
      tc->type = TC_Z;
      ++c_token;
    } else if (equals(c_token, "cb")) {
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "expected cb value");
      tc->value = real_expression();
      tc->type = TC_CB;
    } else if (almost_equals(c_token, "frac$tion")) {
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "expected palette fraction");
      double const f = real_expression();
      // Written as a negated range so that NaN, which fails every comparison, is refused as well.
      if (!(f >= 0.0 && f <= 1.0)) int_error(c_token, "palette fraction out of range");
      tc->value = f;
      tc->type = TC_FRAC;
    } else if (options >= TC_Z) {
      // "palette" without a further word means the same as "palette z".
      tc->type = TC_Z;
    }
  } else {
    int_error(c_token, "colorspec option not recognized");
  }
}

// The defaults are stored first, so fs is complete even when no fill style follows and the
// function returns at once. Otherwise the words after "fs" override single fields.
void parse_fillstyle(fill_style_type* fs, int def_style, int def_density, int def_pattern, colorspec def_border) {
  fs->fillstyle = def_style;
  fs->filldensity = def_density;
  fs->fillpattern = def_pattern;
  fs->border_color = def_border;
  if (!equals(c_token, "fs") && !almost_equals(c_token, "fill$style")) return;
  ++c_token;
  // "transparent" works by a flag that "solid" and "pattern" look at, so it has to come before
  // them. value_read allows one number for the whole specification.
  bool transparent = false, value_read = false;
  while (!END_OF_COMMAND()) {
    bool solid_or_pattern = false;
    if (almost_equals(c_token, "trans$parent")) {
      transparent = true;
      ++c_token;
      continue;
    }
    if (almost_equals(c_token, "e$mpty")) {
      fs->fillstyle = FS_EMPTY;
      ++c_token;
    } else if (almost_equals(c_token, "s$olid")) {
      fs->fillstyle = transparent ? FS_TRANSPARENT_SOLID : FS_SOLID;
      ++c_token;
      solid_or_pattern = true;
    } else if (almost_equals(c_token, "p$attern")) {
      fs->fillstyle = transparent ? FS_TRANSPARENT_PATTERN : FS_PATTERN;
      ++c_token;
      solid_or_pattern = true;
    } else if (almost_equals(c_token, "bo$rder")) {
      // "border" alone means the default colour. A number is taken as a line type, so "border 3"
      // stores 2; anything else is read as a colour.
      fs->border_color.type = TC_DEFAULT;
      ++c_token;
      if (equals(c_token, "-") || isanumber(c_token)) {
        fs->border_color.type = TC_LT;
        fs->border_color.lt = style_index(int_expression());
      } else if (!END_OF_COMMAND()) {
        // parse_colorspec skips one token first, so c_token goes back onto "border".
        --c_token;
        parse_colorspec(&fs->border_color, TC_Z);
      }
    } else if (almost_equals(c_token, "nobo$rder")) {
      fs->border_color.type = TC_LT;
      // No border is stored as a line type that is not drawn; need_fill_border looks for exactly
      // this pair.
      fs->border_color.lt = LT_NODRAW;
      ++c_token;
    } else {
      break;
    }
    if (solid_or_pattern && !value_read && !END_OF_COMMAND()) {
      // The number after "solid" or "pattern" is optional. A numeric literal or a variable holding
      // a number is read as one; any other token is left for the next round, so "solid border"
      // works.
      int const kind = type_udv(c_token);
      if (isanumber(c_token) || kind == INT || kind == CMPLX) {
        value_read = true;
        if (fs->fillstyle == FS_SOLID || fs->fillstyle == FS_TRANSPARENT_SOLID) {
          // Turns a fraction into a percentage, rounded and kept within 0 to 100: 0.25 gives 25.5
          // and so 25, and 2 gives 100. NaN fails both comparisons and becomes 0, which keeps it
          // away from the cast.
          double const d = real_expression() * 100.0 + 0.5;
          fs->filldensity = d >= 100.0 ? 100 : d >= 0.0 ? static_cast<int>(d) : 0;
        } else {
          int const pattern = int_expression();
          fs->fillpattern = pattern < 0 ? 0 : pattern;
        }
      }
    }
  }
}

// A named arrow style replaces the whole structure and ends the parsing, so no options are read
// after it. This differs from lp_parse, where options may follow a line style.
void arrow_parse(arrow_style_type* arrow, bool allow_as) {
  if (allow_as && (almost_equals(c_token, "arrows$tyle") || equals(c_token, "as"))) {
    ++c_token;
    int const tag = int_expression();
    for (arrowstyle_def const* s = first_arrowstyle; s; s = s->next)
      if (s->tag == tag) {
        *arrow = s->arrow_properties;
        return;
      }
    int_error(NO_CARET, "arrowstyle not found");
  }
  bool set_layer = false, set_head = false, set_size = false, set_filled = false;
  while (!END_OF_COMMAND()) {
    // The position in this array is the stored code: 0 for "nohead", 1 for "head", 2 for
    // "backhead" and 3 for "heads". Reordering it would change what the arrows mean.
    static char const* const heads[] = {"nohead", "head", "backhead", "heads"};
    int head = -1;
    for (int i = 0; i < 4; ++i)
      if (equals(c_token, heads[i])) head = i;
    if (head >= 0) {
      Once(&set_head);
      arrow->head = head;
      ++c_token;
    } else if (almost_equals(c_token, "fill$ed") || equals(c_token, "empty") ||
               almost_equals(c_token, "nofill$ed")) {
      Once(&set_filled);
      arrow->head_filled = almost_equals(c_token, "fill$ed") ? 2 : equals(c_token, "empty") ? 1 : 0;
      ++c_token;
    } else if (equals(c_token, "size")) {
      Once(&set_size);
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "head size expected");
      // The position parser is borrowed for the head size: x is the length, with its own unit, y
      // the angle and z the back angle.
      position size;
      get_position(&size);
      arrow->head_length = size.x;
      arrow->head_lengthunit = size.scalex;
      arrow->head_angle = size.y;
      arrow->head_backangle = size.z;
      // A back angle that is not larger than the angle is replaced, so 30 with 20 becomes 30 with
      // 90. The negated test catches NaN too.
      if (!(arrow->head_backangle > arrow->head_angle)) arrow->head_backangle = 90.0;
    } else if (equals(c_token, "back") || equals(c_token, "front")) {
      Once(&set_layer);
      arrow->layer = equals(c_token, "front") ? 1 : 0;
      ++c_token;
    } else {
      // Other words are offered to lp_parse, which returns without error when it knows none of
      // them. An unmoved c_token then means that nobody wants this token; without this test the
      // loop would never end.
      int const before = c_token;
      lp_parse(&arrow->lp_properties, true, false);
      if (c_token == before) break;
    }
  }
}

// Writes to failsafe just when the word is present, so the caller must set it beforehand.
void get_image_options(int* failsafe) {
  if (!almost_equals(c_token, "failsafe")) return;
  ++c_token;
  *failsafe = 1;
}

void get_filledcurves_style_options(filledcurves_opts* fco) {
  fco->oneside = 0;
  int p = lookup_table(filledcurves_opts_tbl, c_token);
  // A side may come before the closing line. "above y1=3" sets oneside to 1, then looks up the
  // next word and gets 2 for "y1".
  if (p == 10 || p == 11) {
    fco->oneside = p == 10 ? 1 : -1;
    p = lookup_table(filledcurves_opts_tbl, ++c_token);
  }
  // Without a closing line, or with a second side word, no option counts as given. The side
  // already read stays in oneside and its token stays consumed.
  if (p == -1 || p == 10 || p == 11) {
    fco->opt_given = false;
    return;
  }
  fco->opt_given = true;
  ++c_token;
  fco->closeto = p;
  fco->at = 0;
  if (!equals(c_token, "=")) return;
  if (p >= 1 && p <= 4) {
    // The shift by 4 marks an axis with a position: "y1=3" turns 2 into 6 and stores 3 in at,
    // while plain "y1" stays 2.
    fco->closeto += 4;
    ++c_token;
    fco->at = real_expression();
  } else if (p == 9) {
    ++c_token;
    fco->at = real_expression();
    if (!equals(c_token, ",")) int_error(c_token, "syntax is xy=<x>,<y>");
    ++c_token;
    fco->aty = real_expression();
  }
}

// Turns the stored codes back into the words that get_filledcurves_style_options reads: closeto 6
// with at 3 is written as "y1=3". Nothing is written when no option was given. Numbers go out with
// %g, so they keep six significant digits.
void filledcurves_options_tofile(filledcurves_opts const* fco, FILE* fp) {
  static char const* const axes[] = {"x1", "y1", "x2", "y2"};
  if (!fco->opt_given) return;
  if (fco->oneside) std::fputs(fco->oneside > 0 ? "above " : "below ", fp);
  if (fco->closeto == 0)
    std::fputs("closed", fp);
  else if (fco->closeto >= 1 && fco->closeto <= 4)
    std::fputs(axes[fco->closeto - 1], fp);
  else if (fco->closeto >= 5 && fco->closeto <= 8)
    std::fprintf(fp, "%s=%g", axes[fco->closeto - 5], fco->at);
  else if (fco->closeto == 9)
    std::fprintf(fp, "xy=%g,%g", fco->at, fco->aty);
}

// Besides answering whether a border is wanted, it applies the border's colour, so call it just
// before drawing. For the default colour it returns true without applying one, and whatever colour
// is current stays in force.
bool need_fill_border(fill_style_type const* fs) {
  colorspec const& c = fs->border_color;
  if (c.type == TC_LT && c.lt == LT_NODRAW) return false;
  if (c.type == TC_DEFAULT) return true;
  apply_pm3dcolor(&c);
  return true;
}

}  // namespace zplot
