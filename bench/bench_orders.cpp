// The long list users print: 10,000 orders, six columns, a heading per
// category, "Page N of M" (251 A4 pages), printed to a PDF file by the
// report from the layout in bench/orders/orders.xml, and drawn straight with
// cairo from the same rows in the same run. The ratio of the two times is the
// engine's cost over bare cairo; "bytes" is the size of each PDF. The report
// has to draw first in the process: once the straight program has drawn,
// cairo's process-wide font caches hand the report's two sizes of one face
// to different font subsets, and its PDF is larger (576 KB instead of 564 KB)
// and slower to write. So the report benchmark comes first, the pair
// benchmark starts with the report, and neither is meant to run after the
// straight benchmark alone (nor with random interleaving). The list is also
// previewed as recorded text, with the layout debug overlay off and on.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/BenchSupport.h"
#include "bench/orders/StraightOrders.h"
#include "host/shared/hkrDiskLocation.h"

#ifndef ZR_SOURCE_DIR
#error "ZR_SOURCE_DIR names the source tree"
#endif

namespace {

constexpr int kRows = 10000;

zrbench::SqliteFile& Db() {
  static zrbench::SqliteFile db("zr-bench-orders", "CREATE TABLE wanted(n); INSERT INTO wanted VALUES(" +
                                                       std::to_string(kRows) + ");" +
                                                       zrbench::ReadFile(ZR_SOURCE_DIR "/bench/orders/orders.sql"));
  return db;
}

void BM_OrdersReportToPDF(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  std::string const xml = zrbench::ReadFile(ZR_SOURCE_DIR "/bench/orders/orders.xml");  // plain ASCII
  std::wstring const layout(xml.begin(), xml.end());
  zrbench::ScratchFile out("zr-bench-orders", "report");
  unsigned pages = 0;
  for (auto _ : state) {
    hkr::smart_ptr<ZReport> report = zrbench::MakeReport(Db().mPath, orders::kQuery, layout);
    pages = report->get_PageCount();
    report->PrintToDisk(hkr::CreateDiskLocation(out.mPath.c_str()), hkr::kPrintPDF, 1, pages);
  }
  zrbench::CountPages(state, pages);
  state.counters["bytes"] = static_cast<double>(out.Size());
}
BENCHMARK(BM_OrdersReportToPDF)->Unit(benchmark::kMillisecond);

void BM_OrdersStraightCairoPDF(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  zrbench::ScratchFile out("zr-bench-orders", "straight");
  int pages = 0;
  for (auto _ : state) {
    FILE* file = std::fopen(out.mPath.c_str(), "wb");
    if (!file) return state.SkipWithError("cannot write the PDF");
    pages = orders::PrintStraight(Db().mPath.c_str(), orders::WriteToFile, file);
    std::fclose(file);
  }
  zrbench::CountPages(state, static_cast<unsigned>(pages));
  state.counters["bytes"] = static_cast<double>(out.Size());
}
BENCHMARK(BM_OrdersStraightCairoPDF)->Unit(benchmark::kMillisecond);

// The report and the straight program one after the other in each
// iteration, which goes first alternating (the report in the first), each
// timed on its own: "ratio" is the report's summed wall-clock time over the
// straight program's, so a machine whose load comes and goes slows both
// alike; "ratio_median" is the median of the iterations' own ratios,
// "ratio_min" the fastest report over the fastest straight run (a machine
// that is at times much slower shows in the sums, not in the minima), and
// "cpu_ratio" the sums in the thread's CPU time, which time spent waiting
// for a core does not count.
void BM_OrdersReportOverStraight(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  std::string const xml = zrbench::ReadFile(ZR_SOURCE_DIR "/bench/orders/orders.xml");  // plain ASCII
  std::wstring const layout(xml.begin(), xml.end());
  zrbench::ScratchFile reportOut("zr-bench-orders", "pair-report");
  zrbench::ScratchFile straightOut("zr-bench-orders", "pair-straight");
  struct Times {
    double wall = 0, cpu = 0;
  };
  auto const timed = [](auto const& run) {
    auto const cpuNow = [] {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    auto const start = std::chrono::steady_clock::now();
    double const cpuStart = cpuNow();
    bool const ok = run();
    Times t{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuNow() - cpuStart};
    return ok ? t : Times{-1, -1};
  };
  auto const report = [&] {
    hkr::smart_ptr<ZReport> r = zrbench::MakeReport(Db().mPath, orders::kQuery, layout);
    unsigned const pages = r->get_PageCount();
    r->PrintToDisk(hkr::CreateDiskLocation(reportOut.mPath.c_str()), hkr::kPrintPDF, 1, pages);
    return pages > 0;
  };
  auto const straight = [&] {
    FILE* file = std::fopen(straightOut.mPath.c_str(), "wb");
    if (!file) return false;
    int const pages = orders::PrintStraight(Db().mPath.c_str(), orders::WriteToFile, file);
    std::fclose(file);
    return pages > 0;
  };
  Times reportSum, straightSum;
  double reportMin = 0, straightMin = 0;
  std::vector<double> ratios;
  bool reportFirst = true;
  for (auto _ : state) {
    Times r, s;
    if (reportFirst) r = timed(report), s = timed(straight);
    else s = timed(straight), r = timed(report);
    reportFirst = !reportFirst;
    if (r.wall <= 0 || s.wall <= 0) return state.SkipWithError("a program failed");
    reportSum.wall += r.wall, reportSum.cpu += r.cpu;
    straightSum.wall += s.wall, straightSum.cpu += s.cpu;
    ratios.push_back(r.wall / s.wall);
    if (reportMin == 0 || r.wall < reportMin) reportMin = r.wall;
    if (straightMin == 0 || s.wall < straightMin) straightMin = s.wall;
  }
  state.counters["ratio"] = straightSum.wall > 0 ? reportSum.wall / straightSum.wall : 0;
  state.counters["ratio_median"] = zrbench::Median(ratios);
  state.counters["ratio_min"] = straightMin > 0 ? reportMin / straightMin : 0;
  state.counters["cpu_ratio"] = straightSum.cpu > 0 ? reportSum.cpu / straightSum.cpu : 0;
  state.counters["bytes"] = static_cast<double>(reportOut.Size());
  state.counters["straight_bytes"] = static_cast<double>(straightOut.Size());
}
BENCHMARK(BM_OrdersReportOverStraight)->Unit(benchmark::kMillisecond)->MinTime(6);

// The same list previewed page by page as recorded text, with the layout
// debug overlay off (debug:0) and on (debug:1); pages are generated in each
// run, as the overlay's placement elements are recorded then.
void BM_OrdersReportToRecordedText(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  std::string const xml = zrbench::ReadFile(ZR_SOURCE_DIR "/bench/orders/orders.xml");  // plain ASCII
  std::wstring const layout(xml.begin(), xml.end());
  unsigned pages = 0;
  double bytes = 0;
  for (auto _ : state) {
    hkr::smart_ptr<ZReport> report = zrbench::MakeReport(Db().mPath, orders::kQuery, layout);
    report->EnableDebugInfo(state.range(0) != 0);
    pages = report->get_PageCount();
    bytes = 0;
    for (unsigned page = 1; page <= pages; ++page) {
      void* buffer = nullptr;
      unsigned int size = 0;
      report->PrintToBuffer(buffer, size, hkr::kPrintMetaFile, page, page);
      bytes += size;
      report->ReleaseBuffer(buffer);
    }
  }
  zrbench::CountPages(state, pages);
  state.counters["bytes"] = bytes;  // all pages' text
}
BENCHMARK(BM_OrdersReportToRecordedText)->ArgName("debug")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
