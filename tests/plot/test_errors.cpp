// Error reporting: the echoed line and caret, the location, the cuts, the
// error variables, and a clean next run.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/run_scope.h"
#include "plot/language/streams.h"

namespace {

using zptest::RunEngine;
using zptest::ScanLine;

std::string ErrorMessageVariable() {
  std::string text;
  RunEngine([&] { text = zplot::get_udv_by_name("GPVAL_ERRMSG")->udv_value.v.string_val; });
  return text;
}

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
  EXPECT_EQ(r.diagnostics, "\n\tset  \txrange foo\n\t     \t       ^\nline 0: unknown option: foo\n\n");
  EXPECT_EQ(ErrorMessageVariable(), "unknown option: foo");
  EXPECT_EQ(ErrnoVariable(), 1);
}

TEST(Errors, CaretOnTheEndToken) {
  auto const r = RunEngine([] {
    ScanLine("plot x");
    zplot::int_error(zplot::num_tokens, "%s", "expression expected");
  });
  EXPECT_EQ(r.diagnostics, "\nplot x\n      ^\nline 0: expression expected\n\n");
}

TEST(Errors, MessagesAreCut) {
  std::string const long_text(200, 'm');
  auto const r = RunEngine([&] { zplot::int_error(zplot::NO_CARET, "%s", long_text.c_str()); });
  EXPECT_EQ(r.diagnostics, "line 0: " + std::string(120, 'm') + "\n\n");
  EXPECT_EQ(ErrorMessageVariable(), std::string(127, 'm'));
}

TEST(Errors, ScriptTextIsNeverAFormat) {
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
    EXPECT_EQ(zplot::s_p, -1);
    EXPECT_EQ(zplot::recursion_depth, 0);
    ScanLine("x = 1");
    second = zplot::num_tokens == 3;
  });
  EXPECT_TRUE(next.ok);
  EXPECT_TRUE(second);
  EXPECT_EQ(next.diagnostics, "");
}

TEST(RunScope, DeadlineEndsTheRun) {
  zplot::run_options options;
  options.time_limit = std::chrono::milliseconds(20);
  zplot::take_engine_diagnostics();
  bool ok = true;
  int checks = 0;
  {
    zplot::run_scope scope(options);
    ok = scope.Run([&] {
      for (;;) {
        zplot::check_deadline();
        ++checks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  EXPECT_FALSE(ok);
  EXPECT_GT(checks, 0);
  EXPECT_EQ(zplot::take_engine_diagnostics(), "line 0: script time limit exceeded\n\n");
  // Outside runs and in the next run there is no stale deadline.
  auto const r = RunEngine([] { zplot::check_deadline(); });
  EXPECT_TRUE(r.ok);
}

TEST(RunScope, DiagnosticsMayGoToAFile) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  zplot::run_options options;
  options.diagnostics = file;
  zplot::take_engine_diagnostics();
  {
    zplot::run_scope scope(options);
    scope.Run([] { zplot::int_warn(zplot::NO_CARET, "%s", "to the file"); });
  }
  EXPECT_EQ(zplot::take_engine_diagnostics(), "");
  std::rewind(file);
  char text[64] = "";
  ASSERT_NE(std::fgets(text, sizeof text, file), nullptr);
  EXPECT_STREQ(text, "line 0: warning: to the file\n");
  std::fclose(file);
}

TEST(RunScope, OutputStreamIsHandedOutAndCleared) {
  RunEngine([] { std::fputs("table row\n", zplot::engine_output()); });
  EXPECT_EQ(zplot::take_engine_output(), "table row\n");
  EXPECT_EQ(zplot::take_engine_output(), "");
}

TEST(RunScope, NestedScopesPassErrorsToTheOuterOne) {
  bool after_inner = false;
  auto const r = RunEngine([&] {
    zplot::run_scope inner;
    inner.Run([] { zplot::int_error(zplot::NO_CARET, "inner"); });
    after_inner = true;
  });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(after_inner);
}

TEST(RunScope, RunsAreSerialised) {
  int inside = 0, most = 0;
  auto body = [&] {
    for (int i = 0; i < 50; ++i) {
      zplot::run_scope scope;
      scope.Run([&] {
        most = std::max(most, ++inside);
        std::this_thread::yield();
        --inside;
      });
    }
  };
  std::thread a(body), b(body);
  a.join();
  b.join();
  EXPECT_EQ(most, 1);
}

}  // namespace

namespace {

TEST(RunScope, MemoryStreamsAreBounded) {
  std::string const chunk(1 << 20, 'x');
  zptest::RunEngine([&] {
    for (int i = 0; i < 70; ++i) std::fputs(chunk.c_str(), zplot::engine_output());
  });
  std::string const text = zplot::take_engine_output();
  EXPECT_EQ(text.size(), std::size_t(64) << 20);
  EXPECT_EQ(zplot::take_engine_output(), "");
}

}  // namespace
