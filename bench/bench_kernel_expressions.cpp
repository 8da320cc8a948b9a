// A 10,000-record list with three "=" expressions, built and printed to
// PDF two ways in the same run: with the host kernel computing the
// expressions record by record ("expression_engine" = 1, one table rewrite
// and one single-row SELECT per move), and with the SQLite source's own
// re-query computing them as extra columns. The pages/s of the two give the
// cost of the kernel road.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "data/project/ZReportFactory.h"
#include "data/project/ZReportInit.h"
#include "host/shared/hkrDiskLocation.h"

namespace {

constexpr int kRows = 10000;
char const kQuery[] = "select id, customer, qty, amount from orders";

zrbench::SqliteFile& Db() {
  static zrbench::SqliteFile db(
      "zr-bench-kernel-expr",
      "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, qty INTEGER, amount REAL);" +
          zrbench::CountTo(kRows) +
          " INSERT INTO orders SELECT x, 'Customer ' || (x * 7919 % 1000 + 1), x * 13 % 90 + 1,"
          " (x * 37 % 40000) / 4.0 FROM c;");
  return db;
}

// A project of its own: the kernel database the expressions run in.
struct ScratchProject {
  ScratchProject() {
    hkr::zsql::ZReport_Init();
    std::string tmpl = zrbench::TempRoot() + "/zr-bench-kernel-project-XXXXXX";
    if (!mkdtemp(tmpl.data())) return;
    mDir = tmpl;
    mProject = hkr::zsql::CreateZProject(hkr::CreateDiskLocation((mDir + "/p").c_str()));
    try {
      mProject->Create();
    } catch (...) {
      mProject = nullptr;
    }
  }
  ~ScratchProject() {
    mProject = nullptr;
    std::remove((mDir + "/p.zsp").c_str());
    rmdir(mDir.c_str());
  }
  std::string mDir;
  hkr::smart_ptr<hkr::zsql::I_ZProjectEx> mProject;
};

std::wstring Layout(bool kernel) {
  using zrbench::Item;
  std::wstring const report = L"<^paper_width value=\"210\"/><^paper_height value=\"297\"/>" +
                              std::wstring(kernel ? L"<expression_engine value=\"1\"/>" : L"");
  return zrbench::Layout(
      Item(L"a_report", L"report", 0, 0, 760, 40, report) + Item(L"b_body", L"reportbody", 0, 0, 760, 2) +
      Item(L"c_id", L"field", 0, 4, 80, 16, L"<field value=\"id\"/>") +
      Item(L"d_total", L"expression", 90, 4, 150, 16,
           L"<label value=\"=qty * amount\"/><pattern value=\"#,##0.00\"/>") +
      Item(L"e_name", L"expression", 250, 4, 250, 16, L"<label value=\"=upper(customer) || ' #' || id\"/>") +
      Item(L"f_size", L"expression", 510, 4, 150, 16,
           L"<label value=\"=CASE WHEN qty &gt; 45 THEN 'large' ELSE 'small' END\"/>"));
}

void PrintReport(benchmark::State& state, bool kernel) {
  static ScratchProject project;
  if (Db().mPath.empty() || !project.mProject) return state.SkipWithError("no database or project");
  std::string const out = zrbench::TempRoot() + "/zr-bench-kernel-expr-" + std::to_string(getpid()) + ".pdf";
  std::wstring const layout = Layout(kernel);
  unsigned pages = 0;
  for (auto _ : state) {
    hkr::smart_ptr<ZReport> report(
        new ZReport(project.mProject.get(), zrbench::Select(Db().mPath, kQuery), LT::LString(layout), nullptr));
    pages = report->get_PageCount();
    report->PrintToDisk(hkr::CreateDiskLocation(out.c_str()), hkr::kPrintPDF, 1, pages);
    if (!report->get_Logs().isEmpty()) return state.SkipWithError("the report logged an error");
  }
  std::remove(out.c_str());
  zrbench::CountPages(state, pages);
}

void BM_ExpressionsOnTheKernel(benchmark::State& state) { PrintReport(state, true); }
BENCHMARK(BM_ExpressionsOnTheKernel)->Unit(benchmark::kMillisecond);

void BM_ExpressionsInTheSourceQuery(benchmark::State& state) { PrintReport(state, false); }
BENCHMARK(BM_ExpressionsInTheSourceQuery)->Unit(benchmark::kMillisecond);

}  // namespace
