// Every engine allocation of a run fails once, in turn, over the script
// target's fuzz seeds and the settings script of the state tests: each run
// ends in "out of memory", the next run works, and nothing leaks (the leak
// checker at the end of the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "EverySetting.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/alloc.h"
#include "plot/language/engine_session.h"
#include "plot/render/startup.h"

namespace {

struct Script {
  std::string name;
  std::vector<std::string> lines;
};

std::vector<std::string> Lines(std::string const& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start).c_str());
    start = end + 1;
  }
  return out;
}

std::vector<Script> Seeds() {
  std::vector<Script> scripts;
  if (DIR* d = opendir(ZR_PLOT_SCRIPT_SEEDS)) {
    while (dirent* e = readdir(d)) {
      std::string const name = e->d_name;
      if (name[0] == '.') continue;
      scripts.push_back({name, Lines(zrtest::ReadFile(std::string(ZR_PLOT_SCRIPT_SEEDS) + "/" + name))});
    }
    closedir(d);
  }
  std::sort(scripts.begin(), scripts.end(), [](Script const& a, Script const& b) { return a.name < b.name; });
  return scripts;
}

struct SweepFigures {
  int runs = 0;
  std::uint64_t points = 0;
};

// Fails allocation 1, 1 + stride, ... up to the count of a clean run.
void Sweep(Script const& script, std::uint64_t stride, SweepFigures* figures) {
  zplot::session_options options;
  options.time_limit = std::chrono::seconds(10);
  options.writable_folder = "";
  zplot::engine_session session(options);
  auto fresh = [&] {
    zplot::fail_allocation(0);
    ASSERT_TRUE(session.fresh_state().ok);
    ASSERT_TRUE(session.clear_user_variables().ok);
  };
  // Once to let the buffers that only grow reach their size, once to count.
  session.run_lines(script.lines);
  fresh();
  zplot::fail_allocation(0);
  zplot::run_result const clean = session.run_lines(script.lines);
  std::uint64_t const total = zplot::allocations_counted();
  ASSERT_GT(total, 0u) << script.name;
  for (std::uint64_t n = 1; n <= total; n += stride) {
    fresh();
    zplot::fail_allocation(n);
    zplot::run_result const r = session.run_lines(script.lines);
    zplot::fail_allocation(0);
    ++figures->points;
    // Failing inside the report of the script's own error keeps that error.
    bool const out_of_memory = r.error.rfind("out of memory", 0) == 0;
    EXPECT_TRUE(r.failed() && (out_of_memory || (clean.failed() && r.error == clean.error)))
        << script.name << ", allocation " << n << " of " << total << ": " << (r.ok ? "ok" : r.error);
    zplot::run_result const next = session.do_string("print 1");
    EXPECT_TRUE(next.ok && next.diagnostics == "1\n") << script.name << ", after allocation " << n << ": " << next.error;
    if (::testing::Test::HasFailure()) return;
  }
  ++figures->runs;
}

// The engine's start-up fails at each of its allocations in turn, each in a
// child process of its own (the start-up runs once per process): the first
// run ends in "out of memory", the second starts the engine and works.
TEST(AllocationFailure, EveryAllocationOfTheStartUp) {
  constexpr int kAllTried = 10;
  if (zplot::engine_started()) GTEST_SKIP() << "the engine started before this test (run it in a process of its own)";
  for (std::uint64_t n = 1;; ++n) {
    std::fflush(nullptr);
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      zplot::engine_session session;
      zplot::fail_allocation(n);
      zplot::run_result const first = session.do_string("print 1");
      zplot::fail_allocation(0);
      zplot::run_result const second = session.do_string("print 2");
      bool const failed = first.failed() && first.error.rfind("out of memory", 0) == 0;
      bool const works = second.ok && second.diagnostics == "2\n";
      // exit, not _exit: the leak checker runs at the child's end (and
      // exits with 1 when it finds a leak).
      std::exit(!works ? 2 : failed ? 0 : first.ok && first.diagnostics == "1\n" ? kAllTried : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "allocation " << n;
    // The start-up and the run needed fewer allocations: all were tried.
    if (WEXITSTATUS(status) == kAllTried) {
      EXPECT_GT(n, 3u);
      std::printf("start-up allocation failure sweep: %llu allocations\n", static_cast<unsigned long long>(n - 1));
      return;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << "allocation " << n;
  }
}

TEST(AllocationFailure, EveryAllocationOfTheSeedsAndTheSettingsScript) {
  SweepFigures figures;
  for (Script const& seed : Seeds()) Sweep(seed, 1, &figures);
  std::vector<std::string> settings = zptest::kEverySetting;
  settings.insert(settings.end(), {"rt_f(x) = x**2 + 1", "rt_s = 'text'", "save '-'", "show all", "reset"});
  Sweep({"settings", settings}, 1, &figures);
  EXPECT_GE(figures.runs, 9);
  std::printf("allocation failure sweep: %d scripts, %llu failing runs\n", figures.runs,
              static_cast<unsigned long long>(figures.points));
}

}  // namespace
