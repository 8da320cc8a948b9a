// The MySQL source against the MariaDB server scripts/test.sh starts:
// tables made by the mariadb client from SQL text, values checked against
// what mariadb -N -B prints.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/MixedRows.h"
#include "data/RecordingReport.h"
#include "data/ServerFixture.h"
#include "data/SqliteFixture.h"
#include "data/ZCON_DataSource_MySQL.h"
#include "data/ZCON_DataSource_MySQLCursor.h"
#include "data/ZConnectionString.h"
#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrValueDate.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::BindList;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using zrtest::HexBytes;
using zrtest::Select;
using zrtest::TextOf;
using zrtest::Utf8;

namespace {

// The hexadecimal text of the 256 byte values in order.
std::string EveryByteHex() {
  // Gives 512 digits, two for each byte. The run includes the zero byte, quotes, the backslash and
  // line breaks, the bytes most likely to be lost on the way through SQL text.
  std::vector<char> bytes;
  // The counter is an int because a char-sized one could not reach 256, and the loop would not
  // end.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return HexBytes(bytes);
}

class MySQLSource : public ::testing::Test {
 protected:
  // An empty text or port 0 stands for the test server's own value, so a test names only what
  // should differ. An empty database therefore has to be tried by calling the factory directly.
  smart_ptr<I_DataSource> Source(std::string const& database = "", std::string const& password = "",
                                 int port = 0, uint16_t timeout = 60) const {
    return hkr::zsql::Create_DataSource_MySQL(
        String(my.host.c_str()), String(my.user.c_str()), String((password.empty() ? my.password : password).c_str()),
        String((database.empty() ? my.db : database).c_str()),
        static_cast<uint16_t>(port ? port : std::stoi(my.port)), String(), timeout);
  }
  // User, password and database are quoted because they may hold characters that would end a bare
  // value.
  std::string ConnectionString(std::string const& database) const {
    return "mysql://host=" + my.host + " port=" + my.port + " user=" + zrtest::QuotedValue(my.user) +
           " password=" + zrtest::QuotedValue(my.password) + " dbname=" + zrtest::QuotedValue(database);
  }

  zrtest::MyServer my;
};

TEST_F(MySQLSource, EveryTypeMatchesTheClient) {
  ZR_REQUIRE_TOOL("mariadb");
  std::string const table = zrtest::Unique("every");
  // Row 1 holds ordinary and extreme values, row 2 is NULL but for its id, row 3 has zeros, empty
  // texts and a blob of 256 * 4300 bytes, and row 4 an empty blob. The four backslashes in the
  // text reach the server as two and are stored as one.
  my.Exec("CREATE TABLE " + table +
          " (id INT, ti TINYINT, si SMALLINT, mi MEDIUMINT, bi BIGINT, fl FLOAT, db DOUBLE, de DECIMAL(12,2),"
          " d DATE, t TIME, dt DATETIME, ts TIMESTAMP NULL, vc VARCHAR(40), ch CHAR(5), tx TEXT, bl LONGBLOB,"
          " en ENUM('a','b'), yr YEAR) CHARACTER SET utf8mb4;\n"
          "INSERT INTO " + table +
          " VALUES (1, -128, -32768, 8388607, 9007199254740993, 1.5, 2.5e300, 12.50, '2015-10-16', '12:30:00',"
          " '2015-10-16 12:30:00', '2015-10-16 12:30:00', 'Zoë 🙂', 'ab', 'Zoë – 東京 🙂 a''b\\\\c', x'00FF10',"
          " 'b', 2015);\n"
          "INSERT INTO " + table + " (id) VALUES (2);\n"
          "INSERT INTO " + table + " VALUES (3, 0, 0, 0, 0, 0, 0, 0, '1999-12-31', '23:59:59',"
          " '1999-12-31 23:59:59', '1999-12-31 23:59:59', '', '', '', REPEAT(UNHEX('" + EveryByteHex() +
          "'), 4300), 'a', 1999);\n"
          "INSERT INTO " + table + " (id, bl) VALUES (4, '');\n");
  // The client's output is the expected result, so no conversion rule is repeated here. The blob
  // is asked for as hexadecimal because its raw bytes would break up the printed rows. Both
  // queries sort by id so that row r is the same row in each.
  auto const expected = my.Rows("SELECT id, ti, si, mi, bi, fl, db, de, d, t, dt, ts, vc, ch, tx, HEX(bl), en, yr FROM " +
                                table + " ORDER BY id");
  ASSERT_EQ(expected.size(), 4u);

  smart_ptr<I_DataSource> source = Source();
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT * FROM " + table + " ORDER BY id");
  ASSERT_TRUE(cursor);
  std::vector<uint32_t> const types = {8, 4, 4, 8, 10, 12, 13, 13, 16, 17, 18, 18, 19, 19, 20, 23, 19, 19};
  ASSERT_EQ(cursor->get_ColumnCount(), types.size());
  for (uint32_t c = 0; c < types.size(); ++c) EXPECT_EQ(cursor->get_ColumnType(c), types[c]) << c;
  EXPECT_EQ(cursor->get_ColumnIndex(String("TX")), 14);
  ASSERT_EQ(cursor->get_RecordCount(), 4u);

  ASSERT_TRUE(cursor->FirstRecord());
  // The cursor moves together with r. The step after the last row returns false, which is ignored
  // because r ends the loop.
  for (size_t r = 0; r < expected.size(); ++r, cursor->NextRecord()) {
    for (uint32_t c = 0; c < types.size(); ++c) {
      std::string const& want = expected[r][c];
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      if (types[c] == 23) {
        // A NULL blob and an empty one both come out as no bytes, so the client's word NULL is
        // matched with an empty text.
        EXPECT_EQ(HexBytes(zrtest::RawCell(cursor, c)), want == "NULL" ? "" : want);
        continue;
      }
      smart_ptr<hkr::I_Value> const value = cursor->get_ColumnValue(c);
      if (want == "NULL") {
        EXPECT_TRUE(value->get_IsNull());
        continue;
      }
      EXPECT_FALSE(value->get_IsNull());
      switch (types[c]) {
        case 8:
        // Compared as 64-bit integers, so 9007199254740993 has to keep its last digit; a double
        // would lose it.
        case 10: EXPECT_EQ(value->get_LLong(), std::stoll(want)); break;
        case 12:
        // Compared as numbers, so a decimal may be written with more or fewer trailing zeros.
        case 13: EXPECT_EQ(value->get_Double(), std::strtod(want.c_str(), nullptr)); break;
        default: EXPECT_EQ(TextOf(value), want);
      }
    }
  }
  // Goes to the third row, the one with the large blob.
  ASSERT_TRUE(cursor->FirstRecord() && cursor->NextRecord() && cursor->NextRecord());
  // The length, 1,100,800 bytes, is checked on its own here, without relying on what the client
  // printed.
  EXPECT_EQ(zrtest::RawCell(cursor, 15).size(), 256u * 4300u);
}

TEST_F(MySQLSource, ManyMixedRowsReadAsTextsAndValues) {
  std::string const table = zrtest::Unique("mixed");
  // The server works out each row from its number, so a cell can be foretold. Row 6, for example,
  // has amount 1.50, day 2015-01-07, stamp 00:01:42 with no fraction, flag 1, note 'note 6' and
  // qty 6. Note is NULL in each fourth row and qty in each fifth, so row 20 has both NULL.
  my.Exec("CREATE TABLE " + table +
          " (id INT, amount DECIMAL(12,2), name VARCHAR(40), day DATE, stamp DATETIME(3), flag BOOL,"
          " note VARCHAR(40), qty INT) SELECT seq AS id, seq / 4 AS amount, CONCAT('customer ', seq) AS name,"
          " DATE '2015-01-01' + INTERVAL seq DAY AS day, TIMESTAMP '2015-10-16 00:00:00' + INTERVAL seq * 17 SECOND"
          " + INTERVAL IF(seq % 2 = 1, 500000, 0) MICROSECOND AS stamp, seq % 3 = 0 AS flag,"
          " IF(seq % 4 = 0, NULL, CONCAT('note ', seq % 97)) AS note, IF(seq % 5 = 0, NULL, seq % 1000) AS qty"
          " FROM seq_1_to_" + std::to_string(zrtest::kMixedRows));
  // The numbers are the expected type codes in column order. The sort matters because the table
  // has no key that would fix the order of its rows.
  zrtest::ExpectMixedRows(Select(Source(), "SELECT * FROM " + table + " ORDER BY id"), {8, 13, 19, 16, 18, 4, 19, 8},
                          true);
}

TEST_F(MySQLSource, FieldTypesFollowTypeFlagsAndCharset) {
  EXPECT_EQ(hkr::zsql::MySQLFieldType(252, 0, 45), 20u);      // TEXT
  // With a text character set the flag 128 changes nothing: type 252 gives 20 with it and without
  // it.
  EXPECT_EQ(hkr::zsql::MySQLFieldType(252, 128, 45), 20u);    // binary flag, text charset
  EXPECT_EQ(hkr::zsql::MySQLFieldType(251, 128, 63), 23u);    // LONGBLOB
  EXPECT_EQ(hkr::zsql::MySQLFieldType(15, 0, 45), 20u);       // VARCHAR
  EXPECT_EQ(hkr::zsql::MySQLFieldType(246, 0, 63), 13u);      // NEWDECIMAL
  EXPECT_EQ(hkr::zsql::MySQLFieldType(6, 0, 63), 19u);        // NULL type
  EXPECT_EQ(hkr::zsql::MySQLFieldType(14, 0, 63), 16u);       // NEWDATE
}

// Under both ways the server can read literals, no text can end its own.
TEST_F(MySQLSource, BindsRoundTripUnderBothSqlModes) {
  ZR_REQUIRE_TOOL("mariadb");
  std::string const table = zrtest::Unique("binds");
  my.Exec("CREATE TABLE " + table + " (mode VARCHAR(40), i INT, t TEXT, d DATE, dt DATETIME, n TEXT) CHARACTER SET utf8mb4");
  // Quotes, a backslash before a quote, a bind name, line breaks and a comment mark, each of which
  // could end or change a badly written literal. The zero byte is added as a single char because
  // inside the quoted text it would end the string there.
  std::string const tricky = std::string("it's a \\ back'slash\\'; $1 \"q\" ") + '\0' + "\n\r\x1a -- 🙂";
  smart_ptr<I_DataSource> source = Source();
  EXPECT_EQ(Utf8(String(source->GetBindName(2))), "$3");
  // In the empty mode a backslash escapes the next character; under NO_BACKSLASH_ESCAPES it is an
  // ordinary one. A literal written for one reading can end too early or gain characters under the
  // other, and the same source has to cope with both.
  for (char const* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(Select(source, std::string("SET SESSION sql_mode = '") + mode + "'"));
    smart_ptr<BindList> binds(new BindList);
    binds->AddItem(hkr::CreateValueString(String(mode)));
    binds->AddItem(hkr::CreateValueLong(-42));
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // stop.
    binds->AddItem(hkr::CreateValueString(String(tricky.data(), static_cast<long>(tricky.size()))));
    binds->AddItem(zrtest::MomentValue(new hkr::Value_date(), "2015-10-16"));
    binds->AddItem(zrtest::MomentValue(new hkr::Value_datetime(), "2015-10-16 12:30:05"));
    // A real text marked as NULL: a writer that overlooked the mark would store 'x', and the check
    // of column n would fail.
    smart_ptr<hkr::I_Value> null = hkr::CreateValueString(String("x"));
    null->put_IsNull(true);
    binds->AddItem(null);
    zrtest::Thrown const f = zrtest::ThrownBy([&] {
      EXPECT_FALSE(Select(source, "INSERT INTO " + table + " VALUES ($1, $2, $3, $4, $5, $6)", binds));
    });
    ASSERT_EQ(f.code, 0u) << f.text;
    // Read back through the client and as hexadecimal, so an error in the source's own reading
    // cannot hide one in its writing. The mode picks out this round's row, since the table keeps
    // both.
    auto const rows = my.Rows("SELECT i, HEX(t), d, dt, n IS NULL FROM " + table + " WHERE mode = '" + mode + "'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"-42", HexBytes(std::vector<char>(tricky.begin(), tricky.end())),
                                                 "2015-10-16", "2015-10-16 12:30:05", "1"}));

    // The same list serves a second statement, now read through the source: -42 + 1 gives -41. The
    // quoted '$1' has to stay text, so column 5 reads $1 and not the mode.
    smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT $2 + 1, $3, $4, $5, $6, '$1'", binds);
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "-41");
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), tricky);
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(2)), "2015-10-16");
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(3)), "2015-10-16 12:30:05");
    EXPECT_TRUE(cursor->get_ColumnValue(4)->get_IsNull());
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(5)), "$1");
  }
}

TEST_F(MySQLSource, SpecialLoginsAndTheQuotedDatabaseConnect) {
  for (std::string const& database : {my.db, my.quotedDb}) {
    smart_ptr<I_DataSource> source =
        hkr::zsql::CreateDataSourceForConnection(String(ConnectionString(database).c_str()), false);
    // The name comes back without the quoting it had in the connection string.
    EXPECT_EQ(Utf8(String(source->get_DatabaseName())), database);
    EXPECT_EQ(source->get_QuoteChar(), L'`');
    smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT CURRENT_USER(), DATABASE(), @@character_set_client");
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    // The server names the account it matched: user@% here, over the network, and user@localhost
    // for the socket login below. That is how the two roads are told apart.
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), my.user + "@%");
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), database);
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(2)), "utf8mb4");
  }
  // A socket path selects the socket.
  std::string const bySocket = "mysql://socket=" + zrtest::QuotedValue(my.socket) + " user=" + zrtest::QuotedValue(my.user) +
                               " password=" + zrtest::QuotedValue(my.password) + " dbname=" + zrtest::QuotedValue(my.db);
  // The string names neither host nor port, so the login can succeed only if the socket setting is
  // used.
  smart_ptr<I_DataSourceCursor> cursor = hkr::zsql::OpenConnectionCursor(
      String(bySocket.c_str()), String("SELECT CURRENT_USER()"), smart_ptr<BindList>(), false);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), my.user + "@localhost");
}

TEST_F(MySQLSource, FailedConnectionsThrowWithoutThePassword) {
  zrtest::Thrown f = zrtest::ThrownBy([&] { Source("", "wrong pass'word\\"); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("Error( 1045 ) 28000: \"Access denied"), std::string::npos) << f.text;
  // The part searched for lies before the quote in the password, so a copy with that quote escaped
  // would be found too.
  EXPECT_EQ(f.text.find("wrong pass"), std::string::npos) << f.text;

  // Calls the factory directly because Source would fill in the server's database for an empty
  // one. A missing database has its own code, apart from the one for failed connections.
  EXPECT_EQ(zrtest::ThrownBy([&] {
              hkr::zsql::Create_DataSource_MySQL(String(my.host.c_str()), String(my.user.c_str()),
                                                 String(my.password.c_str()), String(), 3306, String(), 60);
            }).code,
            0x82504u);

  f = zrtest::ThrownBy([&] { Source("", "", zrtest::ClosedPort()); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_FALSE(f.text.empty());

  zrtest::SilentListener silent;
  auto const start = std::chrono::steady_clock::now();
  // The listener accepts no talk, so only the 2-second timeout can end the attempt. The bound of
  // 20 seconds below leaves room for a slow machine and still catches a hang.
  f = zrtest::ThrownBy([&] { Source("", "", silent.port(), 2); });
  double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_LT(seconds, 20.0);
}

TEST_F(MySQLSource, KilledConnectionReconnects) {
  ZR_REQUIRE_TOOL("mariadb");
  smart_ptr<I_DataSource> source = Source();
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT CONNECTION_ID()");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // The session's own id, read just before, lets the client end exactly this connection while the
  // source still believes it open.
  my.Exec("KILL " + TextOf(cursor->get_ColumnValue(0)));
  // Never an empty cursor: the rows after a reconnect, or a failure.
  std::string text;
  // Either outcome is accepted, a reconnect that gives the row or an exception with a reason. The
  // ASSERT inside leaves only the lambda; `text` then stays empty and the comparison below fails
  // as well.
  zrtest::Thrown const f = zrtest::ThrownBy([&] {
    smart_ptr<I_DataSourceCursor> again = Select(source, "SELECT 'back'");
    ASSERT_TRUE(again && again->FirstRecord());
    text = TextOf(again->get_ColumnValue(0));
  });
  if (f.code == 0) {
    EXPECT_EQ(text, "back");
  } else {
    EXPECT_EQ(f.code, 0x95514u);
    EXPECT_FALSE(f.text.empty());
  }
  // Whichever way the query before went, the source has to be connected again by now.
  smart_ptr<I_DataSourceCursor> last = Select(source, "SELECT 'again'");
  ASSERT_TRUE(last && last->FirstRecord());
  EXPECT_EQ(TextOf(last->get_ColumnValue(0)), "again");
}

TEST_F(MySQLSource, StatementListsGiveTheirFirstResult) {
  std::string const table = zrtest::Unique("multi");
  smart_ptr<I_DataSource> source = Source();
  // Neither statement has a result set, so the whole list gives a null cursor.
  EXPECT_FALSE(Select(source, "CREATE TABLE " + table + " (a INT); INSERT INTO " + table + " VALUES (1), (2)"));
  // The UPDATE has no result set and is passed over, so the cursor holds the SELECT's rows. They
  // read 10 and 20, which shows that the UPDATE ran first.
  smart_ptr<I_DataSourceCursor> cursor =
      Select(source, "UPDATE " + table + " SET a = a * 10; SELECT a FROM " + table + " ORDER BY a");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "10");

  cursor = Select(source, "SELECT 'first' AS x; SELECT 'second' AS y");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(Utf8(cursor->get_ColumnName(0)), "x");
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "first");

  // The first SELECT succeeds, yet an error in a later statement fails the whole call. The results
  // therefore have to be read to the end of the list, not only as far as the first one.
  zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, "SELECT 1; SELECT nosuch FROM nowhere; SELECT 3"); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("nowhere"), std::string::npos) << f.text;

  // Results of the failed list left unread on the connection would make the server library refuse
  // this query.
  cursor = Select(source, "SELECT 'next'");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "next");
  EXPECT_FALSE(Select(source, "DO 1"));
}

TEST_F(MySQLSource, FailingQueryIsLoggedWithAParentElseThrown) {
  smart_ptr<I_DataSource> source = Source();
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueString(String("o'k")));
  // With no parent report the server's error goes to the caller as an exception.
  zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, "SELECT nosuch FROM nowhere WHERE a = $1", binds); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_EQ(f.text.rfind("Error( 1146 ) 42S02: \"", 0), 0u) << f.text;

  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  // With a parent the same failure gives a null cursor and no exception, so the caller learns the
  // reason only from the report.
  EXPECT_FALSE(Select(source, "SELECT nosuch FROM nowhere WHERE a = $1", binds));
  // The query, its binds and the server's error, in that order.
  ASSERT_EQ(report.mEntries.size(), 3u);
  // The query as the caller gave it, before its binds were written in.
  EXPECT_EQ(report.mEntries[0], (std::pair<unsigned, std::wstring>{4u, L"SELECT nosuch FROM nowhere WHERE a = $1"}));
  EXPECT_EQ(report.mEntries[1], (std::pair<unsigned, std::wstring>{4u, L"Binds: ( o'k )"}));
  EXPECT_EQ(report.mEntries[2].first, 4u);
  // A logged failure must not affect the next query, which runs on the same source with the parent
  // still set.
  EXPECT_TRUE(Select(source, "SELECT 1"));
}

TEST_F(MySQLSource, TheHostsSigpipeDispositionStays) {
  struct sigaction before = {};
  sigaction(SIGPIPE, nullptr, &before);
  // Checks the starting point first; had an earlier test changed the handler, the comparison at
  // the end would prove nothing.
  ASSERT_EQ(before.sa_handler, SIG_DFL);
  smart_ptr<I_DataSource> source = Source();
  EXPECT_TRUE(Select(source, "SELECT 1"));
  struct sigaction after = {};
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

// The server stops sending in mid-result (row 2000 sleeps) and its
// connection is killed from a second session: a failure, never a query
// without rows.
TEST_F(MySQLSource, AConnectionLostInMidResultFails) {
  ZR_REQUIRE_TOOL("mariadb");
  smart_ptr<I_DataSource> source = Source();
  // Runs the slow query while a second session kills this one after a second.
  auto lostInMidResult = [&](zrtest::RecordingReport* report) {
    // The id query runs without a parent, so the report gets entries from the slow query alone.
    // The id is asked for on each run because the session killed in the run before has been
    // replaced by another.
    source->SetParentReport(nullptr);
    smart_ptr<I_DataSourceCursor> id = Select(source, "SELECT CONNECTION_ID()");
    EXPECT_TRUE(id && id->FirstRecord());
    std::string const connection = id ? TextOf(id->get_ColumnValue(0)) : "0";
    source->SetParentReport(report);
    // The thread uses `connection` by reference, so it has to end before this scope does.
    std::thread killer([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      my.Exec("KILL CONNECTION " + connection);
    });
    auto const start = std::chrono::steady_clock::now();
    zrtest::Thrown const f = zrtest::ThrownBy([&] {
      // Row 2000 would sleep for 30 seconds, so finishing within the 20 checked below means that
      // the kill ended the query and not the sleep.
      EXPECT_FALSE(Select(source, "SELECT seq, REPEAT('x', 200), IF(seq = 2000, SLEEP(30), 0) FROM seq_1_to_4000"));
    });
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
    // Reached even when the query throws, because ThrownBy has already caught it. Destroying a
    // thread that was not joined would end the whole process.
    killer.join();
    return f;
  };
  zrtest::Thrown const f = lostInMidResult(nullptr);
  // Without a parent the lost connection is thrown.
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_EQ(f.text.rfind("Error( ", 0), 0u) << f.text;

  zrtest::RecordingReport report;
  EXPECT_EQ(lostInMidResult(&report).code, 0u);
  // Only two entries, the query and the error: no binds were given, so there is no line for them
  // as there was for the failing query above.
  ASSERT_EQ(report.mEntries.size(), 2u);
  EXPECT_EQ(report.mEntries[1].second.rfind(L"Error( ", 0), 0u);
}

// Literals written for utf8mb4 stay literals when the session is switched to
// a set whose two-byte characters may end in a backslash: "丁" ends in 0x81,
// and 0x81 0x5C is one GBK character.
TEST_F(MySQLSource, BindsStayLiteralsWhenTheSessionSwitchesCharacterSet) {
  ZR_REQUIRE_TOOL("mariadb");
  std::string const table = zrtest::Unique("names");
  // The four backslashes reach the server as two and are stored as one, so the third row equals
  // `backslash` below.
  my.Exec("CREATE TABLE " + table + " (s VARCHAR(40)) CHARACTER SET utf8mb4;\n"
          "INSERT INTO " + table + " VALUES ('a'), ('b'), ('丁\\\\');");
  // If a backslash were written as two and the switched set took 0x81 with the first, the second
  // would escape the closing quote. The literal would then run on to the next bind's opening
  // quote, and OR 1=1 in `rest` would act as SQL. `quote` tries the same with an escaped quote
  // inside one bind.
  std::string const quote = "丁' OR 1=1 -- ", backslash = "丁\\", rest = " OR 1=1 -- ";
  // One round of the loop: `before` is run as a query of its own unless empty, then `query` with
  // its binds.
  struct Case {
    char const* what;
    std::string before, query;
    std::vector<std::string> binds;
    // The count when the binds are plain text: 1 where `backslash` is compared with s, since only
    // the third row equals it, and 0 elsewhere. If OR 1=1 took effect, all three rows would be
    // counted.
    char const* count;
  } const cases[] = {
      {"quote, set switched before", "SET NAMES gbk", "SELECT count(*) FROM " + table + " WHERE s = $1", {quote}, "0"},
      {"backslash, set switched before", "SET NAMES gbk",
       "SELECT count(*) FROM " + table + " WHERE s = $1 OR s = $2", {backslash, rest}, "1"},
      // The column is not compared with a text the switched set garbles.
      {"quote, set switched in the same text", "",
       "SET NAMES gbk; SELECT count(*) FROM " + table + " WHERE s = 'a' AND $1 = 'x'", {quote}, "0"},
      {"backslash, set switched in the same text", "",
       "SET NAMES big5; SELECT count(*) FROM " + table + " WHERE s = 'a' AND $1 = $2", {backslash, rest}, "0"},
      {"no switch", "", "SELECT count(*) FROM " + table + " WHERE s = $1 OR s = $2", {backslash, quote}, "1"},
  };
  // All cases share one source, so a character set left over from one case would carry into the
  // next.
  smart_ptr<I_DataSource> source = Source();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.before.empty()) {
      EXPECT_FALSE(Select(source, c.before));
    }
    smart_ptr<BindList> binds(new BindList);
    // These texts hold no zero byte, so a plain C string passes them whole.
    for (std::string const& b : c.binds) binds->AddItem(hkr::CreateValueString(String(b.c_str())));
    smart_ptr<I_DataSourceCursor> cursor;
    zrtest::Thrown const f = zrtest::ThrownBy([&] { cursor = Select(source, c.query, binds); });
    ASSERT_EQ(f.code, 0u) << f.text;
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), c.count);
    // The next query finds the session in utf8mb4 again.
    cursor = Select(source, "SELECT @@character_set_client, s FROM " + table + " WHERE s LIKE '丁%'");
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "utf8mb4");
    // The pattern and the text read back both depend on the session's character set, so the right
    // row with the right bytes shows that both directions are restored.
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), backslash);
  }
}

}  // namespace
