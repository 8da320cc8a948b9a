// The long list users print: 10,000 orders, six columns, a heading per
// category, "Page N of M" (251 A4 pages), printed to a PDF file by the
// report from the layout in bench/orders/orders.xml, and drawn straight with
// cairo from the same rows in the same run. The ratio of the two times is the
// engine's cost over bare cairo; "bytes" is the size of each PDF. The report
// runs first: once the straight program has drawn, cairo's process-wide font
// caches hand the report's two sizes of one face to different font subsets,
// and its PDF is larger and slower to write.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/orders/StraightOrders.h"
#include "host/shared/hkrDiskLocation.h"

#ifndef ZR_SOURCE_DIR
#error "ZR_SOURCE_DIR names the source tree"
#endif

namespace {

constexpr int kRows = 10000;

std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

zrbench::SqliteFile& Db() {
  static zrbench::SqliteFile db("zr-bench-orders", "CREATE TABLE wanted(n); INSERT INTO wanted VALUES(" +
                                                       std::to_string(kRows) + ");" +
                                                       ReadFile(ZR_SOURCE_DIR "/bench/orders/orders.sql"));
  return db;
}

// A scratch file of its own for each benchmark, removed when the object goes.
struct ScratchFile {
  explicit ScratchFile(char const* name)
      : mPath(zrbench::TempRoot() + "/zr-bench-orders-" + name + "-" + std::to_string(getpid()) + ".pdf") {}
  ~ScratchFile() { std::remove(mPath.c_str()); }
  ScratchFile(ScratchFile const&) = delete;
  ScratchFile& operator=(ScratchFile const&) = delete;
  std::string const mPath;
  long Size() const {
    struct stat st {};
    return stat(mPath.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  }
};

void BM_OrdersReportToPDF(benchmark::State& state) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  std::string const xml = ReadFile(ZR_SOURCE_DIR "/bench/orders/orders.xml");  // plain ASCII
  std::wstring const layout(xml.begin(), xml.end());
  ScratchFile out("report");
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
  ScratchFile out("straight");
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

}  // namespace
