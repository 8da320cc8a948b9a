#include "plot/render/hidden3d.h"

#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"

namespace zplot {

bool hidden3d = false;

namespace {

reset_default const hidden3d_default(hidden3d, reset_kind::settings, reset_rank::geometry);

}  // namespace
int hiddenBacksideLinetypeOffset = 1;
long hiddenTriangleLinesdrawnPattern = 3;
int hiddenHandleUndefinedPoints = 1;
signed char hiddenShowAlternativeDiagonal = 0;
signed char hiddenHandleBentoverQuadrangles = 0;
int hidden3d_layer = 0;

namespace {

enum { H_DEFAULTS = 1, H_OFFSET, H_NOOFFSET, H_PATTERN, H_UNDEFINED, H_NOUNDEFINED, H_ALTDIAGONAL,
       H_NOALTDIAGONAL, H_BENTOVER, H_NOBENTOVER, H_FRONT, H_BACK, H_INVALID };

keyword_table const set_hidden3d_tbl[] = {
    {"def$aults", H_DEFAULTS},        {"off$set", H_OFFSET},           {"nooff$set", H_NOOFFSET},
    {"tri$anglepattern", H_PATTERN},  {"undef$ined", H_UNDEFINED},     {"nound$efined", H_NOUNDEFINED},
    {"alt$diagonal", H_ALTDIAGONAL},  {"noalt$diagonal", H_NOALTDIAGONAL}, {"bent$over", H_BENTOVER},
    {"nobent$over", H_NOBENTOVER},    {"front", H_FRONT},              {"back", H_BACK},
    {nullptr, H_INVALID},
};

}  // namespace

void reset_hidden3doptions() {
  hiddenBacksideLinetypeOffset = 1;
  hiddenTriangleLinesdrawnPattern = 3;
  hiddenHandleUndefinedPoints = 1;
  hiddenShowAlternativeDiagonal = 0;
  hiddenHandleBentoverQuadrangles = 0;
  hidden3d_layer = 0;
}

void set_hidden3doptions() {
  while (!END_OF_COMMAND()) {
    switch (lookup_table(set_hidden3d_tbl, c_token)) {
      case H_DEFAULTS:
        reset_hidden3doptions();
        ++c_token;
        if (!END_OF_COMMAND()) int_error(c_token, "No further options allowed after 'defaults'");
        return;
      case H_OFFSET:
        ++c_token;
        hiddenBacksideLinetypeOffset = int_expression();
        continue;
      case H_NOOFFSET: hiddenBacksideLinetypeOffset = 0; break;
      case H_PATTERN:
        ++c_token;
        hiddenTriangleLinesdrawnPattern = int_expression();
        continue;
      case H_UNDEFINED: {
        ++c_token;
        int const n = int_expression();
        hiddenHandleUndefinedPoints = n >= 1 && n <= 3 ? n : 3;
        continue;
      }
      case H_NOUNDEFINED: hiddenHandleUndefinedPoints = 3; break;
      case H_ALTDIAGONAL: hiddenShowAlternativeDiagonal = 0; break;
      case H_NOALTDIAGONAL: hiddenShowAlternativeDiagonal = 1; break;
      case H_BENTOVER: hiddenHandleBentoverQuadrangles = 0; break;
      case H_NOBENTOVER: hiddenHandleBentoverQuadrangles = 1; break;
      case H_FRONT: hidden3d_layer = 1; break;
      case H_BACK: hidden3d_layer = 0; break;
      default: int_error(c_token, "No such option to hidden3d (or wrong order)");
    }
    ++c_token;
  }
}

void show_hidden3doptions() {
  diag_printf("\t  Hidden3d elements will be drawn in %s of non-hidden3d elements\n",
              hidden3d_layer ? "front" : "back");
  diag_printf("\t  Back side of surfaces has linestyle offset of %d\n\t  Bit-Mask of Lines to draw in each triangle is "
              "%ld\n\t  %d: ",
              hiddenBacksideLinetypeOffset, hiddenTriangleLinesdrawnPattern, hiddenHandleUndefinedPoints);
  switch (hiddenHandleUndefinedPoints) {
    case 3: diag_puts("Will not check for undefined datapoints (may cause crashes).\n"); break;
    case 2: diag_puts("Only undefined datapoints are omitted from the surface.\n"); break;
    case 1: diag_puts("Outranged and undefined datapoints are omitted from the surface.\n"); break;
    default: diag_puts("Value stored for undefined datapoint handling is illegal!!!\n");
  }
  diag_printf("\t  Will %suse other diagonal if it gives a less jaggy outline\n\t  Will %sdraw diagonal visibly if "
              "quadrangle is 'bent over'\n",
              hiddenShowAlternativeDiagonal ? "not " : "", hiddenHandleBentoverQuadrangles ? "not " : "");
}

void save_hidden3doptions(FILE* fp) {
  if (!hidden3d) {
    std::fputs("unset hidden3d\n", fp);
    return;
  }
  std::fprintf(fp, "set hidden3d %s offset %d trianglepattern %ld undefined %d %saltdiagonal %sbentover\n",
               hidden3d_layer ? "front" : "back", hiddenBacksideLinetypeOffset, hiddenTriangleLinesdrawnPattern,
               hiddenHandleUndefinedPoints, hiddenShowAlternativeDiagonal ? "no" : "",
               hiddenHandleBentoverQuadrangles ? "no" : "");
}

}  // namespace zplot
