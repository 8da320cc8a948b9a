// Three list layouts of different kinds (bench/lists): a plain list of four
// columns; groups with a heading, a footer of summaries and a number pattern,
// and "Page N of M"; a wrapped note that grows its row. Each is printed to a
// PDF file by the report and drawn straight with cairo from the same rows in
// the same run (bench/lists/StraightLists.h), at 10,000 and 100,000 rows; the
// ratio of the two times is the engine's cost over bare cairo. Pairs are
// timed as in bench_orders: one after the other in each iteration, which goes
// first alternating, the report in the first.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/BenchSupport.h"
#include "bench/lists/StraightLists.h"
#include "host/shared/hkrDiskLocation.h"

#ifndef ZR_SOURCE_DIR
#error "ZR_SOURCE_DIR names the source tree"
#endif

namespace {

struct List {
  char const* name;
  char const* query;
  lists::PrintFunction straight;
};
List const kLists[] = {{"plain", lists::kPlainQuery, lists::PrintPlain},
                       {"grouped", lists::kGroupedQuery, lists::PrintGrouped},
                       {"notes", lists::kNotesQuery, lists::PrintNotes}};

// One database for each row count, made at its first use.
zrbench::SqliteFile& Db(int rows) {
  static std::map<int, std::unique_ptr<zrbench::SqliteFile>> files;
  std::unique_ptr<zrbench::SqliteFile>& file = files[rows];
  if (!file)
    file = std::make_unique<zrbench::SqliteFile>(
        "zr-bench-lists", "CREATE TABLE wanted(n); INSERT INTO wanted VALUES(" + std::to_string(rows) + ");" +
                              zrbench::ReadFile(ZR_SOURCE_DIR "/bench/lists/lists.sql"));
  return *file;
}

// Arguments: the list (index into kLists) and the row count. "ratio_median"
// is the median of the iterations' own ratios, "ratio" the summed times'.
void BM_ListReportOverStraight(benchmark::State& state) {
  List const& list = kLists[state.range(0)];
  std::string const& db = Db(static_cast<int>(state.range(1))).mPath;
  if (db.empty()) return state.SkipWithError("no database");
  state.SetLabel(list.name);
  std::string const xml = zrbench::ReadFile(std::string(ZR_SOURCE_DIR "/bench/lists/") + list.name + ".xml");  // ASCII
  std::wstring const layout(xml.begin(), xml.end());
  zrbench::ScratchFile reportOut("zr-bench-lists", "report");
  zrbench::ScratchFile straightOut("zr-bench-lists", "straight");
  auto const timed = [](auto const& run) {
    auto const start = std::chrono::steady_clock::now();
    bool const ok = run();
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
  };
  unsigned pages = 0;
  auto const report = [&] {
    hkr::smart_ptr<ZReport> r = zrbench::MakeReport(db, list.query, layout);
    pages = r->get_PageCount();
    r->PrintToDisk(hkr::CreateDiskLocation(reportOut.mPath.c_str()), hkr::kPrintPDF, 1, pages);
    return pages > 0;
  };
  auto const straight = [&] {
    FILE* file = std::fopen(straightOut.mPath.c_str(), "wb");
    if (!file) return false;
    int const drawn = list.straight(db.c_str(), orders::WriteToFile, file);
    std::fclose(file);
    return drawn > 0;
  };
  double reportSum = 0, straightSum = 0;
  std::vector<double> ratios;
  bool reportFirst = true;
  for (auto _ : state) {
    double r, s;
    if (reportFirst) r = timed(report), s = timed(straight);
    else s = timed(straight), r = timed(report);
    reportFirst = !reportFirst;
    if (r <= 0 || s <= 0) return state.SkipWithError("a program failed");
    reportSum += r, straightSum += s;
    ratios.push_back(r / s);
  }
  zrbench::CountPages(state, pages);
  state.counters["ratio"] = straightSum > 0 ? reportSum / straightSum : 0;
  state.counters["ratio_median"] = zrbench::Median(ratios);
  state.counters["bytes"] = static_cast<double>(reportOut.Size());
  state.counters["straight_bytes"] = static_cast<double>(straightOut.Size());
}
BENCHMARK(BM_ListReportOverStraight)
    ->ArgNames({"list", "rows"})
    ->ArgsProduct({{0, 1, 2}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(6);

}  // namespace
