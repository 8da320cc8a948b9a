#include "plot/language/run_scope.h"

#include <cassert>
#include <clocale>
#include <locale.h>
#include <type_traits>

#include "plot/data/datafile.h"
#include "plot/language/command.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/streams.h"
#include "plot/render/startup.h"

// Constant-initialised and trivially destructible, so it is usable from any
// static constructor and never torn down while a host thread may still draw.
static_assert(std::is_trivially_destructible_v<std::mutex>);
constinit std::mutex LT::gMutexPlot;

namespace zplot {

namespace {

thread_local int tRunDepth = 0;
thread_local int tLockDepth = 0;
std::chrono::steady_clock::time_point gDeadline = std::chrono::steady_clock::time_point::max();

// The environment's locale for this thread only; the C locale when the
// environment names one that is not installed.
locale_t EnvironmentLocale() {
  locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!l) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return l;
}

}  // namespace

void acquire_engine_lock() {
  if (tLockDepth++ == 0) LT::gMutexPlot.lock();
}

void release_engine_lock() {
  assert(tLockDepth > 0);
  if (--tLockDepth == 0) LT::gMutexPlot.unlock();
}

bool holds_engine_lock() { return tLockDepth > 0; }

bool in_engine_run() { return tRunDepth > 0; }

run_scope::run_scope(run_options const& options) {
  if (tRunDepth > 0) {
    mNested = true;
    ++tRunDepth;
    return;
  }
  ++tRunDepth;
  locale_t const run = EnvironmentLocale();
  mRunLocale = run;
  if (run) mPreviousLocale = uselocale(run);
  if (options.diagnostics) {
    mPreviousDiagnostics = route_engine_diagnostics(options.diagnostics);
    mRouted = true;
  }
  mPreviousDeadline = gDeadline;
  auto const now = std::chrono::steady_clock::now();
  // A budget too large to add to the clock means no deadline.
  gDeadline = options.time_limit < std::chrono::steady_clock::time_point::max() - now
                  ? now + options.time_limit
                  : std::chrono::steady_clock::time_point::max();
}

// Inside the scope's error handling: start-up may fail like any command.
void run_scope::Start() {
  InitZPlot();
  command_reset_after_error();
}

run_scope::~run_scope() {
  --tRunDepth;
  if (mNested) return;
  clear_stack();
  gDeadline = mPreviousDeadline;
  if (mRouted) route_engine_diagnostics(mPreviousDiagnostics);
  if (mRunLocale) {
    uselocale(static_cast<locale_t>(mPreviousLocale));
    freelocale(static_cast<locale_t>(mRunLocale));
  }
}

void run_scope::AfterError() {
  df_reset_after_error();
  lf_unwind_all();
  clear_stack();
}

void run_scope::OutOfMemory() {
  diag_puts("out of memory\n\n");
  set_engine_error_message("out of memory");
  df_reset_after_error();
  lf_unwind_all();
  clear_stack();
}

void check_deadline() {
  if (std::chrono::steady_clock::now() > gDeadline) int_error(NO_CARET, "script time limit exceeded");
}

}  // namespace zplot
