// SSH tunnels end to end through a real sshd (scripts/ssh-service.sh) to a
// loopback echo service: logins, host-key checks, refusals, the listener's
// life and the process-wide effects a library must not have.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/TestSupport.h"
#include "data/SSHService.h"
#include "data/ServerFixture.h"
#include "data/ZConnectionString.h"
#include "data/zsSSHConnectionOptions.h"
#include "data/zsSSHHostKey.h"
#include "data/zsSSHManager.h"
#include "host/shared/hkrException.h"

// POSIX leaves this declaration to the program; it lets the spawned agent inherit the test's
// environment.
extern char** environ;

namespace {

using hkr::String;
using hkr::zsql::ZConnectionParams;
using zrssh::Env;
using zrssh::Quote;

std::string Utf8(String const& s) { return s.toUTF8(); }

// Keys naming the service's sshd at port, checked against its known-hosts file.
std::string SSHKeys(unsigned port) {
  // Callers append their login keys, each with a leading blank, so this text must not end inside a
  // value.
  return "ssh=true ssh_host=" + Env().host + " ssh_port=" + std::to_string(port) + " ssh_user=" + Env().user +
         " ssh_known_hosts=" + Quote(Env().knownHosts);
}

// Success leaves code at 0 and sets port; a refusal sets code and message and leaves port at 0.
struct Outcome {
  unsigned port = 0;     // the tunnel's local port
  unsigned code = 0;     // 0, or the error code
  std::string message;   // the composed error message
  double seconds = 0;    // how long the call took
};

// The connection-string road: "host" and "port" name the target as the SSH
// server sees it; a tunnel rewrites them to its own loopback port.
Outcome Tunnel(std::string const& keys, unsigned target = Env().echoPort) {
  Outcome out;
  auto const start = std::chrono::steady_clock::now();
  ZConnectionParams params =
      hkr::zsql::ParseURL(String(("host=127.0.0.1 port=" + std::to_string(target) + " " + keys).c_str()));
  try {
    hkr::zsql::PrepareSSHTunnelIfNeed(params, 5432);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns an Outcome.
    EXPECT_EQ(Utf8(params[L"host"]), "127.0.0.1");
    // The rewritten "port" entry is the only way the test learns which local port the tunnel
    // chose.
    out.port = static_cast<unsigned>(params[L"port"].parseInt());
  } catch (hkr::xException const& e) {
    // Only the library's own exception becomes an Outcome; another type passes through and fails
    // the test.
    out.code = e.get_ErrorCode();
    out.message = Utf8(e.get_ErrorString());
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

// Uses up the tunnel: the listener takes a single connection, and closing it ends the tunnel, so a
// second call with the same port fails.
bool EchoesThrough(unsigned port, size_t bytes = 100000) {
  int const fd = zrssh::ConnectLocal(port);
  if (fd < 0) return false;
  bool const ok = zrssh::EchoRoundTrip(fd, bytes);
  close(fd);
  return ok;
}

// Waits up to ten seconds for the condition.
bool Eventually(std::function<bool()> const& condition) {
  // A steady clock keeps the deadline right when the system time is changed.
  auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return condition();
}

// An ssh-agent of the test's own, holding the plain key.
class Agent {
 public:
  // The option -D keeps the agent in the foreground, so the spawned process id is the agent itself
  // and the destructor can stop it; -a fixes the socket path instead of a generated one.
  explicit Agent(std::string const& folder) : mSocket(folder + "/agent.sock") {
    char const* argv[] = {"ssh-agent", "-D", "-a", mSocket.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // The agent prints shell commands for its environment on standard output, which would mix with
    // the test's output.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&mPid, "ssh-agent", &quiet, nullptr, const_cast<char**>(argv), environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    struct stat st;
    // Spawning returns before the agent has made its socket, so the constructor waits for the path
    // to appear. The result is not checked here: Add then fails when no agent answers.
    Eventually([&] { return stat(mSocket.c_str(), &st) == 0; });
  }
  ~Agent() {
    // A failed spawn left -1 here, and kill with -1 would signal every process the user may reach.
    if (mPid > 0) {
      kill(mPid, SIGTERM);
      // Reaps the child, so no zombie stays behind and the agent has ended once the object is
      // gone.
      waitpid(mPid, nullptr, 0);
    }
  }
  // The variable is set for this one command only; the test process's own environment stays as it
  // was.
  bool Add(std::string const& key) const {
    return zrtest::Run("SSH_AUTH_SOCK='" + mSocket + "' ssh-add '" + key + "' </dev/null 2>&1").status == 0;
  }
  std::string const& Socket() const { return mSocket; }

 private:
  std::string mSocket;
  pid_t mPid = -1;
};

// Each test waits for its tunnels' threads to end, so none outlives it.
class SSHTunnel : public ::testing::Test {
 protected:
  void SetUp() override {
    zsSSHManager::Instance();  // its one stop descriptor is no tunnel's
    // Each entry in this folder is one thread of the process. The count is taken after the manager
    // exists, so whatever its creation starts belongs to the baseline.
    mThreads = zrssh::CountEntries("/proc/self/task");
  }
  void TearDown() override {
    // Tunnel threads end some time after their socket closes, hence the wait. Fewer threads than
    // at the start are fine too.
    EXPECT_TRUE(Eventually([&] { return zrssh::CountEntries("/proc/self/task") <= mThreads; }));
  }
  int mThreads = 0;
};

}  // namespace

// A result code of 0 proves only that the login worked, because the channel to the target is
// opened later, when a client connects. The echo proves the rest of the way.
TEST_F(SSHTunnel, EveryLoginReachesTheTarget) {
  ZR_REQUIRE_SSH_SERVICE();
  struct Case {
    // Names the row in failure messages, where the keys would print the password.
    char const* what;
    std::string keys;
    bool password;
  } const cases[] = {
      {"password", SSHKeys(Env().port) + " ssh_password=" + Quote(Env().password), true},
      {"key file", SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().key), false},
      {"key file with passphrase",
       SSHKeys(Env().pubkeyPort) + " ssh_key_path=" + Quote(Env().protectedKey) +
           " ssh_passphrase=" + Quote(Env().passphrase), false},
      {"keyboard-interactive only", SSHKeys(Env().kbdPort) + " ssh_password=" + Quote(Env().password), true},
      {"fingerprint instead of a file",
       "ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(Env().port) + " ssh_user=" + Env().user +
           " ssh_host_key=" + Env().fingerprint + " ssh_password=" + Quote(Env().password), true},
      {"fingerprint instead of a file, key",
       "ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(Env().port) + " ssh_user=" + Env().user +
           " ssh_host_key=" + Env().fingerprint + " ssh_key_path=" + Quote(Env().key), false},
      {"fingerprint and file", SSHKeys(Env().port) + " ssh_host_key=" + Env().fingerprint +
                                   " ssh_key_path=" + Quote(Env().key), false},
  };
  for (Case const& c : cases) {
    if (c.password && !Env().passwordLogins) continue;  // an ordinary user's sshd checks no password
    Outcome const o = Tunnel(c.keys);
    ASSERT_EQ(o.code, 0u) << c.what << ": " << o.message;
    EXPECT_TRUE(EchoesThrough(o.port)) << c.what;
  }
}

TEST_F(SSHTunnel, AgentLoginNeverOpensThePpkPath) {
  ZR_REQUIRE_SSH_SERVICE();
  ZR_REQUIRE_TOOL("ssh-agent");
  ZR_REQUIRE_TOOL("ssh-add");
  std::string const folder = zrtest::TempDir();
  Agent const agent(folder);
  ASSERT_TRUE(agent.Add(Env().key));
  // The tunnel code runs inside this process, so the agent's socket has to be in the process
  // environment and not just in a child's.
  ASSERT_EQ(setenv("SSH_AUTH_SOCK", agent.Socket().c_str(), 1), 0);
  // The path names no file: it only says "ask the agent".
  Outcome const o = Tunnel(SSHKeys(Env().pubkeyPort) + " ssh_key_path=" + Quote(folder + "/none/key.ppk"));
  // Cleared before the checks, since a failing ASSERT leaves the test at once and would leave the
  // variable set for later tests.
  unsetenv("SSH_AUTH_SOCK");
  ASSERT_EQ(o.code, 0u) << o.message;
  EXPECT_TRUE(EchoesThrough(o.port));

  // An agent without keys has no identity to offer.
  Agent const empty(zrtest::TempDir());
  setenv("SSH_AUTH_SOCK", empty.Socket().c_str(), 1);
  Outcome const none = Tunnel(SSHKeys(Env().pubkeyPort) + " ssh_key_path=x.ppk");
  unsetenv("SSH_AUTH_SOCK");
  EXPECT_EQ(none.code, 0x95509u);
  EXPECT_NE(none.message.find("Couldn't continue authentication with ssh agent"), std::string::npos)
      << none.message;
}

TEST_F(SSHTunnel, HashedKnownHostsEntriesCount) {
  ZR_REQUIRE_SSH_SERVICE();
  ZR_REQUIRE_TOOL("ssh-keygen");
  std::string const folder = zrtest::TempDir();
  std::string const hashed = folder + "/known_hosts";
  // A comment and a blank line go in front, so the lookup also has to step over lines without an
  // entry.
  zrtest::WriteFile(hashed, "# comment\n\n" + zrtest::ReadFile(Env().knownHosts));
  ASSERT_EQ(zrtest::Run("ssh-keygen -q -H -f '" + hashed + "' >/dev/null 2>&1").status, 0);
  // Without this check the test would pass even if the names had stayed readable.
  ASSERT_EQ(zrtest::ReadFile(hashed).find("127.0.0.1"), std::string::npos) << "not hashed";
  Outcome const o = Tunnel("ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(Env().port) +
                           " ssh_user=" + Env().user + " ssh_known_hosts=" + Quote(hashed) +
                           " ssh_key_path=" + Quote(Env().key));
  ASSERT_EQ(o.code, 0u) << o.message;
  EXPECT_TRUE(EchoesThrough(o.port, 1000));
}

TEST_F(SSHTunnel, RefusalsTellTheirReasonWithoutHanging) {
  ZR_REQUIRE_SSH_SERVICE();
  std::string const folder = zrtest::TempDir();
  std::string const empty = folder + "/empty_known_hosts";
  zrtest::WriteFile(empty, "");
  // Another key under the server's name: the client key stands in for it.
  std::string const other = folder + "/other_known_hosts";
  // A .pub file holds type, key and comment, which is the layout a known-hosts line needs after
  // the host name.
  std::string const clientKey = zrtest::ReadFile(Env().key + ".pub");
  zrtest::WriteFile(other, "[127.0.0.1]:" + std::to_string(Env().port) + " " + clientKey);
  std::string const revoked = folder + "/revoked_known_hosts";
  std::string const hostKey = zrtest::ReadFile(Env().dir + "/host_ed25519.pub");
  // The revoked line comes after the valid entry for the same key, so a search that stopped at the
  // first match would wrongly accept the server.
  zrtest::WriteFile(revoked, zrtest::ReadFile(Env().knownHosts) + "@revoked * " + hostKey);

  // A listener that accepts at the TCP level and never says a word.
  zrtest::SilentListener const silent;
  unsigned const silentPort = static_cast<unsigned>(silent.port());

  // Ends with "ssh_port=", so each use must append the port number first.
  std::string const at = "ssh=true ssh_host=127.0.0.1 ssh_user=" + Env().user + " ssh_port=";
  std::string const port = std::to_string(Env().port);
  std::string const password = " ssh_password=" + Quote(Env().password);
  // The reason is only a part of the expected message. In the row that wants "must be given as
  // SHA256:", substr(7) cuts exactly the seven characters "SHA256:" off a fingerprint that is
  // otherwise right.
  struct Case {
    std::string keys;
    char const* reason;
  } const cases[] = {
      {at + port + " ssh_known_hosts=" + Quote(empty) + password, "is not known in"},
      {at + port + " ssh_known_hosts=" + Quote(other) + password, "differs from the one in"},
      {at + port + " ssh_known_hosts=" + Quote(revoked) + password, "is revoked in"},
      {at + port + " ssh_host_key=SHA256:AAAAC3NzaC1lZDI1NTE5AAAAIOtherKeyOtherKeyOther" + password,
       "does not match the fingerprint given"},
      {at + port + " ssh_host_key=" + Quote(Env().fingerprint.substr(7)) + password, "must be given as SHA256:"},
      {SSHKeys(Env().port) + " ssh_password=" + Quote(Env().password + "x"), "Authentication by password failed!"},
      {SSHKeys(Env().port) + password + " ssh_key_path=" + Quote(Env().key),
       "Can not determine the authentication method"},
      {SSHKeys(Env().port), "Can not determine the authentication method"},
      {SSHKeys(Env().pubkeyPort) + password, "The authentication by password is not supported by the server!"},
      {SSHKeys(Env().kbdPort) + " ssh_key_path=" + Quote(Env().key),
       "The authentication by public key is not supported by the server!"},
      {SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().protectedKey) + " ssh_passphrase=wrong",
       "Authentication by public key failed!"},
      {SSHKeys(static_cast<unsigned>(zrtest::ClosedPort())) + password,
       "Can not connect to remote SSH server: 127.0.0.1:"},
      {SSHKeys(silentPort) + password + " timeout=2", "Error when starting up SSH session"},
  };
  for (Case const& c : cases) {
    Outcome const o = Tunnel(c.keys);
    EXPECT_EQ(o.code, 0x95509u) << c.keys;
    EXPECT_NE(o.message.find("Connection failed"), std::string::npos) << o.message;
    EXPECT_NE(o.message.find(c.reason), std::string::npos) << c.keys << "\n" << o.message;
    // The wrong password is the real one plus "x", so this search also catches a message that
    // repeats what was typed.
    EXPECT_EQ(o.message.find(Env().password), std::string::npos) << o.message;
    EXPECT_EQ(o.message.find(Env().passphrase), std::string::npos) << o.message;
    // Bounds the silent listener above all: it never answers, so only the two-second timeout ends
    // that attempt.
    EXPECT_LT(o.seconds, 10.0) << c.keys;
  }
}

TEST_F(SSHTunnel, NoKnownHostsFileMeansTheUsersOwnAndNothingIsWritten) {
  ZR_REQUIRE_SSH_SERVICE();
  // Asks the user database and not HOME, so the expected path does not depend on the environment
  // of the test run.
  std::string const home = zrtest::Run("getent passwd $(id -u) | cut -d: -f6").output;
  // The command's output ends with a newline, which must not become part of the path.
  std::string const file = home.substr(0, home.find('\n')) + "/.ssh/known_hosts";
  std::string const before = zrtest::ReadFile(file);
  struct stat st;
  // Existence is recorded apart from the contents, so creating an empty file would be noticed as
  // well.
  bool const existed = stat(file.c_str(), &st) == 0;
  // The host key is made fresh by every run, so the user's file cannot know it.
  Outcome const o = Tunnel("ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(Env().port) +
                           " ssh_user=" + Env().user + " ssh_password=" + Quote(Env().password));
  EXPECT_EQ(o.code, 0x95509u);
  // The message has to name the user's file, which shows that it was the one consulted.
  EXPECT_NE(o.message.find(file), std::string::npos) << o.message;
  EXPECT_EQ(stat(file.c_str(), &st) == 0, existed);
  EXPECT_EQ(zrtest::ReadFile(file), before);
}

namespace {

// The process's peak resident size in kB.
long PeakKilobytes() {
  // VmHWM is the high-water mark of resident memory. The 6 skips the label "VmHWM:", and atol
  // passes over the blanks and stops before "kB". Without such a line the result is 0.
  std::string const status = zrtest::ReadFile("/proc/self/status");
  size_t const at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

}  // namespace

// A known-hosts name that is no regular file, or a giant, is refused at
// once: nothing read without bound, no thread left blocked on it.
TEST_F(SSHTunnel, AKnownHostsNameThatIsNoFileIsRefusedAtOnce) {
  ZR_REQUIRE_SSH_SERVICE();
  std::string const folder = zrtest::TempDir();
  std::string const fifo = folder + "/fifo", giant = folder + "/giant";
  // Opening a FIFO for reading blocks until a writer comes, and none ever does here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  zrtest::WriteFile(giant, "");
  // Makes a sparse file of 17 MiB (17 << 20 = 17825792 bytes) that takes up hardly any disk space.
  ASSERT_EQ(truncate(giant.c_str(), 17 << 20), 0);
  long const peak = PeakKilobytes();
  // Two devices that never end, a FIFO that would block, a folder, and a regular file that is too
  // large.
  for (std::string const& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo, folder, giant}) {
    Outcome const o = Tunnel(SSHKeys(Env().port) + " ssh_known_hosts=" + Quote(path) +
                             " ssh_key_path=" + Quote(Env().key) + " timeout=3");
    EXPECT_EQ(o.code, 0x95509u) << path;
    EXPECT_NE(o.message.find("Can not read the known-hosts file " + path), std::string::npos) << o.message;
    // Below the timeout of three seconds, so the refusal cannot come from the timeout running out.
    EXPECT_LT(o.seconds, 3.0) << path;
  }
  // The peak does not fall when memory is freed, so even a short-lived large buffer shows up. The
  // limit is 65536 kB, or 64 MiB.
  EXPECT_LT(PeakKilobytes() - peak, 64 * 1024);
}

TEST_F(SSHTunnel, ARefusedChannelClosesTheConnectorsConnection) {
  ZR_REQUIRE_SSH_SERVICE();
  // The text and its mutex share one allocation that the callback holds by value, so they stay
  // alive for a tunnel thread that reports after the test body has ended.
  auto errors = std::make_shared<std::pair<std::mutex, LT::LString>>();
  LT::LConnectionParams settings;
  settings.mRemoteHost = L"127.0.0.1";
  settings.mRemotePort = static_cast<int32_t>(Env().port);  // not among sshd's permitted targets
  settings.mSSHHost = L"127.0.0.1";
  settings.mSSHPort = static_cast<int32_t>(Env().port);
  // Widens byte by byte, which is right for ASCII names and paths only.
  settings.mSSHUser = LT::LString(Env().user.begin(), Env().user.end());
  settings.mSSHKeyPath = LT::LString(Env().key.begin(), Env().key.end());
  settings.mSSHKnownHosts = LT::LString(Env().knownHosts.begin(), Env().knownHosts.end());
  unsigned const port = zsSSHManager::Instance().CreateSSHTunnel(settings, [errors](LT::LString const& text) {
    std::lock_guard<std::mutex> lock(errors->first);
    errors->second += text;
  });
  // The port is valid although the target is forbidden: the server refuses only when the channel
  // is opened for a client.
  ASSERT_NE(port, 0u);
  int const fd = zrssh::ConnectLocal(port);
  ASSERT_GE(fd, 0);
  pollfd p{fd, POLLIN, 0};
  // Waits for the tunnel to act, at most ten seconds, so the recv below cannot block for good. A
  // closed connection also makes the socket ready.
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  char byte;
  // An orderly close gives 0 and a reset gives -1; both are accepted.
  EXPECT_LE(recv(fd, &byte, 1, 0), 0);  // closed, no data
  close(fd);
  // The message comes from another thread and may arrive after the socket has closed, so it is
  // polled for under the lock.
  EXPECT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(errors->first);
    return errors->second.find(L"Could not open the direct-tcpip channel!") >= 0;
  }));
}

TEST_F(SSHTunnel, OneLoopbackListenerForOneConnectionThenEverythingCloses) {
  ZR_REQUIRE_SSH_SERVICE();
  ZR_REQUIRE_TOOL("ss");
  // Both counts are taken before the tunnel exists, so its listener, SSH socket and threads must
  // be gone again for the final checks to pass.
  int const threads = zrssh::CountEntries("/proc/self/task");
  int const descriptors = zrssh::CountEntries("/proc/self/fd");
  Outcome const o = Tunnel(SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().key));
  ASSERT_EQ(o.code, 0u) << o.message;

  // Listening on the loopback address only.
  std::string const listeners = zrtest::Run("ss -ltnH").output;
  // The colon belongs to the suffix: ":2345" does not match an address ending in ":12345".
  std::string const suffix = ":" + std::to_string(o.port);
  std::vector<std::string> local;
  std::istringstream lines(listeners);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string state, recvq, sendq, address;
    // The local address is the fourth column of the listing.
    words >> state >> recvq >> sendq >> address;
    if (address.size() > suffix.size() && address.compare(address.size() - suffix.size(), suffix.size(), suffix) == 0)
      local.push_back(address);
  }
  EXPECT_EQ(local, std::vector<std::string>{"127.0.0.1" + suffix}) << listeners;

  int const first = zrssh::ConnectLocal(o.port);
  ASSERT_GE(first, 0);
  // Two megabytes each way, so the data has to pass in many pieces and not in a single buffer.
  EXPECT_TRUE(zrssh::EchoRoundTrip(first, 2 * 1024 * 1024));
  // Tried while the first connection is still open, which shows that the listener lets nobody else
  // in during use.
  EXPECT_LT(zrssh::ConnectLocal(o.port), 0) << "a second connection was let in";

  close(first);
  EXPECT_TRUE(Eventually([&] { return zrssh::CountEntries("/proc/self/task") <= threads; }));
  EXPECT_TRUE(Eventually([&] { return zrssh::CountEntries("/proc/self/fd") <= descriptors; }));
}

TEST_F(SSHTunnel, ATunnelNobodyUsesEndsAfterTheTimeout) {
  ZR_REQUIRE_SSH_SERVICE();
  int const threads = zrssh::CountEntries("/proc/self/task");
  int const descriptors = zrssh::CountEntries("/proc/self/fd");
  Outcome const o = Tunnel(SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().key) + " timeout=1");
  ASSERT_EQ(o.code, 0u) << o.message;
  // The end is watched through thread and descriptor counts, because connecting to look would
  // itself use the tunnel. Only after both have dropped is a connection tried, and it must fail.
  EXPECT_TRUE(Eventually([&] { return zrssh::CountEntries("/proc/self/task") <= threads; }));
  EXPECT_TRUE(Eventually([&] { return zrssh::CountEntries("/proc/self/fd") <= descriptors; }));
  EXPECT_LT(zrssh::ConnectLocal(o.port), 0);
}

TEST_F(SSHTunnel, AnIdleTunnelWaitsWithoutSpinning) {
  ZR_REQUIRE_SSH_SERVICE();
  Outcome const o = Tunnel(SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().key));
  ASSERT_EQ(o.code, 0u) << o.message;
  int const fd = zrssh::ConnectLocal(o.port);
  ASSERT_TRUE(zrssh::EchoRoundTrip(fd, 1000));
  // This clock adds up the CPU time of the whole process, so the tunnel's own thread is counted
  // although the test thread sleeps.
  auto cpu = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  };
  double const before = cpu();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // A pump that polled in short steps would burn most of that second.
  EXPECT_LT(cpu() - before, 0.2);
  // The tunnel must also wake up again after the pause and not just stay quiet.
  EXPECT_TRUE(zrssh::EchoRoundTrip(fd, 1000));
  close(fd);
}

TEST_F(SSHTunnel, TwoThreadsAtOnceLeaveSignalsAndOutputAlone) {
  ZR_REQUIRE_SSH_SERVICE();
  std::vector<struct sigaction> before(NSIG);
  // A null new action only reads the current one. Signal numbers start at 1, so entry 0 stays
  // unused.
  for (int s = 1; s < NSIG; ++s) sigaction(s, nullptr, &before[s]);
  std::string const folder = zrtest::TempDir();
  std::string const output = folder + "/output";
  // Empties the buffers first; older text would otherwise be written into the capture file and
  // fail the check for silence.
  std::fflush(stdout);
  std::fflush(stderr);
  int const savedOut = dup(1), savedErr = dup(2);
  int const sink = open(output.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  // Redirecting the descriptors and not the C++ streams also catches output written by the C
  // libraries underneath.
  dup2(sink, 1);
  dup2(sink, 2);

  // Each thread writes only its own element and the test reads them after the joins, so no lock is
  // needed.
  bool ok[2] = {false, false};
  std::string const logins[2] = {
      SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().key),
      Env().passwordLogins ? SSHKeys(Env().kbdPort) + " ssh_password=" + Quote(Env().password)
                           : SSHKeys(Env().pubkeyPort) + " ssh_key_path=" + Quote(Env().protectedKey) +
                                 " ssh_passphrase=" + Quote(Env().passphrase)};
  std::vector<std::thread> users;
  for (int i = 0; i < 2; ++i)
    users.emplace_back([&, i] {
      // The index is captured by value, as the loop variable changes while the threads run.
      Outcome const o = Tunnel(logins[i]);
      ok[i] = o.code == 0 && EchoesThrough(o.port, 500000);
    });
  for (std::thread& t : users) t.join();
  // A write to a tunnel whose far end has gone must not raise SIGPIPE.
  Outcome const o = Tunnel(logins[0]);
  int const fd = zrssh::ConnectLocal(o.port);
  close(fd);

  // Flushed while the redirect is still in place, so text left in the buffers lands in the capture
  // file and is noticed.
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  close(sink);
  // These checks wait until the real output is back; a failure printed earlier would have gone
  // into the capture file.
  EXPECT_TRUE(ok[0]);
  EXPECT_TRUE(ok[1]);
  EXPECT_EQ(zrtest::ReadFile(output), "");
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction now;
    sigaction(s, nullptr, &now);
    // Cast to plain pointers so that a mismatch prints as two addresses.
    EXPECT_EQ(reinterpret_cast<void*>(now.sa_handler), reinterpret_cast<void*>(before[s].sa_handler)) << s;
    EXPECT_EQ(now.sa_flags, before[s].sa_flags) << s;
  }
}

// The crypto library's exit handlers must not run under a tunnel still in use.
TEST_F(SSHTunnel, ExitingWithATunnelInUseIsClean) {
  ZR_REQUIRE_SSH_SERVICE();
  // This style runs the test program anew for the child instead of only forking, which matters
  // because a fork copies just the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Uses std::exit so that the exit handlers really run. Code 3 tells a failed echo apart from a
  // clean end, and a crash in a handler ends by signal, which also fails. The empty pattern
  // accepts whatever the child prints.
  EXPECT_EXIT(
      {
        Outcome const o = Tunnel(SSHKeys(Env().port) + " ssh_key_path=" + Quote(Env().key));
        int const fd = zrssh::ConnectLocal(o.port);
        bool const echoed = fd >= 0 && zrssh::EchoRoundTrip(fd, 100000);
        close(fd);  // the tunnel starts its goodbyes while the process exits
        std::exit(echoed ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Calls the callback directly, without a server. With two prompts both responses must stay null,
// so the password is not handed to a question it was not meant for.
TEST_F(SSHTunnel, KeyboardInteractiveAnswersOnlyASinglePrompt) {
  LIBSSH2_USERAUTH_KBDINT_PROMPT prompts[2] = {};
  LIBSSH2_USERAUTH_KBDINT_RESPONSE responses[2] = {};
  kbd_callback("", 0, "", 0, 2, prompts, responses, nullptr);
  EXPECT_EQ(responses[0].text, nullptr);
  EXPECT_EQ(responses[1].text, nullptr);
}

// The options are as constructed, with no session or socket. Aborting still has to report: the
// text is appended with a newline, so "stop" becomes "stop\n".
TEST_F(SSHTunnel, ClosingAStateWithNothingOpenIsHarmless) {
  zsSSHConnectionOptions options;
  SSH_Close(options);
  LT::LString error;
  SSH_AbortExecution(options, L"stop", error);
  EXPECT_EQ(error, L"stop\n");
  EXPECT_EQ(options.session, nullptr);
}

// Known-hosts text is outside input: lines that cannot be read are passed
// over, never trusted, never a crash.
TEST_F(SSHTunnel, MalformedKnownHostsLinesArePassedOver) {
  zsSSHManager::Instance();  // libssh2 is initialised
  // The session is never connected; the lookup needs one only as its libssh2 context.
  LIBSSH2_SESSION* session = libssh2_session_init();
  ASSERT_NE(session, nullptr);
  // The length 19 is given because the literal starts with a zero byte; without it the string
  // would come out empty.
  std::string const key = std::string("\x00\x00\x00\x0bssh-ed25519\x00\x00\x00\x20", 19) + std::string(32, 'k');
  // Must stay the base64 text of key above, since the rows that expect Match or Revoked depend on
  // the two being equal.
  std::string const blob = "AAAAC3NzaC1lZDI1NTE5AAAAIGtra2tra2tra2tra2tra2tra2tra2tra2tra2tra2tr";
  // One overlong line with an embedded zero byte and a byte that is not valid UTF-8. A later row
  // puts it before a good entry, which must still be found.
  std::string junk(5000, 'x');
  junk[100] = '\0';
  junk[200] = '\xff';
  // Only the text varies; host, port and key are the same for each row. Order inside a text
  // matters too: the revoked row lists the matching entry first, and the revocation still wins.
  struct Case {
    std::string text;
    EKnownHost expected;
  } const cases[] = {
      {"", EKnownHost::NotFound},
      {"\n\n# only comments\n   \n", EKnownHost::NotFound},
      {junk, EKnownHost::NotFound},
      {"@revoked\n@revoked *\n@cert-authority * ssh-ed25519 " + blob + "\n", EKnownHost::NotFound},
      {"|1|bad|hash ssh-ed25519 " + blob + "\n|1|||\n", EKnownHost::NotFound},
      // A broken key under the server's name is another key: refused.
      {"[127.0.0.1]:2222 ssh-ed25519 !!!notbase64!!!\n", EKnownHost::Mismatch},
      {"[127.0.0.1]:2222 ssh-ed25519\n[127.0.0.1]:2222\n", EKnownHost::NotFound},
      {junk + "\n[127.0.0.1]:2222 ssh-ed25519 " + blob + " comment\r\n", EKnownHost::Match},
      {"[127.0.0.1]:2222 ssh-ed25519 " + blob + "\n@revoked * ssh-ed25519 " + blob + "\n", EKnownHost::Revoked},
      // libssh2 lets the plain host vouch for its other ports too.
      {"127.0.0.1 ssh-ed25519 " + blob + "\n", EKnownHost::Match},
      {"[127.0.0.1]:2223 ssh-ed25519 " + blob + "\n", EKnownHost::NotFound},
  };
  for (Case const& c : cases)
    EXPECT_EQ(SSH_MatchKnownHosts(session, c.text, "127.0.0.1", 2222, key.data(), key.size(),
                                  LIBSSH2_HOSTKEY_TYPE_ED25519),
              c.expected)
        << c.text.substr(0, 120);
  libssh2_session_free(session);
}
