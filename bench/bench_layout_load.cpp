// Loading a layout into a report: the bare property-tree parse of the same
// text, the full load of a large layout, and a load whose sorting and print
// conditions make the data source re-run the query.
#include <benchmark/benchmark.h>

#include <string>

#include "LT/LContainer.h"
#include "bench/BenchSupport.h"

namespace {

constexpr int kRows = 10000;

// One database for the whole program, removed at exit.
struct Database : zrbench::SqliteFile {
  Database()
      : SqliteFile("zr-bench-layout", "CREATE TABLE t(id INTEGER, cat TEXT, qty INTEGER);" + zrbench::CountTo(kRows) +
                                          " INSERT INTO t SELECT x, 'c' || (x % 17), (x * 7919) % 1000 FROM c;") {}
};

Database& Db() {
  static Database db;
  return db;
}

// A report item, then one band per 20 labels; every label of a conditional
// layout has its own print condition.
std::wstring MakeLayout(int labels, bool conditional) {
  std::wstring items = L"<rep><Type value=\"report\"/><Properties><name value=\"R\"/><size value=\"800;100000\"/>";
  if (conditional)
    items += L"<^groups value=\"&lt;t&gt;&lt;field0 value='cat'/&gt;&lt;/t&gt;\"/>"
             L"<^sort value=\"&lt;t&gt;&lt;field0 value='qty'/&gt;&lt;desc0 value='1'/&gt;&lt;/t&gt;\"/>";
  items += L"</Properties></rep>";
  for (int i = 0; i < labels; ++i) {
    std::wstring const n = std::to_wstring(i);
    if (i % 20 == 0)
      items += L"<b" + n + L"><Type value=\"" + (i == 0 ? L"reportbody" : L"groupheader") +
               L"\"/><Properties><position value=\"0;" + std::to_wstring(i * 10) +
               L"\"/><size value=\"800;5\"/></Properties></b" + n + L">";
    items += L"<l" + n + L"><Type value=\"label\"/><Properties><position value=\"" + std::to_wstring(i % 7 * 100) +
             L";" + std::to_wstring(i * 10 + 5) + L"\"/><size value=\"90;8\"/><label value=\"text " + n + L"\"/>";
    if (conditional) items += L"<print_if value=\"qty &gt; " + n + L"\"/>";
    items += L"</Properties></l" + n + L">";
  }
  return zrbench::Layout(items);
}

hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> Cursor() {
  return zrbench::Select(Db().mPath, "SELECT id, cat, qty FROM t");
}

void BM_ParseOnly(benchmark::State& state) {
  std::wstring const xml = MakeLayout(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    LT::LContainer tree;
    tree.LoadFromXML(xml);
    benchmark::DoNotOptimize(tree);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseOnly)->Arg(1000);

// Loads the layout over the same cursor each time; items are the labels,
// or the rows the re-run query reads.
void LoadLayout(benchmark::State& state, bool conditional) {
  if (Db().mPath.empty()) {
    state.SkipWithError("no database");
    return;
  }
  LT::LString const xml(MakeLayout(static_cast<int>(state.range(0)), conditional));
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = Cursor();
  for (auto _ : state) {
    hkr::smart_ptr<ZReport> report(new ZReport(nullptr, cursor, xml, nullptr));
    benchmark::DoNotOptimize(report.get());
  }
  state.SetItemsProcessed(state.iterations() * (conditional ? kRows : state.range(0)));
}

void BM_LoadLayout(benchmark::State& state) { LoadLayout(state, false); }
BENCHMARK(BM_LoadLayout)->Arg(1000);

// Includes re-running the query over every row with one column per label.
void BM_LoadLayoutWithRequery(benchmark::State& state) { LoadLayout(state, true); }
BENCHMARK(BM_LoadLayoutWithRequery)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
