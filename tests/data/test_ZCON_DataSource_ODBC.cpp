// The ODBC source through the data sources scripts/test.sh sets up: one on
// an SQLite file (checked against the sqlite3 tool), one on the PostgreSQL
// server (checked against psql).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>

#include "data/RecordingReport.h"
#include "data/ServerFixture.h"
#include "data/SqliteFixture.h"
#include "data/ZCON_DataSource_ODBC.h"
#include "data/ZCON_DataSource_ODBCCursor.h"
#include "data/ZConnectionString.h"
#include "data/ZDataSourceFactories.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::BindList;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using zrtest::Select;
using zrtest::TextOf;
using zrtest::Utf8;

namespace {

// toupper is undefined for negative arguments other than EOF, and a plain char may be signed, so
// each byte goes through unsigned char first.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// googletest builds a new fixture object for each test, so odbc and pg are made afresh and no open
// source passes from one test to the next.
class OdbcSource : public ::testing::Test {
 protected:
  smart_ptr<I_DataSource> Sqlite() const {
    return hkr::zsql::Create_DataSource_ODBC(String(odbc.sqliteDsn.c_str()), String(), String());
  }
  smart_ptr<I_DataSource> Postgres() const {
    return hkr::zsql::Create_DataSource_ODBC(String(odbc.pgDsn.c_str()), String(pg.user.c_str()),
                                             String(pg.password.c_str()));
  }

  zrtest::OdbcSources odbc;
  zrtest::PgServer pg;
};

// The cells of a cursor row by row, against a tool's rows: numbers by
// value, binary texts as X'..' in any case, NULLs (the tool's empty cells) null.
void ExpectRows(smart_ptr<I_DataSourceCursor> const& cursor, std::vector<std::vector<std::string>> const& expected,
                std::vector<uint32_t> const& types) {
  // An ASSERT leaves only this helper. The calling test goes on after a failure here, so it has to
  // check the cursor itself before it reads more from it.
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_ColumnCount(), types.size());
  for (uint32_t c = 0; c < types.size(); ++c) EXPECT_EQ(cursor->get_ColumnType(c), types[c]) << c;
  // The counts must agree before the loop, which walks the expected rows and calls NextRecord once
  // after each.
  ASSERT_EQ(cursor->get_RecordCount(), expected.size());
  cursor->FirstRecord();
  for (size_t r = 0; r < expected.size(); ++r, cursor->NextRecord()) {
    for (uint32_t c = 0; c < types.size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      std::string const& want = expected[r][c];
      smart_ptr<hkr::I_Value> const value = cursor->get_ColumnValue(c);
      // An empty cell means NULL here, so tables compared this way must not hold empty texts: one
      // would be expected to be null and fail.
      if (want.empty()) {
        EXPECT_TRUE(value->get_IsNull());
        continue;
      }
      std::string const got = TextOf(value);
      // By value, 12.5 from the cursor equals 12.50 from the tool. Types outside these branches
      // have to match character for character.
      if (types[c] == 12 || types[c] == 13)
        EXPECT_EQ(std::strtod(got.c_str(), nullptr), std::strtod(want.c_str(), nullptr));
      else if (types[c] == 21 || types[c] == 22)
        EXPECT_EQ(Upper(got), "X'" + Upper(want) + "'");  // the SQLite driver's text for bytes
      else
        EXPECT_EQ(got, want);
    }
  }
}

TEST_F(OdbcSource, SqliteDsnMatchesTheTool) {
  ZR_REQUIRE_TOOL("sqlite3");
  smart_ptr<I_DataSource> source = Sqlite();
  EXPECT_EQ(Utf8(String(source->get_DatabaseName())), odbc.sqliteDsn);
  // Leading blanks, lower-case keywords and a closing line feed must not keep the statement from
  // being run as a query with rows.
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "  select * from every order by id\n");
  // The two binary columns go through hex() so that the tool prints digits, which ExpectRows wraps
  // as X'..' before comparing.
  auto const expected = zrtest::SqliteRows(
      odbc.sqliteDb,
      "SELECT id, name, notes, price, ratio, day, at, t, flag, big, small, tiny, hex(data), num, hex(vb), u"
      " FROM every ORDER BY id");
  // The driver's SQL types, by declaration: INTEGER 4, VARCHAR 12, TEXT -1,
  // DOUBLE and REAL 8, DATE 91, TIMESTAMP 93, TIME 92, BIT -7, BIGINT -5,
  // SMALLINT 5, TINYINT -6, BLOB -2, NUMERIC 8, VARBINARY -3, none 12.
  ExpectRows(cursor, expected, {8, 20, 24, 13, 13, 16, 18, 17, 2, 10, 4, 3, 21, 13, 22, 20});
  // ExpectRows left the cursor past its last row, so it is rewound. The third row's notes hold
  // 102400 characters, which shows that a long text is not cut.
  ASSERT_TRUE(cursor->FirstRecord() && cursor->NextRecord() && cursor->NextRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(2)).size(), 102400u);
}

TEST_F(OdbcSource, PostgresDsnMatchesPsql) {
  ZR_REQUIRE_TOOL("psql");
  std::string const table = zrtest::Unique("odbc_every");
  // The values sit at edges: -2147483648 is the smallest int4, and 9007199254740993 is 2^53 + 1,
  // which a double would turn into 9007199254740992.
  pg.Exec("CREATE TABLE " + table +
          " (id int4, name varchar(30), notes text, f8 float8, d date, ts timestamp, b bool, i8 int8, n numeric(10,2));\n"
          "INSERT INTO " + table + " VALUES (-2147483648, 'Zoë 🙂 O''Brien', repeat('x', 102400), 1.5,"
          " '2015-10-16', '2015-10-16 12:30:00', true, 9007199254740993, 12.50);\n"
          "INSERT INTO " + table + " (id) VALUES (2);\n");
  auto const expected = pg.Rows("SELECT * FROM " + table + " ORDER BY id");
  smart_ptr<I_DataSource> source = Postgres();
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT * FROM " + table + " ORDER BY id");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // The driver gives bool as "1"/"0" where psql writes t/f.
  auto adjusted = expected;
  // Only the first row needs this. The second was inserted with an id alone, so its bool cell is
  // empty and has to stay so to be read as NULL.
  adjusted[0][6] = adjusted[0][6] == "t" ? "1" : "0";
  // Column n arrives as type 8, which ExpectRows compares as text, so 12.50 has to keep its
  // closing zero.
  ExpectRows(cursor, adjusted, {8, 20, 24, 13, 16, 18, 2, 10, 8});

  // A WITH query has its rows too.
  cursor = Select(source, "WITH t(x) AS (VALUES (1), (2), (3)) SELECT sum(x) FROM t");
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "6");
  // A statement without columns runs and gives no cursor.
  EXPECT_FALSE(Select(source, "UPDATE " + table + " SET name = 'x' WHERE id = 2"));
  // psql reads the change over its own connection, so the missing cursor is shown to mean a
  // statement that ran and took effect.
  EXPECT_EQ(pg.Rows("SELECT name FROM " + table + " WHERE id = 2"), (std::vector<std::vector<std::string>>{{"x"}}));
}

TEST_F(OdbcSource, FailuresAreLoggedWithAParentElseThrown) {
  smart_ptr<I_DataSource> source = Sqlite();
  zrtest::Thrown const f = zrtest::ThrownBy([&] { Select(source, "UPDATE nosuch SET a = 1"); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("nosuch"), std::string::npos) << f.text;

  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueLong(7));
  EXPECT_FALSE(Select(source, "UPDATE nosuch SET a = $1", binds));
  // One failure makes three entries in a fixed order: the statement with $1 still in place, the
  // bind values, then the error. The last text comes from the driver, so only its level is
  // compared.
  ASSERT_EQ(report.mEntries.size(), 3u);
  EXPECT_EQ(report.mEntries[0], (std::pair<unsigned, std::wstring>{4u, L"UPDATE nosuch SET a = $1"}));
  EXPECT_EQ(report.mEntries[1], (std::pair<unsigned, std::wstring>{4u, L"Binds: ( 7 )"}));
  EXPECT_EQ(report.mEntries[2].first, 4u);
}

TEST_F(OdbcSource, UnknownDsnThrowsTheManagersText) {
  // The factory connects at once, so the failure comes from the Create call and there is no source
  // to ask about it.
  zrtest::Thrown const f = zrtest::ThrownBy(
      [&] { hkr::zsql::Create_DataSource_ODBC(String("no_such_dsn"), String("u"), String("s3cret")); });
  EXPECT_EQ(f.code, 0x95514u);
  EXPECT_NE(f.text.find("Data source name not found"), std::string::npos) << f.text;
  EXPECT_EQ(f.text.find("s3cret"), std::string::npos) << f.text;
  // A wrong password on the server's DSN: the server's reason, not the password.
  zrtest::Thrown const g = zrtest::ThrownBy(
      [&] { hkr::zsql::Create_DataSource_ODBC(String(odbc.pgDsn.c_str()), String(pg.user.c_str()), String("s3cret")); });
  EXPECT_EQ(g.code, 0x95514u);
  EXPECT_NE(g.text.find("password authentication failed"), std::string::npos) << g.text;
  EXPECT_EQ(g.text.find("s3cret"), std::string::npos) << g.text;
}

TEST_F(OdbcSource, BindsBecomeStandardLiterals) {
  smart_ptr<I_DataSource> source = Sqlite();
  // The index counts from 0 and the name from 1.
  EXPECT_EQ(Utf8(String(source->GetBindName(0))), "$1");
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueLong(7));
  binds->AddItem(hkr::CreateValueString(String("it's")));
  // The statement uses $2 before $1, so values have to be placed by number and not by order of
  // appearance.
  smart_ptr<I_DataSourceCursor> cursor =
      Select(source, "SELECT item, $2 AS said FROM orders WHERE qty = $1 OR item = 'tea' ORDER BY id", binds);
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(cursor->get_RecordCount(), 2u);
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), "tea");
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), "it's");
  // The quote is doubled only in the statement text; the value read back above has a single one.
  EXPECT_EQ(Utf8(cursor->get_Query()),
            "SELECT item, 'it''s' AS said FROM orders WHERE qty = 7 OR item = 'tea' ORDER BY id");
}

TEST_F(OdbcSource, ConnectionStringLeavesTheProcessAlone) {
  // With a null locale setlocale only reports the current one. The answer is copied because a
  // later call may overwrite its buffer.
  std::string const before = std::setlocale(LC_ALL, nullptr);
  std::string const connection = "odbc://dsn=" + odbc.pgDsn + " user=" + zrtest::QuotedValue(pg.user) +
                                 " password=" + zrtest::QuotedValue(pg.password);
  zrtest::OutputCapture capture;
  zrtest::OutputCapture captureOut(1);
  smart_ptr<I_DataSourceCursor> cursor = hkr::zsql::OpenConnectionCursor(
      String(connection.c_str()), String("SELECT current_user"), smart_ptr<BindList>(), false);
  EXPECT_EQ(capture.Stop(), "");
  EXPECT_EQ(captureOut.Stop(), "");
  // This check waits until both captures have stopped, since googletest writes its failures to
  // standard output.
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), pg.user);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// The driver manager makes the user's data-source file when it looks a
// name up; where there was none, none stays (ODBCINI names it here, in
// place of ~/.odbc.ini: the same road).
TEST_F(OdbcSource, NoUserDataSourceFileIsLeftBehind) {
  std::string const folder = zrtest::TempDir();
  std::string const file = folder + "/odbc.ini";
  char const* saved = std::getenv("ODBCINI");
  // The text is copied before setenv, which may invalidate the pointer from getenv. After that,
  // saved is only tested for null.
  std::string const previous = saved ? saved : "";
  ASSERT_EQ(setenv("ODBCINI", file.c_str(), 1), 0);
  {
    // The block closes the cursor and both sources before the folder is looked at, so a file made
    // at any time in their lives would be seen.
    smart_ptr<I_DataSource> sqlite = Sqlite();
    smart_ptr<I_DataSourceCursor> cursor = Select(sqlite, "SELECT count(*) FROM orders");
    EXPECT_TRUE(cursor && cursor->FirstRecord());
    smart_ptr<I_DataSource> postgres = Postgres();
    EXPECT_TRUE(Select(postgres, "SELECT 1"));
    EXPECT_EQ(zrtest::ThrownBy([&] { hkr::zsql::Create_DataSource_ODBC(String("no_such_dsn"), String(), String()); })
                  .code,
              0x95514u);
  }
  struct stat st;
  bool const left = stat(file.c_str(), &st) == 0;
  // A file that is there stays as it is.
  zrtest::WriteFile(file, "");
  { EXPECT_TRUE(Select(Sqlite(), "SELECT 1")); }
  bool const kept = stat(file.c_str(), &st) == 0;
  // A variable that was not set is removed again, because an empty ODBCINI is not the same as
  // none.
  if (saved)
    setenv("ODBCINI", previous.c_str(), 1);
  else
    unsetenv("ODBCINI");
  EXPECT_FALSE(left);
  EXPECT_TRUE(kept);
  // ls -A lists dot files too, so a hidden leftover beside odbc.ini would show up.
  EXPECT_EQ(zrtest::Run("ls -A '" + folder + "'").output, "odbc.ini\n");
}

}  // namespace
