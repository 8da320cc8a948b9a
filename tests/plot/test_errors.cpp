// Error reporting: the echoed line and caret, the location, the cuts, the
// error variables, and a clean next run.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/run_scope.h"
#include "plot/language/streams.h"

namespace {

using zptest::RunEngine;
using zptest::ScanLine;

// Makes engine runs fail, warn, time out, nest and compete, and compares the texts they leave
// behind. The early tests use RunEngine and match the diagnostics to the letter; the later ones
// use engine_session directly for limits, streams, folders and threads. ErrorMessageVariable and
// ErrnoVariable start a run of their own to read the error variables, so they show what the failed
// run before them left and must be called before another run fails.
std::string ErrorMessageVariable() {
  std::string text;
  RunEngine([&] { text = zplot::get_udv_by_name("GPVAL_ERRMSG")->udv_value.v.string_val; });
  return text;
}

// The result stays -1 if the run ends before the assignment, which no test expects.
int ErrnoVariable() {
  int value = -1;
  RunEngine([&] { value = zplot::get_udv_by_name("GPVAL_ERRNO")->udv_value.v.int_val; });
  return value;
}

TEST(Errors, CaretUnderTheTokenKeepsTabs) {
  auto const r = RunEngine([] {
    ScanLine("\tset  \txrange foo");
    zplot::int_error(2, "unknown option: %s", "foo");
  });
  EXPECT_FALSE(r.ok);
  // Token 2 is foo. Each character before it becomes a space in the caret line except the tabs,
  // which are repeated so the caret lines up at whatever tab width.
  EXPECT_EQ(r.diagnostics, "\n\tset  \txrange foo\n\t     \t       ^\nline 0: unknown option: foo\n\n");
  EXPECT_EQ(ErrorMessageVariable(), "unknown option: foo");
  EXPECT_EQ(ErrnoVariable(), 1);
}

TEST(Errors, CaretOnTheEndToken) {
  auto const r = RunEngine([] {
    ScanLine("plot x");
    // num_tokens is 2 here, one past the last token, so the caret stands after the six characters
    // of the line.
    zplot::int_error(zplot::num_tokens, "%s", "expression expected");
  });
  EXPECT_EQ(r.diagnostics, "\nplot x\n      ^\nline 0: expression expected\n\n");
}

TEST(Errors, MessagesAreCut) {
  std::string const long_text(200, 'm');
  auto const r = RunEngine([&] { zplot::int_error(zplot::NO_CARET, "%s", long_text.c_str()); });
  // The limits differ: of 200 characters the printed message keeps 120 after its prefix, the
  // variable 127.
  EXPECT_EQ(r.diagnostics, "line 0: " + std::string(120, 'm') + "\n\n");
  EXPECT_EQ(ErrorMessageVariable(), std::string(127, 'm'));
}

TEST(Errors, ScriptTextIsNeverAFormat) {
  // The text is passed as an argument; taken as a format, its %n would write through an argument
  // that does not exist.
  auto const r = RunEngine([] { zplot::int_error(zplot::NO_CARET, "%s", "%s%n%s"); });
  EXPECT_EQ(r.diagnostics, "line 0: %s%n%s\n\n");
}

TEST(Errors, WarningsReturn) {
  bool after = false;
  auto const r = RunEngine([&] {
    ScanLine("a b");
    zplot::int_warn(1, "look at %s", "b");
    zplot::int_warn(zplot::NO_CARET, "%s", "plain");
    after = true;
  });
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(after);
  EXPECT_EQ(r.diagnostics, "\na b\n  ^\nline 0: warning: look at b\nline 0: warning: plain\n");
}

TEST(Errors, OsErrorAndGraphError) {
  auto const os = RunEngine([] {
    // Set directly before the call, since other library calls in between could change errno.
    errno = ENOENT;
    zplot::os_error(zplot::NO_CARET, "cannot open \"%s\"", "data.txt");
  });
  EXPECT_FALSE(os.ok);
  EXPECT_EQ(os.diagnostics, "cannot open \"data.txt\"\nline 0: util: No such file or directory\n\n");
  auto const graph = RunEngine([] { zplot::graph_error("%s", "bad drawing"); });
  EXPECT_FALSE(graph.ok);
  EXPECT_EQ(graph.diagnostics, "line 0: bad drawing\n\n");
}

TEST(Errors, TheNextRunWorks) {
  bool second = false;
  auto const first = RunEngine([] {
    zplot::gp_value v;
    zplot::Gstring(&v, strdup("left on the stack"));
    zplot::push(&v);
    zplot::push(&v);
    zplot::gpfree_string(&v);
    zplot::recursion_depth = 7;
    zplot::int_error(zplot::NO_CARET, "first run fails");
  });
  EXPECT_FALSE(first.ok);
  auto const next = RunEngine([&] {
    // The failed run left two pushed values and a recursion depth of 7; an index of -1 means the
    // stack is empty again.
    EXPECT_EQ(zplot::s_p, -1);
    EXPECT_EQ(zplot::recursion_depth, 0);
    ScanLine("x = 1");
    second = zplot::num_tokens == 3;
  });
  EXPECT_TRUE(next.ok);
  EXPECT_TRUE(second);
  EXPECT_EQ(next.diagnostics, "");
}

TEST(EngineSession, DeadlineEndsTheRun) {
  zplot::session_options options;
  options.time_limit = std::chrono::milliseconds(20);
  zplot::engine_session session(options);
  int checks = 0;
  auto const r = session.run([&] {
    for (;;) {
      // The loop has no other way out: the check has to leave the body itself once 20 ms have
      // passed.
      zplot::check_deadline();
      ++checks;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_FALSE(r.ok);
  EXPECT_GT(checks, 0);
  EXPECT_EQ(r.error, "script time limit exceeded");
  EXPECT_EQ(r.diagnostics, "line 0: script time limit exceeded\n\n");
  // Outside runs and in the next run there is no stale deadline.
  EXPECT_TRUE(RunEngine([] { zplot::check_deadline(); }).ok);
}

TEST(EngineSession, ErrorsOfEveryReporterAreTheResultsMessage) {
  zplot::engine_session session;
  EXPECT_EQ(session.do_string("x = no_such_name").error, "undefined variable: no_such_name");
  auto const os = session.run([] {
    errno = ENOENT;
    zplot::os_error(zplot::NO_CARET, "cannot open \"%s\"", "data.txt");
  });
  // The result joins message and system text with a colon, while the diagnostics print them on two
  // lines.
  EXPECT_EQ(os.error, "cannot open \"data.txt\": No such file or directory");
  EXPECT_EQ(session.run([] { zplot::graph_error("%s", "bad drawing"); }).error, "bad drawing");
  auto const fine = session.do_string("print 1");
  EXPECT_TRUE(fine.ok);
  EXPECT_EQ(fine.error, "");
  EXPECT_EQ(fine.diagnostics, "1\n");
}

TEST(EngineSession, DiagnosticsMayGoToAFile) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  zplot::session_options options;
  options.diagnostics = file;
  {
    zplot::engine_session session(options);
    auto const r = session.run([] { zplot::int_warn(zplot::NO_CARET, "%s", "to the file"); });
    EXPECT_EQ(r.diagnostics, "");
  }
  // The session has ended by now but the file is still open; it stays the test's to close.
  std::rewind(file);
  char text[64] = "";
  ASSERT_NE(std::fgets(text, sizeof text, file), nullptr);
  EXPECT_STREQ(text, "line 0: warning: to the file\n");
  std::fclose(file);
}

TEST(EngineSession, OutputBelongsToItsRun) {
  zplot::engine_session session;
  EXPECT_EQ(session.run([] { std::fputs("table row\n", zplot::engine_output()); }).output, "table row\n");
  EXPECT_EQ(session.do_string("a = 1").output, "");
}

TEST(EngineSession, NestedRunsPassErrorsToTheOuterOne) {
  zplot::engine_session session;
  bool after_inner = false;
  auto const r = session.run([&] {
    zplot::engine_session inner;
    // An error in the nested run does not come back as a result: it leaves the outer body too, so
    // the next line is skipped.
    inner.run([] { zplot::int_error(zplot::NO_CARET, "inner"); });
    after_inner = true;
  });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(after_inner);
  EXPECT_EQ(r.error, "inner");
}

// The shape the plotter bridge needs: the lock held while folder, fresh
// state, run and texts follow each other, sessions nested on one thread.
TEST(EngineSession, NestedSessionsAndTheBridgeSequenceReturn) {
  std::string const dir = zrtest::TempDir();
  zplot::engine_session outer;
  zplot::session_options options;
  options.writable_folder = dir;
  {
    zplot::engine_session session(options);
    EXPECT_TRUE(session.fresh_state().ok);
    // The relative name ends up in the writable folder; a bare set print sends later prints back
    // to the diagnostics. The failing line keeps the last one from running.
    auto const r = session.run_lines({"set print 'p.txt'", "print 'to the file'", "set print", "print 'shown'",
                                      "print no_such_name", "print 'not run'"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "undefined variable: no_such_name");
    EXPECT_EQ(r.diagnostics.substr(0, 6), "shown\n");
    EXPECT_EQ(r.diagnostics.find("not run"), std::string::npos);
    EXPECT_EQ(zrtest::ReadFile(dir + "/p.txt"), "to the file\n");
  }
  // The folder was the inner session's only.
  EXPECT_EQ(outer.writable_folder(), "");
  // Refused although the folder exists and can be written, because this session has no writable
  // folder.
  EXPECT_FALSE(outer.do_string("save functions '" + dir + "/f.gp'").ok);
}

// Each thread's runs print and fail with texts of their own; a run's result
// must hold exactly what that run gives alone, and no two bodies overlap.
TEST(EngineSession, RunsAreSerialisedAndKeepTheirOwnTexts) {
  constexpr int kRuns = 100;
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  auto script = [](char thread, int i) {
    std::string const tag = std::string(1, thread) + std::to_string(i);
    return std::vector<std::string>{"print '" + tag + "'", "print no_such_" + tag};
  };
  std::vector<zplot::run_result> results[2];
  auto body = [&](int t) {
    for (int i = 0; i < kRuns; ++i) {
      zplot::engine_session session;
      results[t].push_back(session.run([&] {
        // Each script ends in an error, so only a destructor is sure to count the body out again.
        struct Inside {
          std::atomic<int>& count;
          ~Inside() { --count; }
        } const guard{inside};  // the run ends by the error
        int const now = ++inside;
        int seen = most.load();
        // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
        // once the stored value is at least now.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        for (std::string const& line : script("ab"[t], i)) zplot::do_string((line + ";").c_str());
      }));
    }
  };
  std::thread a(body, 0), b(body, 1);
  a.join();
  b.join();
  EXPECT_EQ(most.load(), 1);
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(results[t].size(), std::size_t(kRuns));
    for (int i = 0; i < kRuns; ++i) {
      std::string const tag = std::string(1, "ab"[t]) + std::to_string(i);
      // The same script run with both threads finished gives the reference text; for a7 it starts
      // with a7 and a line end.
      zplot::run_result const alone = zplot::engine_session().run_lines(script("ab"[t], i));
      EXPECT_EQ(results[t][i].error, "undefined variable: no_such_" + tag);
      EXPECT_EQ(results[t][i].diagnostics, alone.diagnostics) << tag;
      EXPECT_EQ(alone.diagnostics.substr(0, tag.size() + 1), tag + "\n");
    }
  }
}

}  // namespace

namespace {

TEST(EngineSession, MemoryStreamsAreBounded) {
  std::string const chunk(1 << 20, 'x');
  zplot::engine_session session;
  auto const r = session.run([&] {
    // Writes 70 MiB, of which the result keeps the first 64 MiB; the next run must start empty
    // again.
    for (int i = 0; i < 70; ++i) std::fputs(chunk.c_str(), zplot::engine_output());
  });
  EXPECT_EQ(r.output.size(), std::size_t(64) << 20);
  EXPECT_EQ(session.do_string("a = 1").output, "");
}

}  // namespace
