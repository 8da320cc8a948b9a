// Master/detail printing: 200 masters with 5 details each, laid out as a
// master report with a sub-report control (one child query per master),
// beside the same 1,000 rows as one joined report grouped by master. Pages
// built per second for each; their ratio is the cost of the sub-report.
#include <benchmark/benchmark.h>

#include <string>

#include "LT/LHTML_DC.h"
#include "bench/BenchSupport.h"

namespace {

constexpr int kMasters = 200;
constexpr int kDetails = 5;

using zrbench::Item;

struct Database : zrbench::SqliteFile {
  Database()
      : SqliteFile("zr-bench-subreport",
                   "CREATE TABLE masters(id INTEGER PRIMARY KEY, name TEXT);"
                   "CREATE TABLE details(id INTEGER PRIMARY KEY, master_id INTEGER, item TEXT, qty INTEGER);"
                   "CREATE INDEX details_master ON details(master_id);" +
                       zrbench::CountTo(kMasters) + " INSERT INTO masters SELECT x, 'Customer ' || x FROM c;" +
                       zrbench::CountTo(kMasters * kDetails) +
                       " INSERT INTO details SELECT x, (x - 1) / " + std::to_string(kDetails) +
                       " + 1, 'Item number ' || x, x * 7 % 50 FROM c;") {}
};

Database& Db() {
  static Database db;
  return db;
}

// A property whose value may itself be XML (a layout, a property tree).
std::wstring P(std::wstring const& name, std::wstring const& value) {
  return L"<" + name + L" value=\"" + LT::EscapeHTMLAttribute(value) + L"\"/>";
}

std::wstring Field(std::wstring const& key, int x, int y, int w, std::wstring const& column) {
  return Item(key, L"field", x, y, w, 20, P(L"field", column));
}

// A4; the child has no left margin, so its fields stand where the grouped
// report's do.
std::wstring ReportItem(int height, std::wstring const& more = L"", std::wstring const& left = L"10") {
  return Item(L"z", L"report", 0, 0, 760, height,
              P(L"^paper_width", L"210") + P(L"^paper_height", L"297") + P(L"margin_top", L"10") +
                  P(L"margin_bottom", L"10") + P(L"margin_left", left) + P(L"margin_right", L"10") +
                  P(L"max_pages", L"32768") + more);
}

// The detail rows of both layouts: the same fields at the same places.
std::wstring DetailBody(int y) {
  return Item(L"e0", L"reportbody", 0, y, 760, 4) + Field(L"e1", 60, y + 4, 300, L"item") +
         Field(L"e2", 400, y + 4, 100, L"qty");
}

std::wstring SubReportLayout() {
  std::wstring const child = zrbench::Layout(DetailBody(0) + ReportItem(24, L"", L"0"));
  std::wstring const query =
      L"<q><query value=\"" + LT::EscapeHTMLAttribute(L"SELECT id, master_id, item, qty FROM details ORDER BY id") +
      L"\"/></q>";
  std::wstring const fields = L"<t><a><Main value=\"id\"/><Sub value=\"master_id\"/></a></t>";
  return zrbench::Layout(Item(L"a0", L"reportbody", 0, 0, 760, 4) + Field(L"a1", 0, 4, 300, L"name") +
                         Item(L"a2", L"subreport", 0, 24, 760, 4,
                              P(L"^report_data", child) + P(L"^query_text", query) + P(L"map_fields", fields)) +
                         ReportItem(28));
}

std::wstring GroupedLayout() {
  std::wstring const groups = L"<t><field0 value=\"master_id\"/></t>";
  return zrbench::Layout(Item(L"c0", L"groupheader", 0, 0, 760, 4, P(L"^index", L"0")) +
                         Field(L"c1", 0, 4, 300, L"name") + DetailBody(28) +
                         ReportItem(52, P(L"^groups", groups)));
}

void Generate(benchmark::State& state, bool subReport) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  hkr::smart_ptr<ZReport> report =
      subReport ? zrbench::MakeReport(Db().mPath, "SELECT id, name FROM masters ORDER BY id", SubReportLayout())
                : zrbench::MakeReport(Db().mPath,
                                      "SELECT d.master_id AS master_id, m.name AS name, d.id AS id, d.item AS item, "
                                      "d.qty AS qty FROM details d JOIN masters m ON m.id = d.master_id "
                                      "ORDER BY d.master_id, d.id",
                                      GroupedLayout());
  unsigned pages = 0;
  for (auto _ : state) {
    zrbench::Rebuild(*report);
    pages = report->get_PageCount();
  }
  zrbench::CountPages(state, pages);
  state.counters["masters/s"] = benchmark::Counter(double(kMasters) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MasterWithSubReport(benchmark::State& state) { Generate(state, true); }
BENCHMARK(BM_MasterWithSubReport)->Unit(benchmark::kMillisecond);

void BM_OneReportGroupedByMaster(benchmark::State& state) { Generate(state, false); }
BENCHMARK(BM_OneReportGroupedByMaster)->Unit(benchmark::kMillisecond);

}  // namespace
