#include "plot/render/axis.h"

#include <ctime>
#include <cstdlib>
#include <memory>
#include <utility>

#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/time.h"
#include "plot/language/util.h"

namespace zplot {

axis_defaults_row const axis_defaults[AXIS_ARRAY_SIZE] = {
    {-10, 10, "z"}, {-10, 10, "y"}, {-10, 10, "x"}, {-5, 5, "t"}, {-10, 10, "z2"}, {-10, 10, "y2"},
    {-10, 10, "x2"}, {0, 10, "r"}, {-5, 5, "u"}, {-5, 5, "v"}, {-10, 10, "cb"},
};

keyword_table const axisname_tbl[] = {
    {"z", FIRST_Z_AXIS}, {"y", FIRST_Y_AXIS}, {"x", FIRST_X_AXIS}, {"t", T_AXIS}, {"z2", SECOND_Z_AXIS},
    {"y2", SECOND_Y_AXIS}, {"x2", SECOND_X_AXIS}, {"r", R_AXIS}, {"u", U_AXIS}, {"v", V_AXIS}, {"cb", COLOR_AXIS},
    {nullptr, -1},
};

axis axis_array[AXIS_ARRAY_SIZE];

namespace {

bool gAxesReady = [] {
  reset_axes();
  return true;
}();

// One end of a range: "*" for autoscaled, a time text on a time axis, or
// an expression.
void ReadEnd(int ax, double* value, int* autoscale, int bit) {
  if (equals(c_token, "*")) {
    *autoscale |= bit;
    ++c_token;
    return;
  }
  *autoscale &= ~bit;
  if (axis_array[ax].is_time && (isstring(c_token) || type_udv(c_token) == STRING)) {
    std::unique_ptr<char, decltype(&std::free)> const text(try_to_get_string(), &std::free);
    std::tm record{};
    *value = text && gstrptime(text.get(), axis_array[ax].timefmt, &record) ? gtimegm(&record) : 0.0;
    return;
  }
  *value = real_expression();
}

}  // namespace

void reset_axes() {
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) {
    axis_array[i] = axis();
    axis_array[i].set_min = axis_array[i].writeback_min = axis_defaults[i].min;
    axis_array[i].set_max = axis_array[i].writeback_max = axis_defaults[i].max;
  }
}

int load_range(int ax, double* a, double* b, int autoscale) {
  if (equals(c_token, "]")) return autoscale;
  if (END_OF_COMMAND()) int_error(c_token, "starting range value or ':' or 'to' expected");
  if (!equals(c_token, "to") && !equals(c_token, ":")) ReadEnd(ax, a, &autoscale, AUTOSCALE_MIN);
  if (!equals(c_token, "to") && !equals(c_token, ":")) int_error(c_token, "':' or keyword 'to' expected");
  ++c_token;
  if (!equals(c_token, "]")) ReadEnd(ax, b, &autoscale, AUTOSCALE_MAX);
  if (autoscale & AUTOSCALE_BOTH) return autoscale;
  if (*a > *b) {
    std::swap(*a, *b);
    axis_array[ax].range_flags |= RANGE_REVERSE;
  }
  return autoscale;
}

double get_writeback_min(int ax) { return axis_array[ax].writeback_min; }

double get_writeback_max(int ax) { return axis_array[ax].writeback_max; }

bool some_grid_selected() {
  for (axis const& a : axis_array)
    if (a.gridmajor || a.gridminor) return true;
  return false;
}

}  // namespace zplot
