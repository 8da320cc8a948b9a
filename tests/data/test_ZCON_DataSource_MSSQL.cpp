// The SQL Server source on the roads that need no server: the settings
// file it writes for db-lib, the texts its handlers record, bind writing,
// and connections that fail (nothing listening, a listener that never
// answers, a host that would add settings).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <clocale>

#include "data/ServerFixture.h"
#include "data/SqliteFixture.h"
#include "data/ZCON_DataSource_MSSQL.h"
#include "data/ZCON_DataSource_MSSQLCursor.h"
#include "data/ZConnectionString.h"
#include "data/ZDataSourceFactories.h"
#include "data/ZQueryBinds.h"

using hkr::smart_ptr;
using hkr::String;

namespace {

TEST(MSSQLSource, SettingsFileNamesServerPortTimeoutAndNoLogin) {
  // An empty port text becomes 1433, while a timeout of 0 is written as it stands. The whole text
  // is compared, so an extra line, such as one with a login, would fail.
  std::string const text = hkr::zsql::MSSQLConfigText(String("db.example-1"), String(), 0);
  EXPECT_EQ(text,
            "\n# The connection options used by ZReport to connect to the SQL SERVER\n[ZReport_Connection]\n"
            "\thost = db.example-1\n\tport = 1433\n\tconnect timeout = 0\n\ttds version = 7.4\n\n"
            "\tuse ntlmv2 = yes\n\tencryption = request\n\tclient charset = UTF-8\n");
  EXPECT_NE(hkr::zsql::MSSQLConfigText(String("10.0.0.7"), String("14330"), 15).find("\tport = 14330\n\tconnect timeout = 15\n"),
            std::string::npos);
  // A line break or a blank in the host could add settings (a dump file).
  for (char const* host : {"h\n\tdump file = /tmp/x", "h x", "", "h;x"}) {
    // ThrownBy turns an exception into a code and a text that can be compared. All four hosts, the
    // empty one included, have to be refused with the same code.
    zrtest::Thrown const f = zrtest::ThrownBy([&] { hkr::zsql::MSSQLConfigText(String(host), String(), 5); });
    EXPECT_EQ(f.code, 0x95514u) << host;
  }
  // The port is passed as text too, so it can carry a line break just as the host can.
  EXPECT_EQ(zrtest::ThrownBy([] { hkr::zsql::MSSQLConfigText(String("h"), String("1433\n"), 5); }).code, 0x95514u);
}

TEST(MSSQLSource, HandlerTexts) {
  EXPECT_EQ(hkr::zsql::MSSQLMessageText("Invalid object name 'x'.", "peer", "proc", 12),
            "[FreeTDS][MSSQL Server] , Server peer, Procedure proc, Line 12\nInvalid object name 'x'.");
  EXPECT_EQ(hkr::zsql::MSSQLMessageText("m", "", "", 0), "[FreeTDS][MSSQL Server] \nm");
  // With -1 and no system text only the library's line is written; 111 with a text adds a second
  // line.
  EXPECT_EQ(hkr::zsql::MSSQLErrorText("Unable to connect", -1, nullptr), "DB-Library error: Unable to connect\n");
  EXPECT_EQ(hkr::zsql::MSSQLErrorText("Unable to connect", 111, "Connection refused"),
            "DB-Library error: Unable to connect\nOperating-system error: Connection refused\n");
}

TEST(MSSQLSource, BindsNamedWithAtOrDollarBecomeLiterals) {
  smart_ptr<hkr::zsql::BindList> binds(new hkr::zsql::BindList);
  binds->AddItem(hkr::CreateValueString(String("it's")));
  binds->AddItem(hkr::CreateValueLong(7));
  // Binds count from 1 and may be used more than once: $2 and @2 both become 7, and the quote in
  // the first is doubled. A doubled @ and a name inside quotes are left alone.
  LT::LString query(L"SELECT @1, $2, @@1, @@ROWCOUNT, '@1' WHERE a = @2");
  hkr::zsql::ApplyBinds(query, binds, hkr::zsql::eLiteral_Standard, L'@');
  EXPECT_EQ(query, LT::LString(L"SELECT 'it''s', 7, @@1, @@ROWCOUNT, '@1' WHERE a = 7"));
}

TEST(MSSQLSource, FieldTypes) {
  // Several server types share one code, for example 56 and 38 both give 8, so a code cannot be
  // turned back into the server's type.
  struct {
    int dbType;
    uint32_t code;
  } const cases[] = {{50, 2},  {48, 3},  {52, 4},  {56, 8},  {38, 8},  {59, 12}, {62, 13}, {108, 13}, {58, 18},
                     {61, 18}, {34, 25}, {60, 41}, {122, 41}, {36, 42}, {35, 24}, {39, 20}, {45, 21},  {47, 19}};
  for (auto const& c : cases) EXPECT_EQ(hkr::zsql::MSSQLFieldType(c.dbType), c.code) << c.dbType;
}

// A snapshot of process-wide state, taken when the object is built: the locale and the handlers of
// five signals. Two snapshots compare equal when nothing in between changed either.
struct ProcessState {
  // A null argument asks for the current locale without setting one. The text is copied because a
  // later setlocale call may overwrite the returned buffer.
  std::string locale = std::setlocale(LC_ALL, nullptr);
  std::vector<void (*)(int)> handlers;
  ProcessState() {
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGALRM, SIGCHLD}) {
      struct sigaction a = {};
      // A null new action makes sigaction only report the current one, so taking the snapshot
      // changes nothing.
      sigaction(s, nullptr, &a);
      handlers.push_back(a.sa_handler);
    }
  }
  bool operator==(ProcessState const& o) const { return locale == o.locale && handlers == o.handlers; }
};

TEST(MSSQLSource, FailedConnectionsGiveTheReasonAndLeaveTheProcessAlone) {
  // Taken before the first connection attempt, so that whatever the attempts change shows in the
  // comparison at the end.
  ProcessState const before;
  // Both captures run through both failures and have to come out empty: the reason belongs in the
  // exception, not on the host program's output.
  zrtest::OutputCapture capture;
  zrtest::OutputCapture captureOut(1);
  int const closed = zrtest::ClosedPort();
  zrtest::Thrown f = zrtest::ThrownBy([&] {
    hkr::zsql::Create_DataSource_MSSQL(String("127.0.0.1"), String("sa"), String("pa ss'word"), String("shop"),
                                       String(std::to_string(closed).c_str()), 5);
  });
  EXPECT_EQ(f.code, 0x95514u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with this line.
  EXPECT_EQ(f.text.rfind("[FreeTDS] Unable to connect: 127.0.0.1 :: shop\n", 0), 0u) << f.text;
  EXPECT_NE(f.text.find("DB-Library error: "), std::string::npos) << f.text;
  // Looks for the part of the password before its quote, so a copy with the quote escaped would be
  // found as well.
  EXPECT_EQ(f.text.find("pa ss"), std::string::npos) << f.text;

  zrtest::SilentListener silent;
  auto const start = std::chrono::steady_clock::now();
  f = zrtest::ThrownBy([&] {
    hkr::zsql::Create_DataSource_MSSQL(String("127.0.0.1"), String("sa"), String("pw"), String("shop"),
                                       String(std::to_string(silent.port()).c_str()), 2);
  });
  double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(f.code, 0x95514u);
  // The timeout asked for is 2 seconds. The bound is loose, so it catches a call that hangs and
  // not one that is merely slow.
  EXPECT_LT(seconds, 30.0);
  EXPECT_EQ(capture.Stop(), "");
  EXPECT_EQ(captureOut.Stop(), "");
  // Builds a second snapshot here, after both failures, and compares it with the first.
  EXPECT_TRUE(ProcessState() == before);
}

}  // namespace

namespace {

using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using zrtest::Select;
using zrtest::TextOf;

class MSSQLPeer : public ::testing::Test {
 protected:
  // An empty argument stands for the peer's own value, so a test names only what should be wrong.
  // An empty password or database therefore cannot be tried through this helper.
  smart_ptr<I_DataSource> Source(std::string const& password = "", std::string const& database = "") const {
    return hkr::zsql::Create_DataSource_MSSQL(String(peer.host.c_str()), String(peer.user.c_str()),
                                              String((password.empty() ? peer.password : password).c_str()),
                                              String((database.empty() ? peer.db : database).c_str()),
                                              String(peer.port.c_str()), 10);
  }
  // Belongs to the fixture, so the sources and cursors local to a test body are gone before the
  // peer is destroyed.
  zrtest::TdsPeer peer;
};

TEST_F(MSSQLPeer, TheLoginArrivesExactAndTheDatabaseIsUsed) {
  smart_ptr<I_DataSource> source = Source();
  // The peer answers with the database in column 0 and the user in column 1, as it received them.
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT zr_current");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), peer.db);
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), peer.user);

  zrtest::Thrown f = zrtest::ThrownBy([&] { Source("wrong pass'word"); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("Login failed for user"), std::string::npos) << f.text;
  EXPECT_EQ(f.text.find("wrong pass"), std::string::npos) << f.text;

  // The password is right here, so the login passes and only the choice of database fails. That
  // gives a first line of its own, followed by the server's reason.
  f = zrtest::ThrownBy([&] { Source("", "nosuch"); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_EQ(f.text.rfind("[FreeTDS] Unable to use the database: nosuch\n", 0), 0u) << f.text;
  EXPECT_NE(f.text.find("Database 'nosuch' does not exist."), std::string::npos) << f.text;
}

TEST_F(MSSQLPeer, CellsFollowTheTypeTable) {
  smart_ptr<I_DataSource> source = Source();
  smart_ptr<I_DataSourceCursor> cursor;
  // Caught here so that a failure prints the server's text instead of ending the test with a bare
  // exception.
  zrtest::Thrown const f = zrtest::ThrownBy([&] { cursor = Select(source, "SELECT * FROM zr_types"); });
  ASSERT_EQ(f.code, 0u) << f.text;
  ASSERT_TRUE(cursor);
  // One code for each column in order; `texts` below runs parallel to it, and the column number c
  // indexes both.
  std::vector<uint32_t> const types = {2, 3, 4, 8, 12, 13, 13, 18, 18, 25, 41, 41, 42, 24, 19, 21, 10, 19};
  ASSERT_EQ(cursor->get_ColumnCount(), types.size());
  for (uint32_t c = 0; c < types.size(); ++c) EXPECT_EQ(cursor->get_ColumnType(c), types[c]) << c;
  ASSERT_EQ(cursor->get_RecordCount(), 2u);
  ASSERT_TRUE(cursor->FirstRecord());
  // Entries 9 and 12 are blank because those columns are checked in other ways. 9007199254740993
  // is 2^53 + 1, which a double cannot hold, so a detour through double would show as a last digit
  // of 2.
  std::vector<std::string> const texts = {"1", "200", "-32768", "-2147483648", "2.5", "0.1", "12.50",
                                          "2015-10-16 12:30:00", "2015-10-16 12:30:05", "", "123456.7891",
                                          "-12.5000", "", "long text a'b\\c", "short", "\x01\x02", "9007199254740993",
                                          "Zoë – 東京 🙂"};
  for (uint32_t c = 0; c < types.size(); ++c) {
    if (c == 9) continue;  // image: raw bytes below
    SCOPED_TRACE(c);
    smart_ptr<hkr::I_Value> const value = cursor->get_ColumnValue(c);
    if (c == 12) {
      // Only the length is checked: 32 hexadecimal digits and 4 hyphens.
      EXPECT_EQ(TextOf(value).size(), 36u) << TextOf(value);  // a GUID's text
      continue;
    }
    // Numbers are compared as doubles, so 12.5 and 12.50 count as equal. Codes 12 and 13 give the
    // double themselves; for columns 10 and 11 the value's text is parsed.
    if (types[c] == 12 || types[c] == 13)
      EXPECT_EQ(value->get_Double(), std::strtod(texts[c].c_str(), nullptr));
    else if (c == 10 || c == 11)
      EXPECT_EQ(std::strtod(TextOf(value).c_str(), nullptr), std::strtod(texts[c].c_str(), nullptr)) << TextOf(value);
    else
      EXPECT_EQ(TextOf(value), texts[c]);
  }
  std::vector<char> const image = zrtest::RawCell(cursor, 9);
  ASSERT_EQ(image.size(), 256u * 40u);
  // The image is 40 runs of the bytes 0 to 255, zero bytes included, so reading it as text would
  // cut it short. Without the cast a signed char would turn byte 200 into -56.
  for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(image[i]), i % 256) << i;
  // The row of NULLs.
  ASSERT_TRUE(cursor->NextRecord());
  for (uint32_t c = 0; c < types.size(); ++c) {
    if (c == 9) {
      // A NULL image shows only as size 0, the same as an empty one, so the raw size cannot tell
      // the two apart.
      EXPECT_EQ(cursor->get_ColumnDataSize(c), 0u);
      continue;
    }
    EXPECT_TRUE(cursor->get_ColumnValue(c)->get_IsNull()) << c;
  }
}

TEST_F(MSSQLPeer, MessagesErrorsAndSeveralResults) {
  smart_ptr<I_DataSource> source = Source();
  // Severity 10 is only a message.
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT zr_info");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
  // Severity 16 throws the server's text, and is cleared.
  zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, "SELECT zr_error"); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_EQ(f.text, "[FreeTDS][MSSQL Server] , Server zrpeer, Procedure zr_proc, Line 3\nInvalid object name 'nosuch'.");
  // Runs on the source that has just thrown, so an error left over from that call would show here.
  // The result kept is the one whose first column is named a.
  cursor = Select(source, "SELECT zr_two");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
  EXPECT_EQ(zrtest::Utf8(cursor->get_ColumnName(0)), "a");
  cursor = Select(source, "SET NOCOUNT ON; SELECT zr_nocount");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "7");
  // A statement without a result set gives a null cursor, not a cursor with no rows.
  EXPECT_FALSE(Select(source, "UPDATE t SET a = 1"));
}

TEST_F(MSSQLPeer, BindsArriveAsLiterals) {
  smart_ptr<I_DataSource> source = Source();
  // The argument counts from 0 but the names count from 1, so index 0 is @1.
  EXPECT_EQ(zrtest::Utf8(String(source->GetBindName(0))), "@1");
  smart_ptr<hkr::zsql::BindList> binds(new hkr::zsql::BindList);
  binds->AddItem(hkr::CreateValueString(String("it's")));
  binds->AddItem(hkr::CreateValueLong(7));
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT zr_echo, @1, $2, @@ROWCOUNT", binds);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // The peer sends back the statement it received: both binds are already written in as literals,
  // and @@ROWCOUNT is untouched.
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "SELECT zr_echo, 'it''s', 7, @@ROWCOUNT");
  // The peer's log shows the same without going through the cursor, and the line break after the
  // text shows that nothing was added to its end.
  EXPECT_NE(zrtest::ReadFile(peer.log).find("SELECT zr_echo, 'it''s', 7, @@ROWCOUNT\n"), std::string::npos);
}

TEST_F(MSSQLPeer, ConnectionStringReachesThePeer) {
  // User and password go through QuotedValue because blanks and quotes in them would otherwise
  // break up the list of settings.
  std::string const connection = "mssql://host=" + peer.host + " port=" + peer.port + " user=" +
                                 zrtest::QuotedValue(peer.user) + " password=" + zrtest::QuotedValue(peer.password) +
                                 " dbname=" + peer.db + " connect_timeout=5";
  smart_ptr<I_DataSourceCursor> cursor = hkr::zsql::OpenConnectionCursor(
      String(connection.c_str()), String("SELECT zr_current"), smart_ptr<hkr::zsql::BindList>(), false);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), peer.user);
}

TEST_F(MSSQLPeer, ReleasingOneSourceLeavesTheOtherWorking) {
  smart_ptr<I_DataSource> first = Source();
  smart_ptr<I_DataSource> second = Source();
  // Drops the only reference to the first source while the second is connected, so anything that
  // closing one shuts down for the whole process would break the query below.
  first = nullptr;
  smart_ptr<I_DataSourceCursor> cursor = Select(second, "SELECT zr_info");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
}

}  // namespace
