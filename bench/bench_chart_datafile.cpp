// The data-file road of a chart: a 1,000-row query written to the chart's
// data file and the chart's script built around it, beside a plain sqlite3
// loop writing the same text to a file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "LT/LControl.h"
#include "LT/LContainer.h"
#include "LT/zsControlProperties.h"
#include "bench/PlotBench.h"
#include "charts/zsChartData.h"
#include "data/ZDataSourceFactories.h"
#include "report/ZDetachedReport.h"

namespace {


// Both benchmarks run this query, so they read the same rows in the same order.
char const kQuery[] = "select v, name from t order by v";

std::string const& Database() {
  // The database is made on the first call and shared by both benchmarks. mkstemp leaves an empty
  // file, which SQLite opens as a new database. 7919 shares no factor with 1000, so v takes each
  // value from 0 to 999 once, out of order (919, 838, ...), and the sort has work to do and no
  // ties.
  static std::string const path = [] {
    char name[] = "/tmp/zr-bench-chart-XXXXXX";
    int const fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    sqlite3* db = nullptr;
    if (sqlite3_open(name, &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "create table t(v integer, name text);"
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)"
                     "insert into t select (i * 7919) % 1000, 'category ' || i from n;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      std::abort();
    sqlite3_close(db);
    return std::string(name);
  }();
  return path;
}

std::wstring Description() { return zrbench::OneDataPlot(kQuery, L"values"); }

void BM_ChartDataFileRoad(benchmark::State& state) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source =
      hkr::zsql::Create_DataSource_SQLite(hkr::String(Database().c_str()));
  zrtest::MapControl control({}, zrtest::kChartControl);
  control.mProperties.emplace(L"data", LT::LSceneProperty(Description()));
  ZSilentReport report;
  for (auto _ : state) {
    // Made anew in each iteration, so the query, the data file, the script and the builder's
    // destruction are all timed; the source, control and report are not.
    zsChartData chart(&report, control, source);
    std::wstring const script = chart.get_Data();
    benchmark::DoNotOptimize(script.data());
  }  // the data file goes with the builder
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChartDataFileRoad)->Unit(benchmark::kMillisecond);

void BM_StraightSqliteLoop(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  for (auto _ : state) {
    char name[] = "/tmp/zr-bench-straight-XXXXXX";
    int const fd = mkstemp(name);
    if (fd < 0) std::abort();
    // The stream takes over the descriptor, so fclose below closes both.
    FILE* out = fdopen(fd, "w");
    sqlite3_stmt* stmt = nullptr;
    // Prepared inside the loop, so that compiling the query is part of the time measured.
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // The text pointers last only until the next step, so they are written at once. The first
      // line is 0 "category 1000", since 1000 * 7919 leaves no remainder.
      std::fprintf(out, "%s \"%s\"\n", reinterpret_cast<char const*>(sqlite3_column_text(stmt, 0)),
                   reinterpret_cast<char const*>(sqlite3_column_text(stmt, 1)));
    }
    // Each statement must be finalized before sqlite3_close, which refuses to close a connection
    // with statements left.
    sqlite3_finalize(stmt);
    // Closing writes out what is still buffered, so the whole file is written within the timing.
    std::fclose(out);
    std::remove(name);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StraightSqliteLoop)->Unit(benchmark::kMillisecond);

}  // namespace
