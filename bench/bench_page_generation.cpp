// Page generation for a 10,000-record tabular report: pages built per
// second, alone and with every page recorded as recorded-drawing text (so
// that drawing costs little beside the layout work), for a flat table and
// for the same table grouped on two levels with headers kept with their
// first record, group footers and column bands.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"

namespace {

constexpr int kRows = 10000;

using zrbench::Item;
using zrbench::Rebuild;

// One database for the whole program, removed at exit.
struct Database : zrbench::SqliteFile {
  Database()
      : SqliteFile("zr-bench-pages",
                   "CREATE TABLE t(id INTEGER, region TEXT, city TEXT, name TEXT, price REAL, qty INTEGER);" +
                       zrbench::CountTo(kRows) +
                       " INSERT INTO t SELECT x, 'region ' || (x % 7), 'city ' || (x % 23), 'Product number ' || x, "
                       "(x * 37 % 400) / 4.0, x * 13 % 90 FROM c;") {}
};

Database& Db() {
  static Database db;
  return db;
}

std::wstring Field(std::wstring const& key, int x, int y, int w, std::wstring const& column) {
  return Item(key, L"field", x, y, w, 20, L"<field value=\"" + column + L"\"/>");
}

std::wstring Label(std::wstring const& key, int x, int y, std::wstring const& text) {
  return Item(key, L"label", x, y, 200, 20, L"<label value=\"" + text + L"\"/>");
}

// A4 with 10 mm margins; a row of four fields per record (24 pixels).
std::wstring TableLayout(bool grouped) {
  std::wstring items;
  int y = 0;
  items += Item(L"a0", L"pageheader", 0, y, 760, 4) + Label(L"a1", 0, y + 4, L"Products");
  y += 30;
  if (grouped) {
    items += Item(L"b0", L"columnheader", 0, y, 760, 4) + Label(L"b1", 0, y + 4, L"No.  Product  Price  Stock");
    y += 30;
    items += Item(L"c0", L"groupheader", 0, y, 760, 4,
                  L"<^index value=\"0\"/><keep_body_together value=\"0\"/><on_each_page value=\"1\"/>") +
             Field(L"c1", 0, y + 4, 300, L"region");
    y += 30;
    items += Item(L"d0", L"groupheader", 0, y, 760, 4, L"<^index value=\"1\"/>") + Field(L"d1", 20, y + 4, 300, L"city");
    y += 30;
  }
  items += Item(L"e0", L"reportbody", 0, y, 760, 4) + Field(L"e1", 40, y + 4, 60, L"id") +
           Field(L"e2", 110, y + 4, 340, L"name") + Field(L"e3", 460, y + 4, 120, L"price") +
           Field(L"e4", 600, y + 4, 100, L"qty");
  y += 24;
  if (grouped) {
    items += Item(L"f0", L"groupfooter", 0, y, 760, 4, L"<^index value=\"1\"/>") + Field(L"f1", 20, y + 4, 300, L"city");
    y += 30;
    items += Item(L"g0", L"groupfooter", 0, y, 760, 4, L"<^index value=\"0\"/>") + Field(L"g1", 0, y + 4, 300, L"region");
    y += 30;
    items += Item(L"h0", L"columnfooter", 0, y, 760, 4) + Label(L"h1", 0, y + 4, L"continued");
    y += 30;
  }
  items += Item(L"i0", L"pagefooter", 0, y, 760, 4) + Label(L"i1", 0, y + 4, L"Page footer");
  y += 30;
  std::wstring const groups =
      grouped ? L"<^groups value=\"&lt;t&gt;&lt;field0 value=&quot;region&quot;/&gt;&lt;field1 "
                L"value=&quot;city&quot;/&gt;&lt;/t&gt;\"/><^sort value=\"&lt;t&gt;&lt;field0 "
                L"value=&quot;id&quot;/&gt;&lt;/t&gt;\"/>"
              : L"";
  items += Item(L"z", L"report", 0, 0, 760, y,
                L"<^paper_width value=\"210\"/><^paper_height value=\"297\"/><margin_top value=\"10\"/>"
                L"<margin_bottom value=\"10\"/><margin_left value=\"10\"/><margin_right value=\"10\"/>"
                L"<max_pages value=\"32768\"/>" +
                    groups);
  return zrbench::Layout(items);
}

hkr::smart_ptr<ZReport> MakeReport(bool grouped) {
  return zrbench::MakeReport(Db().mPath, "SELECT id, region, city, name, price, qty FROM t", TableLayout(grouped));
}

void Report(benchmark::State& state, unsigned pages) {
  zrbench::CountPages(state, pages);
  state.counters["records/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Builds the pages again each time and, when asked, records each of them.
void Generate(benchmark::State& state, bool record) {
  if (Db().mPath.empty()) return state.SkipWithError("no database");
  hkr::smart_ptr<ZReport> report = MakeReport(state.range(0) != 0);
  unsigned pages = 0;
  for (auto _ : state) {
    Rebuild(*report);
    pages = report->get_PageCount();
    if (record) zrbench::RecordEachPage(*report, pages);
  }
  Report(state, pages);
}

void BM_GeneratePages(benchmark::State& state) { Generate(state, false); }
BENCHMARK(BM_GeneratePages)->ArgName("grouped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GenerateAndRecordPages(benchmark::State& state) { Generate(state, true); }
BENCHMARK(BM_GenerateAndRecordPages)->ArgName("grouped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
