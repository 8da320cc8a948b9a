/*
 * Runs the fit command, from its ranges to the remembered command text. Ranges are parsed into the
 * shared axis table, the function is compiled against the dummy names, and the data source is
 * opened; the points inside the ranges then fill the arrays of a fit_problem. Starting parameters
 * come from a file or from current variables, after which fit_iterate does the numerical work. The
 * order matters, because the number of data columns decides which axis the last range belongs to.
 * Failures in the data or parameters mostly go through error_ex, which also writes to the log and
 * resets the reader and parser.
 */
#include "plot/data/fit.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "plot/data/datafile.h"
#include "plot/data/fit_log.h"
#include "plot/data/fit_state.h"
#include "plot/data/matrix.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/setting_writers.h"
#include "plot/language/streams.h"
#include "plot/language/time.h"
#include "plot/language/util.h"
#include "plot/data/plot_records.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/startup.h"

namespace zplot {

// Owned and released with std::free, so whatever is stored here must come from the malloc family.
// Null after a reset.
char* fitlogfile = nullptr;
bool fit_errorvariables = false;

// Replaced by FIT_LIMIT when that lies strictly between 0 and 1; the new value then stays for
// later fits.
double fit_epsilon = 1e-5;
// Read afresh from FIT_MAXITER at each fit, so it falls back to 0 once that variable is gone.
int fit_maxiter = 0;
double fit_startup_lambda = 0;
double fit_lambda_down_factor = 10.0;
double fit_lambda_up_factor = 10.0;

namespace {

reset_default const fit_errorvariables_default(fit_errorvariables, reset_kind::settings, reset_rank::data_files);

void ResetFitLog() {
  std::free(fitlogfile);
  fitlogfile = nullptr;
}
reset_step const fit_log_reset(reset_kind::settings, reset_rank::data_files, ResetFitLog);

// What a fit keeps for the next one; "reset" keeps it too.
reset_default const fit_epsilon_default(fit_epsilon, reset_kind::fresh);
reset_default const fit_maxiter_default(fit_maxiter, reset_kind::fresh);
reset_default const fit_startup_lambda_default(fit_startup_lambda, reset_kind::fresh);
reset_default const fit_lambda_down_default(fit_lambda_down_factor, reset_kind::fresh);
reset_default const fit_lambda_up_default(fit_lambda_up_factor, reset_kind::fresh);

// The last fit command that ran to its end, or the text handed to remember_fit_command.
std::string gLastFit;
// The last parameter file named after "via".
std::string gViaFile;

void ForgetFits() {
  gLastFit.clear();
  gViaFile.clear();
}
reset_step const fit_memory_reset(reset_kind::fresh, reset_rank::plain, ForgetFits);

// The axes of the independent variables and of the dependent one, in the
// order their ranges are given.
constexpr int kRangeAxes[6] = {FIRST_X_AXIS, FIRST_Y_AXIS, T_AXIS, U_AXIS, V_AXIS, FIRST_Z_AXIS};
constexpr char const* kDefaultDummies[6] = {"x", "y", "t", "u", "v", "z"};
constexpr int kMaxIndependent = 5;
// The z axis's ends while it is autoscaled: every value lies between them.
constexpr double kOpenEnd = 8.988465674311579e+307;
// Capacity then grows by half whenever the arrays are full: 2048, 3072, 4608 points.
constexpr int kFirstDataCapacity = 2048;

// Starts the live range over from the set one, so nothing a previous command left in the axis
// affects this fit. A reversed fixed range is swapped, because the range tests assume min <= max.
void PrepareAxis(int ax) {
  axis& a = axis_array[ax];
  a.autoscale = a.set_autoscale;
  a.min = a.set_min;
  a.max = a.set_max;
  if (!(a.autoscale & AUTOSCALE_MIN) && !(a.autoscale & AUTOSCALE_MAX) && a.min > a.max) std::swap(a.min, a.max);
  if (ax == FIRST_Z_AXIS) {
    if (a.autoscale & AUTOSCALE_MIN) a.min = kOpenEnd;
    if (a.autoscale & AUTOSCALE_MAX) a.max = -kOpenEnd;
  }
  a.data_min = HUGE_COORD;
  a.data_max = -HUGE_COORD;
}

// An end is fixed when its autoscale bit is clear. Code that compares with min or max has to ask
// first, since a free end holds no usable limit.
bool FixedMin(axis const& a) { return !(a.autoscale & AUTOSCALE_MIN); }
bool FixedMax(axis const& a) { return !(a.autoscale & AUTOSCALE_MAX); }

// One end of a range for the log: "*" when free.
void LogRangeEnd(FILE* f, axis const& a, bool fixed, double v) {
  if (!fixed) {
    std::fputs("*", f);
  } else if (a.is_time) {
    char text[80];
    gstrftime(text, sizeof text, a.timefmt, v);
    std::fprintf(f, "\"%s\"", text);
  } else {
    // The # flag keeps the decimal point and trailing zeros, so 5 is logged as 5.00000.
    std::fprintf(f, "%#g", v);
  }
}

// Writes nothing when both ends are free; with one fixed end the line reads like "x range
// restricted to [0.00000 : *]".
void LogRange(FILE* f, char const* name, int ax) {
  axis const& a = axis_array[ax];
  if (!FixedMin(a) && !FixedMax(a)) return;
  std::fprintf(f, "\t%s range restricted to [", name);
  LogRangeEnd(f, a, FixedMin(a), a.min);
  std::fputs(" : ", f);
  LogRangeEnd(f, a, FixedMax(a), a.max);
  std::fputs("]\n", f);
}

// The text of tokens first..last as written.
std::string SourceText(int first, int last) {
  // An empty span happens when the parser consumed no token. Otherwise the text is cut from the
  // input line by offsets, so the spacing between tokens survives.
  if (last < first) return {};
  std::size_t const start = token[first].start_index;
  std::size_t const end = token[last].start_index + token[last].length;
  return std::string(gp_input_line + start, end - start);
}

// The point capacity grown by half, checked against the arrays' limits.
int Grown(int capacity) {
  int const step = capacity / 2;
  // Tested by subtraction, since adding first could overflow the int.
  if (capacity > std::numeric_limits<int>::max() - step) int_error(NO_CARET, "out of memory for fit data");
  return capacity + step;
}

// fit_x holds num_indep values for each point, so 2048 points of two variables need 4096 entries.
// That product must fit an int, the size redim_vec takes. Also used to trim the arrays once
// reading is done.
void Resize(fit_problem& p, int capacity) {
  std::size_t const values = static_cast<std::size_t>(capacity) * static_cast<std::size_t>(p.num_indep);
  if (values > static_cast<std::size_t>(std::numeric_limits<int>::max())) int_error(NO_CARET, "out of memory for fit data");
  redim_vec(&p.fit_x, static_cast<int>(values));
  redim_vec(&p.fit_z, capacity);
  redim_vec(&p.err_data, capacity);
  p.max_data = capacity;
}

// rejected is indexed like kRangeAxes, slot 5 being the dependent value, and a point counts in one
// slot at most. lines includes points dropped for non-finite values.
struct reading_counts {
  int lines = 0;
  int rejected[6] = {};
};

[[noreturn]] void ReportNoData(reading_counts const& counts) {
  FILE* const f = engine_diagnostics();
  std::fprintf(f, "         Read %d points\n", counts.lines);
  for (int i = 0; i < 6; ++i) {
    if (!counts.rejected[i]) continue;
    axis const& a = axis_array[kRangeAxes[i]];
    char const* const name = i == 5 ? "z" : c_dummy_var[i];
    std::fprintf(f, "         Skipped %d points outside range [%s=", counts.rejected[i], name);
    if (FixedMin(a))
      std::fprintf(f, "%g:", a.min);
    else
      std::fputs("*:", f);
    if (FixedMax(a))
      std::fprintf(f, "%g]\n", a.max);
    else
      std::fputs("*]\n", f);
  }
  error_ex("No data to fit ");
}

// Reads the data points through the data-file reader (open already).
void ReadData(fit_problem& p, int columns) {
  // num_indep must be set by now, as it fixes the layout of fit_x.
  Resize(p, kFirstDataCapacity);
  reading_counts counts;
  double v[MAXDATACOLS];
  double point[kMaxIndependent + 1];
  for (int n; (n = df_readline(v, MAXDATACOLS)) != DF_END;) {
    if (p.num_data >= p.max_data) {
      Resize(p, Grown(p.max_data));
      diag_printf("Max. number of data points scaled up to: %d\n", p.max_data);
    }
    if (n == 0) error_ex("bad data on line %d of datafile", df_line_number);
    // Other negative results carry no point; DF_END has already ended the loop.
    if (n < 0) continue;
    double sd = 1.0;
    // A lone value is the dependent one, and the reader's df_datum stands in for the first
    // variable.
    if (n == 1) {
      for (int i = 0; i < p.num_indep; ++i) point[i] = 0;
      point[0] = df_datum;
      point[p.num_indep] = v[0];
    } else {
      // From three columns on, the last one is the error estimate. Four columns mean two
      // variables, so 2 + 1 + 1 = 4 values are needed: x, y, z and s.
      int const needed = p.num_indep + 1 + (columns >= 3 ? 1 : 0);
      if (n < needed) error_ex("bad data on line %d of datafile", df_line_number);
      for (int i = 0; i <= p.num_indep; ++i) point[i] = v[i];
      if (columns >= 3) sd = v[p.num_indep + 1];
    }
    ++counts.lines;
    bool finite = true;
    for (int i = 0; i <= p.num_indep; ++i) finite = finite && std::isfinite(point[i]);
    // Dropped before the error estimate is checked, so an undefined point with a zero estimate is
    // passed over instead of ending the fit.
    if (!finite) continue;
    if (sd == 0.0 || !std::isfinite(sd))
      error_ex("Zero or undefined error estimate on line %d of datafile", df_line_number);
    bool inside = true;
    // Stops at the first axis that rejects the point, so it is not counted twice.
    for (int i = 0; i < p.num_indep && inside; ++i) {
      axis const& a = axis_array[kRangeAxes[i]];
      if ((FixedMin(a) && point[i] < a.min) || (FixedMax(a) && point[i] > a.max)) {
        ++counts.rejected[i];
        inside = false;
      }
    }
    axis const& z = axis_array[FIRST_Z_AXIS];
    double const dependent = point[p.num_indep];
    if (inside && ((FixedMin(z) && dependent < z.min) || (FixedMax(z) && dependent > z.max))) {
      ++counts.rejected[5];
      inside = false;
    }
    if (!inside) continue;
    // Points lie one after another: with two variables, point 3 starts at index 6.
    std::size_t const at = static_cast<std::size_t>(p.num_data) * static_cast<std::size_t>(p.num_indep);
    for (int i = 0; i < p.num_indep; ++i) p.fit_x[at + static_cast<std::size_t>(i)] = point[i];
    p.fit_z[p.num_data] = dependent;
    p.err_data[p.num_data] = sd;
    ++p.num_data;
  }
  // Closed before the count is judged, so the source is no longer open if ReportNoData ends the
  // command.
  df_close();
  if (p.num_data < 2) ReportNoData(counts);
  Resize(p, p.num_data);
}

void AddParameter(fit_problem& p, char const* name, double value) {
  if (is_readonly_udv_name(name)) int_error(NO_CARET, "Cannot set internal variables GPVAL_ and MOUSE_");
  if (p.num_params == std::numeric_limits<int>::max()) int_error(NO_CARET, "out of memory for fit param");
  redim_vec(&p.a, p.num_params + 1);
  p.a[p.num_params] = value;
  p.par_name.emplace_back(name);
  ++p.num_params;
}

void ParametersFromFile(fit_problem& p, char const* name) {
  gViaFile = name;
  if (fit_log_f) std::fprintf(fit_log_f, "fitted parameters and initial values from file: %s\n\n", name);
  // Closes the file when the scope is left; the null test covers a failed open, which is reported
  // just below.
  struct closer {
    FILE* f;
    ~closer() {
      if (f) std::fclose(f);
    }
  } const file{loadpath_fopen(name, "r")};
  if (!file.f) error_ex("could not read parameter-file \"%s\"", name);
  for (parameter_entry const& entry : read_parameter_file(file.f)) {
    if (entry.fixed) {
      // A fixed entry bypasses AddParameter, so the check for read-only names is repeated here.
      // Its value goes straight into the variable and is not fitted.
      if (is_readonly_udv_name(entry.name.c_str())) int_error(NO_CARET, "Cannot set internal variables GPVAL_ and MOUSE_");
      set_fit_real(entry.name.c_str(), entry.value);
      if (fit_log_f) std::fprintf(fit_log_f, "FIXED:  %s\n", entry.fixed_text.c_str());
    } else {
      AddParameter(p, entry.name.c_str(), entry.value);
    }
  }
}

void ParametersFromList(fit_problem& p) {
  if (fit_log_f) std::fputs("fitted parameters initialized with current variable values\n\n", fit_log_f);
  for (;;) {
    // Also catches a trailing comma: after "a," the loop expects another name.
    if (END_OF_COMMAND() || !isletter(c_token)) error_ex("no parameter specified");
    if (token_len(c_token) > kMaxParameterName) int_error(c_token, "parameter name longer than 50 characters");
    char name[kMaxParameterName + 1];
    copy_str(name, c_token, sizeof name);
    udv_entry* const v = add_udv_by_name(name);
    // A variable without a value starts at 1.
    double start = 1.0;
    if (!v->udv_undef && v->udv_value.type != NOTDEFINED) {
      // The number is read before the old value is released, then stored back as a real. An
      // integer 3 becomes 3.0, so the fitted function does not compute with integers.
      start = real(&v->udv_value);
      gpfree_string(&v->udv_value);
    }
    Gcomplex(&v->udv_value, start, 0.0);
    v->udv_undef = false;
    AddParameter(p, name, start);
    ++c_token;
    if (!equals(c_token, ",")) break;
    ++c_token;
  }
}

// The FIT_ variables the user may set before a fit.
void ReadControlVariables() {
  double const limit = getdvar("FIT_LIMIT");
  // A value outside the open interval is ignored and the earlier limit stays in force.
  if (limit > 0 && limit < 1) fit_epsilon = limit;
  fit_maxiter = getivar("FIT_MAXITER");
  double const lambda = getdvar("FIT_START_LAMBDA");
  if (lambda > 0) {
    fit_startup_lambda = lambda;
    diag_printf("Lambda Start value set: %g\n", fit_startup_lambda);
  }
  // A factor of 1 or less would never move lambda off its limit.
  double const factor = getdvar("FIT_LAMBDA_FACTOR");
  if (factor > 1) {
    fit_lambda_down_factor = fit_lambda_up_factor = factor;
    diag_printf("Lambda scaling factors reset:  %g\n", factor);
  }
}

// Everything the command leaves behind goes when it ends, whichever way.
struct fit_command_scope {
  ~fit_command_scope() {
    close_fit_log();
    // dummy_func may still point into the command's local fit_problem, which is about to vanish or
    // already has.
    dummy_func = nullptr;
  }
};

void FitCommand() {
  c_numbers const numbers;
  fit_command_scope const scope;
  fit_problem p;
  ++c_token;

  // Comes before parsing, since load_range is given the current ends and autoscale bits to start
  // from.
  for (int ax : kRangeAxes) PrepareAxis(ax);
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;

  // An empty entry means that the range named no variable.
  char dummies[6][MAX_ID_LEN] = {};
  int name_token[6] = {};
  // The axis as it was before its range was read, needed if that range turns out to belong to z.
  struct live_range {
    int autoscale;
    double min, max;
  } saved[6] = {};
  int ranges = 0;
  // Ranges are assigned by position for now; how many variables there are is known only after
  // df_open.
  while (equals(c_token, "[")) {
    if (ranges == 6) int_error(c_token, "only 6 range specs are permitted");
    int const ax = kRangeAxes[ranges];
    saved[ranges] = {axis_array[ax].autoscale, axis_array[ax].min, axis_array[ax].max};
    ++c_token;
    // A letter alone is not enough, as a range may begin with a variable used as its lower end;
    // the "=" makes it a name.
    if (isletter(c_token) && equals(c_token + 1, "=")) {
      name_token[ranges] = c_token;
      copy_str(dummies[ranges], c_token, MAX_ID_LEN);
      dummies[ranges][MAX_ID_LEN - 1] = 0;
      c_token += 2;
    }
    axis& a = axis_array[ax];
    a.autoscale = load_range(ax, &a.min, &a.max, a.autoscale);
    if (FixedMin(a) && FixedMax(a) && a.min > a.max) std::swap(a.min, a.max);
    if (!equals(c_token, "]")) int_error(c_token, "']' expected");
    ++c_token;
    ++ranges;
  }
  int const after_ranges = c_token;

  for (int i = 0; i < kMaxIndependent; ++i) {
    // A name given in the range wins; otherwise the first two come from the settings and the rest
    // from the defaults. This has to precede perm_at, which resolves the names in the function.
    char const* const name = dummies[i][0] ? dummies[i] : i < 2 ? set_dummy_var[i] : kDefaultDummies[i];
    safe_strncpy(c_dummy_var[i], name, MAX_ID_LEN);
  }
  for (int i = kMaxIndependent; i < MAX_NUM_VAR; ++i) c_dummy_var[i][0] = 0;

  int const function_start = c_token;
  // Set just while the function is parsed, so that its dummy variables are tied to p.func. The
  // resulting action table belongs to p.
  dummy_func = &p.func;
  p.func.at = perm_at();
  dummy_func = nullptr;
  std::string const function_text = SourceText(function_start, c_token - 1);

  int const spec_start = c_token;
  // A name after the function, not "via" taken for a string variable.
  bool const named = !END_OF_COMMAND() && !almost_equals(c_token, "via");
  std::unique_ptr<char, decltype(&std::free)> const file(named ? try_to_get_string() : nullptr, &std::free);
  if (!file) int_error(c_token, "missing filename");
  df_set_plot_mode(MODE_QUERY);
  int columns = df_open(file.get(), MAXDATACOLS, nullptr);
  if (columns < 0) int_error(NO_CARET, "Can't read data file");
  if (columns == 1) int_error(NO_CARET, "Need 2 to 7 using specs");
  std::string const spec_text = SourceText(spec_start, c_token - 1);
  // Two columns or fewer and also three (x:z:s) mean one variable; four mean two, and seven mean
  // five, the most accepted.
  p.num_indep = columns >= 3 ? columns - 2 : 1;
  if (p.num_indep > kMaxIndependent) int_error(NO_CARET, "Need 2 to 7 using specs");
  if (axis_array[FIRST_X_AXIS].is_time && columns < 2) int_error(NO_CARET, "Need full using spec for x time data");
  if (axis_array[FIRST_Y_AXIS].is_time && columns < 1) int_error(NO_CARET, "Need using spec for y time data");
  // All entries are overwritten first so none is left from an earlier source; then the variables
  // take their axes and the dependent value the column after them.
  for (int i = 0; i < MAXDATACOLS; ++i) df_axis[i] = 99;
  for (int i = 0; i < p.num_indep; ++i) df_axis[i] = kRangeAxes[i];
  df_axis[p.num_indep] = FIRST_Z_AXIS;

  if (p.num_indep == 1 && dummies[1][0]) int_error(name_token[1], "Can't re-name 'y' in a one-variable fit");
  if (ranges > p.num_indep + 1) int_error(after_ranges, "Too many range-specs for a %d-variable fit", p.num_indep);
  // One range more than there are variables is meant for z. In a one-variable fit, "[0:10][-1:1]"
  // put the second range on y; it moves to z and y gets its saved state back. With five variables
  // the sixth range was read into z directly, hence the limit of 4.
  if (ranges == p.num_indep + 1 && p.num_indep <= 4) {
    int const ax = kRangeAxes[p.num_indep];
    axis& z = axis_array[FIRST_Z_AXIS];
    axis& given = axis_array[ax];
    z.autoscale = given.autoscale;
    if (FixedMin(given)) z.min = given.min;
    if (FixedMax(given)) z.max = given.max;
    given.autoscale = saved[p.num_indep].autoscale;
    given.min = saved[p.num_indep].min;
    given.max = saved[p.num_indep].max;
  }

  ReadControlVariables();

  open_fit_log();
  if (fit_log_f) {
    write_fit_log_time();
    std::fprintf(fit_log_f, "FIT:    data read from %s\n", spec_text.c_str());
    std::fputs("        format = ", fit_log_f);
    // Gives the column layout, for example "x:y:z:s" for four columns and "x:z" for two.
    for (int i = 0; i < p.num_indep && i < columns - 1; ++i) std::fprintf(fit_log_f, "%s:", c_dummy_var[i]);
    std::fputs(columns < 3 ? "z\n" : "z:s\n", fit_log_f);
    LogRange(fit_log_f, "z", FIRST_Z_AXIS);
    for (int i = 0; i < p.num_indep; ++i) LogRange(fit_log_f, c_dummy_var[i], kRangeAxes[i]);
  }

  ReadData(p, columns);
  if (fit_log_f) {
    std::fprintf(fit_log_f, "        #datapoints = %d\n", p.num_data);
    if (columns <= 2) std::fputs("        residuals are weighted equally (unit weight)\n\n", fit_log_f);
    std::fprintf(fit_log_f, "function used for fitting: %s\n", function_text.c_str());
  }

  if (!almost_equals(c_token, "via")) int_error(c_token, "Need via and either parameter list or file");
  ++c_token;
  // Just the first token decides: a string literal, or a variable holding a string, names a
  // parameter file, and anything else starts a list.
  if (isstring(c_token) || type_udv(c_token) == STRING) {
    std::unique_ptr<char, decltype(&std::free)> const name(try_to_get_string(), &std::free);
    if (!name) int_error(c_token, "Need via and either parameter list or file");
    ParametersFromFile(p, name.get());
  } else {
    ParametersFromList(p);
  }

  if (p.num_data < p.num_params) error_ex("Number of data points smaller than number of parameters");
  for (int i = 0; i < p.num_params; ++i) {
    // An exact zero is replaced by a tiny value, so fit_iterate is not handed a zero starting
    // value. par_udv is filled in the same order as a, so index i means the same parameter in
    // both.
    if (p.a[i] == 0.0) p.a[i] = 1e-30;
    p.par_udv.push_back(add_udv_by_name(p.par_name[static_cast<std::size_t>(i)].c_str()));
  }
  // Possible when a parameter file holds nothing but fixed entries; their variables have been set
  // all the same.
  if (p.num_params == 0) {
    int_warn(NO_CARET, "No fittable parameters!\n");
  } else {
    for (int j = 0; j < kMaxIndependent; ++j) p.dummy_udv[j] = add_udv_by_name(c_dummy_var[j]);
    fit_iterate(p);
  }

  // Reached only when no error cut the command short, so a failed fit leaves the previous text in
  // place.
  char kept[512];
  copy_utf8_cut(kept, sizeof kept, gp_input_line ? gp_input_line : "");
  gLastFit = kept;
}

}  // namespace

// The numeric arrays are resized through redim_vec and released here with std::free. Dummy values
// may hold strings, so they are released one by one.
fit_problem::~fit_problem() {
  std::free(fit_x);
  std::free(fit_z);
  std::free(err_data);
  std::free(a);
  free_at(func.at);
  for (gp_value& v : func.dummy_values) gpfree_string(&v);
}

void fit_command() { FitCommand(); }

// A null stream just asks for the length.
std::size_t wri_to_fil_last_fit_cmd(FILE* stream) {
  if (stream) std::fputs(gLastFit.c_str(), stream);
  return gLastFit.size();
}

// The pointer is good until the text next changes, by a fit, a reset or remember_fit_command.
char const* last_fit_command() { return gLastFit.c_str(); }

void remember_fit_command(char const* text) { gLastFit = text ? text : ""; }

// Reports a failed fit to the diagnostics, the log and the GPVAL variables, resets reader,
// evaluator and parser, and does not return; callers rely on that.
void error_ex(char const* format, ...) {
  // Nine blanks, the message, exactly two newlines.
  char fitbuf[256];
  std::memset(fitbuf, ' ', 9);
  va_list args;
  va_start(args, format);
  // Leaves room for the ending: at most 244 characters follow the nine blanks, so the two newlines
  // and the terminator land at 253 to 255 of the 256 bytes.
  std::vsnprintf(fitbuf + 9, sizeof fitbuf - 9 - 2, format, args);
  va_end(args);
  std::size_t length = std::strlen(fitbuf);
  while (length > 9 && fitbuf[length - 1] == '\n') --length;
  std::memcpy(fitbuf + length, "\n\n", 3);

  FILE* const f = engine_diagnostics();
  std::fputs(fitbuf, f);
  std::fflush(f);
  if (fit_log_f) {
    std::fprintf(fit_log_f, "BREAK: %s", fitbuf);
    close_fit_log();
  }
  // Cuts the newlines off again; together with skipping the blanks, this hands on the bare
  // message.
  fitbuf[length] = 0;
  set_engine_error_message(fitbuf + 9);
  // Needed because bad data is reported in the middle of reading, while the source is still open.
  df_reset_after_error();
  eval_reset_after_error();
  command_reset_after_error();
  update_gpval_variables(2);
  fill_gpval_string("GPVAL_ERRMSG", fitbuf + 9);
  bail_to_command_line();
}

// Gives 0 for a missing or undefined variable, so callers cannot tell that from a real 0 and
// accept only positive values.
double getdvar(char const* name) {
  udv_entry const* const v = get_udv_by_name(name);
  if (!v || v->udv_undef || v->udv_value.type == NOTDEFINED) return 0.0;
  return real(&v->udv_value);
}

// Just an integer counts: a variable holding 10.0 reads as 0.
int getivar(char const* name) {
  udv_entry const* const v = get_udv_by_name(name);
  if (!v || v->udv_undef || v->udv_value.type != INT) return 0;
  return v->udv_value.v.int_val;
}

void set_fit_real(char const* name, double value) { fill_gpval_complex(name, value, 0.0); }

void set_fit_integer(char const* name, int value) { fill_gpval_integer(name, value); }

}  // namespace zplot
