// The kernel stand-in: rows read from a kernel cursor (beside a plain
// sqlite3_step loop over the same rows), and one expression evaluation as
// the expression cursor runs it per record (refill the private table, one
// SELECT over it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench/BenchSupport.h"
#include "host/kernel/zkDatabase.h"

namespace {

using hkr::smart_ptr;
namespace zsql = hkr::zsql;

// Must equal the row limit written out in the INSERT below, because the items-per-second figures
// are computed from it.
constexpr int kRows = 100000;

// Owns a temporary directory with one database file of kRows rows, and removes both on
// destruction. An empty mPath means that no directory was made.
struct Database {
  std::string mPath;
  smart_ptr<zsql::I_SqlDatabase> mSql;

  Database() {
    std::string dir = zrbench::TempRoot() + "/zr-bench-kernel-XXXXXX";
    // mkdtemp replaces the trailing X characters in place, so it needs the string's writable
    // buffer.
    if (!mkdtemp(dir.data())) return;
    mPath = dir + "/bench.zdb";
    mSql = zsql::CreateLocalSQLDatabase();
    // Create takes no path, so the location has to be set before it.
    mSql->get_Database()->put_Location(hkr::CreateDiskLocation(mPath.c_str()));
    mSql->get_Database()->Create();
    mSql->SqlExecute(hkr::String("CREATE TABLE [t] ([id] LONG, [name] VARCHAR(40), [price] DOUBLE, [stamp] DATETIME)"),
                     nullptr);
    // The recursive query counts i from 1 to 100000 and makes one row of each; the last is 'name
    // 100000' with the price 25000.
    mSql->SqlExecute(hkr::String("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                 "INSERT INTO [t] SELECT i, 'name ' || i, i * 0.25, '2024-01-02 03:04:05' FROM n"),
                     nullptr);
  }
  ~Database() {
    // The reference to the database is dropped before its file is deleted. The directory goes
    // last, since rmdir removes only an empty one.
    mSql = nullptr;
    if (!mPath.empty()) {
      unlink(mPath.c_str());
      rmdir(mPath.substr(0, mPath.rfind('/')).c_str());
    }
  }
};

// The first benchmark to call this pays for the filling, outside its timed loop; the others share
// the same rows.
Database& Db() {
  static Database db;
  return db;
}

void BM_KernelCursorRows(benchmark::State& state) {
  Database& db = Db();
  for (auto _ : state) {
    smart_ptr<zsql::I_Cursor> c = db.mSql->SqlSelect(hkr::String("SELECT [id], [name], [price], [stamp] FROM [t]"),
                                                     zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr);
    // Fields count from 1 and are fetched once per cursor; their values are read anew after each
    // move.
    smart_ptr<hkr::I_Field> f[4] = {c->get_Field(1), c->get_Field(2), c->get_Field(3), c->get_Field(4)};
    double sum = 0;
    for (bool more = c->FirstRecord(); more; more = c->NextRecord())
      for (auto const& field : f) sum += static_cast<double>(field->get_Value()->get_ByteLength());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_KernelCursorRows)->Unit(benchmark::kMillisecond);

void BM_PlainSqliteStep(benchmark::State& state) {
  Database& db = Db();
  sqlite3* h = nullptr;
  // A second, read-only connection to the file that Db() has already filled.
  sqlite3_open_v2(db.mPath.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Preparing and finalizing inside the loop matches the cursor benchmark, which also opens its
    // SELECT each round.
    sqlite3_prepare_v2(h, "SELECT id, name, price, stamp FROM t", -1, &st, nullptr);
    double sum = 0;
    // Columns count from 0 here. For numbers, sqlite3_column_bytes first converts the value to
    // text, so that conversion is timed too.
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int i = 0; i < 4; ++i) sum += sqlite3_column_bytes(st, i);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(h);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteStep)->Unit(benchmark::kMillisecond);

void BM_ExpressionEvaluation(benchmark::State& state) {
  Database& db = Db();
  smart_ptr<hkr::I_Table> table = db.mSql->get_Database()->CreateTable(hkr::String("#tmp_expression_table"));
  table->CreateField(hkr::String("id"), hkr::kTypeLong);
  table->CreateField(hkr::String("name"), hkr::kTypeVarChar);
  table->CreateField(hkr::String("price"), hkr::kTypeDouble);
  hkr::String const query(
      "SELECT [price] * 2 AS a, upper([name]) AS b, CASE WHEN ([id] > 10) THEN 1 ELSE 0 END AS c, "
      "[id] || ':' || [name] AS d, round([price], 1) AS e FROM #tmp_expression_table");
  // Goes into each record, so the inputs change per round: with price = i * 0.5, column a equals
  // i, and column c turns from 0 to 1 at i = 11.
  long i = 0;
  for (auto _ : state) {
    // Emptying the table first leaves exactly one record for the SELECT, however many rounds have
    // run.
    table->Truncate();
    table->SetBlank(hkr::kBlankDefault);
    table->get_Field(1)->put_Value(hkr::CreateValueLong(static_cast<int>(++i)));
    table->get_Field(2)->put_Value(hkr::CreateValueString(hkr::String("a name")));
    table->get_Field(3)->put_Value(hkr::CreateValueDouble(double(i) * 0.5));
    table->AddRecord();
    smart_ptr<zsql::I_Cursor> c =
        db.mSql->SqlSelect(query, zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr);
    benchmark::DoNotOptimize(c->get_Field(1)->get_Value()->get_Double());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpressionEvaluation);

}  // namespace
