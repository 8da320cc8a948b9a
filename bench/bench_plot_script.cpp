// Running a 10,000-line script of definitions, assignments and if statements
// through the interpreter, against only scanning the same lines; and long
// user tic lists.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"

namespace {

std::vector<std::string> const& ScriptLines() {
  static std::vector<std::string> const lines = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 10000; ++i) {
      switch (i % 3) {
        case 0: out.push_back("f" + std::to_string(i % 50) + "(x, y) = x * " + std::to_string(i) + " + y**2;"); break;
        case 1: out.push_back("a" + std::to_string(i % 50) + " = " + std::to_string(i) + " * 1.5 + sin(0.3);"); break;
        default: out.push_back("if (a1 > " + std::to_string(i) + ") b = 1; else b = 2;"); break;
      }
    }
    return out;
  }();
  return lines;
}

void BM_RunScript(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state)
      for (std::string const& line : ScriptLines()) zplot::do_string(line.c_str());
  });
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RunScript)->Unit(benchmark::kMillisecond);

void BM_ScanScript(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state)
      for (std::string const& line : ScriptLines()) {
        zplot::put_input_line(line.c_str(), line.size());
        benchmark::DoNotOptimize(zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len));
      }
  });
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ScanScript)->Unit(benchmark::kMillisecond);

// A user tic list of 100,000 marks, given in rising and in falling order:
// each mark costs the same however long the list is.
void BM_UserTicList(benchmark::State& state) {
  int const marks = static_cast<int>(state.range(0));
  std::string line = "set xtics (";
  for (int i = 0; i < marks; ++i) line += std::to_string(state.range(1) ? i : marks - i) + ",";
  line += "0);";
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state) zplot::do_string(line.c_str());
  });
  state.SetItemsProcessed(state.iterations() * marks);
}
BENCHMARK(BM_UserTicList)->ArgsProduct({{25000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
