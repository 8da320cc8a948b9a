// Connection strings: key lists, the scheme order, the ports, tunnels and
// the server fallback, with servers served by the client's registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/SqliteFixture.h"
#include "data/ZConnectionString.h"
#include "data/project/ZReportFactory_p.h"
#include "host/client/zcClient.h"
#include "host/shared/hkrException.h"
#include "report/ZReport.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using hkr::zsql::ZConnectionParams;
using zrtest::TextOf;
using zrtest::Utf8;

namespace {

// What a call threw, flattened to plain values. Code 0 with an empty kind means that nothing was
// thrown, so a test that expects an error code also fails when the call succeeds.
struct Failure {
  unsigned int code = 0;
  std::string kind;     // "report", "file", "feature" or "other"
  std::string text;     // the first text
  std::string message;  // the composed message
};

// Handlers are tried in order, so hkr::xException stands last and gives "other" just to what the
// three before it did not take. An exception of an unrelated type passes through and fails the
// calling test.
Failure FailureOf(std::function<void()> const& call) {
  Failure f;
  try {
    call();
  } catch (hkr::xReportError const& e) {
    f = {e.get_ErrorCode(), "report", Utf8(e.get_ErrorText(0)), Utf8(e.get_ErrorString())};
  } catch (hkr::xOSFileError const& e) {
    f = {e.get_ErrorCode(), "file", Utf8(e.get_ErrorText(0)), Utf8(e.get_ErrorString())};
  } catch (hkr::xFeatureError const& e) {
    f = {e.get_ErrorCode(), "feature", Utf8(e.get_ErrorText(0)), Utf8(e.get_ErrorString())};
  } catch (hkr::xException const& e) {
    f = {e.get_ErrorCode(), "other", Utf8(e.get_ErrorText(0)), Utf8(e.get_ErrorString())};
  }
  return f;
}

// The pairs come out in the order the params iterate, which the expected lists follow: they are
// sorted by key, not by place in the text.
std::vector<std::pair<std::string, std::string>> Flat(ZConnectionParams const& params) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto const& [key, value] : params) out.emplace_back(Utf8(String(key)), Utf8(value));
  return out;
}

// Runs a query without bound values. Server mode is off unless a test asks for it, so a refused
// connection reaches the caller instead of being answered from the session's database.
smart_ptr<I_DataSourceCursor> Open(std::string const& connection, std::string const& query,
                                   bool serverMode = false) {
  return hkr::zsql::OpenConnectionCursor(String(connection.c_str()), String(query.c_str()),
                                         smart_ptr<hkr::zsql::BindList>(), serverMode);
}

// The items of a cursor's first column, in order.
std::vector<std::string> Column(smart_ptr<I_DataSourceCursor> const& cursor) {
  std::vector<std::string> out;
  // No cursor and a cursor without rows both give an empty list, so a test that must tell them
  // apart has to look at the cursor itself.
  if (!cursor) return out;
  for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord())
    out.push_back(TextOf(cursor->get_ColumnValue(0)));
  return out;
}

// The ids rise in the order the rows are written, so a query ordered by id gives tea, then milk.
// That pair is how the tests below recognise that they reached this database.
char const kSalesSql[] =
    "CREATE TABLE Orders (id INTEGER, item VARCHAR(20));"
    "INSERT INTO Orders VALUES (1, 'tea'), (2, 'milk');";

}  // namespace

TEST(ConnectionString, KeyListsParseAsPairs) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Keys are folded to lower case and to one spelling: db becomes dbname, pipe becomes socket,
  // connect_timeout becomes timeout. Both pass and passw become password, and the later pair wins,
  // so "pass=p passw=q" leaves q just as "a=1 a=2" leaves 2. Backslash escapes work inside quotes
  // only: \t there is a tab, while the unquoted \n of w stays two characters.
  struct {
    char const* text;
    Pairs expected;
  } const cases[] = {
      {"host=db1 port=3307 user='a b'", {{"host", "db1"}, {"port", "3307"}, {"user", "a b"}}},
      {R"(dbname='o\'hara')", {{"dbname", "o'hara"}}},
      {"port=5", {{"port", "5"}}},
      {"HOST=x", {{"host", "x"}}},
      {"a=1,b=2;c=3\td=4 e=5", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}},
      // A word without "=" is the key of the next value.
      {"host=db1 junk port=3307", {{"host", "db1"}, {"junk", "3307"}}},
      {"a-b=1", {{"a", "1"}}},
      {"connect_timeout=5 db=d pass=p passw=q pipe=/tmp/s",
       {{"dbname", "d"}, {"password", "q"}, {"socket", "/tmp/s"}, {"timeout", "5"}}},
      {R"(v='a\tb\nc\\d\x' w=\n)", {{"v", "a\tb\nc\\dx"}, {"w", "\\n"}}},
      {"a='' b=2", {{"a", ""}, {"b", "2"}}},
      {"a=1 a=2", {{"a", "2"}}},
      {"a=x'y z' b=3", {{"a", "xy z"}, {"b", "3"}}},
      {"user='Zoë 東京'", {{"user", "Zoë 東京"}}},
      {"  =5", {{"", "5"}}},
      // Parsing stops where no further pair can be read.
      {"a=1 b=", {{"a", "1"}}},
      {"a=1 b=   ", {{"a", "1"}}},
      {"a=1 b='", {{"a", "1"}}},
      {"no pairs here", {}},
      {"", {}},
  };
  for (auto const& c : cases)
    EXPECT_EQ(Flat(hkr::zsql::ParseURL(String(c.text))), c.expected) << c.text;
  // A key that is not in the list reads as empty rather than raising an error, so through
  // ParamValue it looks the same as a key given an empty value.
  EXPECT_TRUE(hkr::zsql::ParamValue(hkr::zsql::ParseURL(String("a=1")), L"b").isEmpty());
}

// ExtractParamsIf edits the string it is given: on a match it cuts the prefix off and returns
// true, otherwise it leaves the text as it was. A caller can thus try one scheme after another on
// the same string.
TEST(ConnectionString, PrefixIsRemovedOnlyWhenItMatches) {
  String text("zserver://host=x");
  EXPECT_FALSE(hkr::zsql::ExtractParamsIf(text, String("zsqlite_server://")));
  EXPECT_EQ(Utf8(text), "zserver://host=x");
  EXPECT_TRUE(hkr::zsql::ExtractParamsIf(text, String("zserver://")));
  EXPECT_EQ(Utf8(text), "host=x");
}

TEST(ConnectionString, UnknownSchemesAndConnectorsNotInThisBuild) {
  // The scheme is matched with its case, so SQLITE is as unknown as foo. The error repeats the
  // text before "://" when it has the form of a scheme name, and is left empty otherwise.
  struct {
    char const* text;
    char const* kind;
    unsigned int code;
    char const* errorText;
  } const cases[] = {
      {"foo://bar", "report", 0x95508, "foo"},
      {"no scheme at all", "report", 0x95508, ""},
      {"SQLITE:///tmp/x", "report", 0x95508, "SQLITE"},
      // Text before "://" that is no scheme name may hold a password.
      {"user=a password=s3cret;x://", "report", 0x95508, ""},
  };
  for (auto const& c : cases) {
    Failure const f = FailureOf([&] { hkr::zsql::CreateDataSourceForConnection(String(c.text), false); });
    EXPECT_EQ(f.kind, c.kind) << c.text;
    EXPECT_EQ(f.code, c.code) << c.text;
    EXPECT_EQ(f.text, c.errorText) << c.text;
    EXPECT_EQ(f.message.find("s3cret"), std::string::npos) << f.message;
  }
}

TEST(ConnectionString, PortsOutsideTheirRangeAreRefused) {
  // 0 and 65536 lie just outside what a 16-bit port can hold, -1 and abc are no port at all. The
  // SSH port is held to the same range as the server's own, and the connectors of other databases
  // refuse with the same code.
  char const* const cases[] = {
      "zserver://host=h dbname=d port=70000",  "zserver://host=h dbname=d port=0",
      "zserver://host=h dbname=d port=-1",     "zserver://host=h dbname=d port=abc",
      "zsqlite_server://host=h dbname=d port=65536", "mysql://host=h port=99999 password=s3cret",
      "mssql://host=h port=0",                 "postgresql://host=h port=123456",
      "zserver://host=h dbname=d ssh=true ssh_host=g ssh_port=70000",
  };
  for (char const* text : cases) {
    Failure const f = FailureOf([&] { hkr::zsql::CreateDataSourceForConnection(String(text), false); });
    EXPECT_EQ(f.kind, "report") << text;
    EXPECT_EQ(f.code, 0x95514u) << text;
    // The text has to name the key at fault; searching for "port" accepts ssh_port too.
    EXPECT_NE(f.text.find("port"), std::string::npos) << f.text;
    EXPECT_EQ(f.message.find("s3cret"), std::string::npos) << f.message;
  }
}

TEST(ConnectionString, PathSchemesTakeTheRestUnparsed) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  // A file name with "=", blanks and quotes would fall apart as a key list.
  std::string const made = zrtest::MakeSqliteDb(dir, "plain.db", kSalesSql);
  ASSERT_FALSE(made.empty());
  // The name holds the very characters a key list splits on, so the open below succeeds only if
  // everything after the scheme is taken as the path.
  std::string const db = dir + "/a=b c 'd'.db";
  ASSERT_EQ(std::rename(made.c_str(), db.c_str()), 0);
  for (char const* scheme : {"sqlite://", "zelkor://", "zsqlite_local://"}) {
    smart_ptr<I_DataSourceCursor> cursor = Open(scheme + db, "SELECT item FROM Orders ORDER BY id");
    EXPECT_EQ(Column(cursor), (std::vector<std::string>{"tea", "milk"})) << scheme;
  }
  // A statement without a result set gives no cursor.
  EXPECT_FALSE(Open("sqlite://" + db, "DELETE FROM Orders WHERE id = 0"));

  // SELECT 1 needs no table and would succeed on a newly created empty database. The file error
  // shows that a missing path is refused rather than created.
  Failure const missing = FailureOf([&] { Open("zelkor://" + dir + "/none.db", "SELECT 1"); });
  EXPECT_EQ(missing.kind, "file");
  EXPECT_EQ(missing.code, 0x59502u);
}

// Gives each test a fresh folder with one database, sales.zdb, to be served by the servers it
// registers. The server registry and the tunnel opener live outside the fixture and are shared by
// all tests in the process.
class ServerStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    folder = zrtest::TempDir();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // database.
    ASSERT_FALSE(zrtest::MakeSqliteDb(folder, "sales.zdb", kSalesSql).empty());
  }
  // Without this, a server registered by one test could answer the next one's connection, and an
  // opener that captured a test's local variables could be called after they are gone.
  void TearDown() override {
    hkr::zclient::UnregisterAllServers();
    hkr::zsql::SetSSHTunnelOpener(nullptr);
  }
  std::string folder;
};

// The port is tested indirectly: a server is registered at exactly the expected port and SSL
// setting, and the rows come back only if the connector chose both. SSL moves the default up by
// two, 15432 to 15434 and 15532 to 15534, while a port in the string replaces the default.
TEST_F(ServerStrings, DefaultPortsFollowTheSchemeAndSsl) {
  struct {
    char const* text;
    unsigned short port;
    bool ssl;
  } const cases[] = {
      {"zserver://host=db.test user=ana password='s3 cret' dbname=sales", 15432, false},
      {"zserver://host=db.test user=ana password='s3 cret' dbname=sales ssl=true", 15434, true},
      {"zserver://host=db.test user=ana password='s3 cret' dbname=sales port=17000", 17000, false},
      {"zsqlite_server://host=db.test user=ana password='s3 cret' dbname=sales.zdb", 15532, false},
      {"zsqlite_server://host=db.test user=ana pass='s3 cret' db=sales.zdb ssl=true", 15534, true},
  };
  for (auto const& c : cases) {
    // Clears the server of the case before, which could otherwise answer a connection that went to
    // the wrong port.
    hkr::zclient::UnregisterAllServers();
    hkr::zclient::RegisterServer("db.test", c.port, folder, "ana", "s3 cret", c.ssl);
    EXPECT_EQ(Column(Open(c.text, "SELECT item FROM Orders ORDER BY id")),
              (std::vector<std::string>{"tea", "milk"}))
        << c.text;
  }
  // "ssl" is true only as that exact text.
  hkr::zclient::UnregisterAllServers();
  // The only server is on the SSL port. With ssl=TRUE read as no SSL, the connector goes to 15432,
  // finds nobody there and is refused.
  hkr::zclient::RegisterServer("db.test", 15434, folder, "ana", "pw", true);
  Failure const f =
      FailureOf([] { Open("zserver://host=db.test user=ana password=pw dbname=sales ssl=TRUE", "SELECT 1"); });
  EXPECT_EQ(f.code, hkr::kClientErrorRefused);
}

TEST_F(ServerStrings, TunnelCarriesTheServerAndPointsTheConnectorAtItsPort) {
  hkr::zclient::RegisterServer("127.0.0.1", 40123, folder, "ana", "pw");
  std::vector<LT::LConnectionParams> requests;
  // The opener records the request and returns the local port to connect to. It holds requests by
  // reference, so it must be replaced before that vector goes out of scope, as happens further
  // down.
  hkr::zsql::SetSSHTunnelOpener([&](LT::LConnectionParams const& r, hkr::zsql::ZSSHErrorCallback const&) {
    requests.push_back(r);
    return 40123u;
  });
  EXPECT_EQ(Column(Open("zserver://host=db.internal user=ana password=pw dbname=sales ssh=true ssh_host=gw.test "
                        "ssh_user=tunnel ssh_password=sp ssh_passphrase=ph ssh_key_path=/k",
                        "SELECT item FROM Orders ORDER BY id")),
            (std::vector<std::string>{"tea", "milk"}));
  ASSERT_EQ(requests.size(), 1u);
  LT::LConnectionParams const& r = requests[0];
  EXPECT_EQ(r.mRemoteHost, L"db.internal");
  // The string gives no port, so the tunnel leads to the default port of zserver; the SSH port
  // likewise falls back to 22.
  EXPECT_EQ(r.mRemotePort, 15432);
  EXPECT_EQ(r.mSSHHost, L"gw.test");
  EXPECT_EQ(r.mSSHPort, 22);
  EXPECT_EQ(r.mSSHUser, L"tunnel");
  EXPECT_EQ(r.mSSHPassword, L"sp");
  EXPECT_EQ(r.mSSHPassphrase, L"ph");
  EXPECT_EQ(r.mSSHKeyPath, L"/k");
  // The request asks for no particular local port; the one used is what the opener returns.
  EXPECT_EQ(r.mLocalPort, 0);
  EXPECT_EQ(r.mTimeoutSeconds, 60);  // no "timeout"
  EXPECT_TRUE(r.mSSHHostKey.empty());
  EXPECT_TRUE(r.mSSHKnownHosts.empty());

  // The tunnel's remote port: the string's port, or the scheme's default.
  requests.clear();
  ZConnectionParams params = hkr::zsql::ParseURL(String("host=h port=5555 ssh=true ssh_port=2222"));
  // Called directly to see the rewriting: host and port are replaced in params itself, so whoever
  // connects afterwards needs to know nothing of the tunnel. The 3306 is the remote port to fall
  // back on and is not used here, since the string says 5555.
  hkr::zsql::PrepareSSHTunnelIfNeed(params, 3306);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mRemotePort, 5555);
  EXPECT_EQ(requests[0].mSSHPort, 2222);
  EXPECT_EQ(Utf8(params[L"host"]), "127.0.0.1");
  EXPECT_EQ(Utf8(params[L"port"]), "40123");

  // Only the exact text "true" asks for a tunnel.
  requests.clear();
  params = hkr::zsql::ParseURL(String("host=h ssh=True"));
  hkr::zsql::PrepareSSHTunnelIfNeed(params, 3306);
  // The opener was not called and the host below is unchanged, so the connection goes straight to
  // the server.
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(Utf8(params[L"host"]), "h");

  // The host-key keys and the time-out ride along.
  requests.clear();
  // connect_timeout is stored as timeout, which is where the tunnel's 7 seconds come from. The
  // quotes keep the blank in the known-hosts path.
  params = hkr::zsql::ParseURL(
      String("host=h ssh=true ssh_host_key=SHA256:abc+/x ssh_known_hosts='/k h' connect_timeout=7"));
  hkr::zsql::PrepareSSHTunnelIfNeed(params, 3306);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mSSHHostKey, L"SHA256:abc+/x");
  EXPECT_EQ(requests[0].mSSHKnownHosts, L"/k h");
  EXPECT_EQ(requests[0].mTimeoutSeconds, 7);

  // An opener fails by returning port 0, and gives its reason through the callback. The reason
  // ends up in parentheses in the composed message, without its line break, while the first error
  // text stays the general one.
  hkr::zsql::SetSSHTunnelOpener([](LT::LConnectionParams const&, hkr::zsql::ZSSHErrorCallback const& onError) {
    onError(L"Authentication by password failed!\n");
    return 0u;
  });
  Failure const failed = FailureOf([] { Open("zserver://host=h dbname=sales ssh=true ssh_host=g", "SELECT 1"); });
  EXPECT_EQ(failed.kind, "report");
  EXPECT_EQ(failed.code, 0x95509u);
  EXPECT_EQ(failed.text, "Connection failed");
  EXPECT_EQ(failed.message,
            "The SSH tunnel was not established: Connection failed (Authentication by password failed!).");

  // The built-in opener is the real tunnel: a host that is no address fails
  // before anything is sent.
  hkr::zsql::SetSSHTunnelOpener(nullptr);
  // Names under .invalid are reserved and never belong to a real host, so the look-up fails
  // wherever the test runs. The reason from the real tunnel must reach the message just as the
  // pretend one's did.
  Failure const none = FailureOf([] {
    Open("zserver://host=h dbname=sales ssh=true ssh_host=no.such.host.invalid ssh_password=x", "SELECT 1");
  });
  EXPECT_EQ(none.kind, "report");
  EXPECT_EQ(none.code, 0x95509u);
  EXPECT_NE(none.message.find("Invalid host: no.such.host.invalid"), std::string::npos) << none.message;
}

// The fallback needs three things together: a failed connection, server mode, and a current
// session. The checks first leave out one of the last two at a time, then supply both.
TEST_F(ServerStrings, ServerModeFallsBackToTheSessionDatabase) {
  // The session's own server; the string names one nobody serves.
  hkr::zclient::RegisterServer("session.test", 15432, folder, "", "");
  smart_ptr<hkr::I_Connection> session = hkr::zclient::CreateConnection(
      String("session.test"), String(), String(), String("UTF-16"), 15432, 300, nullptr);
  // The session's connection is opened, but no database on it yet; the first fallback has to do
  // that.
  session->Open();
  std::string const query = "SELECT item FROM Orders ORDER BY id";
  std::vector<std::string> const rows{"tea", "milk"};

  // Outside a session, and outside server mode, the failure reaches the caller.
  EXPECT_EQ(FailureOf([&] { Open("zserver://host=gone.test dbname=sales", query, true); }).code,
            hkr::kClientErrorRefused);
  {
    // Makes the session the current one until the end of this block.
    hkr::zclient::StServerSession scope(session);
    EXPECT_EQ(FailureOf([&] { Open("zserver://host=gone.test dbname=sales", query, false); }).code,
              hkr::kClientErrorRefused);
    // The same unreachable host gives a different code here: this scheme reports a general report
    // error, where zserver passes the client's refusal on.
    EXPECT_EQ(FailureOf([&] { Open("zsqlite_server://host=gone.test dbname=sales.zdb", query, false); }).code,
              0x95514u);

    // The host in the string is given up and only dbname is kept: sales is looked for on the
    // session's server, whose folder holds the same two rows.
    EXPECT_EQ(Column(Open("zserver://host=gone.test dbname=sales", query, true)), rows);
    EXPECT_TRUE(session->get_IsDatabaseOpen(String("sales")));
    // Opened once; the next fallback takes the open database.
    EXPECT_EQ(Column(Open("zserver://host=gone.test dbname=sales", query, true)), rows);
    EXPECT_EQ(Column(Open("zsqlite_server://host=gone.test dbname=sales.zdb", query, true)), rows);

    // Once the fallback is taken, its own failure is what the caller sees: a file error naming the
    // database, not the refusal by gone.test that led there.
    Failure const unknown = FailureOf([&] { Open("zserver://host=gone.test dbname=other", query, true); });
    EXPECT_EQ(unknown.kind, "file");
    EXPECT_EQ(unknown.code, 0x59505u);
    EXPECT_EQ(unknown.text, "other");
    // The session has no local file of that name.
    EXPECT_EQ(FailureOf([&] { Open("zsqlite_server://host=gone.test dbname=other", query, true); }).code,
              0x95514u);
  }
}

// Follows one connection string through MakeReport: the finished report must hold a cursor of the
// chosen connector, and that cursor's source must point back to the report.
TEST(ConnectionString, ReportIsMadeOnTheChosenConnectorsCursor) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  std::string const db = zrtest::MakeSqliteDb(dir, "sales.db", kSalesSql);
  ASSERT_FALSE(db.empty());
  String const connection(("sqlite://" + db).c_str());

  smart_ptr<hkr::zsql::I_ZReportEx> report = hkr::zsql::MakeReport(
      nullptr, false, connection, String("SELECT item FROM Orders ORDER BY id"), nullptr, L"<root/>");
  ASSERT_TRUE(report);
  // MakeReport returns an interface, and the cursor is reached through the concrete class, so the
  // cast also checks which class was made.
  auto* made = dynamic_cast<ZReport*>(report.get());
  ASSERT_NE(made, nullptr);
  I_DataSourceCursor* cursor = made->get_DataCursorPtr();
  ASSERT_NE(cursor, nullptr);
  // Two records show that the query was run against the database in the string, and not merely
  // stored in the report.
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
  // From now on the source logs its failures into the report.
  EXPECT_EQ(cursor->get_DataSource()->GetParentReport(), report.get());

  // While the report is made, the source has no report yet: failures throw.
  Failure const f = FailureOf(
      [&] { hkr::zsql::MakeReport(nullptr, false, connection, String("SELECT x FROM nowhere"), nullptr, L"<root/>"); });
  // The missing table comes back as an exception from MakeReport itself, so a caller gets no
  // half-made report to examine for errors.
  EXPECT_EQ(f.kind, "report");
  EXPECT_EQ(f.code, 0x95514u);
}
