// The PostgreSQL source against the server scripts/test.sh starts: tables
// made by psql from SQL text, values checked against what psql -At prints.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "data/MixedRows.h"
#include "data/RecordingReport.h"
#include "data/ServerFixture.h"
#include "data/SqliteFixture.h"
#include "data/ZCON_DataSource_Postgre.h"
#include "data/ZCON_DataSource_PostgreCursor.h"
#include "data/ZConnectionString.h"
#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrValueDate.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::BindList;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using hkr::zsql::ZConnectionParams;
using zrtest::HexBytes;
using zrtest::Select;
using zrtest::TextOf;
using zrtest::Utf8;

namespace {

// HexBytes writes upper-case digits and the server's encode(.., 'hex') lower-case ones, so one
// side has to be folded before they are compared.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A connection-string value in quotes, as ParseURL reads it back.
class PostgreSource : public ::testing::Test {
 protected:
  // Gives a full set of working settings, with the server's usual database when none is named. The
  // failure tests take a copy and spoil one entry, so that the error can only come from that
  // entry.
  ZConnectionParams Params(std::string const& database = "") const {
    ZConnectionParams params;
    params[L"host"] = String(pg.host.c_str());
    params[L"port"] = String(pg.port.c_str());
    params[L"user"] = String(pg.user.c_str());
    params[L"password"] = String(pg.password.c_str());
    params[L"dbname"] = String((database.empty() ? pg.db : database).c_str());
    return params;
  }
  // Each call opens a connection of its own, so a test that breaks one source leaves the others
  // alone.
  smart_ptr<I_DataSource> Source(std::string const& database = "") const {
    return hkr::zsql::Create_DataSource_Postgre(Params(database));
  }
  // User, password and database are quoted because they may hold blanks, quotes or backslashes;
  // host and port go in as they are.
  std::string ConnectionString(std::string const& database) const {
    return "postgresql://host=" + pg.host + " port=" + pg.port + " user=" + zrtest::QuotedValue(pg.user) +
           " password=" + zrtest::QuotedValue(pg.password) + " dbname=" + zrtest::QuotedValue(database);
  }

  zrtest::PgServer pg;
};

// Every type the cursor maps, a row of NULLs, a 4-byte character, a bytea
// over 1 MB holding every byte value, zones on timestamptz and timetz.
std::string EveryTypeSql(std::string const& table) {
  // Row 1 holds ordinary values, row 2 only an id, row 4 an id and an empty bytea. Row 3 has empty
  // texts that are not NULL and the JSON value null, which is a text and not an SQL NULL. Its
  // bytea is joined from single bytes, and ORDER BY i inside string_agg is what fixes their order.
  return "CREATE TABLE " + table +
         " (id int4, b bool, by bytea, i8 int8, i2 int2, f4 float4, f8 float8, d date, t time, ttz timetz,"
         " ts timestamp, tstz timestamptz, n numeric(12,2), tx text, vc varchar(40), j json);\n"
         "INSERT INTO " + table +
         " VALUES (1, true, '\\x00ff10', 9007199254740993, -32768, 1.5, 2.5e300, '2015-10-16', '12:30:00',"
         " '12:30:00+02', '2015-10-16 12:30:00', '2015-10-16 12:30:00+02', 12.50, 'Zoë – 東京 🙂 a''b\\c',"
         " 'short', '{\"a\": 1}');\n"
         "INSERT INTO " + table + " (id) VALUES (2);\n"
         "INSERT INTO " + table +
         " SELECT 3, false, string_agg(set_byte('\\x00'::bytea, 0, i % 256), ''::bytea ORDER BY i), 0, 0, 0, 0,"
         " '1999-12-31', '23:59:59', '00:00:01-05:30', '1999-12-31 23:59:59', '1999-12-31 23:59:59-05', 0,"
         " '', '', 'null' FROM generate_series(0, 1100000) i;\n"
         "INSERT INTO " + table + " (id, by) VALUES (4, '');\n";
}

TEST_F(PostgreSource, EveryTypeMatchesPsql) {
  ZR_REQUIRE_TOOL("psql");
  std::string const table = zrtest::Unique("every");
  pg.Exec(EveryTypeSql(table));
  // The query brings psql's output to the form the cursor gives: bytea as hex digits, and timetz
  // and timestamptz without their offset.
  auto const expected = pg.Rows(
      "SELECT id, b, encode(by, 'hex'), i8, i2, f4, f8, d, t, ttz::time, ts,"
      " to_char(tstz, 'YYYY-MM-DD HH24:MI:SS'), n, tx, vc, j FROM " + table + " ORDER BY id");
  ASSERT_EQ(expected.size(), 4u);

  smart_ptr<I_DataSource> source = Source();
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT * FROM " + table + " ORDER BY id");
  ASSERT_TRUE(cursor);
  // Several SQL types share a number: both time types are 17, both timestamps 18, both floats 13,
  // and text, varchar and json 19.
  std::vector<uint32_t> const types = {8, 2, 23, 10, 8, 13, 13, 16, 17, 17, 18, 18, 15, 19, 19, 19};
  ASSERT_EQ(cursor->get_ColumnCount(), types.size());
  for (uint32_t c = 0; c < types.size(); ++c) EXPECT_EQ(cursor->get_ColumnType(c), types[c]) << c;
  EXPECT_EQ(Utf8(cursor->get_ColumnName(11)), "tstz");
  // The column is named tstz, so finding it as TSTZ shows that the lookup ignores case.
  EXPECT_EQ(cursor->get_ColumnIndex(String("TSTZ")), 11);
  ASSERT_EQ(cursor->get_RecordCount(), 4u);

  ASSERT_TRUE(cursor->FirstRecord());
  for (size_t r = 0; r < expected.size(); ++r, cursor->NextRecord()) {
    // psql -At prints NULL and an empty text alike, so the rows with NULLs are named by position.
    // Row 3, at index 2, has empty texts that must not come back as null.
    bool const nullRow = r == 1 || r == 3;
    for (uint32_t c = 0; c < types.size(); ++c) {
      std::string const& want = expected[r][c];
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      // This comes before the NULL check on purpose: a NULL bytea and an empty one both give no
      // bytes here, and both are printed as an empty cell.
      if (types[c] == 23) {
        EXPECT_EQ(Lower(HexBytes(zrtest::RawCell(cursor, c))), want);
        continue;
      }
      smart_ptr<hkr::I_Value> const value = cursor->get_ColumnValue(c);
      // Column 0 is the id, which is set in all four rows.
      if (nullRow && c > 0) {
        EXPECT_TRUE(value->get_IsNull());
        continue;
      }
      EXPECT_FALSE(value->get_IsNull());
      switch (types[c]) {
        case 2: EXPECT_EQ(TextOf(value), want == "t" ? "1" : "0"); break;
        case 8:
        // The comparison is made in 64-bit integers. As doubles, 9007199254740993 and
        // 9007199254740992 would pass for equal.
        case 10: EXPECT_EQ(value->get_LLong(), std::stoll(want)); break;
        case 13:
        // By value, so the numeric that psql prints as 12.50 may come back as 12.5.
        case 15: EXPECT_EQ(value->get_Double(), std::strtod(want.c_str(), nullptr)); break;
        default: EXPECT_EQ(TextOf(value), want);
      }
    }
  }
  // The big one is whole: 1,100,001 bytes, 0, 1, ... 255, 0, ...
  ASSERT_TRUE(cursor->FirstRecord() && cursor->NextRecord() && cursor->NextRecord());
  // The raw bytes are read because the value starts with a zero byte, at which a C string would
  // end.
  std::vector<char> const big = zrtest::RawCell(cursor, 2);
  ASSERT_EQ(big.size(), 1100001u);
  // 4099 leaves 3 when divided by 256, so the samples expect 0, 3, 6 and so on. As 3 and 256 share
  // no factor, 256 samples in a row meet every byte value, and about 269 are taken. ASSERT stops
  // at the first wrong one.
  for (size_t i = 0; i < big.size(); i += 4099) ASSERT_EQ(static_cast<unsigned char>(big[i]), i % 256) << i;
}

TEST_F(PostgreSource, ManyMixedRowsReadAsTextsAndValues) {
  std::string const table = zrtest::Unique("mixed");
  // Each column follows from x, so a row can be worked out from its id. For x = 1 the stamp is
  // 00:00:17.5, with a fraction as for every odd x; x = 4 has a NULL note and x = 5 a NULL qty.
  pg.Exec("CREATE TABLE " + table +
          " AS SELECT x AS id, (x / 4.0)::numeric(12,2) AS amount, 'customer ' || x AS name,"
          " date '2015-01-01' + x AS day, timestamp '2015-10-16 00:00:00' + x * interval '17 second'"
          " + CASE WHEN x % 2 = 1 THEN interval '0.5 second' ELSE interval '0' END AS stamp, x % 3 = 0 AS flag,"
          " CASE WHEN x % 4 = 0 THEN NULL ELSE 'note ' || x % 97 END AS note,"
          " CASE WHEN x % 5 = 0 THEN NULL ELSE x % 1000 END AS qty FROM generate_series(1, " +
          std::to_string(zrtest::kMixedRows) + ") x;\n");
  zrtest::ExpectMixedRows(Select(Source(), "SELECT * FROM " + table + " ORDER BY id"), {8, 15, 19, 16, 18, 2, 19, 8},
                          true);
}

TEST_F(PostgreSource, RemoveTimezoneCutsTheOffset) {
  // The dashes inside a date must survive while the one before the offset is cut. A text with no
  // time before a sign, such as infinity or -1, gives nothing.
  struct {
    char const* text;
    char const* cut;
  } const cases[] = {{"12:30:00+02", "12:30:00"},
                     {"2015-10-16 12:30:00-05", "2015-10-16 12:30:00"},
                     {"2015-10-16 12:30:00+05:30", "2015-10-16 12:30:00"},
                     {"infinity", ""},
                     {"-1", ""}};
  for (auto const& c : cases) {
    std::vector<char> const cut = hkr::zsql::RemoveTimezone(c.text);
    // The result is read as a C string, so a vector that is not empty has to carry its closing
    // zero. An empty vector and one with only that zero both count as an empty text.
    EXPECT_EQ(cut.empty() ? std::string() : std::string(cut.data()), c.cut) << c.text;
  }
  // A null pointer is allowed and gives an empty vector.
  EXPECT_TRUE(hkr::zsql::RemoveTimezone(nullptr).empty());
}

TEST_F(PostgreSource, BindsRoundTrip) {
  ZR_REQUIRE_TOOL("psql");
  std::string const table = zrtest::Unique("binds");
  pg.Exec("CREATE TABLE " + table + " (i int4, t text, d date, ts timestamp, n text, b bytea, e bytea)");
  // Spliced into the statement unescaped, this text would end its literal early; as a bind it has
  // to arrive letter for letter.
  std::string const tricky = "it's a \\ back'slash; DROP TABLE x; --";
  // The length is given because the first byte is zero, and without it the string would come out
  // empty. The six bytes are 00 ff 27 5c 22 0a.
  std::string const bytes("\x00\xff'\\\"\n", 6);
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueLong(42));
  binds->AddItem(hkr::CreateValueString(String(tricky.c_str())));
  binds->AddItem(zrtest::MomentValue(new hkr::Value_date(), "2015-10-16"));
  binds->AddItem(zrtest::MomentValue(new hkr::Value_datetime(), "2015-10-16 12:30:05"));
  // The null flag has to win over the text the value still holds.
  smart_ptr<hkr::I_Value> null = hkr::CreateValueString(String("ignored"));
  null->put_IsNull(true);
  binds->AddItem(null);
  binds->AddItem(hkr::CreateValueBinary(bytes.data(), static_cast<unsigned long>(bytes.size())));
  binds->AddItem(smart_ptr<hkr::I_Value>());  // no value object: NULL too

  smart_ptr<I_DataSource> source = Source();
  EXPECT_EQ(Utf8(String(source->GetBindName(0))), "$1");
  // ThrownBy turns an exception into a code and a text, so the next line can show the server's
  // reason. Code 0 means nothing was thrown; an INSERT gives no cursor.
  zrtest::Thrown const f = zrtest::ThrownBy([&] { EXPECT_FALSE(Select(source, "INSERT INTO " + table + " VALUES ($1, $2, $3, $4, $5, $6, $7)", binds)); });
  ASSERT_EQ(f.code, 0u) << f.text;
  // psql reads the row back, so the sending of binds is checked without relying on the cursor.
  auto const rows = pg.Rows("SELECT i, t, d, ts, n IS NULL, encode(b, 'hex'), e IS NULL FROM " + table);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"42", tricky, "2015-10-16", "2015-10-16 12:30:05", "t",
                                               "00ff275c220a", "t"}));

  smart_ptr<I_DataSourceCursor> cursor;
  // The same binds now come back through the cursor. The casts tell the server each parameter's
  // type, which a bare $n in a select list does not settle; 42 + 1 gives 43.
  zrtest::Thrown const g = zrtest::ThrownBy(
      [&] { cursor = Select(source, "SELECT $1::int4 + 1, $2::text, $3::date, $4::timestamp, $5::text, $6::bytea, $7::text", binds); });
  ASSERT_EQ(g.code, 0u) << g.text;
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "43");
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), tricky);
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(2)), "2015-10-16");
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(3)), "2015-10-16 12:30:05");
  EXPECT_TRUE(cursor->get_ColumnValue(4)->get_IsNull());
  EXPECT_EQ(HexBytes(zrtest::RawCell(cursor, 5)), "00FF275C220A");
  EXPECT_TRUE(cursor->get_ColumnValue(6)->get_IsNull());
}

TEST_F(PostgreSource, SpecialLoginsAndTheQuotedDatabaseConnect) {
  ZR_REQUIRE_TOOL("psql");
  // The same login is tried on the plain database name and on the one that needs quoting in a
  // connection string.
  for (std::string const& database : {pg.db, pg.quotedDb}) {
    smart_ptr<I_DataSource> source = hkr::zsql::CreateDataSourceForConnection(String(ConnectionString(database).c_str()), false);
    EXPECT_EQ(Utf8(String(source->get_DatabaseName())), database);
    smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT current_user, current_database()");
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), pg.user);
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), database);
  }
  // The socket folder stands in for the host.
  std::string const bySocket = "postgresql://socket=" + zrtest::QuotedValue(pg.socket) + " port=" + pg.port +
                               " user=" + zrtest::QuotedValue(pg.user) + " dbname=" + zrtest::QuotedValue(pg.db) + " connect_timeout=5";
  // inet_server_addr() is NULL on a Unix-domain socket, so the answer 1 shows that the connection
  // did not go over TCP. The string has neither host nor password.
  smart_ptr<I_DataSourceCursor> cursor =
      hkr::zsql::OpenConnectionCursor(String(bySocket.c_str()), String("SELECT inet_server_addr() IS NULL"),
                                      smart_ptr<BindList>(), false);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "1");
}

TEST_F(PostgreSource, ValuesReachLibpqExactly) {
  // A line feed stays a line feed: this database name does not exist, and
  // the server names it in its answer as it was given.
  ZConnectionParams params = Params();
  params[L"dbname"] = String("no\nsuch' db");
  zrtest::Thrown const f = zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_Postgre(params); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("\"no\nsuch' db\" does not exist"), std::string::npos) << f.text;
  // A value is never read as a connection string of its own.
  params[L"dbname"] = String(("dbname=" + pg.db + " user=postgres").c_str());
  // If the name were expanded, libpq would take the database and the user out of it. As a plain
  // name it matches no database, and the connection fails.
  EXPECT_EQ(zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_Postgre(params); }).code, 0x95514u);
}

TEST_F(PostgreSource, FailedConnectionsThrowWithoutThePassword) {
  ZConnectionParams params = Params();
  params[L"password"] = String("wrong pass'word\\");
  zrtest::Thrown f = zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_Postgre(params); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("password authentication failed"), std::string::npos) << f.text;
  // Only the part before the quote is searched for, so the password would be found even if the
  // rest of it were escaped in the message.
  EXPECT_EQ(f.text.find("wrong pass"), std::string::npos) << f.text;

  params = Params();
  params[L"dbname"] = String();
  // A database name without a value has a code of its own, unlike the failures to connect around
  // it.
  EXPECT_EQ(zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_Postgre(params); }).code, 0x82504u);

  params = Params();
  params[L"port"] = String(std::to_string(zrtest::ClosedPort()).c_str());
  f = zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_Postgre(params); });
  EXPECT_EQ(f.code, 0x95514u);
  // The wording for a refused connection depends on the system, so the text only has to be there.
  EXPECT_FALSE(f.text.empty());

  zrtest::SilentListener silent;
  // The port replaces the closed one from the step before; the other settings are still the good
  // ones.
  params[L"port"] = String(std::to_string(silent.port()).c_str());
  params[L"connect_timeout"] = String("2");
  // steady_clock does not jump when the system time is set, so the measured wait is real.
  auto const start = std::chrono::steady_clock::now();
  f = zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_Postgre(params); });
  double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(f.code, 0x95514u);
  // The limit is far above the 2 seconds asked for, to allow for a slow machine, yet it still
  // catches a connect that ignores connect_timeout.
  EXPECT_LT(seconds, 20.0);
}

TEST_F(PostgreSource, LostConnectionFailsEveryQuery) {
  ZR_REQUIRE_TOOL("psql");
  smart_ptr<I_DataSource> source = Source();
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT pg_backend_pid()");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  std::string const pid = TextOf(cursor->get_ColumnValue(0));
  // psql ends the source's server process from a connection of its own, so the source learns of it
  // only with its next query.
  auto const killed = pg.Rows("SELECT pg_terminate_backend(" + pid + ")");
  ASSERT_EQ(killed, (std::vector<std::vector<std::string>>{{"t"}}));
  // The second round meets a connection already known to be lost. It must fail as well, neither
  // reconnecting unseen nor returning an empty result.
  for (int i = 0; i < 2; ++i) {
    zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, "SELECT 1"); });
    EXPECT_EQ(f.code, 0x95514u) << i;
    EXPECT_FALSE(f.text.empty()) << i;
  }
  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  // With a parent report set, the same failure is logged at level 4 and the call returns no cursor
  // instead of throwing.
  EXPECT_FALSE(Select(source, "SELECT 1"));
  ASSERT_FALSE(report.mEntries.empty());
  EXPECT_EQ(report.mEntries.back().first, 4u);
}

TEST_F(PostgreSource, StatusesOtherThanRowsOrCommandsFail) {
  smart_ptr<I_DataSource> source = Source();
  std::string const table = zrtest::Unique("statuses");
  EXPECT_FALSE(Select(source, "CREATE TABLE " + table + " (a int)"));
  // A statement with nothing to run is not an error: it gives no cursor and does not throw, just
  // like a command without rows.
  EXPECT_FALSE(Select(source, "   "));
  EXPECT_FALSE(Select(source, "-- only a comment"));
  // COPY puts the connection into a copy state, outward or inward, that has to be ended before
  // another query can run. Both directions are tried because each is ended differently.
  for (char const* copy : {"COPY %s TO STDOUT", "COPY %s FROM STDIN"}) {
    std::string query(copy);
    query.replace(query.find("%s"), 2, table);
    zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, query); });
    EXPECT_EQ(f.code, 0x95514u) << query;
    // The connection is ready again.
    smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT 7");
    ASSERT_TRUE(cursor && cursor->FirstRecord()) << query;
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "7");
  }
}

TEST_F(PostgreSource, FailingQueryIsLoggedWithAParentElseThrown) {
  smart_ptr<I_DataSource> source = Source();
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueLong(5));
  zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, "SELECT nosuch FROM nowhere WHERE a = $1", binds); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("nowhere"), std::string::npos) << f.text;

  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  EXPECT_FALSE(Select(source, "SELECT nosuch\nFROM nowhere WHERE a = $1", binds));
  ASSERT_EQ(report.mEntries.size(), 3u);
  // The line feed in the query is logged as the character 0x1F. The literal is split after it
  // because F is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(report.mEntries[0], (std::pair<unsigned, std::wstring>{4u, L"SELECT nosuch\x1F" L"FROM nowhere WHERE a = $1"}));
  EXPECT_EQ(report.mEntries[1], (std::pair<unsigned, std::wstring>{4u, L"Binds: ( 5 )"}));
  EXPECT_EQ(report.mEntries[2].first, 4u);
  EXPECT_NE(report.mEntries[2].second.find(L"nowhere"), std::wstring::npos);
  // The source goes on working.
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT 1");
  EXPECT_TRUE(cursor && cursor->FirstRecord());
}

TEST_F(PostgreSource, NoticesPrintNothing) {
  smart_ptr<I_DataSource> source = Source();
  zrtest::OutputCapture capture;
  zrtest::OutputCapture captureOut(1);
  // By default libpq prints notices and warnings to standard error, so silence here means that the
  // source handles them itself.
  EXPECT_FALSE(Select(source, "DO $$BEGIN RAISE NOTICE 'a notice'; RAISE WARNING 'a warning'; END$$"));
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT 1");
  EXPECT_EQ(capture.Stop(), "");
  EXPECT_EQ(captureOut.Stop(), "");
  // Checked last, after both captures have stopped, so that a failure message can reach the
  // terminal.
  EXPECT_TRUE(cursor);
}

}  // namespace
