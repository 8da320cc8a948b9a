// The numerical core of fit: the model at the data points, the
// finite-difference Jacobian, the Marquardt-Levenberg step and its
// iteration, and the final error analysis with its report.
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot/data/fit.h"
#include "plot/data/fit_state.h"
#include "plot/data/matrix.h"
#include "plot/language/eval.h"
#include "plot/language/run_scope.h"
#include "plot/language/streams.h"

namespace zplot {

std::vector<double> fit_correlation;

namespace {

// Below this a sum of squares counts as zero.
constexpr double kTinyWssr = 1e-30;
// Lambda is not divided below this, and the iteration ends above kMaxLambda.
constexpr double kMinLambda = 1e-20;
constexpr double kMaxLambda = 1e20;
// Points evaluated between two looks at the run's deadline.
constexpr int kPointsPerDeadlineCheck = 1 << 16;

enum step_result { STEP_BETTER = 2, STEP_WORSE = 3 };

// Arrays from vec are released with free, so the delete[] of a plain unique_ptr would not match.
struct vector_free {
  void operator()(double* v) const { std::free(v); }
};
using owned_vector = std::unique_ptr<double[], vector_free>;

// Holds the current point (mP.a, mC, mD, mChisq) and a trial point in mTempA and the mTmp arrays.
// Initialise must run before the first Step, which reads the Jacobian, residuals and lambda it
// leaves. A step solves for a correction, evaluates the trial completely and copies it over the
// current point only when its sum of squares is smaller.
class marquardt_solver {
 public:
  explicit marquardt_solver(fit_problem& p) : mP(p), mN(p.num_data), mn(p.num_params) {
    // The n rows below the N data rows take the damping equations in Step and later the covariance
    // in ErrorReport.
    int const rows = mN + mn;
    mC.reset(matr(rows, mn));
    mTmpC.reset(matr(rows, mn));
    mD.reset(vec(rows));
    mTmpD.reset(vec(rows));
    mTempA.reset(vec(mn));
    mDa.reset(vec(mn));
    mResidues.reset(vec(rows));
    mShifted.reset(vec(mN));
  }

  double** C() const { return mC.get(); }
  double chisq() const { return mChisq; }
  double lambda() const { return mLambda; }

  void Initialise() {
    Analyze(mP.a, mC.get(), mD.get(), &mChisq);
    // An undefined start would reject every step and still claim convergence.
    if (!std::isfinite(mChisq)) error_ex("Undefined value during function evaluation");
    if (fit_startup_lambda != 0) {
      mLambda = fit_startup_lambda;
    } else {
      // The first lambda is the root mean square of the weighted Jacobian's elements: for two
      // points and one parameter with elements 3 and 4 it is sqrt(25 / 2), about 3.54.
      double sum = 0;
      for (int i = 0; i < mN; ++i)
        for (int j = 0; j < mn; ++j) sum += mC[i][j] * mC[i][j];
      mLambda = std::sqrt(sum / mN / mn);
    }
    // Step copies these rows along with the data rows and sets only their diagonal, so the other
    // elements must be zero from the start. An accepted step copies back just the first N rows,
    // which keeps them so.
    for (int j = 0; j < mn; ++j)
      for (int k = 0; k < mn; ++k) mC[mN + j][k] = 0.0;
  }

  step_result Step() {
    int const rows = mN + mn;
    // Copying from row 0 moves the whole matrix at once and relies on its rows lying end to end.
    // Givens overwrites what it is given, so it gets the copy and mC survives a rejected step.
    std::memcpy(mTmpC[0], mC[0], sizeof(double) * static_cast<std::size_t>(rows) * static_cast<std::size_t>(mn));
    std::memcpy(mTmpD.get(), mD.get(), sizeof(double) * static_cast<std::size_t>(mN));
    for (int j = 0; j < mn; ++j) {
      // Row N + j adds the equation lambda * da[j] = 0, which pulls the correction towards zero
      // the harder the larger lambda is.
      mTmpC[mN + j][j] = mLambda;
      mTmpD[mN + j] = 0.0;
    }
    // The residues of the stacked system are not needed: no undoing of the rotations.
    Givens(mTmpC.get(), mTmpD.get(), mDa.get(), mResidues.get(), rows, mn, false);
    for (int j = 0; j < mn; ++j) mTempA[j] = mP.a[j] + mDa[j];
    double trial = 0;
    Analyze(mTempA.get(), mTmpC.get(), mTmpD.get(), &trial);
    // A trial sum that is NaN fails this comparison too and is rejected like a worse one.
    if (mChisq > trial) {
      if (mLambda > kMinLambda) {
        diag_puts("/");
        mLambda /= fit_lambda_down_factor;
      }
      mChisq = trial;
      // The trial's Jacobian and residuals become the current ones, so the next step needs no new
      // evaluation at this point.
      std::memcpy(mC[0], mTmpC[0], sizeof(double) * static_cast<std::size_t>(mN) * static_cast<std::size_t>(mn));
      std::memcpy(mD.get(), mTmpD.get(), sizeof(double) * static_cast<std::size_t>(mN));
      std::memcpy(mP.a, mTempA.get(), sizeof(double) * static_cast<std::size_t>(mn));
      return STEP_BETTER;
    }
    diag_puts("*");
    // The current point stays as it was; with a factor above 1 the next try from it is damped more
    // strongly.
    mLambda *= fit_lambda_up_factor;
    return STEP_WORSE;
  }

 private:
  // The model at every point for the parameters `par`, into `data`.
  void Model(double const* par, double* data) {
    // The expression reads its parameters from the user's variables, so each evaluation overwrites
    // them, also with trial and shifted values. fit_iterate puts the final ones back.
    for (int j = 0; j < mn; ++j) {
      udv_entry* const v = mP.par_udv[static_cast<std::size_t>(j)];
      gpfree_string(&v->udv_value);
      Gcomplex(&v->udv_value, par[j], 0.0);
      v->udv_undef = false;
    }
    udf_entry& f = mP.func;
    // Dummies past the independent variables keep one value for all points: their variable's, or 0
    // when it has none. The point loop sets only the first num_indep of them.
    for (int j = mP.num_indep; j < 5; ++j) {
      udv_entry const* const v = mP.dummy_udv[j];
      double const value = v && !v->udv_undef && v->udv_value.type != NOTDEFINED ? real(&v->udv_value) : 0.0;
      gpfree_string(&f.dummy_values[j]);
      Gcomplex(&f.dummy_values[j], value, 0.0);
    }
    int const k = mP.num_indep;
    double const* x = mP.fit_x;
    for (int i = 0; i < mN; ++i, x += k) {
      // Small data sets never reach this check; Analyze makes one of its own before its first
      // pass.
      if ((i + 1) % kPointsPerDeadlineCheck == 0) check_deadline();
      for (int j = 0; j < k; ++j) Gcomplex(&f.dummy_values[j], x[j], 0.0);
      gp_value result;
      evaluate_at(f.at, &result);
      // This ends the whole fit, even during a trial step, whereas a NaN result only makes that
      // trial lose.
      if (undefined) error_ex("Undefined value during function evaluation");
      data[i] = real(&result);
      gpfree_string(&result);
    }
  }

  // The weighted Jacobian into rows 0..N-1 of C, the weighted residuals
  // into d and their sum of squares into *chisq, at the parameters a.
  void Analyze(double* a, double** C, double* d, double* chisq) {
    check_deadline();
    // One pass here and one per parameter below make n + 1 evaluations of every point. d keeps the
    // raw model values until all columns are done, because each difference is taken against them.
    Model(a, d);
    double* const shifted = mShifted.get();
    for (int j = 0; j < mn; ++j) {
      double const kept = a[j];
      double const p = std::fabs(kept) < 1e-30 ? 1e-30 : kept;
      a[j] = p * 1.001;
      Model(a, shifted);
      // Restored before the next column, so that only one parameter is shifted at a time.
      a[j] = kept;
      // The step has the parameter's sign, as the shift does: at -2 the model runs at -2.002 and
      // the difference is divided by -0.002.
      double const step = p * 0.001;
      for (int i = 0; i < mN; ++i) C[i][j] = (shifted[i] - d[i]) / step;
    }
    double sum = 0;
    for (int i = 0; i < mN; ++i) {
      double const s = mP.err_data[i];
      // Residuals are model minus data, and Step adds the correction solved for this sign. Turning
      // the difference round here alone would send each step the wrong way.
      d[i] = (d[i] - mP.fit_z[i]) / s;
      sum += d[i] * d[i];
      double* const row = C[i];
      for (int j = 0; j < mn; ++j) row[j] /= s;
    }
    *chisq = sum;
  }

  fit_problem& mP;
  int mN, mn;
  matrix_holder mC, mTmpC;
  owned_vector mD, mTmpD, mTempA, mDa, mResidues, mShifted;
  double mChisq = 0;
  double mLambda = 0;
};

// The list for fits without error estimates: values alone, with names cut or padded to 15
// characters.
void ParameterList(fit_problem const& p) {
  Dblfn("Final set of parameters \n");
  Dblfn("======================= \n\n");
  for (int i = 0; i < p.num_params; ++i) Dblfn("%-15.15s = %-15g\n", p.par_name[static_cast<std::size_t>(i)].c_str(), p.a[i]);
}

// Standard errors and correlations from the Jacobian of the final
// parameters (rows 0..N-1 of C); the covariance goes into rows N..N+n-1.
void ErrorReport(fit_problem& p, double** C, double wssr) {
  int const N = p.num_data;
  int const n = p.num_params;
  int const ndf = N - n;
  // With 10 points, 2 parameters and a WSSR of 32, ndf is 8, the variance 4 and stdfit 2. The
  // caller handles N equal to n itself, as this would divide by zero.
  double const variance = wssr / ndf;
  double const stdfit = std::sqrt(variance);
  Dblfn("degrees of freedom    (FIT_NDF)                        : %d\n", ndf);
  Dblfn("rms of residuals      (FIT_STDFIT) = sqrt(WSSR/ndf)    : %g\n", stdfit);
  Dblfn("variance of residuals (reduced chisquare) = WSSR/ndf   : %g\n\n", variance);
  set_fit_integer("FIT_NDF", ndf);
  set_fit_real("FIT_STDFIT", stdfit);
  set_fit_real("FIT_WSSR", wssr);

  // Without a right-hand side this only reduces C to its triangular factor, destroying the
  // Jacobian; nothing may use C as a Jacobian afterwards.
  Givens(C, nullptr, nullptr, nullptr, N, n, false);
  // V shares C's storage: its row 0 is row N of C.
  double** const V = C + N;
  Invert_RtR(C, V, n);
  owned_vector const errors(vec(n));
  double* const e = errors.get();
  for (int i = 0; i < n; ++i) {
    // Written as a negation so that NaN is caught as well as zero and negative values.
    if (!(V[i][i] > 0.0)) error_ex("Calculation error: non-positive diagonal element in covar. matrix");
    e[i] = std::sqrt(V[i][i]);
  }
  // Filled only after the diagonal check has passed, so an error there leaves the matrix empty.
  // Elements above the diagonal stay 0; for n = 3, V[2][1] goes to index 7.
  fit_correlation.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      V[i][j] /= e[i] * e[j];
      fit_correlation[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] = V[i][j];
    }
  // Scaled only after the correlations have been divided by the plain roots; earlier scaling would
  // put the diagonal off 1. The factor also makes the errors independent of a common factor in the
  // data's standard deviations.
  for (int i = 0; i < n; ++i) e[i] *= stdfit;

  Dblfn("Final set of parameters            Asymptotic Standard Error\n");
  Dblfn("=======================            ==========================\n\n");
  for (int i = 0; i < n; ++i) {
    char const* const name = p.par_name[static_cast<std::size_t>(i)].c_str();
    // An error of 0.1 on a value of 2 prints as 5%; a parameter that is practically zero shows 0
    // instead of dividing by it.
    double const percent = std::fabs(p.a[i]) < 1e-30 ? 0.0 : std::fabs(e[i] * 100 / p.a[i]);
    Dblfn("%-15.15s = %-15g  %-3.3s %-12.4g (%.4g%%)\n", name, p.a[i], "+/-", e[i], percent);
    if (fit_errorvariables) set_fit_real((std::string(name) + "_err").c_str(), e[i]);
  }
  Dblfn("\n\ncorrelation matrix of the fit parameters:\n\n");
  Dblfn("               ");
  for (int j = 0; j < n; ++j) Dblfn("%-6.6s ", p.par_name[static_cast<std::size_t>(j)].c_str());
  Dblfn("\n");
  for (int i = 0; i < n; ++i) {
    Dblfn("%-15.15s", p.par_name[static_cast<std::size_t>(i)].c_str());
    for (int j = 0; j <= i; ++j) Dblfn("%6.3f ", V[i][j]);
    Dblfn("\n");
  }
}

}  // namespace

void show_fit(fit_problem const& p, int iteration, double wssr, double last_wssr, double const* a, double lambda,
              FILE* stream) {
  // Negative for an improvement: going from 12 to 10 gives -2, and -0.2 relative to the new sum.
  double const delta = wssr - last_wssr;
  double const relative = wssr > kTinyWssr ? delta / wssr : 0.0;
  std::fprintf(stream,
               "\n\n Iteration %d\n WSSR        : %-15g   delta(WSSR)/WSSR   : %g\n delta(WSSR) : %-15g   limit for "
               "stopping : %g\n lambda\t  : %g\n\n%s parameter values\n\n",
               iteration, wssr, relative, delta, fit_epsilon, lambda,
               iteration > 0 ? "resultant" : "initial set of free");
  for (int i = 0; i < p.num_params; ++i)
    std::fprintf(stream, "%-15.15s = %g\n", p.par_name[static_cast<std::size_t>(i)].c_str(), a[i]);
  std::fflush(stream);
}

void Dblfn(char const* format, ...) {
  va_list args;
  va_start(args, format);
  if (fit_log_f) {
    va_list copy;
    // A va_list can be walked only once, so the log gets a copy and the diagnostics stream the
    // original.
    va_copy(copy, args);
    std::vfprintf(fit_log_f, format, copy);
    va_end(copy);
  }
  FILE* const f = engine_diagnostics();
  std::vfprintf(f, format, args);
  va_end(args);
  std::fflush(f);
}

void fit_iterate(fit_problem& p) {
  fit_correlation.clear();
  marquardt_solver solver(p);
  solver.Initialise();
  show_fit(p, 0, solver.chisq(), solver.chisq(), p.a, solver.lambda(), engine_diagnostics());
  if (fit_log_f) show_fit(p, 0, solver.chisq(), solver.chisq(), p.a, solver.lambda(), fit_log_f);
  // Set before the loop, so a fit that ends in an error leaves 0 behind.
  set_fit_integer("FIT_CONVERGED", 0);

  double last_wssr = 1e30;
  int iterations = 0;
  // Starting as better makes the first pass count iteration 1 and replace the placeholder in
  // last_wssr.
  step_result previous = STEP_BETTER;
  for (;;) {
    check_deadline();
    // Retries with another lambda after a worse step belong to the same iteration, so neither the
    // count nor the reference sum moves.
    if (previous == STEP_BETTER) {
      ++iterations;
      last_wssr = solver.chisq();
    }
    previous = solver.Step();
    if (previous == STEP_BETTER)
      show_fit(p, iterations, solver.chisq(), last_wssr, p.a, solver.lambda(), engine_diagnostics());
    if (!(solver.lambda() < kMaxLambda) || (fit_maxiter != 0 && iterations > fit_maxiter)) break;
    // A rejected step leaves the sum unchanged, and the test below would take that for
    // convergence.
    if (previous == STEP_WORSE) continue;
    // From 12 to 10 the relative change is 2 / 10 = 0.2, and the loop goes on while this exceeds
    // fit_epsilon. For a sum near zero the absolute change is compared instead.
    double change = last_wssr - solver.chisq();
    if (solver.chisq() > kTinyWssr) change /= solver.chisq();
    if (!(change > fit_epsilon)) break;
  }

  double const wssr = solver.chisq();
  if (fit_maxiter > 0 && iterations > fit_maxiter) {
    Dblfn("\nMaximum iteration count (%d) reached. Fit stopped.\n", fit_maxiter);
  } else {
    Dblfn("\nAfter %d iterations the fit converged.\n", iterations);
    set_fit_integer("FIT_CONVERGED", 1);
  }
  Dblfn("final sum of squares of residuals : %g\n", wssr);
  if (wssr > kTinyWssr)
    Dblfn("rel. change during last iteration : %g\n\n", (wssr - last_wssr) / wssr);
  else
    Dblfn("abs. change during last iteration : %g\n\n", wssr - last_wssr);
  // Zeroed first because the two cases without error estimates leave them so; ErrorReport
  // overwrites them with its results.
  if (fit_errorvariables)
    for (std::string const& name : p.par_name) set_fit_real((name + "_err").c_str(), 0.0);

  // Every parameter's variable ends at its final value, not at a trial's.
  for (int j = 0; j < p.num_params; ++j) set_fit_real(p.par_name[static_cast<std::size_t>(j)].c_str(), p.a[j]);

  if (p.num_data == p.num_params) {
    Dblfn("\nExactly as many data points as there are parameters.\n");
    Dblfn("In this degenerate case, all errors are zero by definition.\n\n");
    ParameterList(p);
  } else if (wssr < kTinyWssr) {
    Dblfn("\nHmmmm.... Sum of squared residuals is zero. Can't compute errors.\n\n");
    ParameterList(p);
  } else {
    // C still belongs to the last accepted parameters, as rejected trials wrote only to the trial
    // arrays.
    ErrorReport(p, solver.C(), wssr);
  }
}

}  // namespace zplot
