// Caching 100,000 rows of four columns through the SQLite ODBC driver,
// beside a plain SQLFetch/SQLGetData loop on the same data source name
// that reads the same cells and keeps nothing. Needs the driver settings
// scripts/services.sh writes (ODBCSYSINI); the data source on the
// benchmark's own file is written here.
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>

#include "bench/BenchSupport.h"

namespace {

constexpr int kRows = 100000;
char const kDsn[] = "zr_bench";
char const kQuery[] = "SELECT id, name, price, stamp FROM t";

// The driver manager's calls take unsigned, non-const texts that they only read.
SQLCHAR* Sql(char const* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

struct Database : zrbench::SqliteFile {
  Database()
      : SqliteFile("zr-bench-odbc", "CREATE TABLE t(id INTEGER, name VARCHAR(40), price DOUBLE, stamp TIMESTAMP);" +
                                        zrbench::CountTo(kRows) +
                                        " INSERT INTO t SELECT x, 'customer ' || x, x * 0.25,"
                                        " datetime(1445000000 + x, 'unixepoch') FROM c;") {
    if (mPath.empty()) return;
    mIni = mPath + ".odbc.ini";
    std::ofstream(mIni) << "[" << kDsn << "]\nDriver = SQLite3\nDatabase = " << mPath << "\n";
    setenv("ODBCINI", mIni.c_str(), 1);
  }
  ~Database() {
    if (!mIni.empty()) std::remove(mIni.c_str());
  }
  std::string mIni;
};

Database& TheDatabase() {
  static Database db;
  return db;
}

bool Ready(benchmark::State& state) {
  if (!TheDatabase().mPath.empty() && std::getenv("ODBCSYSINI")) return true;
  state.SkipWithError("no database or no ODBC driver settings (run through scripts/bench.sh)");
  return false;
}

void BM_ODBC_CacheAllRows(benchmark::State& state) {
  if (!Ready(state)) return;
  hkr::smart_ptr<hkr::zsql::I_DataSource> source =
      hkr::zsql::Create_DataSource_ODBC(hkr::String(kDsn), hkr::String(), hkr::String());
  for (auto _ : state) {
    auto cursor = source->SqlSelect(hkr::String(kQuery), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                    hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
    benchmark::DoNotOptimize(cursor->get_RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ODBC_CacheAllRows)->Unit(benchmark::kMillisecond);

void BM_ODBC_PlainLoop(benchmark::State& state) {
  if (!Ready(state)) return;
  SQLHENV environment = nullptr;
  SQLHDBC connection = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
  SQLConnect(connection, Sql(kDsn), SQL_NTS, Sql(""), SQL_NTS, Sql(""), SQL_NTS);
  for (auto _ : state) {
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    SQLExecDirect(statement, Sql(kQuery), SQL_NTS);
    char buffer[8192];
    long bytes = 0;
    while (SQLFetch(statement) == SQL_SUCCESS)
      for (SQLUSMALLINT c = 1; c <= 4; ++c) {
        SQLLEN indicator = 0;
        SQLGetData(statement, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        bytes += indicator;
      }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    benchmark::DoNotOptimize(bytes);
  }
  SQLDisconnect(connection);
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ODBC_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
