#pragma once

// The machinery under engine_session, private to the language module: the
// plot lock, taken once per thread however deeply sessions nest, and the run
// scope, which sets the thread's locale, the diagnostics routing and the
// deadline and is the only place where the engine's error exception is
// caught. Everything is restored on both ways out. Hosts, tests, fuzz
// targets and benchmarks use engine_session.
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

// The plot lock, counted per thread: only the first acquire of a thread
// locks, only its last release unlocks.
LT_HIDDEN void acquire_engine_lock();
LT_HIDDEN void release_engine_lock();
// True while the calling thread holds the plot lock.
LT_HIDDEN bool holds_engine_lock();

class LT_HIDDEN engine_lock {
 public:
  engine_lock() { acquire_engine_lock(); }
  ~engine_lock() { release_engine_lock(); }
  engine_lock(engine_lock const&) = delete;
  engine_lock& operator=(engine_lock const&) = delete;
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

  engine_lock mLock;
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
