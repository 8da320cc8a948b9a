// Bytes through an SSH tunnel beside the same bytes straight to the target,
// in the same run: the loopback echo service of scripts/ssh-service.sh,
// reached directly and through its sshd. Each iteration moves 8 MB each way,
// about what 200,000 short rows weigh on the wire.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "../tests/data/SSHService.h"
#include "data/ZConnectionString.h"
#include "host/shared/hkrException.h"

namespace {

size_t const kBytes = 8u << 20;

// The tunnel's loopback port, or 0.
unsigned OpenTunnel() {
  zrssh::Service const& s = zrssh::Env();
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
  return static_cast<unsigned>(params[L"port"].parseInt());
}

void Transfer(benchmark::State& state, unsigned port) {
  int const fd = port ? zrssh::ConnectLocal(port) : -1;
  if (fd < 0) {
    state.SkipWithError("no echo service or tunnel: run under scripts/bench.sh");
    return;
  }
  for (auto _ : state)
    if (!zrssh::EchoRoundTrip(fd, kBytes)) {
      state.SkipWithError("the bytes did not come back intact");
      break;
    }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes * 2));
}

void BM_EchoDirect(benchmark::State& state) { Transfer(state, zrssh::Env().echoPort); }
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

}  // namespace

BENCHMARK(BM_EchoDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EchoThroughTunnel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TunnelStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
