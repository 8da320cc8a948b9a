#pragma once

// The one door into the plotting engine. The engine is process-wide state:
// a session holds the plot lock for its whole life, so everything a host
// does between opening and closing it (name the write folder, start from a
// fresh state, run lines, read the texts) happens with no other thread in
// between. Sessions nest on one thread without locking twice.
//
// Each run (do_string, run_lines, run, fresh_state, clear_user_variables)
// sets the thread's locale and the deadline, catches the engine's error, and
// hands back the diagnostics and output texts that this run produced,
// collected before anything else may run.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "LT/LExport.h"

namespace zplot {

// What a terminal draws on. The session only carries it; the drawing
// terminals read it from the session that runs them.
struct terminal_context {
  void* cairo = nullptr;  // the cairo context, not owned
  int width = 0;          // device pixels
  int height = 0;
  std::string font_name = "Sans";
  int font_size = 10;
};

struct session_options {
  // Wall-clock budget of each run; checked at statements, loops and calls.
  std::chrono::milliseconds time_limit = std::chrono::seconds(60);
  // The folder the engine may write into while the session lives; empty
  // closes the gate. Unset: the enclosing session's folder, or none.
  std::optional<std::string> writable_folder;
  // Diagnostics go here instead of into the results; null collects them.
  FILE* diagnostics = nullptr;
  terminal_context terminal;
};

struct run_result {
  bool ok = false;
  // The message of the error that ended the run ("out of memory" when an
  // allocation failed); empty when the run ended normally.
  std::string error;
  std::string diagnostics;  // errors, warnings, print and show of this run
  std::string output;       // the engine's standard output of this run
  bool failed() const { return !ok; }
};

class LT_HIDDEN engine_session {
 public:
  explicit engine_session(session_options options = {});
  ~engine_session();
  engine_session(engine_session const&) = delete;
  engine_session& operator=(engine_session const&) = delete;

  // One line through the command interpreter, as written.
  run_result do_string(std::string_view line);
  // The lines in one run, each ended by ";": an error skips the rest. What
  // they leave open stays open (run_script ends it).
  run_result run_lines(std::vector<std::string> const& lines);
  // A chart script: the lines in one run as run_lines does, then, whether
  // or not an error ended them, the end of the run (see end_of_run): the
  // next script starts from the start-up terminal with nothing left open.
  // Inside a run already, only the lines run (the outer run ends them).
  run_result run_script(std::vector<std::string> const& lines);
  // Engine code in one run. Inside a run already, the body is part of that
  // run: its error ends the outer run, and the texts stay with it.
  template <class F>
  run_result run(F&& body) {
    using Body = std::remove_reference_t<F>;
    return Run([](void* b) { (*static_cast<Body*>(b))(); }, const_cast<void*>(static_cast<void const*>(&body)));
  }

  // Everything back to the start-up state except user variables and
  // functions (see fresh_engine_state).
  run_result fresh_state();
  // User variables and functions back to the start-up set.
  run_result clear_user_variables();

  // Opens the write gate on `folder` (empty closes it) for the rest of the
  // session. False, gate closed, when the folder cannot be resolved.
  bool set_writable_folder(std::string const& folder);
  std::string writable_folder() const;

  session_options const& options() const { return mOptions; }

 private:
  run_result Run(void (*body)(void*), void* context);

  session_options mOptions;
  engine_session* mOuter = nullptr;
  std::string mOuterFolder;
};

// The terminal context of the innermost session of this thread; null
// outside a session.
LT_HIDDEN terminal_context const* session_terminal();

}  // namespace zplot
