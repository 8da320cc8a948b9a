// Reading the mixed table of CursorBench.h from the PostgreSQL and MariaDB
// servers scripts/services.sh starts, in pairs: the cursor caching every
// row (CacheAllRows), the cursor caching them and every cell then read as
// text (ReadAsText), the reading alone (ReadCached), and the plain client loop (PQexec/PQgetvalue,
// mysql_store_result/mysql_fetch_row) over the same query on a connection
// with the same settings, keeping nothing. ReadAsText over PlainLoop is the
// figure to watch; ReadAsFieldText reads the cells as a report field
// without a pattern does (the cursor's text road first).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <mysql.h>

#include <cstdlib>
#include <string>

#include "bench/CursorBench.h"

namespace {

using zrbench::Env;
using zrbench::Run;

// The source, or none when the server is missing (the benchmark is then
// skipped).
template <class MakeSource>
hkr::smart_ptr<hkr::zsql::I_DataSource> SourceOrSkip(benchmark::State& state, MakeSource make, char const* server) {
  // Whatever make throws ends here: the benchmark is marked as skipped and the caller gets an
  // empty pointer, which it must test before entering its timing loop.
  try {
    return make();
  } catch (...) {
    state.SkipWithError((std::string("no ") + server + " server (run through scripts/bench.sh)").c_str());
    return {};
  }
}

// Times the query and the caching without reading a cell, so the gap between this and ReadAsText
// is the price of turning the cached cells into text.
template <class MakeSource>
void CacheAllRows(benchmark::State& state, MakeSource make, char const* server) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = SourceOrSkip(state, make, server);
  if (!source) return;
  std::string const query = zrbench::MixedQuery();
  // The cursor is a temporary that dies at the end of the statement, so letting it go is timed
  // along with filling it.
  for (auto _ : state) benchmark::DoNotOptimize(Run(source, query)->get_RecordCount());
  zrbench::CountRows(state);
}

// Takes a fresh cursor in each iteration, so query, caching and reading are all in the figure, as
// they are in the plain loops.
template <class MakeSource>
void ReadAsText(benchmark::State& state, MakeSource make, char const* server) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = SourceOrSkip(state, make, server);
  if (!source) return;
  std::string const query = zrbench::MixedQuery();
  // The zrbench qualifier is needed: it names the function that reads a cursor, not this template
  // of the same name.
  for (auto _ : state) benchmark::DoNotOptimize(zrbench::ReadAsText(*Run(source, query)));
  zrbench::CountRows(state);
}

// Same steps as ReadAsText with only the cell reader exchanged, so a difference between the two
// comes from the road a cell takes to text.
template <class MakeSource>
void ReadAsFieldText(benchmark::State& state, MakeSource make, char const* server) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = SourceOrSkip(state, make, server);
  if (!source) return;
  std::string const query = zrbench::MixedQuery();
  for (auto _ : state) benchmark::DoNotOptimize(zrbench::ReadAsFieldText(*Run(source, query)));
  zrbench::CountRows(state);
}

// Only the reading, over one cursor made beforehand.
template <class MakeSource>
void ReadCached(benchmark::State& state, MakeSource make, char const* server) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = SourceOrSkip(state, make, server);
  if (!source) return;
  // Query and caching are done before the loop starts. Each iteration then walks the same cursor
  // again, so the server's speed stays out of the figure.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = Run(source, zrbench::MixedQuery());
  for (auto _ : state) benchmark::DoNotOptimize(zrbench::ReadAsText(*cursor));
  zrbench::CountRows(state);
}

// ------------------------------------------------------------ PostgreSQL

void BM_Postgre_CacheAllRows(benchmark::State& state) {
  // The source function is handed over uncalled, so that it runs inside the try of SourceOrSkip
  // and a missing server skips the benchmark instead of ending the program.
  CacheAllRows(state, zrbench::PostgreSource, "PostgreSQL");
}
BENCHMARK(BM_Postgre_CacheAllRows)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_Postgre_ReadAsText(benchmark::State& state) { ReadAsText(state, zrbench::PostgreSource, "PostgreSQL"); }
BENCHMARK(BM_Postgre_ReadAsText)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_Postgre_ReadAsFieldText(benchmark::State& state) {
  ReadAsFieldText(state, zrbench::PostgreSource, "PostgreSQL");
}
BENCHMARK(BM_Postgre_ReadAsFieldText)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_Postgre_ReadCached(benchmark::State& state) { ReadCached(state, zrbench::PostgreSource, "PostgreSQL"); }
BENCHMARK(BM_Postgre_ReadCached)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_Postgre_PlainLoop(benchmark::State& state) {
  if (!SourceOrSkip(state, zrbench::PostgreSource, "PostgreSQL")) return;  // makes the table
  // Keys and values pair up by index, and the null at the end of the keys stops libpq. A new
  // setting must go at the same place in keys, values and valuePointers.
  char const* keys[] = {"host", "port", "user", "password", "dbname", "client_encoding", nullptr};
  // The strings are held in a named array because libpq takes bare pointers; those of temporaries
  // would dangle before the connect call.
  std::string const values[] = {Env("ZR_PG_HOST"), Env("ZR_PG_PORT"), Env("ZR_PG_USER"), Env("ZR_PG_PASSWORD"),
                                Env("ZR_PG_DB"), "UTF8"};
  char const* valuePointers[] = {values[0].c_str(), values[1].c_str(), values[2].c_str(), values[3].c_str(),
                                 values[4].c_str(), values[5].c_str(), nullptr};
  // The 0 turns off dbname expansion, so the database name is taken literally and never parsed as
  // a connection string.
  PGconn* connection = PQconnectdbParams(keys, valuePointers, 0);
  // The date style belongs to the session, so it is set on the very connection the loop uses. The
  // command's own result has to be cleared too.
  PQclear(PQexec(connection, "SET DATESTYLE TO ISO;"));
  std::string const query = zrbench::MixedQuery();
  for (auto _ : state) {
    // PQexec returns once the whole result is in client memory, so the transfer is timed here and
    // the loops below only walk local data.
    PGresult* result = PQexec(connection, query.c_str());
    long bytes = 0;
    int const rows = PQntuples(result);
    int const columns = PQnfields(result);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        // PQgetvalue gives a pointer into the result and copies nothing, so it must be used before
        // PQclear. A NULL cell reads as an empty string of length 0.
        benchmark::DoNotOptimize(PQgetvalue(result, r, c));
        bytes += PQgetlength(result, r, c);
      }
    PQclear(result);
    benchmark::DoNotOptimize(bytes);
  }
  PQfinish(connection);
  zrbench::CountRows(state);
}
BENCHMARK(BM_Postgre_PlainLoop)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

// ------------------------------------------------------------ MariaDB

hkr::smart_ptr<hkr::zsql::I_DataSource> MariaSource() {
  // The port arrives as text; atoi turns an empty setting into 0.
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_MySQL(
      hkr::String(Env("ZR_MY_HOST").c_str()), hkr::String(Env("ZR_MY_USER").c_str()),
      hkr::String(Env("ZR_MY_PASSWORD").c_str()), hkr::String(Env("ZR_MY_DB").c_str()),
      static_cast<uint16_t>(std::atoi(Env("ZR_MY_PORT").c_str())), hkr::String(), 60);
  // The sequence table yields one row per number, and the aliases match the declared column names
  // so that the values land in those columns. Row 20, for example, has amount 7.40, day
  // 2015-01-21, stamp 2015-10-16 00:05:40 and flag 0, with note and qty both NULL because 20
  // divides by 4 and by 5.
  zrbench::EnsureMixedTable(
      source, "CREATE TABLE " + zrbench::MixedTable() +
                  " (id INT, amount DECIMAL(12,2), name VARCHAR(40), day DATE, stamp DATETIME, flag BOOL,"
                  " note VARCHAR(40), qty INT)"
                  " SELECT seq AS id, seq * 0.37 AS amount, CONCAT('customer ', seq) AS name,"
                  " DATE '2015-01-01' + INTERVAL seq % 3650 DAY AS day,"
                  " TIMESTAMP '2015-10-16 00:00:00' + INTERVAL seq * 17 SECOND AS stamp, seq % 3 = 0 AS flag,"
                  " IF(seq % 4 = 0, NULL, CONCAT('note ', seq % 97)) AS note, IF(seq % 5 = 0, NULL, seq % 1000) AS qty"
                  " FROM seq_1_to_" + std::to_string(zrbench::kMixedRows));
  return source;
}

void BM_MySQL_CacheAllRows(benchmark::State& state) { CacheAllRows(state, MariaSource, "MariaDB"); }
BENCHMARK(BM_MySQL_CacheAllRows)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_MySQL_ReadAsText(benchmark::State& state) { ReadAsText(state, MariaSource, "MariaDB"); }
BENCHMARK(BM_MySQL_ReadAsText)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_MySQL_ReadAsFieldText(benchmark::State& state) { ReadAsFieldText(state, MariaSource, "MariaDB"); }
BENCHMARK(BM_MySQL_ReadAsFieldText)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_MySQL_ReadCached(benchmark::State& state) { ReadCached(state, MariaSource, "MariaDB"); }
BENCHMARK(BM_MySQL_ReadCached)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

void BM_MySQL_PlainLoop(benchmark::State& state) {
  if (!SourceOrSkip(state, MariaSource, "MariaDB")) return;  // makes the table
  MYSQL* handle = mysql_init(nullptr);
  // Without this the client library would take a Unix socket for the host name localhost, which is
  // a different road from TCP.
  unsigned int const protocol = MYSQL_PROTOCOL_TCP;
  // Options count only when set between mysql_init and mysql_real_connect.
  mysql_options(handle, MYSQL_OPT_PROTOCOL, &protocol);
  // Asks for compressed traffic; where the server agrees, unpacking it is part of the timed fetch.
  mysql_options(handle, MYSQL_OPT_COMPRESS, nullptr);
  mysql_options(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  mysql_real_connect(handle, Env("ZR_MY_HOST").c_str(), Env("ZR_MY_USER").c_str(), Env("ZR_MY_PASSWORD").c_str(),
                     Env("ZR_MY_DB").c_str(), static_cast<unsigned>(std::atoi(Env("ZR_MY_PORT").c_str())), "",
                     CLIENT_MULTI_STATEMENTS);
  std::string const query = zrbench::MixedQuery();
  for (auto _ : state) {
    mysql_real_query(handle, query.data(), query.size());
    // Brings all the rows to the client at once, as PQexec does, so that mysql_fetch_row then
    // steps through memory.
    MYSQL_RES* result = mysql_store_result(handle);
    unsigned int const columns = mysql_num_fields(result);
    long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      // The lengths belong to the current row only, so they are asked for again after each fetch.
      // A NULL cell has a null pointer in row[c] and length 0; the pointer is never followed here,
      // so such cells need no test.
      unsigned long const* lengths = mysql_fetch_lengths(result);
      for (unsigned int c = 0; c < columns; ++c) {
        benchmark::DoNotOptimize(row[c]);
        bytes += static_cast<long>(lengths[c]);
      }
    }
    // Row and length pointers end with the result, so it is freed only after the last row is
    // counted.
    mysql_free_result(result);
    benchmark::DoNotOptimize(bytes);
  }
  mysql_close(handle);
  zrbench::CountRows(state);
}
BENCHMARK(BM_MySQL_PlainLoop)->Unit(benchmark::kMillisecond)->Apply(zrbench::FixedIterations);

}  // namespace
