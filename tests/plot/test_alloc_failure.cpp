// Every engine allocation of a run fails once, in turn, over the script
// target's fuzz seeds and the settings script of the state tests: each run
// ends in "out of memory", the next run works, and nothing leaks (the leak
// checker at the end of the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <string>
#include <vector>

#include "EverySetting.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/alloc.h"
#include "plot/language/engine_session.h"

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
