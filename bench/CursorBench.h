#pragma once

// What the connector benchmarks share: the mixed table they read (200,000
// rows of eight columns: integer, numeric, text, date, timestamp, boolean
// and two columns with NULLs), the reading of every cell as text through a
// cursor, and a fixed iteration count for timing whole processes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "interfaces/I_DataSource.h"
#include "data/ZConnectionString.h"
#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrValue.h"

namespace zrbench {

constexpr int kMixedRows = 200000;
constexpr int kMixedColumns = 8;

// The table's name says its size, so that a table left by an earlier run is
// taken only when it holds the same rows.
inline std::string MixedTable() { return "bench_mixed_" + std::to_string(kMixedRows); }

inline std::string MixedQuery() {
  return "SELECT id, amount, name, day, stamp, flag, note, qty FROM " + MixedTable();
}

inline std::string Env(char const* name) {
  char const* value = std::getenv(name);
  return value ? value : "";
}

inline hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> Run(hkr::smart_ptr<hkr::zsql::I_DataSource> const& source,
                                                         std::string const& query) {
  return source->SqlSelect(hkr::String(query.c_str()), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                           hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
}

// Makes the table with `create` unless it holds its rows already.
inline void EnsureMixedTable(hkr::smart_ptr<hkr::zsql::I_DataSource> const& source, std::string const& create) {
  try {
    auto count = Run(source, "SELECT COUNT(*) FROM " + MixedTable());
    if (count && count->FirstRecord() && count->get_ColumnValue(0)->get_LLong() == kMixedRows) return;
  } catch (...) {
    // no such table yet
  }
  Run(source, "DROP TABLE IF EXISTS " + MixedTable());
  Run(source, create);
}

// The PostgreSQL server scripts/services.sh starts, with the table made;
// throws when there is none.
inline hkr::smart_ptr<hkr::zsql::I_DataSource> PostgreSource() {
  hkr::zsql::ZConnectionParams params;
  params[L"host"] = hkr::String(Env("ZR_PG_HOST").c_str());
  params[L"port"] = hkr::String(Env("ZR_PG_PORT").c_str());
  params[L"user"] = hkr::String(Env("ZR_PG_USER").c_str());
  params[L"password"] = hkr::String(Env("ZR_PG_PASSWORD").c_str());
  params[L"dbname"] = hkr::String(Env("ZR_PG_DB").c_str());
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_Postgre(params);
  EnsureMixedTable(source, "CREATE TABLE " + MixedTable() +
                               " AS SELECT x::int4 AS id, (x * 0.37)::numeric(12,2) AS amount,"
                               " 'customer ' || x AS name, date '2015-01-01' + x % 3650 AS day,"
                               " timestamp '2015-10-16 00:00:00' + x * interval '17 second' AS stamp,"
                               " x % 3 = 0 AS flag, CASE WHEN x % 4 = 0 THEN NULL ELSE 'note ' || x % 97 END AS note,"
                               " CASE WHEN x % 5 = 0 THEN NULL ELSE x % 1000 END::int4 AS qty"
                               " FROM generate_series(1, " + std::to_string(kMixedRows) + ") x");
  return source;
}

// Every cell of every row read as text through its value, as a caller of
// get_ColumnValue reads it; the number of UTF-16 units read.
inline long ReadAsText(hkr::zsql::I_DataSourceCursor& cursor) {
  long units = 0;
  uint32_t const columns = cursor.get_ColumnCount();
  for (bool more = cursor.FirstRecord(); more; more = cursor.NextRecord())
    for (uint32_t c = 0; c < columns; ++c) units += static_cast<long>(cursor.get_ColumnValue(c)->get_String().length());
  return units;
}

// The same as a report field without a pattern reads it: the cursor's
// text road where the cursor answers it (I_DataSourceCursorText), else the
// value's text; the number of characters read.
inline long ReadAsFieldText(hkr::zsql::I_DataSourceCursor& cursor) {
  auto const text = hkr::zsql::CursorTextOf(&cursor);
  long units = 0;
  std::wstring cell;
  uint32_t const columns = cursor.get_ColumnCount();
  for (bool more = cursor.FirstRecord(); more; more = cursor.NextRecord())
    for (uint32_t c = 0; c < columns; ++c) {
      if (text && text->get_CurrentText(c, cell))
        units += static_cast<long>(cell.size());
      else
        units += static_cast<long>(cursor.get_ColumnValue(c)->get_String().length());
    }
  return units;
}

// With ZR_BENCH_ITERATIONS set, a benchmark runs exactly that many times,
// so that two whole processes of a pair do the same work.
inline void FixedIterations(benchmark::internal::Benchmark* b) {
  int const n = std::atoi(Env("ZR_BENCH_ITERATIONS").c_str());
  if (n > 0) b->Iterations(n);
}

inline void CountRows(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kMixedRows); }

}  // namespace zrbench
