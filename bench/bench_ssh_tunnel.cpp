// An SSH tunnel beside the straight road, in the same run: 200,000 rows read
// from the PostgreSQL server of scripts/services.sh, and 8 MB each way
// through the loopback echo service of scripts/ssh-service.sh.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "../tests/data/SSHService.h"
#include "interfaces/I_DataSource.h"
#include "data/ZConnectionString.h"
#include "host/shared/hkrException.h"

namespace {

// 8,388,608 bytes, sent and then received back in each round trip.
size_t const kBytes = 8u << 20;

// The tunnel's loopback port, or 0.
unsigned OpenTunnel() {
  zrssh::Service const& s = zrssh::Env();
  // The plain host and port name the tunnel's far end, here the echo service; the ssh_ keys
  // describe the server in between. Paths are quoted so that special characters do not break the
  // key list.
  std::string const keys = "host=127.0.0.1 port=" + std::to_string(s.echoPort) +
                           " ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(s.port) +
                           " ssh_user=" + s.user + " ssh_known_hosts=" + zrssh::Quote(s.knownHosts) +
                           " ssh_key_path=" + zrssh::Quote(s.key);
  hkr::zsql::ZConnectionParams params = hkr::zsql::ParseURL(hkr::String(keys.c_str()));
  try {
    hkr::zsql::PrepareSSHTunnelIfNeed(params, 0);
  } catch (hkr::xException const&) {
    return 0;
  }
  // Read only after the call above, which leaves the tunnel's own port in params in place of the
  // echo service's.
  return static_cast<unsigned>(params[L"port"].parseInt());
}

// Both echo benchmarks share this loop over one open connection, so connecting is not timed and
// only the port tells them apart. Port 0, a tunnel that failed, skips the run without trying to
// connect.
void Transfer(benchmark::State& state, unsigned port) {
  int const fd = port ? zrssh::ConnectLocal(port) : -1;
  if (fd < 0) {
    state.SkipWithError("no echo service or tunnel: run under scripts/bench.sh");
    return;
  }
  for (auto _ : state)
    if (!zrssh::EchoRoundTrip(fd, kBytes)) {
      // SkipWithError does not leave the loop by itself, hence the break; the socket is still
      // closed below.
      state.SkipWithError("the bytes did not come back intact");
      break;
    }
  close(fd);
  // Each byte counts twice, once out and once back: 16,777,216 per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes * 2));
}

void BM_EchoDirect(benchmark::State& state) { Transfer(state, zrssh::Env().echoPort); }
// The tunnel is opened while the argument is evaluated, before any timing starts.
void BM_EchoThroughTunnel(benchmark::State& state) { Transfer(state, OpenTunnel()); }

// Start-up of one tunnel: connect, handshake, host-key check, key login.
void BM_TunnelStartUp(benchmark::State& state) {
  for (auto _ : state) {
    unsigned const port = OpenTunnel();
    if (!port) {
      state.SkipWithError("the tunnel did not start");
      break;
    }
    close(zrssh::ConnectLocal(port));  // lets the tunnel end at once
  }
}

// An unset variable becomes an empty string, as a std::string must not be built from a null
// pointer.
std::string Setting(char const* name) {
  char const* value = std::getenv(name);
  return value ? value : "";
}

// Opens the connection, runs the query and reads every row: what a report
// over a tunnelled source does before it lays out its first page.
void ReadPostgresRows(benchmark::State& state, bool tunnelled) {
  zrssh::Service const& s = zrssh::Env();
  std::string connection = "postgresql://host=127.0.0.1 port=" + Setting("ZR_PG_PORT") +
                           " user=" + zrssh::Quote(Setting("ZR_PG_USER")) +
                           " password=" + zrssh::Quote(Setting("ZR_PG_PASSWORD")) +
                           " dbname=" + zrssh::Quote(Setting("ZR_PG_DB"));
  // The tunnel keys are only appended, so both runs use the same server, login and query.
  if (tunnelled)
    connection += " ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(s.port) + " ssh_user=" + s.user +
                  " ssh_known_hosts=" + zrssh::Quote(s.knownHosts) + " ssh_key_path=" + zrssh::Quote(s.key);
  hkr::String const query("SELECT x, 'row ' || x || ' of the benchmark' FROM generate_series(1, 200000) x");
  for (auto _ : state) {
    try {
      // Opened anew in each iteration, so the cost of connecting is in the figure along with the
      // rows.
      hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = hkr::zsql::OpenConnectionCursor(
          hkr::String(connection.c_str()), query, hkr::smart_ptr<hkr::zsql::BindList>(), false);
      size_t rows = 0;
      // A null cursor or an empty result ends the loop at zero rows, which the count check below
      // then reports.
      for (bool more = cursor && cursor->FirstRecord(); more; more = cursor->NextRecord()) {
        benchmark::DoNotOptimize(cursor->get_ColumnValue(1));
        ++rows;
      }
      // A result cut short would look fast, so it is reported as an error instead of timed.
      if (rows != 200000) {
        state.SkipWithError("the query did not give 200,000 rows");
        break;
      }
    } catch (hkr::xException const& e) {
      state.SkipWithError(e.get_ErrorString().toUTF8().c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200000);
}

void BM_PostgresRowsDirect(benchmark::State& state) { ReadPostgresRows(state, false); }
void BM_PostgresRowsThroughTunnel(benchmark::State& state) { ReadPostgresRows(state, true); }

}  // namespace

// Wall time is what counts here, since CPU time of the benchmark thread would leave out waiting
// for the server and the network.
BENCHMARK(BM_PostgresRowsDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostgresRowsThroughTunnel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EchoDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EchoThroughTunnel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TunnelStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
