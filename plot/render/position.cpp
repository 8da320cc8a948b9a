#include "plot/render/position.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/time.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace zplot {

void get_position_type(position_type* type, int* axes) {
  static char const* const words[] = {"fir$st", "sec$ond", "gr$aph", "sc$reen", "char$acter"};
  for (int i = 0; i < 5; ++i)
    if (almost_equals(c_token, words[i])) {
      ++c_token;
      *type = static_cast<position_type>(i);
      break;
    }
  *axes = *type == first_axes ? FIRST_Z_AXIS : *type == second_axes ? SECOND_Z_AXIS : -1;
}

namespace {

bool AtString() { return isstring(c_token) || type_udv(c_token) == STRING; }

// One coordinate: on a time axis of the base a time text (0 when it does
// not parse), else an expression. `first` is the first axis of the
// coordinate's kind, whose input format applies to both bases.
double ReadCoordinate(int axes, int first) {
  if (axes >= 0 && axis_array[axes + first].is_time && AtString()) {
    std::unique_ptr<char, decltype(&std::free)> const text(try_to_get_string(), &std::free);
    std::tm record{};
    return text && gstrptime(text.get(), axis_array[first].timefmt, &record) ? gtimegm(&record) : 0.0;
  }
  return real_expression();
}

}  // namespace

void get_position_default(position* pos, position_type default_type) {
  *pos = position();
  position_type type = default_type;
  int axes = -1;
  get_position_type(&type, &axes);
  pos->scalex = type;
  pos->x = ReadCoordinate(axes, FIRST_X_AXIS);
  if (equals(c_token, ",")) {
    ++c_token;
    get_position_type(&type, &axes);
    pos->scaley = type;
    pos->y = ReadCoordinate(axes, FIRST_Y_AXIS);
  } else {
    pos->scaley = type;
  }
  // A comma before a plot element or an iteration is the caller's.
  if (equals(c_token, ",") && !isstring(c_token + 1) && type_udv(c_token + 1) != STRING &&
      !almost_equals(c_token + 1, "newhist$ogram") && !equals(c_token + 1, "for")) {
    ++c_token;
    get_position_type(&type, &axes);
    pos->scalez = type;
    pos->z = ReadCoordinate(axes, FIRST_Z_AXIS);
  } else {
    pos->scalez = type;
  }
}

void get_position(position* pos) { get_position_default(pos, first_axes); }

}  // namespace zplot
