// Reading the mixed table of CursorBench.h through ODBC, over the SQLite
// driver (a file of the benchmark's own) and over the PostgreSQL driver
// (the server scripts/services.sh starts), in pairs: the cursor caching
// every row (CacheAllRows), the cursor caching them and every cell then
// read as text (ReadAsText), and a plain SQLFetch/SQLGetData loop on the
// same data source name that reads the same cells and keeps nothing.
// ReadAsText over PlainLoop is the figure to watch. Needs the driver
// settings scripts/services.sh writes (ODBCSYSINI, ODBCINI).
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>

#include "bench/BenchSupport.h"
#include "bench/CursorBench.h"

namespace {

using zrbench::Env;

char const kSqliteDsn[] = "zr_bench_sqlite";

// The SQLite file and a data source name of its own beside those of
// scripts/services.sh (written to a copy of ODBCINI).
struct SqliteDatabase : zrbench::SqliteFile {
  SqliteDatabase()
      : SqliteFile("zr-bench-odbc",
                   "CREATE TABLE " + zrbench::MixedTable() +
                       " (id INTEGER, amount NUMERIC(12,2), name VARCHAR(40), day DATE, stamp TIMESTAMP,"
                       " flag BOOLEAN, note VARCHAR(40), qty INTEGER);" +
                       zrbench::CountTo(zrbench::kMixedRows) + " INSERT INTO " + zrbench::MixedTable() +
                       " SELECT x, round(x * 0.37, 2), 'customer ' || x, date('2015-01-01', '+' || (x % 3650) ||"
                       " ' days'), datetime(1445000000 + x * 17, 'unixepoch'), x % 3 = 0,"
                       " CASE WHEN x % 4 = 0 THEN NULL ELSE 'note ' || (x % 97) END,"
                       " CASE WHEN x % 5 = 0 THEN NULL ELSE x % 1000 END FROM c;") {
    if (mPath.empty() || Env("ODBCINI").empty()) return;
    std::ifstream given(Env("ODBCINI"));
    mIni = mPath + ".odbc.ini";
    std::ofstream(mIni) << given.rdbuf() << "\n[" << kSqliteDsn << "]\nDriver = SQLite3\nDatabase = " << mPath
                        << "\n";
    setenv("ODBCINI", mIni.c_str(), 1);
  }
  ~SqliteDatabase() {
    if (!mIni.empty()) std::remove(mIni.c_str());
  }
  std::string mIni;
};

struct Dsn {
  std::string name, user, password;
};

// The data source name over the SQLite file, or over PostgreSQL (with the
// table made there); empty when the settings or the server are missing.
Dsn SqliteDsn() {
  static SqliteDatabase db;
  if (db.mIni.empty() || Env("ODBCSYSINI").empty()) return {};
  return {kSqliteDsn, "", ""};
}

Dsn PostgreDsn() {
  static bool const ready = [] {
    try {
      zrbench::PostgreSource();
      return true;
    } catch (...) {
      return false;
    }
  }();
  if (!ready || Env("ZR_ODBC_PG_DSN").empty() || Env("ODBCSYSINI").empty()) return {};
  return {Env("ZR_ODBC_PG_DSN"), Env("ZR_PG_USER"), Env("ZR_PG_PASSWORD")};
}

bool Ready(benchmark::State& state, Dsn const& dsn) {
  if (!dsn.name.empty()) return true;
  state.SkipWithError("no database, server or ODBC driver settings (run through scripts/bench.sh)");
  return false;
}

hkr::smart_ptr<hkr::zsql::I_DataSource> Source(Dsn const& dsn) {
  return hkr::zsql::Create_DataSource_ODBC(hkr::String(dsn.name.c_str()), hkr::String(dsn.user.c_str()),
                                           hkr::String(dsn.password.c_str()));
}

void CacheAllRows(benchmark::State& state, Dsn const& dsn) {
  if (!Ready(state, dsn)) return;
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = Source(dsn);
  std::string const query = zrbench::MixedQuery();
  for (auto _ : state) benchmark::DoNotOptimize(zrbench::Run(source, query)->get_RecordCount());
  zrbench::CountRows(state);
}

void ReadAsText(benchmark::State& state, Dsn const& dsn) {
  if (!Ready(state, dsn)) return;
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = Source(dsn);
  std::string const query = zrbench::MixedQuery();
  for (auto _ : state) benchmark::DoNotOptimize(zrbench::ReadAsText(*zrbench::Run(source, query)));
  zrbench::CountRows(state);
}

void PlainLoop(benchmark::State& state, Dsn const& dsn) {
  if (!Ready(state, dsn)) return;
  SQLHENV environment = nullptr;
  SQLHDBC connection = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
  auto text = [](std::string const& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); };
  SQLConnect(connection, text(dsn.name), SQL_NTS, text(dsn.user), SQL_NTS, text(dsn.password), SQL_NTS);
  std::string const query = zrbench::MixedQuery();
  for (auto _ : state) {
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    SQLExecDirect(statement, text(query), SQL_NTS);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement, &columns);
    char buffer[8192];
    long bytes = 0;
    while (SQLFetch(statement) == SQL_SUCCESS)
      for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
        SQLLEN indicator = 0;
        SQLGetData(statement, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (indicator > 0) bytes += indicator;
      }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    benchmark::DoNotOptimize(bytes);
  }
  SQLDisconnect(connection);
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
  zrbench::CountRows(state);
}

void BM_ODBC_SQLite_CacheAllRows(benchmark::State& state) { CacheAllRows(state, SqliteDsn()); }
BENCHMARK(BM_ODBC_SQLite_CacheAllRows)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_ODBC_SQLite_ReadAsText(benchmark::State& state) { ReadAsText(state, SqliteDsn()); }
BENCHMARK(BM_ODBC_SQLite_ReadAsText)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_ODBC_SQLite_PlainLoop(benchmark::State& state) { PlainLoop(state, SqliteDsn()); }
BENCHMARK(BM_ODBC_SQLite_PlainLoop)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_ODBC_Postgre_CacheAllRows(benchmark::State& state) { CacheAllRows(state, PostgreDsn()); }
BENCHMARK(BM_ODBC_Postgre_CacheAllRows)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_ODBC_Postgre_ReadAsText(benchmark::State& state) { ReadAsText(state, PostgreDsn()); }
BENCHMARK(BM_ODBC_Postgre_ReadAsText)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_ODBC_Postgre_PlainLoop(benchmark::State& state) { PlainLoop(state, PostgreDsn()); }
BENCHMARK(BM_ODBC_Postgre_PlainLoop)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

}  // namespace
