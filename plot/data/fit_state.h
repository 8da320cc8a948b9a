#pragma once

// What the parts of the fit module share: the settings kept between fits,
// the open log and the problem of the fit that runs.
#include <cstdio>
#include <string>
#include <vector>

#include "LT/LExport.h"
#include "plot/language/parse.h"

namespace zplot {

// Parameter names are at most this long.
inline constexpr int kMaxParameterName = 50;

// Kept between fits: the convergence limit, the iteration limit (0: none),
// the first lambda (0: derived from the data) and the lambda factors.
LT_HIDDEN extern double fit_epsilon;
LT_HIDDEN extern int fit_maxiter;
LT_HIDDEN extern double fit_startup_lambda;
LT_HIDDEN extern double fit_lambda_down_factor;
LT_HIDDEN extern double fit_lambda_up_factor;

// The open log, null when none.
LT_HIDDEN extern FILE* fit_log_f;
LT_HIDDEN void close_fit_log();

// One fit's data and parameters; everything it holds goes with it, also
// when an error unwinds past the command.
struct LT_HIDDEN fit_problem {
  fit_problem() = default;
  ~fit_problem();
  fit_problem(fit_problem const&) = delete;
  fit_problem& operator=(fit_problem const&) = delete;

  udf_entry func;         // the fitted function; its table is owned
  int num_indep = 1;      // independent variables per point
  int num_data = 0;
  int max_data = 0;
  double* fit_x = nullptr;     // num_indep per point, point-major
  double* fit_z = nullptr;     // dependent values
  double* err_data = nullptr;  // standard deviations
  int num_params = 0;
  double* a = nullptr;         // parameter values
  std::vector<std::string> par_name;
  std::vector<udv_entry*> par_udv;     // the parameters' variables
  udv_entry* dummy_udv[5] = {};        // variables of the dummy names
};

// The correlation matrix of the last fit that computed one (n x n, row-major,
// lower triangle with its diagonal); empty when it computed none.
LT_HIDDEN extern std::vector<double> fit_correlation;

// Sets a user variable to a real value, or to an integer.
LT_HIDDEN void set_fit_real(char const* name, double value);
LT_HIDDEN void set_fit_integer(char const* name, int value);

// show_fit's report of the iteration's state onto `stream`.
LT_HIDDEN void show_fit(fit_problem const& p, int iteration, double wssr, double last_wssr, double const* a,
                        double lambda, FILE* stream);
// The same text to the diagnostics stream and to the log.
LT_HIDDEN void Dblfn(char const* format, ...) __attribute__((format(printf, 1, 2)));

// The iteration and the final report: the parameters' variables end at
// their fitted values.
LT_HIDDEN void fit_iterate(fit_problem& p);

// The entries of a parameter file: each line's name, value and whether it
// is fixed. Ends the fit with "syntax error in parameter file" on a bad line.
struct LT_HIDDEN parameter_entry {
  std::string name;
  double value = 0;
  bool fixed = false;
  std::string fixed_text;  // the line before "# FIXED"
};
LT_HIDDEN std::vector<parameter_entry> read_parameter_file(FILE* f);

// Cuts the next word of a parameter line at *cursor (see the parameter
// file's format); null at the end or at a newline.
LT_HIDDEN char* get_next_word(char** cursor, char* separator);
// Letters, digits and "_" only.
LT_HIDDEN bool is_variable(char const* text);

}  // namespace zplot
