/*
 * Wraps the engine's global state in sessions that hold its lock and in runs that turn its errors
 * into results. A session links itself to the one outside it on this thread and puts that one's
 * write folder back when it ends. The calls that return a run_result go through Run, which opens a
 * run_scope, runs the body and then collects the texts; a call made inside a run executes the body
 * directly.
 */
#include "plot/language/engine_session.h"

#include <cassert>

#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/reset.h"
#include "plot/language/run_scope.h"
#include "plot/language/streams.h"
#include "plot/language/write_gate.h"
#include "plot/render/startup.h"

namespace zplot {

namespace {

// The innermost session of this thread.
thread_local engine_session* tSession = nullptr;

}  // namespace

engine_session::engine_session(session_options options) : mOptions(std::move(options)) {
  // The lock comes first because the write folder read and set below is process-wide.
  acquire_engine_lock();
  mOuter = tSession;
  tSession = this;
  try {
    if (mOuter && !mOptions.diagnostics) mOptions.diagnostics = mOuter->mOptions.diagnostics;
    mOuterFolder = zplot::writable_folder();
    if (mOptions.writable_folder) zplot::set_writable_folder(*mOptions.writable_folder);
  } catch (...) {
    // No destructor runs for a constructor that throws.
    tSession = mOuter;
    release_engine_lock();
    throw;
  }
}

engine_session::~engine_session() {
  // Restored while the lock is still held, so no other thread's session sees this one's folder.
  restore_writable_folder(mOuterFolder);
  tSession = mOuter;
  release_engine_lock();
}

run_result engine_session::Run(void (*body)(void*), void* context) {
  run_result r;
  // Only the outer run collects the texts, so this result carries none; an error in the body
  // passes through to that run.
  if (in_engine_run()) {
    body(context);
    r.ok = true;
    return r;
  }
  // Text left by code that ran outside any run belongs to nobody.
  take_engine_diagnostics();
  take_engine_output();
  clear_engine_error_message();
  {
    run_options options;
    options.diagnostics = mOptions.diagnostics;
    options.time_limit = mOptions.time_limit;
    run_scope scope(options);
    terminal_context const& target = mOptions.terminal;
    r.ok = scope.Run([&] {
      SetPlotContext(target.cairo, target.width, target.height);
      body(context);
    });
  }
  // The context is the host's and valid only during its run.
  SetPlotContext(nullptr, 0, 0);
  // Still under the session's lock: no other run can have added to the texts.
  if (!r.ok) r.error = engine_error_message();
  r.diagnostics = take_engine_diagnostics();
  r.output = take_engine_output();
  return r;
}

run_result engine_session::do_string(std::string_view line) {
  // A string_view need not end in a null character, which c_str() supplies.
  std::string const text(line);
  return run([&] { zplot::do_string(text.c_str()); });
}

run_result engine_session::run_lines(std::vector<std::string> const& lines) {
  return run([&] {
    std::string text;
    for (std::string const& line : lines) {
      text.assign(line).push_back(';');
      zplot::do_string(text.c_str());
    }
  });
}

run_result engine_session::run_script(std::vector<std::string> const& lines) {
  if (in_engine_run()) return run_lines(lines);
  run_result r = run_lines(lines);
  // A run of its own, so it also happens after an error in the lines.
  run_result const end = run([] { end_of_run(); });
  r.diagnostics += end.diagnostics;
  r.output += end.output;
  // The first error is kept; one from the end of the run counts only if the lines succeeded.
  if (r.ok && !end.ok) {
    r.ok = false;
    r.error = end.error;
  }
  return r;
}

run_result engine_session::fresh_state() { return run([] { fresh_engine_state(); }); }

run_result engine_session::clear_user_variables() { return run([] { ClearUserVariables(); }); }

bool engine_session::set_writable_folder(std::string const& folder) { return zplot::set_writable_folder(folder); }

std::string engine_session::writable_folder() const { return zplot::writable_folder(); }

terminal_context const* session_terminal() { return tSession ? &tSession->options().terminal : nullptr; }

}  // namespace zplot
