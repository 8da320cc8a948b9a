/*
 * Parses the arguments of the set commands that work on axes and stores the results in axis_array.
 * A set_ handler is entered with c_token on its own keyword, steps over it, and leaves the cursor
 * after the last token it used. Bad input ends in int_error, which the code relies on not to
 * return. Range changes run with an active map view suspended, because that view toggles the
 * reverse bits of the y axes. The log scale, time format and tic format handlers first work out
 * which axes are meant, then write to those alone.
 */
#include "plot/language/set_axes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/style.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace zplot {

namespace {

// Compares the whole token with the axis names and returns -1 when none fits. The cursor is not
// moved, so the caller steps over the name itself once the result is 0 or more.
int AxisOfToken() {
  char name[8];
  // A name of 7 characters still fits with its terminator; a longer token is rejected here instead
  // of being cut and then matched by accident.
  if (token_len(c_token) >= static_cast<int>(sizeof name)) return -1;
  copy_str(name, c_token, sizeof name);
  for (int i = 0; axisname_tbl[i].key; ++i)
    if (std::strcmp(axisname_tbl[i].key, name) == 0) return axisname_tbl[i].value;
  return -1;
}

// The quoted format token's text, escapes processed.
std::string QuotedText() {
  // One more than the token length leaves room for the terminator. The result can be shorter than
  // the token, hence the trim to the first null below.
  int const n = token_len(c_token) + 1;
  std::string text(static_cast<std::size_t>(n), '\0');
  quote_str(text.data(), c_token, n);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

namespace {

// Ranges are read unflipped: a map view in force is left while the command
// runs and entered again afterwards, also when the command fails. A map view
// only chosen, not yet entered by a plot, is left alone.
class map_view_pause {
 public:
  // Remembers whether the view was really left, so that the destructor enters it again only in
  // that case.
  map_view_pause() : mActive(splot_map != 0 && splot_map_is_active()) {
    if (mActive) splot_map_deactivate();
  }
  ~map_view_pause() {
    if (mActive) splot_map_activate();
  }
  map_view_pause(map_view_pause const&) = delete;
  map_view_pause& operator=(map_view_pause const&) = delete;

 private:
  bool mActive;
};

}  // namespace

void set_range(int ax) {
  ++c_token;
  // Must stand before the axis is touched: leaving the map toggles RANGE_REVERSE on the y axes.
  // With a map active, "reverse" on y sets the unflipped bit here, and the destructor then toggles
  // it for the map's use.
  map_view_pause const pause;
  axis& a = axis_array[ax];
  if (almost_equals(c_token, "re$store")) {
    ++c_token;
    // Restoring takes both written-back limits and turns autoscaling off, so that the limits hold
    // as fixed ones.
    a.set_min = get_writeback_min(ax);
    a.set_max = get_writeback_max(ax);
    a.set_autoscale = AUTOSCALE_NONE;
    return;
  }
  if (!equals(c_token, "[")) int_error(c_token, "expecting '[' or 'restore'");
  ++c_token;
  a.set_autoscale = load_range(ax, &a.set_min, &a.set_max, a.set_autoscale);
  if (!equals(c_token, "]")) int_error(c_token, "expecting ']'");
  ++c_token;
  // The trailing words are optional but ordered, the reverse word before the writeback word. A
  // flag whose word is absent keeps its value from earlier commands.
  if (almost_equals(c_token, "rev$erse")) {
    ++c_token;
    a.range_flags |= RANGE_REVERSE;
  } else if (almost_equals(c_token, "norev$erse")) {
    ++c_token;
    a.range_flags &= ~RANGE_REVERSE;
  }
  if (almost_equals(c_token, "wr$iteback")) {
    ++c_token;
    a.range_flags |= RANGE_WRITEBACK;
  } else if (almost_equals(c_token, "nowri$teback")) {
    ++c_token;
    a.range_flags &= ~RANGE_WRITEBACK;
  }
}

void set_autoscale() {
  ++c_token;
  if (END_OF_COMMAND()) {
    for (axis& a : axis_array) a.set_autoscale = AUTOSCALE_BOTH;
    return;
  }
  if (equals(c_token, "xy") || equals(c_token, "yx")) {
    axis_array[FIRST_X_AXIS].set_autoscale = axis_array[FIRST_Y_AXIS].set_autoscale = AUTOSCALE_BOTH;
    ++c_token;
    return;
  }
  if (equals(c_token, "fix") || almost_equals(c_token, "ke$epfix")) {
    // These bits are added, so "keepfix" turns autoscaling on at both ends while fix bits already
    // set survive.
    int const bits = equals(c_token, "fix") ? AUTOSCALE_FIXMIN | AUTOSCALE_FIXMAX : AUTOSCALE_BOTH;
    for (axis& a : axis_array) a.set_autoscale |= bits;
    ++c_token;
    return;
  }
  static int const order[] = {R_AXIS, T_AXIS, U_AXIS, V_AXIS, FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS,
                              SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS};
  for (int ax : order) {
    char const* const name = axis_defaults[ax].name;
    struct pattern {
      char const* form;
      bool exact;
      int bits;
      bool add;
    } const patterns[] = {
        {"%s", true, AUTOSCALE_BOTH, false},        {"%smi$n", false, AUTOSCALE_MIN, true},
        {"%sma$x", false, AUTOSCALE_MAX, true},     {"%sfix", true, AUTOSCALE_FIXMIN | AUTOSCALE_FIXMAX, true},
        {"%sfixmi$n", false, AUTOSCALE_FIXMIN, true}, {"%sfixma$x", false, AUTOSCALE_FIXMAX, true},
    };
    // Builds the words that may follow for this axis and takes the first that matches. For x,
    // "xfixmin" fails "x", "xmi$n", "xma$x" and the exact "xfix", then matches "xfixmi$n" and adds
    // AUTOSCALE_FIXMIN.
    for (pattern const& p : patterns) {
      char word[20];
      std::snprintf(word, sizeof word, p.form, name);
      if (p.exact ? !equals(c_token, word) : !almost_equals(c_token, word)) continue;
      axis& a = axis_array[ax];
      // A bare axis name replaces the whole state and so drops fix bits; the longer forms add to
      // what is set.
      a.set_autoscale = p.add ? a.set_autoscale | p.bits : p.bits;
      ++c_token;
      return;
    }
  }
  int_error(c_token, "Invalid range");
}

void read_axis_names(bool marked[]) {
  std::string const word(gp_input_line + token[c_token].start_index, static_cast<std::size_t>(token_len(c_token)));
  for (std::size_t i = 0; i < word.size();) {
    int const row = lookup_table_nth_reverse(axisname_tbl, AXIS_ARRAY_SIZE, word.c_str() + i);
    if (row < 0) {
      // Moves the token's start to the part that names no axis, so the error is reported there:
      // offset 1 for "xq".
      token[c_token].start_index += static_cast<int>(i);
      int_error(c_token, "unknown axis");
    }
    marked[axisname_tbl[row].value] = true;
    // Steps by the length of the matched name: in "x2y", "x2" moves the offset to 2, where "y" is
    // found.
    i += std::strlen(axisname_tbl[row].key);
  }
  ++c_token;
}

// Axis names and base are both read before anything is stored, so a bad base leaves the axes as
// they were. Without arguments, the whole of axis_array becomes logarithmic with base 10.
void set_logscale() {
  ++c_token;
  bool marked[AXIS_ARRAY_SIZE] = {};
  if (END_OF_COMMAND()) {
    for (axis& a : axis_array) {
      a.log = true;
      a.base = 10.0;
    }
    refresh_ok = 0;
    return;
  }
  read_axis_names(marked);
  double base = 10.0;
  if (!END_OF_COMMAND()) {
    base = real_expression();
    // The negated comparison also rejects NaN. Only the magnitude is tested, so -10 passes and is
    // stored with its sign.
    if (!(std::fabs(base) >= 1.1)) int_error(c_token, "log base must be >= 1.1; logscale unchanged");
  }
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i)
    if (marked[i]) {
      axis_array[i].log = true;
      axis_array[i].base = base;
    }
  refresh_ok = 0;
}

void set_timedata(int ax) {
  ++c_token;
  bool is_time = false;
  if (!END_OF_COMMAND() && almost_equals(c_token, "t$ime")) {
    is_time = true;
    ++c_token;
  }
  axis_array[ax].is_time = is_time;
  // The t and u axes follow x, and v follows y, both when time data is turned on and when it is
  // turned off.
  if (ax == FIRST_X_AXIS) axis_array[T_AXIS].is_time = axis_array[U_AXIS].is_time = is_time;
  if (ax == FIRST_Y_AXIS) axis_array[V_AXIS].is_time = is_time;
}

void set_timefmt() {
  ++c_token;
  if (END_OF_COMMAND()) {
    for (axis& a : axis_array) copy_utf8_cut(a.timefmt, 50, "%d/%m/%y,%H:%M");
    return;
  }
  // The axis name is optional; at -1 the loop below writes the format to all axes.
  int const ax = AxisOfToken();
  if (ax >= 0) ++c_token;
  if (!isstring(c_token)) int_error(c_token, "time format string expected");
  // Reads the token under the cursor, so it has to come before the final step past it.
  std::string const text = QuotedText();
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i)
    if (ax < 0 || i == ax) copy_utf8_cut(axis_array[i].timefmt, 50, text.c_str());
  ++c_token;
}

bool looks_like_numeric(char const* format) {
  char const* p = std::strchr(format, '%');
  if (!p) return false;
  // Skips flags, then width and precision, to reach the conversion letter. "%8.3g" ends on g and
  // is numeric; "%d" and "%%" are not, and later conversions in the string are not looked at.
  ++p;
  while (*p == ' ' || *p == '-' || *p == '+' || *p == '#') ++p;
  while (ascii_isdigit(*p) || *p == '.') ++p;
  return *p == 'e' || *p == 'f' || *p == 'g';
}

void set_format() {
  ++c_token;
  bool selected[AXIS_ARRAY_SIZE] = {};
  int const ax = AxisOfToken();
  if (ax >= 0) {
    selected[ax] = true;
    ++c_token;
  } else if (equals(c_token, "xy") || equals(c_token, "yx")) {
    selected[FIRST_X_AXIS] = selected[FIRST_Y_AXIS] = true;
    ++c_token;
  } else {
    for (bool& s : selected) s = true;
  }
  // The string is released with std::free on every way out, which is why the deleter is given.
  std::unique_ptr<char, decltype(&std::free)> format(nullptr, &std::free);
  if (!END_OF_COMMAND()) {
    format.reset(try_to_get_string());
    if (!format) int_error(c_token, "expecting format string");
  }
  char const* const text = format ? format.get() : "% g";
  bool const numeric = format ? looks_like_numeric(text) : true;
  // Only these six axes take a tic format; a mark on another axis has no effect.
  for (int i : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS}) {
    if (!selected[i]) continue;
    copy_utf8_cut(axis_array[i].formatstring, sizeof axis_array[i].formatstring, text);
    axis_array[i].format_is_numeric = numeric;
  }
}

// The line type is set to -1 first, which is what the bare command leaves. If lp_parse does not
// move the cursor, the argument is read as a plain number and converted by style_index.
void set_zeroaxis(int ax) {
  ++c_token;
  lp_style_type& lp = axis_array[ax].zeroaxis;
  lp.l_type = -1;
  if (END_OF_COMMAND()) return;
  int const before = c_token;
  lp_parse(&lp, true, false);
  if (c_token == before) lp.l_type = style_index(int_expression());
}

}  // namespace zplot
