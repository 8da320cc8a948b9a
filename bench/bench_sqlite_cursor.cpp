// Caching every row of a large SQLite result in a cursor, beside a plain
// sqlite3_step loop that reads the same cells and keeps nothing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/BenchSupport.h"

namespace {

constexpr int kRows = 1000000;
char const kQuery[] = "SELECT id, name, price, stamp FROM t";

// One database for the whole program, removed at exit.
struct Database : zrbench::SqliteFile {
  Database()
      : SqliteFile("zr-bench", "CREATE TABLE t(id INTEGER, name TEXT, price REAL, stamp DATETIME);" +
                                   zrbench::CountTo(kRows) +
                                   " INSERT INTO t SELECT x, 'customer ' || x, x * 0.25, 1445000000 + x FROM c;") {}
};

Database& TheDatabase() {
  static Database db;
  return db;
}

void BM_CacheAllRows(benchmark::State& state) {
  Database& db = TheDatabase();
  if (db.mPath.empty()) {
    state.SkipWithError("no database");
    return;
  }
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(hkr::String(db.mPath.c_str()));
  for (auto _ : state) {
    auto cursor = source->SqlSelect(hkr::String(kQuery), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                    hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
    benchmark::DoNotOptimize(cursor->get_RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CacheAllRows)->Unit(benchmark::kMillisecond);

// The same cells fetched as the cursor fetches them (UTF-16 text, the
// date-time column as an integer), nothing kept.
void BM_PlainStepLoop(benchmark::State& state) {
  Database& db = TheDatabase();
  if (db.mPath.empty()) {
    state.SkipWithError("no database");
    return;
  }
  sqlite3* handle = nullptr;
  sqlite3_open_v2(db.mPath.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, kQuery, -1, &statement, nullptr);
    long bytes = 0, rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < 3; ++c) {
        benchmark::DoNotOptimize(sqlite3_column_text16(statement, c));
        bytes += sqlite3_column_bytes16(statement, c);
      }
      bytes += sqlite3_column_int64(statement, 3) & 1;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_close(handle);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainStepLoop)->Unit(benchmark::kMillisecond);

}  // namespace
