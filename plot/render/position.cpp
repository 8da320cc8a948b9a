#include "plot/render/position.h"

#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

namespace {

position_type ReadType(position_type fallback) {
  static char const* const words[] = {"fir$st", "sec$ond", "gr$aph", "sc$reen", "char$acter"};
  for (int i = 0; i < 5; ++i)
    if (almost_equals(c_token, words[i])) {
      ++c_token;
      return static_cast<position_type>(i);
    }
  return fallback;
}

}  // namespace

void get_position_default(position* pos, position_type default_type) {
  *pos = position();
  pos->scalex = pos->scaley = pos->scalez = default_type;
  position_type* const types[] = {&pos->scalex, &pos->scaley, &pos->scalez};
  double* const values[] = {&pos->x, &pos->y, &pos->z};
  for (int i = 0; i < 3; ++i) {
    *types[i] = ReadType(default_type);
    *values[i] = real_expression();
    if (!equals(c_token, ",")) break;
    ++c_token;
  }
}

void get_position(position* pos) { get_position_default(pos, first_axes); }

}  // namespace zplot
