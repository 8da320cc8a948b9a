// The commands that draw again what is already known: replot, refresh, clear,
// and the test pages and time check of "test".
#include "plot/language/replot.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "plot/data/plot_request.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/time.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/graph3d.h"
#include "plot/render/plot_state.h"
#include "plot/render/term.h"
#include "plot/render/startup.h"

namespace zplot {

namespace {

enum { TEST_TERMINAL = 1, TEST_PALETTE = 2, TEST_TIME = 3 };

keyword_table const test_tbl[] = {
    {"term$inal", TEST_TERMINAL}, {"pal$ette", TEST_PALETTE}, {"time", TEST_TIME}, {nullptr, 0},
};

// What autoscaled ends start from before the stored points widen them.
constexpr double kAutoMin = 8.988465674311578e304;

// The text of the line from token `t` to the end of its last token.
std::string RestOfLine(int t) {
  if (t >= num_tokens) return {};
  int const from = token[t].start_index;
  int const to = token[num_tokens - 1].start_index + token[num_tokens - 1].length;
  return std::string(gp_input_line + from, static_cast<std::size_t>(to > from ? to - from : 0));
}

double AxisValue(axis const& a, double v) { return a.log ? std::log(v) / std::log(a.base) : v; }

void ResetRangesFromSettings() {
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS}) {
    axis& a = axis_array[ax];
    a.min = (a.set_autoscale & AUTOSCALE_MIN) ? kAutoMin : AxisValue(a, a.set_min);
    a.max = (a.set_autoscale & AUTOSCALE_MAX) ? -kAutoMin : AxisValue(a, a.set_max);
  }
  for (int ax : {T_AXIS, R_AXIS, FIRST_Z_AXIS, COLOR_AXIS}) {
    axis& a = axis_array[ax];
    if (!(a.set_autoscale & AUTOSCALE_MIN)) a.min = AxisValue(a, a.set_min);
    if (!(a.set_autoscale & AUTOSCALE_MAX)) a.max = AxisValue(a, a.set_max);
  }
}

void SwapReversedEnds() {
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS}) {
    axis& a = axis_array[ax];
    if (!(a.range_flags & RANGE_REVERSE)) continue;
    double const t = a.min;
    a.min = a.max;
    a.max = t;
  }
}

// "test time <format> <text>": the text read by the format, and the value
// written back by it.
void TestTime() {
  std::string texts[2];
  int found = 0;
  while (found < 2 && !END_OF_COMMAND() && isstring(c_token)) {
    std::string text(static_cast<std::size_t>(token_len(c_token)) + 1, '\0');
    quote_str(text.data(), c_token, token_len(c_token) + 1);
    text.resize(std::strlen(text.c_str()));
    texts[found++] = text;
    ++c_token;
  }
  if (found < 2) return;
  std::string const& format = texts[0];
  std::string& text = texts[1];
  std::tm tm{};
  gstrptime(text.c_str(), format.c_str(), &tm);
  double const seconds = gtimegm(&tm);
  FILE* const f = engine_diagnostics();
  std::fprintf(f, "internal = %f - %d/%d/%d::%d:%d:%d , wday=%d, yday=%d\n", seconds, tm.tm_mday, tm.tm_mon + 1,
               tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday);
  std::tm back{};
  ggmtime(&back, seconds);
  // Written back into the text's own room: no longer than the text was.
  xstrftime(text.data(), text.size() + 1, format.c_str(), &back);
  std::fprintf(f, "convert back \"%s\" - %d/%d/%d::%d:%d:%d , wday=%d, yday=%d\n", text.c_str(), back.tm_mday,
               back.tm_mon + 1, back.tm_year % 100, back.tm_hour, back.tm_min, back.tm_sec, back.tm_wday,
               back.tm_yday);
  std::fflush(f);
}

}  // namespace

void replotrequest() {
  if (equals(c_token, "[")) int_error(c_token, "cannot set range with replot");
  std::string line = replot_line ? replot_line : "";
  if (!END_OF_COMMAND()) line += ", ";
  line += RestOfLine(c_token);
  plot_token = 0;
  refresh_ok = 0;
  screen_ok = false;
  put_input_line(line.c_str(), line.size());
  num_tokens = 0;
  num_tokens = scanner(&gp_input_line, &gp_input_line_len);
  c_token = 1;
  if (is_3d_plot)
    plot3drequest();
  else
    plotrequest();
}

void refresh_request() {
  if ((refresh_ok == 2 && !first_plot) || (refresh_ok == 3 && !first_3dplot))
    int_error(NO_CARET, "no active plot; cannot refresh");
  if (refresh_ok == 0) {
    int_warn(NO_CARET, "cannot refresh from this state. trying full replot");
    // A replot of nothing would hand an empty line to the plot command.
    if (!replot_line || !*replot_line) int_error(c_token, "no previous plot");
    replotrequest();
    return;
  }
  ResetRangesFromSettings();
  if (refresh_ok == 2) {
    refresh_bounds(first_plot, refresh_nplots);
    SwapReversedEnds();
    do_plot(first_plot, refresh_nplots);
  } else if (refresh_ok == 3) {
    refresh_3dbounds(first_3dplot, refresh_nplots);
    SwapReversedEnds();
    do_3dplot(first_3dplot, refresh_nplots, 0);
  } else {
    int_error(NO_CARET, "Internal error - refresh of unknown plot type");
  }
}

void replot_command() {
  if (!replot_line || !*replot_line) int_error(c_token, "no previous plot");
  if (replot_disabled) {
    replot_disabled = false;
    bail_to_command_line();
  }
  if (!term) int_error(c_token, "use 'set term' to set terminal type first");
  // Terminals that want to be set up again before a replot come with the
  // terminal layer; none of the built ones asks for it.
  ++c_token;
  replotrequest();
}

void refresh_command() {
  ++c_token;
  refresh_request();
}

void clear_command() {
  ++c_token;
  term_start_plot();
  // Inside a multiplot the terminal blanks the current sub-plot area; the
  // multiplot layout comes with the terminal layer.
  term_end_plot();
  screen_ok = false;
}

void test_command() {
  ++c_token;
  if (END_OF_COMMAND()) return test_term();
  int const what = lookup_table(test_tbl, c_token);
  switch (what) {
    case TEST_TERMINAL:
      ++c_token;
      test_term();
      break;
    case TEST_PALETTE:
      ++c_token;
      test_palette();
      break;
    case TEST_TIME:
      ++c_token;
      TestTime();
      break;
    default: int_error(c_token, "only keywords are 'terminal' and 'palette'");
  }
}

}  // namespace zplot
