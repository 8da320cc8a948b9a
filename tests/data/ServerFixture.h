#pragma once

// The database servers scripts/test.sh starts for the connector tests, and
// their own command-line clients for making fixtures and reading back what
// the servers hold. Without the servers the tests fail: they never skip.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/TestSupport.h"
#include "interfaces/I_DataSource.h"
#include "host/shared/hkrValue.h"
#include "host/shared/hkrException.h"

namespace zrtest {

// A setting exported by scripts/test.sh; a missing one fails the test.
inline std::string ServerEnv(char const* name) {
  char const* value = std::getenv(name);
  EXPECT_TRUE(value && *value) << name << " is not set: run the tests through scripts/test.sh, which starts the servers";
  return value ? value : "";
}

// Runs a program (no shell, so arguments need no quoting) with the text on
// its standard input and extra environment entries; stdout is returned,
// stderr too when asked.
inline CommandResult RunProgram(std::vector<std::string> const& argv, std::string const& input,
                                std::vector<std::pair<std::string, std::string>> const& env = {},
                                bool withStderr = true) {
  CommandResult result;
  std::string const inputPath = TempDir() + "/stdin";
  WriteFile(inputPath, input);
  int out[2];
  if (pipe(out) != 0) return result;
  pid_t const pid = fork();
  if (pid == 0) {
    int const in = open(inputPath.c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    if (withStderr) dup2(out[1], 2);
    close(out[0]);
    for (auto const& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (auto const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[65536];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// What a call threw as an xException: its code (0 for nothing) and first
// text.
struct Thrown {
  unsigned int code = 0;
  std::string text;
};

template <class F>
Thrown ThrownBy(F&& call) {
  try {
    call();
  } catch (hkr::xException const& e) {
    return {e.get_ErrorCode(), e.get_ErrorText(0).toUTF8()};
  }
  return {};
}

// The current row's raw cell of a binary column; the cell the cursor shares
// holds the same bytes.
inline std::vector<char> RawCell(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& cursor, uint32_t column) {
  std::vector<char> bytes(cursor->get_ColumnDataSize(column));
  if (!bytes.empty()) cursor->ReadColumnData(column, bytes.data(), static_cast<uint32_t>(bytes.size()));
  auto const cells = hkr::zsql::CursorTextOf(cursor.get());
  std::shared_ptr<std::vector<char> const> shared;
  EXPECT_TRUE(cells && cells->get_CurrentBytes(column, shared));
  EXPECT_EQ(shared ? *shared : std::vector<char>(), bytes);
  return bytes;
}

// A date, time or date-and-time value (made with new) set from its text.
inline hkr::smart_ptr<hkr::I_Value> MomentValue(hkr::I_Value* value, char const* text) {
  hkr::smart_ptr<hkr::I_Value> held(value);
  held->put_String(hkr::String(text));
  return held;
}

// A connection-string value in single quotes, as the parser reads it back.
inline std::string QuotedValue(std::string const& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// A table name of this test process, so that tests running side by side
// on one server do not meet.
inline std::string Unique(std::string const& name) { return name + "_" + std::to_string(getpid()); }

// The PostgreSQL server: the test login over TCP.
struct PgServer {
  std::string host = ServerEnv("ZR_PG_HOST");
  std::string port = ServerEnv("ZR_PG_PORT");
  std::string socket = ServerEnv("ZR_PG_SOCKET");
  std::string user = ServerEnv("ZR_PG_USER");
  std::string password = ServerEnv("ZR_PG_PASSWORD");
  std::string db = ServerEnv("ZR_PG_DB");
  std::string quotedDb = ServerEnv("ZR_PG_QUOTED_DB");

  // psql -At over the SQL text as the test login; cells split.
  CommandResult Psql(std::string const& sql, std::string const& database = "") const {
    return RunProgram({"psql", "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-F", "\x1f", "-R", "\x1e", "-h", host,
                       "-p", port, "-U", user, "-d", database.empty() ? db : database, "-f", "-"},
                      sql, {{"PGPASSWORD", password}, {"PGCONNECT_TIMEOUT", "10"}});
  }
  std::vector<std::vector<std::string>> Rows(std::string const& sql) const {
    CommandResult const r = Psql(sql);
    EXPECT_EQ(r.status, 0) << r.output;
    std::string out = r.output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return SplitRows(out, '\x1e', '\x1f');
  }
  void Exec(std::string const& sql) const {
    CommandResult const r = Psql(sql);
    ASSERT_EQ(r.status, 0) << r.output;
  }
};

// The ODBC data sources: one on an SQLite file made from
// tests/fixtures/odbc-sqlite.sql, one on the PostgreSQL server.
struct OdbcSources {
  // The SQLite driver loads the manager's settings library for each
  // connection and unloads it again, leaving that library's settings cache
  // behind unreachable; held loaded here, the cache stays reachable.
  OdbcSources() { dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE); }

  std::string sqliteDsn = ServerEnv("ZR_ODBC_SQLITE_DSN");
  std::string sqliteDb = ServerEnv("ZR_ODBC_SQLITE_DB");
  std::string pgDsn = ServerEnv("ZR_ODBC_PG_DSN");
};

// The scripted TDS peer standing in for SQL Server; it appends each batch
// it is sent to its log, one line each.
struct TdsPeer {
  std::string host = ServerEnv("ZR_TDS_HOST");
  std::string port = ServerEnv("ZR_TDS_PORT");
  std::string user = ServerEnv("ZR_TDS_USER");
  std::string password = ServerEnv("ZR_TDS_PASSWORD");
  std::string db = ServerEnv("ZR_TDS_DB");
  std::string log = ServerEnv("ZR_TDS_LOG");
};

// The MariaDB server: fixtures made by its administrator over the socket,
// the test login for the connector.
struct MyServer {
  std::string host = ServerEnv("ZR_MY_HOST");
  std::string port = ServerEnv("ZR_MY_PORT");
  std::string socket = ServerEnv("ZR_MY_SOCKET");
  std::string admin = ServerEnv("ZR_MY_ADMIN");
  std::string user = ServerEnv("ZR_MY_USER");
  std::string password = ServerEnv("ZR_MY_PASSWORD");
  std::string db = ServerEnv("ZR_MY_DB");
  std::string quotedDb = ServerEnv("ZR_MY_QUOTED_DB");

  CommandResult Client(std::string const& sql, std::string const& database = "") const {
    return RunProgram({"mariadb", "--no-defaults", "-N", "-B", "-r", "--default-character-set=utf8mb4",
                       "--socket=" + socket, "-u", admin, database.empty() ? db : database},
                      sql);
  }
  // mariadb -N -B -r rows (texts unescaped); cells split at TABs, which no
  // fixture holds.
  std::vector<std::vector<std::string>> Rows(std::string const& sql) const {
    CommandResult const r = Client(sql);
    EXPECT_EQ(r.status, 0) << r.output;
    std::string out = r.output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return SplitRows(out, '\n', '\t');
  }
  void Exec(std::string const& sql) const {
    CommandResult const r = Client(sql);
    ASSERT_EQ(r.status, 0) << r.output;
  }
};

// A TCP listener on 127.0.0.1 that accepts connections and never answers.
class SilentListener {
 public:
  SilentListener() {
    mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(mSocket, 8);
    socklen_t size = sizeof address;
    getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &size);
    mPort = ntohs(address.sin_port);
  }
  ~SilentListener() { close(mSocket); }
  SilentListener(SilentListener const&) = delete;
  SilentListener& operator=(SilentListener const&) = delete;
  int port() const { return mPort; }

 private:
  int mSocket = -1;
  int mPort = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
inline int ClosedPort() {
  int const s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

// Captures what is written to a file descriptor (standard error by
// default) while it lives.
class OutputCapture {
 public:
  explicit OutputCapture(int fd = 2) : mFd(fd), mPath(TempDir() + "/fd" + std::to_string(fd)) {
    fflush(fd == 1 ? stdout : stderr);
    mSaved = dup(fd);
    int const file = open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, fd);
    close(file);
  }
  ~OutputCapture() { Stop(); }
  OutputCapture(OutputCapture const&) = delete;
  OutputCapture& operator=(OutputCapture const&) = delete;
  std::string Stop() {
    if (mSaved >= 0) {
      fflush(mFd == 1 ? stdout : stderr);
      dup2(mSaved, mFd);
      close(mSaved);
      mSaved = -1;
    }
    return ReadFile(mPath);
  }

 private:
  int mFd;
  std::string mPath;
  int mSaved = -1;
};

}  // namespace zrtest
