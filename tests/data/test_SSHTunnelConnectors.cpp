// The PostgreSQL and MySQL connectors through an SSH tunnel: the servers and
// the sshd that scripts/test.sh starts. A tunnelled read gives exactly the
// rows of the direct connection.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/SSHService.h"
#include "data/ServerFixture.h"
#include "data/SqliteFixture.h"
#include "data/ZConnectionString.h"
#include "host/shared/hkrException.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::I_DataSourceCursor;
using zrssh::Env;
using zrssh::Quote;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Outcome of one read. A code of 0 means that no xException was caught. A failure part way leaves
// the rows read so far beside the code, so check the code before comparing rows.
struct Read {
  Rows rows;
  unsigned code = 0;
  std::string message;
  double seconds = 0;
};

// Turns an xException into fields of the result, so that a test can expect a failure as easily as
// rows. Exceptions of other types pass through to the test framework.
Read ReadRows(std::string const& connection, std::string const& query) {
  Read out;
  auto const start = std::chrono::steady_clock::now();
  try {
    smart_ptr<I_DataSourceCursor> const cursor =
        hkr::zsql::OpenConnectionCursor(String(connection.c_str()), String(query.c_str()),
                                        smart_ptr<hkr::zsql::BindList>(), false);
    // A null cursor gives no rows and leaves the code at 0, just as an empty result does, so tests
    // that need data also check that rows came back.
    if (cursor)
      for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
        std::vector<std::string> row;
        for (uint32_t c = 0; c < cursor->get_ColumnCount(); ++c)
          row.push_back(zrtest::TextOf(cursor->get_ColumnValue(c)));
        out.rows.push_back(row);
      }
  } catch (hkr::xException const& e) {
    out.code = e.get_ErrorCode();
    out.message = e.get_ErrorString().toUTF8();
  }
  // The cursor is local to the try block and is already released here, so the time covers opening,
  // reading and that release, on failure too.
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

// The SSH keys of a login at one of the sshd's ports.
std::string At(unsigned port) {
  // Starts with a space so that it can be appended straight to a connection string. It names the
  // host and the user but no means of login; the caller adds a key path or a password.
  return " ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(port) + " ssh_user=" + Env().user +
         " ssh_known_hosts=" + Quote(Env().knownHosts);
}

struct Login {
  char const* what;
  std::string keys;
};

// The password logins only where sshd can check a password (as root).
std::vector<Login> Logins() {
  // Pins the host key by its fingerprint and leaves out ssh_known_hosts, which is why At() is not
  // used here.
  std::string const fingerprint = " ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(Env().port) +
                                  " ssh_user=" + Env().user + " ssh_host_key=" + Env().fingerprint;
  std::vector<Login> logins = {
      {"key file", At(Env().port) + " ssh_key_path=" + Quote(Env().key)},
      {"key file with passphrase", At(Env().pubkeyPort) + " ssh_key_path=" + Quote(Env().protectedKey) +
                                       " ssh_passphrase=" + Quote(Env().passphrase)},
      {"fingerprint instead of a file, key", fingerprint + " ssh_key_path=" + Quote(Env().key)},
  };
  // With password logins the list grows from three entries to six. The keyboard-interactive case
  // passes the same ssh_password setting and differs only in the port it logs in at.
  if (Env().passwordLogins) {
    logins.push_back({"password", At(Env().port) + " ssh_password=" + Quote(Env().password)});
    logins.push_back({"keyboard-interactive only", At(Env().kbdPort) + " ssh_password=" + Quote(Env().password)});
    logins.push_back({"fingerprint instead of a file", fingerprint + " ssh_password=" + Quote(Env().password)});
  }
  return logins;
}

class TunnelledServers : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_SSH_SERVICE();
    // Counted before the test body opens a connection, as the baseline that TearDown compares
    // with.
    mThreads = zrssh::CountEntries("/proc/self/task");
  }
  // A released source ends its tunnel: its thread goes.
  void TearDown() override {
    // A thread may end a little after its source is released, so the count is polled every 20 ms
    // for up to 10 seconds instead of being checked once.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (zrssh::CountEntries("/proc/self/task") > mThreads && std::chrono::steady_clock::now() < end)
      usleep(20000);
    EXPECT_LE(zrssh::CountEntries("/proc/self/task"), mThreads);
  }
  int mThreads = 0;

  // As the SSH server sees the database servers: on its own loopback.
  std::string Postgres(std::string const& port = "") const {
    // An empty port means the server's own; the refused channel test passes a port where nothing
    // listens.
    return "postgresql://host=127.0.0.1 port=" + (port.empty() ? pg.port : port) + " user=" + Quote(pg.user) +
           " password=" + Quote(pg.password) + " dbname=" + Quote(pg.db);
  }
  std::string MySQL() const {
    return "mysql://host=127.0.0.1 port=" + my.port + " user=" + Quote(my.user) + " password=" + Quote(my.password) +
           " dbname=" + Quote(my.db);
  }

  zrtest::PgServer pg;
  zrtest::MyServer my;
};

// The text length varies with x: 49 t's at x = 99, none at x = 100. Over 3000 rows that is 60
// cycles of 1225, or 73500 t's to carry through the tunnel. ORDER BY fixes the row order, which
// the comparison of whole results relies on.
char const kPgQuery[] =
    "SELECT x, 'row ' || x || ' ' || repeat('t', x % 50) FROM generate_series(1, 3000) x ORDER BY x";
// MariaDB stops recursion at depth 1000 by default.
char const kMyQuery[] =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
    "SELECT x, CONCAT('row ', x, ' ', REPEAT('t', x % 50)) FROM c ORDER BY x";

}  // namespace

TEST_F(TunnelledServers, PostgresRowsAreThoseOfTheDirectConnection) {
  Read const direct = ReadRows(Postgres(), kPgQuery);
  ASSERT_EQ(direct.code, 0u) << direct.message;
  // Without a known row count, two reads that both returned nothing would compare as equal.
  ASSERT_EQ(direct.rows.size(), 3000u);
  for (Login const& login : Logins()) {
    Read const tunnelled = ReadRows(Postgres() + login.keys, kPgQuery);
    // A failed login ends the test here, while differing rows are reported and the next login is
    // still tried.
    ASSERT_EQ(tunnelled.code, 0u) << login.what << ": " << tunnelled.message;
    EXPECT_EQ(tunnelled.rows, direct.rows) << login.what;
  }
}

TEST_F(TunnelledServers, PostgresThroughTheAgent) {
  ZR_REQUIRE_TOOL("ssh-agent");
  std::string const folder = zrtest::TempDir();
  std::string const socket = folder + "/agent.sock";
  zrtest::CommandResult const started =
      zrtest::Run("ssh-agent -a '" + socket + "' </dev/null | sed -n 's/^SSH_AGENT_PID=\\([0-9]*\\);.*/\\1/p'");
  // Output without a process id becomes 0 and stops the test at the next line. That also protects
  // the later kill, since kill with 0 would signal this process's whole group.
  int const agent = std::atoi(started.output.c_str());
  ASSERT_GT(agent, 0) << started.output;
  ASSERT_EQ(zrtest::Run("SSH_AUTH_SOCK='" + socket + "' ssh-add '" + Env().key + "' </dev/null 2>&1").status, 0);
  setenv("SSH_AUTH_SOCK", socket.c_str(), 1);
  // The path is not that of the key given to ssh-add, so the login has to come from the agent,
  // found through SSH_AUTH_SOCK.
  Read const tunnelled = ReadRows(Postgres() + At(Env().pubkeyPort) + " ssh_key_path=never/read.ppk", kPgQuery);
  // The variable and the agent are cleared away before the result is asserted, because a failing
  // ASSERT returns from the test at once.
  unsetenv("SSH_AUTH_SOCK");
  kill(agent, SIGTERM);
  ASSERT_EQ(tunnelled.code, 0u) << tunnelled.message;
  EXPECT_EQ(tunnelled.rows, ReadRows(Postgres(), kPgQuery).rows);
}

TEST_F(TunnelledServers, MySQLRowsAreThoseOfTheDirectConnection) {
  Read const direct = ReadRows(MySQL(), kMyQuery);
  ASSERT_EQ(direct.code, 0u) << direct.message;
  ASSERT_EQ(direct.rows.size(), 1000u);  // the server's default recursion depth
  for (Login const& login : Logins()) {
    Read const tunnelled = ReadRows(MySQL() + login.keys, kMyQuery);
    ASSERT_EQ(tunnelled.code, 0u) << login.what << ": " << tunnelled.message;
    EXPECT_EQ(tunnelled.rows, direct.rows) << login.what;
  }
}

TEST_F(TunnelledServers, SQLServerThroughTheTunnel) {
  zrtest::TdsPeer const peer;
  std::string const connection = "mssql://host=127.0.0.1 port=" + peer.port + " user=" + Quote(peer.user) +
                                 " password=" + Quote(peer.password) + " dbname=" + peer.db + " connect_timeout=5";
  Read const direct = ReadRows(connection, "SELECT zr_current");
  ASSERT_EQ(direct.code, 0u) << direct.message;
  // The scripted peer decides how many rows it sends, so the test only requires that there are
  // some before it compares.
  ASSERT_FALSE(direct.rows.empty());
  Read const tunnelled =
      ReadRows(connection + At(Env().port) + " ssh_key_path=" + Quote(Env().key), "SELECT zr_current");
  ASSERT_EQ(tunnelled.code, 0u) << tunnelled.message;
  EXPECT_EQ(tunnelled.rows, direct.rows);
}

TEST_F(TunnelledServers, RefusedTunnelsFailWithTheirReason) {
  std::string const empty = zrtest::TempDir() + "/known_hosts";
  // The file exists but lists no host, so the first case is refused over the host key before its
  // password matters. At() would supply the real known hosts file, so that case spells out its
  // keys.
  zrtest::WriteFile(empty, "");
  struct Case {
    std::string connection;
    char const* reason;
  } const cases[] = {
      {Postgres() + " ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(Env().port) + " ssh_user=" +
           Env().user + " ssh_known_hosts=" + Quote(empty) + " ssh_password=" + Quote(Env().password),
       "is not known in"},
      {MySQL() + At(Env().port) + " ssh_password=wrong", "Authentication by password failed!"},
      {MySQL() + At(Env().port) + " ssh_password=x ssh_key_path=" + Quote(Env().key),
       "Can not determine the authentication method"},
  };
  for (Case const& c : cases) {
    Read const r = ReadRows(c.connection, "SELECT 1");
    // The three refusals share one code, and only the reason in the message tells them apart.
    EXPECT_EQ(r.code, 0x95509u) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    // The first connection string carries both of these passwords, so an error text that quoted
    // its settings would show up here.
    EXPECT_EQ(r.message.find(pg.password), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find(Env().password), std::string::npos) << r.message;
  }
}

TEST_F(TunnelledServers, AChannelTheServerRefusesLetsTheConnectorFailCleanly) {
  // sshd forwards only to the test's own servers; this port is none of them.
  std::string const closed = std::to_string(zrtest::ClosedPort());
  // The key login itself is good, so the failure comes after it, when the database connection is
  // attempted. The code therefore differs from the 0x95509 of a refused login.
  Read const r = ReadRows(Postgres(closed) + At(Env().port) + " ssh_key_path=" + Quote(Env().key) + " timeout=5",
                          "SELECT 1");
  EXPECT_EQ(r.code, 0x95514u) << r.message;  // the connector's own failure
  EXPECT_EQ(r.message.find(pg.password), std::string::npos) << r.message;
  // Twice the timeout of 5 seconds given above, which leaves room for the login yet still catches
  // a connector that hangs.
  EXPECT_LT(r.seconds, 10.0);
}

TEST_F(TunnelledServers, AServerThatEndsTheStreamEndsTheTunnel) {
  ZR_REQUIRE_TOOL("psql");
  int const threads = zrssh::CountEntries("/proc/self/task");
  // The source is held here instead of going through ReadRows, because it has to outlive the
  // cursor and the lost connection.
  smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::CreateDataSourceForConnection(
      String((Postgres() + At(Env().port) + " ssh_key_path=" + Quote(Env().key)).c_str()), false);
  smart_ptr<I_DataSourceCursor> cursor = zrtest::Select(source, "SELECT pg_backend_pid()");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  std::string const pid = zrtest::TextOf(cursor->get_ColumnValue(0));
  // With the cursor gone, the source alone keeps the connection. The next check shows the tunnel's
  // thread still running, so its later end cannot be put down to releasing the cursor.
  cursor = smart_ptr<I_DataSourceCursor>();
  EXPECT_GT(zrssh::CountEntries("/proc/self/task"), threads);
  // Sent over a separate, direct psql connection. The answer t means that the signal was sent, not
  // that the backend has already gone, hence the wait below.
  ASSERT_EQ(pg.Rows("SELECT pg_terminate_backend(" + pid + ")"), (Rows{{"t"}}));
  // The tunnel's thread goes with the stream, while the source still lives.
  auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (zrssh::CountEntries("/proc/self/task") > threads && std::chrono::steady_clock::now() < end) usleep(20000);
  EXPECT_LE(zrssh::CountEntries("/proc/self/task"), threads);
  try {
    // The same source must report the loss, not return rows over a new connection; a query that
    // succeeds fails the test.
    zrtest::Select(source, "SELECT 1");
    ADD_FAILURE() << "a query on the lost connection gave no error";
  } catch (hkr::xException const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
  }
}
