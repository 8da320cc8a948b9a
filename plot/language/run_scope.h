#pragma once

// The one way into the plotting engine. The engine is process-wide state, so
// a run holds the plot lock throughout; it sets the thread's locale, the
// diagnostics routing and the deadline, and it is the only place where the
// engine's error exception is caught. Everything is restored on both ways out.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

#include "LT/LExport.h"
#include "plot/language/error.h"

namespace LT {
// Held for a whole chart-script run: charts are drawn one at a time per process.
LT_HIDDEN extern std::mutex gMutexPlot;
}  // namespace LT

namespace zplot {

struct run_options {
  // Where the run's diagnostics go; null keeps the current routing.
  FILE* diagnostics = nullptr;
  // Wall-clock budget of the run; checked at statements, loops and calls.
  std::chrono::milliseconds time_limit = std::chrono::seconds(60);
};

// Takes the plot lock unless this thread is inside a run already.
class LT_HIDDEN engine_lock {
 public:
  engine_lock();
  ~engine_lock();
  engine_lock(engine_lock const&) = delete;
  engine_lock& operator=(engine_lock const&) = delete;

 private:
  bool mLocked = false;
};

class LT_HIDDEN run_scope {
 public:
  explicit run_scope(run_options const& options = {});
  ~run_scope();
  run_scope(run_scope const&) = delete;
  run_scope& operator=(run_scope const&) = delete;

  // Runs `body` inside the scope. Returns false when an engine error ended it
  // (the error is printed already). A scope nested in a running one lets the
  // error pass to the outer scope, which abandons the whole run.
  template <class F>
  bool Run(F&& body) {
    if (mNested) {
      std::forward<F>(body)();
      return true;
    }
    try {
      Start();
      std::forward<F>(body)();
      return true;
    } catch (engine_error const&) {
      AfterError();
      return false;
    } catch (std::bad_alloc const&) {
      OutOfMemory();
      return false;
    }
  }

 private:
  void Start();
  void AfterError();
  void OutOfMemory();

  bool mNested = false;
  void* mPreviousLocale = nullptr;
  void* mRunLocale = nullptr;
  FILE* mPreviousDiagnostics = nullptr;
  bool mRouted = false;
  std::chrono::steady_clock::time_point mPreviousDeadline;
};

// True while the calling thread is inside a run.
LT_HIDDEN bool in_engine_run();

// Ends the run with "script time limit exceeded" once the deadline has passed.
LT_HIDDEN void check_deadline();

}  // namespace zplot
