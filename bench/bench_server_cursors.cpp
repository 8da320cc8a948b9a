// Caching 200,000 rows of four columns from the PostgreSQL and MariaDB
// servers scripts/services.sh starts, beside the plain client loops
// (PQexec/PQgetvalue, mysql_store_result/mysql_fetch_row) over the same
// query on a connection with the same settings, keeping nothing.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <mysql.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/ZConnectionString.h"
#include "data/ZDataSourceFactories.h"

namespace {

constexpr int kRows = 200000;

std::string Env(char const* name) {
  char const* value = std::getenv(name);
  return value ? value : "";
}

std::string const& Table() {
  static std::string const name = "bench_rows_" + std::to_string(getpid());
  return name;
}

std::string Query() { return "SELECT id, name, price, stamp FROM " + Table(); }

hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> Run(hkr::smart_ptr<hkr::zsql::I_DataSource> const& source,
                                                  std::string const& query) {
  return source->SqlSelect(hkr::String(query.c_str()), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                           hkr::zsql::kRandom, hkr::smart_ptr<hkr::zsql::BindList>());
}

// ------------------------------------------------------------ PostgreSQL

hkr::smart_ptr<hkr::zsql::I_DataSource> PgSource() {
  hkr::zsql::ZConnectionParams params;
  params[L"host"] = hkr::String(Env("ZR_PG_HOST").c_str());
  params[L"port"] = hkr::String(Env("ZR_PG_PORT").c_str());
  params[L"user"] = hkr::String(Env("ZR_PG_USER").c_str());
  params[L"password"] = hkr::String(Env("ZR_PG_PASSWORD").c_str());
  params[L"dbname"] = hkr::String(Env("ZR_PG_DB").c_str());
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_Postgre(params);
  static bool const made = [&] {
    Run(source, "CREATE TABLE " + Table() +
                    " AS SELECT x AS id, 'customer ' || x AS name, x * 0.25::float8 AS price,"
                    " timestamp '2015-10-16 00:00:00' + x * interval '1 second' AS stamp"
                    " FROM generate_series(1, " + std::to_string(kRows) + ") x");
    return true;
  }();
  (void)made;
  return source;
}

void BM_Postgre_CacheAllRows(benchmark::State& state) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source;
  try {
    source = PgSource();
  } catch (...) {
    state.SkipWithError("no PostgreSQL server (run through scripts/bench.sh)");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Run(source, Query())->get_RecordCount());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Postgre_CacheAllRows)->Unit(benchmark::kMillisecond);

void BM_Postgre_PlainLoop(benchmark::State& state) {
  try {
    PgSource();  // makes the table
  } catch (...) {
    state.SkipWithError("no PostgreSQL server (run through scripts/bench.sh)");
    return;
  }
  char const* keys[] = {"host", "port", "user", "password", "dbname", "client_encoding", nullptr};
  std::string const values[] = {Env("ZR_PG_HOST"), Env("ZR_PG_PORT"), Env("ZR_PG_USER"), Env("ZR_PG_PASSWORD"),
                                Env("ZR_PG_DB"), "UTF8"};
  char const* valuePointers[] = {values[0].c_str(), values[1].c_str(), values[2].c_str(), values[3].c_str(),
                                 values[4].c_str(), values[5].c_str(), nullptr};
  PGconn* connection = PQconnectdbParams(keys, valuePointers, 0);
  PQclear(PQexec(connection, "SET DATESTYLE TO ISO;"));
  std::string const query = Query();
  for (auto _ : state) {
    PGresult* result = PQexec(connection, query.c_str());
    long bytes = 0;
    int const rows = PQntuples(result);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 4; ++c) {
        benchmark::DoNotOptimize(PQgetvalue(result, r, c));
        bytes += PQgetlength(result, r, c);
      }
    PQclear(result);
    benchmark::DoNotOptimize(bytes);
  }
  PQfinish(connection);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Postgre_PlainLoop)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ MariaDB

hkr::smart_ptr<hkr::zsql::I_DataSource> MySource() {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_MySQL(
      hkr::String(Env("ZR_MY_HOST").c_str()), hkr::String(Env("ZR_MY_USER").c_str()),
      hkr::String(Env("ZR_MY_PASSWORD").c_str()), hkr::String(Env("ZR_MY_DB").c_str()),
      static_cast<uint16_t>(std::atoi(Env("ZR_MY_PORT").c_str())), hkr::String(), 60);
  static bool const made = [&] {
    Run(source, "CREATE TABLE " + Table() +
                    " AS SELECT seq AS id, CONCAT('customer ', seq) AS name, seq * 0.25e0 AS price,"
                    " TIMESTAMP '2015-10-16 00:00:00' + INTERVAL seq SECOND AS stamp FROM seq_1_to_" +
                    std::to_string(kRows));
    return true;
  }();
  (void)made;
  return source;
}

void BM_MySQL_CacheAllRows(benchmark::State& state) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source;
  try {
    source = MySource();
  } catch (...) {
    state.SkipWithError("no MariaDB server (run through scripts/bench.sh)");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Run(source, Query())->get_RecordCount());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_MySQL_CacheAllRows)->Unit(benchmark::kMillisecond);

void BM_MySQL_PlainLoop(benchmark::State& state) {
  try {
    MySource();  // makes the table
  } catch (...) {
    state.SkipWithError("no MariaDB server (run through scripts/bench.sh)");
    return;
  }
  MYSQL* handle = mysql_init(nullptr);
  unsigned int const protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(handle, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(handle, MYSQL_OPT_COMPRESS, nullptr);
  mysql_options(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  mysql_real_connect(handle, Env("ZR_MY_HOST").c_str(), Env("ZR_MY_USER").c_str(), Env("ZR_MY_PASSWORD").c_str(),
                     Env("ZR_MY_DB").c_str(), static_cast<unsigned>(std::atoi(Env("ZR_MY_PORT").c_str())), "",
                     CLIENT_MULTI_STATEMENTS);
  std::string const query = Query();
  for (auto _ : state) {
    mysql_real_query(handle, query.data(), query.size());
    MYSQL_RES* result = mysql_store_result(handle);
    long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      unsigned long const* lengths = mysql_fetch_lengths(result);
      for (int c = 0; c < 4; ++c) {
        benchmark::DoNotOptimize(row[c]);
        bytes += static_cast<long>(lengths[c]);
      }
    }
    mysql_free_result(result);
    benchmark::DoNotOptimize(bytes);
  }
  mysql_close(handle);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_MySQL_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
