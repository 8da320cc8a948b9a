/*
 * Chooses tic steps and label formats for the axes and walks along each axis, handing every tic to
 * a callback that draws or measures it. setup_tics comes first: it fixes the step, the time level
 * and the format, and may widen an autoscaled range. gen_tics then reads these and produces
 * explicit tics, major tics and the minor ones between them. axis_output_tics wraps gen_tics for a
 * 2D axis, first leaving position, direction and text alignment in shared variables for the
 * callback. Positions on a log axis are exponents of its base throughout, and times are in
 * seconds.
 */
#include "plot/render/tics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/gp_time.h"
#include "plot/language/gprintf.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/time.h"
#include "plot/language/util.h"
#include "plot/render/axis_range.h"
#include "plot/render/term.h"
#include "plot/render/tic_step.h"

namespace zplot {

// Filled by setup_tics for each axis and read by gen_tics; series of months, days or explicit tics
// leave the step untouched.
double ticstep[AXIS_ARRAY_SIZE];
int timelevel[AXIS_ARRAY_SIZE];
// Room for 50 bytes and the terminator; longer formats are cut when copied in.
char ticfmt[AXIS_ARRAY_SIZE][51];
// Left by axis_output_tics for the callback of the axis being drawn, so they hold for one axis at
// a time. A tic_mirror of -1 there means no mirrored tics.
int tic_start = 0, tic_direction = 0, tic_mirror = 0, tic_text = 0, rotate_tics = 0, tic_hjust = 0, tic_vjust = 0;
int widest_tic_strlen = 0;

namespace {

void ResetTicState() {
  std::fill(std::begin(ticstep), std::end(ticstep), 0.0);
  std::fill(std::begin(timelevel), std::end(timelevel), 0);
  for (char* f : ticfmt) f[0] = '\0';
  tic_start = tic_direction = tic_mirror = tic_text = rotate_tics = tic_hjust = tic_vjust = 0;
  widest_tic_strlen = 0;
}
reset_step const tic_state_reset(reset_kind::fresh, reset_rank::plain, ResetTicState);

// Month and year are averages: 365.25 days make 31557600 seconds, and a twelfth of that is
// 2629800.
constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kTwoDays = 172800, kWeek = 604800,
                 kThreeWeeks = 1814400, kMonth = 2629800, kYear = 31557600;

// Broken-down UTC time; a value out of the calendar's range gives the epoch.
std::tm Calendar(double t) {
  std::tm record{};
  ggmtime(&record, t);
  return record;
}

// A base whose logarithm is 0 counts as linear, since the code below divides by that logarithm.
bool IsLog(int ax) { return axis_array[ax].log && axis_ln_base(ax) != 0.0; }

// A multiple of the step beyond v; on a time axis the justified time when
// that lies further out.
double round_outward(int ax, bool upward, double v) {
  // With step 5 the value 12 goes up to 15 or down to 10. A step of 0 or one that is not finite
  // leaves the value as it is.
  double const s = ticstep[ax];
  if (!(s != 0.0) || !std::isfinite(s)) return v;
  double r = upward ? s * std::ceil(v / s) : s * std::floor(v / s);
  if (axis_array[ax].is_time) {
    double const j = time_tic_just(timelevel[ax], r);
    if (upward ? j > r : j < r) r = j;
  }
  return r;
}

// Lowest step for each level, for steps given by the user. A year starts at 365 days and a month
// at 28, so the shortest real ones still reach their level.
int TimeLevelOfStep(double step) {
  if (step >= 31536000) return TIMELEVEL_YEARS;
  if (step >= 2419200) return TIMELEVEL_MONTHS;
  if (step >= kWeek) return TIMELEVEL_WEEKS;
  if (step >= kDay) return TIMELEVEL_DAYS;
  if (step >= kHour) return TIMELEVEL_HOURS;
  if (step >= kMinute) return TIMELEVEL_MINUTES;
  return TIMELEVEL_SECONDS;
}

// The step of a computed time axis in seconds, minutes, hours, days, weeks,
// months or years, each rule refining what the one before left.
double TimeStep(int ax, double r, double step, int guide) {
  // Whole-number division: a guide of 20 gives 12, used by the rules on a base of twelve.
  double const g12 = static_cast<double>(3 * guide / 5);
  int level = TIMELEVEL_SECONDS;
  // One day with guide 20 arrives with step 10000. The minute rule makes it 8640, the hour rule
  // 10800 and the day rule 14400, four hours. That is less than a day, so the level stays at
  // hours, and the later rules do not apply.
  if (step > 5) {
    step = kMinute * quantize_duodecimal_tics(r / kMinute, g12);
    if (step >= kMinute) level = TIMELEVEL_MINUTES;
  }
  if (step > 300) {
    step = kHour * quantize_duodecimal_tics(r / kHour, g12);
    if (step >= kHour) level = TIMELEVEL_HOURS;
  }
  if (step > kHour) {
    step = kDay * quantize_duodecimal_tics(r / kDay, g12);
    if (step >= kDay) level = TIMELEVEL_DAYS;
  }
  if (step > kTwoDays) {
    // The rounded step can be a fraction of a week, so it is raised to a full one; the month rule
    // does the same.
    step = std::max(kWeek, kWeek * quantize_normal_tics(r / kWeek, guide));
    if (step >= kWeek) level = TIMELEVEL_WEEKS;
  }
  if (step > kThreeWeeks) {
    step = std::max(kMonth, kMonth * quantize_normal_tics(r / kMonth, guide));
    if (step >= kMonth) level = TIMELEVEL_MONTHS;
  }
  if (step > kMonth) {
    step = kYear * quantize_duodecimal_tics(r / kYear, g12);
    if (step >= kYear) level = TIMELEVEL_YEARS;
  }
  timelevel[ax] = level;
  return step;
}

// The tic format of the axis, or on a time axis with a number format one
// invented from the span of the justified range.
void copy_or_invent_formatstring(int ax) {
  // A format given by the user, or any axis that does not hold times, is copied as it stands.
  axis const& a = axis_array[ax];
  if (!a.is_time || !a.format_is_numeric) {
    copy_utf8_cut(ticfmt[ax], sizeof ticfmt[ax], a.formatstring);
    return;
  }
  // Justified in the same way as the tics, so the format is chosen from the dates the labels will
  // show.
  int const level = timelevel[ax];
  std::tm const t1 = Calendar(time_tic_just(level, a.min));
  std::tm const t2 = Calendar(time_tic_just(level, a.max));
  std::string format;
  // Within one day the date is left out. Hours appear only when they differ between the ends,
  // seconds only below the hour level.
  if (t1.tm_year == t2.tm_year && t1.tm_yday == t2.tm_yday) {
    if (t1.tm_hour != t2.tm_hour) format = "%H";
    if (level < TIMELEVEL_DAYS) {
      if (!format.empty()) format += ":";
      format += "%M";
      if (level != TIMELEVEL_HOURS) format += ":%S";
    }
  } else {
    // Month and day follow their order in the input format: in "%d/%m/%y" the d comes before the
    // m, so "%d/%m" is used. A letter that is absent counts as -1 and so as coming first.
    char const* const m = std::strchr(a.timefmt, 'm');
    char const* const d = std::strchr(a.timefmt, 'd');
    bool const month_first = (m ? m - a.timefmt : -1) <= (d ? d - a.timefmt : -1);
    format = month_first ? "%m/%d" : "%d/%m";
    // tm_year counts from 1900, so dividing by 100 compares centuries: 1999 gives 0 and 2000 gives
    // 1, which calls for four digits. Two years such as 1990 and 1995 get two.
    if (t1.tm_year != t2.tm_year)
      format += t1.tm_year / 100 == t2.tm_year / 100 ? "/%y" : "/%Y";
    // Steps shorter than a week need the time as well, put on a second line of the label.
    if (level < TIMELEVEL_WEEKS) format += "\n%H:%M";
  }
  copy_utf8_cut(ticfmt[ax], sizeof ticfmt[ax], format.c_str());
}

// Minor step of a time axis by its level and major step (0: none).
double TimeMinorStep(int level, double step) {
  // A level of 0 or below is read as seconds. The tables then go by step: a step of 14400 at the
  // hour level gives minor tics every 3600 seconds.
  if (level <= 0) level = TIMELEVEL_SECONDS;
  switch (level) {
    case TIMELEVEL_SECONDS:
    case TIMELEVEL_MINUTES:
      if (step < 5) return 0;
      if (step < 10) return 1;
      if (step < 20) return 5;
      if (step < 60) return 10;
      if (step < 120) return 20;
      if (step < 360) return 60;
      if (step < 720) return 120;
      if (step < 1440) return 180;
      return 360;
    case TIMELEVEL_HOURS:
      if (step < 1200) return 0;
      if (step < 3600) return 600;
      if (step < 7200) return 1800;
      if (step < 21600) return 3600;
      if (step < 43200) return 7200;
      if (step < 86400) return 10800;
      return 21600;
    case TIMELEVEL_DAYS:
      if (step <= 7200) return 0;
      if (step <= 14400) return 3600;
      if (step <= 25200) return 7200;
      if (step <= 46800) return 10800;
      if (step <= 86400) return 21600;
      if (step <= 172800) return 43200;
      return 86400;
    case TIMELEVEL_WEEKS:
      if (step <= 172800) return 0;
      if (step <= 604800) return 86400;
      return 604800;
    // From this level on the minor steps are built from average lengths: 7889400 is three months,
    // and 157788000 further down is five years.
    case TIMELEVEL_MONTHS:
      if (step <= 172800) return 0;
      if (step <= 1296000) return 86400;
      if (step <= 5259600) return 864000;
      if (step <= 15778800) return 2629800;
      if (step <= 63115200) return 7889400;
      return 31557600;
    case TIMELEVEL_YEARS:
      if (step <= 5259600) return 0;
      if (step <= 15778800) return 2629800;
      if (step <= 63115200) return 7889400;
      if (step <= 315576000) return 31557600;
      if (step <= 1577880000) return 157788000;
      if (step <= 3155760000) return 315576000;
      if (step <= 6311520000) return 631152000;
      if (step <= 9467280000) return 1577880000;
      return 3155760000;
    default: return 0;
  }
}

// Minor tics after each major one: offsets m0, m0 + ms, ... below m1.
struct minor_tics {
  bool on = false;
  double m0 = 0, ms = 0, m1 = 0;
};

// The result starts switched off, so an early return means no minor tics. What m0, ms and m1
// measure depends on the axis: plain distances or, on a log axis with a small step, factors.
minor_tics MinorTics(int ax, double start, double end, double step) {
  axis const& a = axis_array[ax];
  minor_tics m;
  if (a.minitics == MINI_OFF || a.miniticscale == 0) return m;
  if (a.minitics == MINI_USER) {
    if (!(a.mtic_freq > 0)) return m;
    // A step of 10 split in 5 gives offsets 2, 4, 6 and 8; the loop in gen_tics stops below m1.
    m.m0 = m.ms = step / a.mtic_freq;
    m.m1 = step;
    if (IsLog(ax)) {
      // Turned into factors of the major tic: step 1, base 10 and a split of 10 give 1 to 9.
      m.m0 = m.ms = m.ms * a.base;
      m.m1 = step * a.base;
    }
  } else if (IsLog(ax)) {
    if (step > 1.5) {
      // The major tics skip powers here, so the minor ones mark whole powers between them: a step
      // of 10 gives 2, 4, 6 and 8. The smallest interval is 1.
      double interval = 0.2 * step;
      if (step < 65535) interval = std::trunc(interval);
      m.m0 = m.ms = interval >= 1 ? interval : 1;
      m.m1 = step;
    } else {
      m.m1 = a.base;
      // With base 10, fewer than 5 powers get the factors 2 to 9, fewer than 10 get 2, 5 and 8,
      // and longer ranges get none.
      if (end - start >= 10) return m;
      m.m0 = 2;
      m.ms = end - start < 5 ? 1 : 3;
    }
  } else if (a.is_time) {
    m.ms = TimeMinorStep(timelevel[ax], step);
    m.m0 = m.ms;
    // Stops short of the full step, as months differ in length and the last minor tic could
    // otherwise come to lie on the next major one.
    m.m1 = 0.9 * step;
    if (m.ms == 0) return m;
  } else if (a.minitics == MINI_AUTO) {
    // Leading digit of the step: 20 is halved into tens, while 50 is cut into five tens and 100
    // into five twenties.
    double const lead = std::trunc(step / std::pow(10.0, std::floor(std::log10(step))));
    m.m0 = m.ms = step * (lead == 2 ? 0.5 : 0.2);
    m.m1 = step;
  } else {
    return m;
  }
  // Without a positive, finite spacing the inner loop of gen_tics would not advance.
  m.on = m.ms > 0 && std::isfinite(m.ms) && std::isfinite(m.m0) && std::isfinite(m.m1);
  return m;
}

// A series end not given ("set xtics 2"); the set command stores the open
// ends a hair inside HUGE_COORD.
bool OpenStart(ticdef const& def) { return def.start <= -TIC_OPEN_END; }
bool OpenEnd(ticdef const& def) { return def.end >= TIC_OPEN_END; }

// Series ends of a generated axis; false when it has no generated tics.
bool SeriesBounds(int ax, double lower, double upper, double* start, double* end, double* step) {
  // Both ends are put on multiples of the step just outside the range: 3 to 17 with step 5 gives 0
  // to 20. Ends given with a series are used as they are.
  axis const& a = axis_array[ax];
  ticdef const& def = a.ticdef_;
  double s = 0;
  switch (def.type) {
    case TIC_COMPUTED:
      s = ticstep[ax];
      *start = s * std::floor(lower / s);
      *end = s * std::ceil(upper / s);
      break;
    case TIC_SERIES:
      if (!IsLog(ax)) {
        s = def.incr;
        *start = OpenStart(def) ? s * std::floor(lower / s) : def.start;
        *end = OpenEnd(def) ? s * std::ceil(upper / s) : def.end;
      } else {
        // The end and the increment are given as plain values and go through a logarithm, so
        // neither may be 0 or less. A start of 0 or less is treated as open instead.
        if (!(def.end > 0) || !(def.incr > 0)) return false;
        double const ln_base = axis_ln_base(ax);
        // The increment is a factor: 100 on base 10 becomes a step of 2 powers.
        s = std::log(def.incr) / ln_base;
        *start = def.start <= 0 ? s * std::floor(lower / s) : std::log(def.start) / ln_base;
        *end = OpenEnd(def) ? s * std::ceil(upper / s) : std::log(def.end) / ln_base;
      }
      break;
    case TIC_MONTH:
    case TIC_DAY:
      *start = std::floor(lower);
      *end = std::ceil(upper);
      // At least one month or day per tic, more on long ranges: 24 months give every second month.
      s = std::max(1.0, std::floor((*end - *start) / (def.type == TIC_MONTH ? 12 : 14)));
      break;
    default: graph_error("Internal error : unknown tic type");
  }
  // gen_tics walks upwards only, so the ends are put in order and the step loses its sign.
  if (*start > *end) std::swap(*start, *end);
  *step = std::fabs(s);
  return true;
}

char const* NameOf(char const (*names)[8], int count, double index) {
  double k = std::fmod(index, static_cast<double>(count));
  // fmod keeps the sign of the index: -1 among 12 names becomes 11, the last one.
  if (k < 0) k += count;
  int const i = static_cast<int>(k);
  return names[i >= 0 && i < count ? i : 0];
}

// The label of a tic at `value` by `format`, into a buffer of 64.
void FormatLabel(int ax, char* label, char const* format, double value) {
  axis const& a = axis_array[ax];
  if (a.is_time)
    gstrftime(label, 24, format, value);
  else
    gprintf(label, 64, format, IsLog(ax) ? std::log10(a.base) : 1.0, value);
}

// Polar r labels show |r| from the r axis's own minimum.
double PolarShift() {
  axis const& r = axis_array[R_AXIS];
  return (r.autoscale & AUTOSCALE_MIN) ? 0.0 : r.min;
}

void ExplicitTics(int ax, tic_callback callback, lp_style_type const& major, lp_style_type const& minor) {
  axis const& a = axis_array[ax];
  // Widens the range by a thousandth, so that a mark right at an end is not lost to rounding. On a
  // reversed axis this amount is negative, and min and max below sort the ends.
  double const widen = (a.max - a.min) / 1000;
  double const lo = std::min(a.min - widen, a.max + widen), hi = std::max(a.min - widen, a.max + widen);
  double const shift = polar && !(axis_array[R_AXIS].autoscale & AUTOSCALE_MIN) ? axis_array[R_AXIS].min : 0.0;
  double const ln_base = axis_ln_base(ax);
  for (ticmark const* mark = a.ticdef_.user; mark; mark = mark->next) {
    // The logarithm of 0 or of a negative position is no finite number, and the range test below
    // drops such a mark.
    double place = IsLog(ax) ? std::log(mark->position) / ln_base : mark->position;
    // Only the place is moved by the radial minimum; the label still shows the position the user
    // gave.
    place -= shift;
    if (!(place >= lo && place <= hi)) continue;
    // The level picks the kind: above 0 a minor tic without label, below 0 a text copied as it is,
    // 0 a label formatted from the position.
    if (mark->level > 0) {
      callback(ax, place, nullptr, minor, nullptr);
      continue;
    }
    char label[64];
    if (mark->level < 0)
      copy_utf8_cut(label, sizeof label, mark->label);
    else
      FormatLabel(ax, label, mark->label ? mark->label : ticfmt[ax], mark->position);
    callback(ax, place, label, major, nullptr);
  }
}

}  // namespace

// Cuts a time down to its level, but counts one just short of the next unit as having reached it,
// which absorbs uneven steps. At the hour level 10:57:58 becomes 11:00:00 and 10:40:00 becomes
// 10:00:00. The second level and below return the time unchanged.
double time_tic_just(int level, double t) {
  if (level <= TIMELEVEL_SECONDS) return t;
  std::tm tm = Calendar(t);
  if (tm.tm_sec >= 56) ++tm.tm_min;
  tm.tm_sec = 0;
  if (level >= TIMELEVEL_HOURS) {
    if (tm.tm_min >= 56) ++tm.tm_hour;
    tm.tm_min = 0;
  }
  // The next day is set through tm_yday, and the round trip fills in month and day again, which
  // the month rule below needs. Hours before 23 are kept at the day level.
  if (level >= TIMELEVEL_DAYS && tm.tm_hour >= 23) {
    tm.tm_hour = 0;
    tm.tm_mday = 0;
    ++tm.tm_yday;
    tm = Calendar(gtimegm(&tm));
  }
  if (level >= TIMELEVEL_MONTHS) {
    // From the 26th on the next month is meant: 28 March becomes 1 April, and December carries
    // into the year.
    if (tm.tm_mday >= 26) {
      if (++tm.tm_mon > 11) {
        tm.tm_mon = 0;
        ++tm.tm_year;
      }
    }
    tm.tm_mday = 1;
  }
  return gtimegm(&tm);
}

// Has to run before gen_tics for the same axis. With tics switched off it changes nothing and
// returns the format already stored.
char const* setup_tics(int ax, int guide) {
  axis& a = axis_array[ax];
  // An end may move only when it is autoscaled and not fixed.
  bool extend_min = (a.autoscale & AUTOSCALE_MIN) && !(a.autoscale & AUTOSCALE_FIXMIN);
  bool extend_max = (a.autoscale & AUTOSCALE_MAX) && !(a.autoscale & AUTOSCALE_FIXMAX);
  if (!a.ticmode) return ticfmt[ax];
  ticdef const& def = a.ticdef_;
  if (def.type == TIC_COMPUTED) {
    double const d = a.min - a.max;
    // Kept for an empty range, which has no logarithm to take a step from.
    double step = 1.0;
    if (d != 0.0) {
      double const r = std::fabs(d);
      // NaN fails this too: a range nobody can step through.
      if (!(r < HUGE_COORD)) int_error(NO_CARET, "%s axis range undefined or overflow", axis_defaults[ax].name);
      step = quantize_normal_tics(r, guide);
      // The range is counted in powers of the base, so a smaller step would fall between them.
      if (IsLog(ax) && step < 1.0) step = 1.0;
      if (a.is_time) step = TimeStep(ax, r, step, guide);
    }
    ticstep[ax] = step;
  } else if (def.type == TIC_SERIES) {
    ticstep[ax] = def.incr;
    // An end the user gave to the series keeps the range from being extended on that side.
    if (!OpenStart(def)) extend_min = false;
    if (!OpenEnd(def)) extend_max = false;
    if (a.is_time) timelevel[ax] = TimeLevelOfStep(def.incr);
  } else {
    extend_min = extend_max = false;
  }
  // On a reversed axis min is the upper end, so the direction comes from comparing the two: with
  // step 5, 3 to 17 becomes 0 to 20 and 17 to 3 becomes 20 to 0.
  if (extend_min) a.min = round_outward(ax, a.max <= a.min, a.min);
  if (extend_max) a.max = round_outward(ax, a.max > a.min, a.max);
  // Done after the extension, since an invented time format depends on the final range.
  copy_or_invent_formatstring(ax);
  return ticfmt[ax];
}

// Calls back for explicit tics first, then for each generated major tic followed by its minor
// ones. Major tics carry a label and minor ones a null text.
void gen_tics(int ax, tic_callback callback) {
  axis const& a = axis_array[ax];
  ticdef const& def = a.ticdef_;
  lp_style_type major = grid_lp, minor = mgrid_lp;
  // The tics are still reported without a grid; this line type tells the callback to draw no grid
  // line.
  if (!a.gridmajor) major.l_type = LT_NODRAW;
  if (!a.gridminor) minor.l_type = LT_NODRAW;

  if (def.user) {
    ExplicitTics(ax, callback, major, minor);
    // Explicit tics may stand alone or be added to a generated series, which then continues below.
    if (def.type == TIC_USER) return;
  }

  double const lower = std::min(a.min, a.max), upper = std::max(a.min, a.max);
  double start = 0, end = 0, step = 0;
  if (!SeriesBounds(ax, lower, upper, &start, &end, &step)) return;
  if (!(step > 0) || !std::isfinite(step)) return;
  minor_tics const minors = MinorTics(ax, start, end, step);

  double lo = lower, hi = upper;
  // A hundredth of a step of slack keeps tics at the ends from being lost to rounding. It is left
  // out when the step is as large as the range values themselves.
  if (std::fabs(lower) + std::fabs(upper) > step) {
    lo -= 0.01 * step;
    hi += 0.01 * step;
  }
  double const width = term ? static_cast<double>(term->xmax) : 0.0;
  double const count = (hi - lo) / step;
  // More tics than the page has units across are refused, and the negated test also catches a
  // count that is not a number. Without a terminal the width is 0, so a positive count fails.
  if (!(count <= width)) {
    int_warn(NO_CARET, "Too many axis ticks requested (>%.0g)", count);
    return;
  }
  double const last = end + 0.01 * step;
  if (last < start) return;
  // A series starting far below the range: begin one step before it (a
  // walk to it could take a day; the tics drawn are the same).
  if ((lo - start) / step > width + 2) start += step * (std::floor((lo - start) / step) - 1);

  // Major tics from here to the walk's end at most a step past the range.
  double const walk_end = std::min(last, hi + 2 * step);
  // Whatever rounding does, no walk takes more steps than the page has room
  // for tics.
  double const most_steps = 2 * width + 16;
  int steps = 0;
  // A trial run without callbacks, to find out whether adding the step still moves the position.
  // Near 1e17 doubles lie 16 apart, so a step of 1 is lost.
  for (double t = start; t <= walk_end && ++steps <= most_steps;) {
    double const next = t + step;
    if (next - t < step / 4) {
      int_warn(NO_CARET, "tick interval too small for machine precision");
      // Stretches the step over the whole series, leaving only its two ends to visit.
      step = last - start;
      break;
    }
    t = next;
  }

  // Major tics times the minor ones after each must fit the page as well; if not, only the minor
  // ones are dropped.
  bool const minors_fit = !minors.on || count * (minors.m1 - minors.m0) / minors.ms <= width;
  if (minors.on && !minors_fit)
    int_warn(NO_CARET, "Too many axis ticks requested (>%.0g)", count * (minors.m1 - minors.m0) / minors.ms);
  double const ln_base = axis_ln_base(ax);
  bool const log = IsLog(ax);
  steps = 0;
  for (double t = start, next = start; t <= last && ++steps <= most_steps; t = next) {
    // A step lost in rounding even after the precision check ends the walk.
    next = t + step;
    if (!(next > t)) next = HUGE_VAL;
    // place is the position on the axis and value the number for the label. On a log axis of base
    // 10 a place of 3 has the value 1000.
    double place = t, value = t;
    if (log) {
      value = std::exp(t * ln_base);
    } else {
      if (a.is_time) place = time_tic_just(timelevel[ax], t);
      // Rounding can leave a tiny remainder where 0 is meant, which would show up in the label.
      value = std::fabs(place) < 0.01 * step ? 0.0 : place;
    }
    if (place > hi) break;
    // A major tic below the range is not reported, but its minor tics may lie inside, so the loop
    // goes on to them.
    if (place >= lo) {
      if (def.type == TIC_MONTH) {
        // Months count from 1, so month 1 takes the first name.
        callback(ax, place, NameOf(abbrev_month_names, 12, std::floor(value - 1)), major, def.user);
      } else if (def.type == TIC_DAY) {
        callback(ax, place, NameOf(abbrev_day_names, 7, std::floor(value + 0.5)), major, def.user);
      } else {
        char label[64];
        double const shown = polar ? std::fabs(value) + PolarShift() : value;
        FormatLabel(ax, label, ticfmt[ax], a.is_time ? value : shown);
        // Limits the labelled tics to where there is data; skipping one also skips the minor tics
        // after it.
        if (def.rangelimited && !(place >= std::min(a.data_min, a.data_max) &&
                                  place <= std::max(a.data_min, a.data_max)))
          continue;
        callback(ax, place, label, major, def.user);
      }
    }
    if (!minors.on || !minors_fit) continue;
    for (double m = minors.m0; m < minors.m1; m += minors.ms) {
      // Time tics are justified one level finer than the major ones, so they are not pulled onto
      // them. On a log axis the factor is added as a logarithm: 2 after place 1 on base 10 gives
      // 1.301, the value 20.
      double mplace = place + m;
      if (a.is_time)
        mplace = time_tic_just(timelevel[ax] - 1, place + m);
      else if (log && step <= 1.5)
        mplace = place + std::log(m) / ln_base;
      // Minor tics must also stay within the series, which may be shorter than the axis range.
      if (mplace >= lo && mplace <= hi && mplace >= start - 0.01 * step && mplace <= last + 0.01 * step)
        callback(ax, mplace, nullptr, minor, nullptr);
    }
  }
}

// Here basis is the axis that ax crosses. label_coord is the caller's coordinate for the labels
// and may be moved for turned text.
void axis_output_tics(int ax, int* label_coord, int basis, tic_callback callback) {
  axis const& a = axis_array[ax];
  axis const& b = axis_array[basis];
  // The two low bits of an axis index give its direction and the rest its group, so one test
  // serves several axes.
  bool const second = (ax & ~3) == SECOND_Z_AXIS;
  bool const is_x = (ax & 3) == FIRST_X_AXIS;
  // Where the tics start: the low edge of the crossing axis for the first group, the high edge for
  // the second, with the mirrored tics on the opposite one.
  int const border = basis < SECOND_Z_AXIS ? b.term_low : b.term_high;
  int const mirror = basis < SECOND_Z_AXIS ? b.term_high : b.term_low;
  if (!a.ticmode) return;

  int const h_char = static_cast<int>(term->h_char), v_char = static_cast<int>(term->v_char);
  // text_angle both sets the angle and reports whether the terminal can do so, hence it is called
  // only when turning is wanted. If it refuses, the level layout of the last branch is used.
  if (a.tic_rotate == TEXT_VERTICAL && term->text_angle(TEXT_VERTICAL)) {
    rotate_tics = TEXT_VERTICAL;
    if (is_x) {
      tic_hjust = second ? LEFT : RIGHT;
      tic_vjust = 1;
    } else {
      tic_hjust = CENTRE;
      tic_vjust = second ? 0 : 2;
      if (!second) *label_coord += v_char / 2;
    }
  } else if (a.tic_rotate != 0 && a.tic_rotate != TEXT_VERTICAL && term->text_angle(a.tic_rotate)) {
    rotate_tics = a.tic_rotate;
    tic_vjust = 1;
    tic_hjust = !is_x && !second ? RIGHT : LEFT;
    if (!is_x && !second) *label_coord = term_coord(*label_coord + 2.5 * h_char);
  } else {
    rotate_tics = 0;
    if (is_x) {
      tic_hjust = CENTRE;
      tic_vjust = second ? 2 : 0;
    } else {
      tic_hjust = second ? LEFT : RIGHT;
      tic_vjust = 1;
    }
  }

  tic_mirror = (a.ticmode & TICS_MIRROR) ? mirror : -1;
  double const zero_lo = std::min(b.min, b.max), zero_hi = std::max(b.min, b.max);
  // Tics move onto the zero line only if the crossing axis is linear and its range holds 0;
  // otherwise they stay on the border.
  if ((a.ticmode & TICS_ON_AXIS) && !b.log && zero_lo <= 0.0 && 0.0 <= zero_hi) {
    int const zero = axis_map(basis, 0.0);
    tic_start = zero;
    tic_direction = second ? 1 : -1;
    if (a.ticmode & TICS_MIRROR) tic_mirror = zero;
    // As unsigned: a zero axis on the far side of the border counts as far.
    unsigned const d = static_cast<unsigned>(second ? border - zero : zero - border);
    if (!is_x) {
      // When the zero line is within three characters of a drawn border, the labels go outside the
      // border, where its line does not run through them.
      bool const at_border = d <= 3u * term->h_char && (draw_border & (second ? 8 : 2));
      tic_text = (at_border ? border : zero) + tic_direction * h_char;
    } else {
      int base = zero;
      // Leaves room for the tic itself, so that the labels start below it.
      if (!second) base -= term_coord(term->v_tic * a.ticscale);
      if (d <= 2u * term->v_char && (draw_border & (second ? 4 : 1))) base = border;
      tic_text = base - v_char;
    }
  } else {
    tic_start = border;
    // Positive points towards higher coordinates: inward from the first border, so the second one
    // needs the opposite sign, and outward tics flip both.
    tic_direction = (second ? -1 : 1) * (a.tic_in ? 1 : -1);
    tic_text = *label_coord;
  }
  // Everything the callback reads has to be set by now; the text angle is put back afterwards.
  gen_tics(ax, callback);
  term->text_angle(0);
}

// Also stores where zero lies on the crossing axis, and does so even when no line is drawn.
void axis_draw_2d_zeroaxis(int ax, int cross) {
  axis& c = axis_array[cross];
  if (c.log || (c.min > 0 && c.max > 0)) {
    // Zero lies below the whole range, so the edge with the smaller value is nearest: the low one
    // for 5 to 10, the high one for 10 to 5.
    c.term_zero_pos = c.min <= c.max ? c.term_low : c.term_high;
    return;
  }
  if (c.min < 0 && c.max < 0) {
    // The mirror case: for -10 to -5 the high edge is nearest to zero.
    c.term_zero_pos = c.min <= c.max ? c.term_high : c.term_low;
    return;
  }
  c.term_zero_pos = axis_map(cross, 0.0);
  axis const& a = axis_array[ax];
  if (a.zeroaxis.l_type < -2) return;
  term_apply_lp_properties(&a.zeroaxis);
  // A negative coordinate would turn into a huge one when made unsigned, so it is held at 0.
  auto const u = [](int v) { return static_cast<unsigned>(std::max(v, 0)); };
  if ((ax & 3) == FIRST_X_AXIS) {
    term->move(u(a.term_low), u(c.term_zero_pos));
    term->vector(u(a.term_high), u(c.term_zero_pos));
  } else {
    term->move(u(c.term_zero_pos), u(a.term_low));
    term->vector(u(c.term_zero_pos), u(a.term_high));
  }
}

// Returns the longest line in bytes and, if asked, the number of lines. Empty lines count: "a"
// followed by a newline gives width 1 and 2 lines. Null or empty text gives 0 for both.
int label_width(char const* text, int* lines) {
  if (lines) *lines = 0;
  if (!text || !*text) return 0;
  int widest = 0, count = 0;
  // The added newline lets the loop treat the last line like the others.
  std::string const copy = std::string(text) + "\n";
  std::size_t from = 0;
  for (std::size_t nl = copy.find('\n'); nl != std::string::npos; from = nl + 1, nl = copy.find('\n', from)) {
    std::string const piece = copy.substr(from, nl - from);
    int const width = estimate_strlen(piece.c_str());
    widest = std::max(widest, width);
    if (width > 0 || count > 0 || (from == 0 && text[0] == '\n')) ++count;
  }
  if (lines) *lines = count;
  return widest;
}

// Passed to gen_tics to measure labels instead of drawing them. It only ever raises
// widest_tic_strlen, so that has to be 0 before a new measurement; minor tics come without text
// and are passed over.
void widest_tic_callback(int, double, char const* text, lp_style_type, ticmark const*) {
  if (!text) return;
  widest_tic_strlen = std::max(widest_tic_strlen, label_width(text, nullptr));
}

}  // namespace zplot
