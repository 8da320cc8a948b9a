/*
 * Runs SQL through the SQLite data source and compares the outcome with what the sqlite3 tool, or
 * the SQLite library, reads from the same file. A test typically builds a database, opens it as a
 * source, gets a cursor from Select, then moves that cursor and checks columns, values and raw
 * bytes. Select gives an empty pointer for a statement without a result set. It does the same for
 * a failed one while a parent report is set, and throws xReportError when none is. The parent
 * report is state kept by the source between queries, so a test has to set or clear it before the
 * Select it should affect.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/RecordingReport.h"
#include "data/SqliteFixture.h"
#include "data/ZCON_DataSource_SQLite.h"
#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrException.h"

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

// True for a directory as well as a file, since only the success of stat counts. The missing-file
// test uses it to show that a failed open leaves nothing on disk.
bool FileExists(std::string const& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Every declared type of the type table, NULLs, a blob over 1 MB, dates as
// text, integers and reals, non-ASCII text.
char const kEverySql[] = R"(
CREATE TABLE every (
  id INTEGER, big BIGINT, name VARCHAR(20), stamp DATETIME, day DATE, ts TIMESTAMP,
  price DECIMAL(10,2), ratio FLOAT, flag BOOL, yes BOOLEAN, data BLOB, notes TEXT,
  dbl DOUBLE, r REAL, num NUMERIC, untyped);
INSERT INTO every VALUES (42, 9007199254740993, 'Zoë – 東京 🙂', 0, '2015-10-16',
  '2015-10-16 12:30:00', 12.5, 0.25, 1, 1, x'00FF10', 'line1
line2', 2.5, 1e300, '007', 'u');
INSERT INTO every (stamp) VALUES ('2015-10-16 12:30:00');
INSERT INTO every (stamp, data) VALUES (2.5, randomblob(1200000));
INSERT INTO every (stamp, data) VALUES (1445000000, zeroblob(0));
INSERT INTO every (stamp, name) VALUES (NULL, '');
)";

// Checks one wide table three ways: as text for the plain columns, then the stamp column by value
// category, then the data column byte by byte. Cursor rows and tool rows are matched by index, so
// both queries must keep ORDER BY rowid.
TEST(SQLiteDataSource, ReadsEveryTypeAsTheToolStoredIt) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  std::string const db = zrtest::MakeSqliteDb(dir, "shop.sqlite", kEverySql);
  ASSERT_FALSE(db.empty());

  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
  EXPECT_EQ(source->get_DatabaseName(), L"shop");
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT *, id + 1 AS expr FROM every ORDER BY rowid");
  ASSERT_TRUE(cursor);
  // Sixteen declared columns plus the expression make 17. These counts are asserted rather than
  // expected, because the loops below index fixed tables by them.
  ASSERT_EQ(cursor->get_ColumnCount(), 17u);
  ASSERT_EQ(cursor->get_RecordCount(), 5u);

  // A column declared without a type has none, like an expression.
  struct {
    // One entry per column, in the order of the CREATE TABLE. The declared name decides the code,
    // not the stored value: BOOL gives 24 like VARCHAR while BOOLEAN gives 2, and FLOAT, DOUBLE
    // and REAL share 13.
    char const* name;
    unsigned type;
  } const columns[] = {{"id", 8},     {"big", 8},   {"name", 24},  {"stamp", 18}, {"day", 16},   {"ts", 24},
                       {"price", 24}, {"ratio", 13}, {"flag", 24}, {"yes", 2},    {"data", 23},  {"notes", 24},
                       {"dbl", 13},   {"r", 13},    {"num", 24},   {"untyped", 19}, {"expr", 19}};
  for (unsigned c = 0; c < 17; ++c) {
    EXPECT_EQ(Utf8(cursor->get_ColumnName(c)), columns[c].name);
    EXPECT_EQ(cursor->get_ColumnType(c), columns[c].type) << columns[c].name;
  }

  // Every column but the date-time and blob ones reads as text, exactly as
  // the tool writes it; NULL as a null value.
  auto const rows = zrtest::SqliteRows(db,
                                       "SELECT id, big, name, stamp, day, ts, price, ratio, flag, yes, NULL, notes, "
                                       "dbl, r, num, untyped, id + 1 FROM every ORDER BY rowid");
  // The tool's query puts a literal NULL where data would stand, so that index c means the same
  // column on both sides and the large blob is not printed as text.
  ASSERT_EQ(rows.size(), 5u);
  cursor->FirstRecord();
  // The step moves the cursor together with r. After the fifth row NextRecord is called once more,
  // past the end, and its result is not used.
  for (unsigned r = 0; r < 5; ++r, cursor->NextRecord()) {
    for (unsigned c = 0; c < 17; ++c) {
      // Columns 3 (stamp) and 10 (data) do not follow the text rule and have their own loops
      // below.
      if (c == 3 || c == 10) continue;
      smart_ptr<hkr::I_Value> v = cursor->get_ColumnValue(c);
      // The category is string for NULL cells too, so a caller has to ask get_IsNull to tell NULL
      // from an empty text.
      EXPECT_EQ(v->get_Category(), hkr::kCategoryString);
      EXPECT_EQ(TextOf(v), rows[r][c]) << "row " << r << " column " << columns[c].name;
    }
  }
  cursor->FirstRecord();
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(2)), "Zoë – 東京 🙂");
  // 9007199254740993 is 2^53 + 1, which a double can't hold. A detour through floating point would
  // give ...992 here.
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(1)), "9007199254740993");
  EXPECT_FALSE(cursor->get_ColumnValue(0)->get_IsNull());
  // Positions count from 1. Row 2 was inserted with a stamp only, so its id is NULL; row 5 has the
  // name '' and must not be taken for NULL.
  cursor->put_Position(2);
  EXPECT_TRUE(cursor->get_ColumnValue(0)->get_IsNull());
  cursor->put_Position(5);
  EXPECT_FALSE(cursor->get_ColumnValue(2)->get_IsNull()) << "an empty text is no NULL";

  // Date and time: Unix seconds, text, a real kept as text, NULL.
  struct {
    // Expected reading of stamp for the five rows in insertion order. An integer counts seconds
    // from 1970 in UTC: 1445000000 is 16724 whole days, which end at 2015-10-16, plus 46400
    // seconds, that is 12:53:20. The real 2.5 is not taken as a time and stays a string.
    char const* text;
    hkr::EValueCategory category;
    bool null;
  } const stamps[] = {{"1970-01-01 00:00:00", hkr::kCategoryDateTime, false},
                      {"2015-10-16 12:30:00", hkr::kCategoryDateTime, false},
                      {"2.5", hkr::kCategoryString, false},
                      {"2015-10-16 12:53:20", hkr::kCategoryDateTime, false},
                      {"", hkr::kCategoryString, true}};
  for (unsigned r = 0; r < 5; ++r) {
    // r counts from 0 and positions from 1, hence the + 1.
    cursor->put_Position(r + 1);
    smart_ptr<hkr::I_Value> v = cursor->get_ColumnValue(3);
    EXPECT_EQ(TextOf(v), stamps[r].text) << r;
    EXPECT_EQ(v->get_Category(), stamps[r].category) << r;
    EXPECT_EQ(v->get_IsNull(), stamps[r].null) << r;
  }

  // Blobs are cached whole, byte for byte as the tool has them.
  auto const blobs = zrtest::SqliteRows(db, "SELECT hex(data) FROM every ORDER BY rowid");
  ASSERT_EQ(blobs.size(), 5u);
  for (unsigned r = 0; r < 5; ++r) {
    cursor->put_Position(r + 1);
    unsigned const size = cursor->get_ColumnDataSize(10);
    // hex() writes two digits for a byte, so the three bytes of row 1 match the six digits 00FF10.
    // A NULL blob and a blob of length zero both come out as size 0 and empty hex.
    EXPECT_EQ(size * 2, blobs[r][0].size()) << r;
    // The buffer is 16 bytes too long on purpose: the read must return the size of the blob and
    // not that of the buffer. It also gives an empty blob a real buffer to read into.
    std::vector<char> bytes(size + 16);
    ASSERT_EQ(cursor->ReadColumnData(10, bytes.data(), static_cast<unsigned>(bytes.size())), size);
    bytes.resize(size);
    // Compared inside EXPECT_TRUE so that a mismatch in row 3 does not print two strings of 2.4
    // million digits.
    EXPECT_TRUE(HexBytes(bytes) == blobs[r][0]) << "blob of row " << r;
  }
  cursor->put_Position(3);
  EXPECT_EQ(cursor->get_ColumnDataSize(10), 1200000u);
}

// Opening must not create the database, which SQLite does when it is asked to open with the create
// flag. The test checks the error first and the directory afterwards.
TEST(SQLiteDataSource, MissingFileThrowsAndCreatesNothing) {
  std::string const dir = zrtest::TempDir();
  std::string const path = dir + "/missing.sqlite";
  try {
    hkr::zsql::Create_DataSource_SQLite(String(path.c_str()));
    FAIL() << "no exception";
  } catch (hkr::xReportError const& e) {
    // The source reports the failure as its own exception type, with SQLite's message as error
    // text 0.
    EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
    EXPECT_EQ(Utf8(e.get_ErrorText(0)), "unable to open database file");
  }
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(path + "-journal"));
}

TEST(SQLiteDataSource, SourceConventions) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  // The name has two dots so that the test can tell cutting the last extension from cutting at the
  // first dot: a.b.db must become a.b.
  std::string const db = zrtest::MakeSqliteDb(dir, "a.b.db", "CREATE TABLE t(x);");
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
  // The factory's caller holds the only reference.
  EXPECT_EQ(source->AddRef(), 2);
  // Gives back the reference taken by AddRef above. Without it the count would never reach zero
  // and the source would outlive its smart_ptr.
  EXPECT_EQ(source->Release(), 1);
  EXPECT_EQ(source->get_DatabaseName(), L"a.b");
  EXPECT_EQ(source->get_QuoteChar(), L'"');
  EXPECT_FALSE(source->get_ExpressionEngineZelkor());
  // The index counts from 0 and the SQL parameter from 1, so 0 gives ?1 and 11 gives ?12.
  EXPECT_EQ(source->GetBindName(0), L"?1");
  EXPECT_EQ(source->GetBindName(11), L"?12");
  EXPECT_EQ(source->GetParentReport(), nullptr);

  // A successful QueryInterface hands out a reference of its own, which is why the Release below
  // runs only when a pointer came back. Asking for the cursor interface gives null, and there is
  // nothing to release.
  void* same = source->QueryInterface(hkr::kIID_DataSource);
  EXPECT_EQ(same, static_cast<void*>(source.get()));
  if (same) source->Release();
  EXPECT_EQ(source->QueryInterface(hkr::kIID_DataSourceCursor), nullptr);
}

// Covers texts that run but give no rows, and results that have columns but no rows. The first
// kind yields no cursor, the second a cursor with zero records. Neither may write to the report.
TEST(SQLiteDataSource, StatementsWithoutRowsAndOddTexts) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  std::string const db = zrtest::MakeSqliteDb(dir, "w.sqlite", "CREATE TABLE t(x);");
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
  zrtest::RecordingReport report;
  // With a report set, a failure would be logged instead of thrown, so the empty log checked below
  // is what shows that these statements are not errors.
  source->SetParentReport(&report);

  EXPECT_FALSE(Select(source, " \t\r\n "));
  EXPECT_FALSE(Select(source, "-- only a comment"));
  EXPECT_TRUE(report.mEntries.empty());

  // Only the first statement of a text runs.
  smart_ptr<I_DataSourceCursor> first = Select(source, "SELECT 1 AS a; SELECT 2 AS b");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->get_ColumnCount(), 1u);
  EXPECT_EQ(Utf8(first->get_ColumnName(0)), "a");

  // The CREATE runs although no cursor comes back; the next query reads the new table through the
  // same source.
  EXPECT_FALSE(Select(source, "CREATE TABLE made (only_one TEXT)"));
  smart_ptr<I_DataSourceCursor> empty = Select(source, "SELECT * FROM made");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_ColumnCount(), 1u);
  // The type comes from the declaration of the column, so it is known without a single row.
  EXPECT_EQ(empty->get_ColumnType(0), 24u);
  EXPECT_EQ(empty->get_RecordCount(), 0u);
  EXPECT_FALSE(empty->FirstRecord());
  // With no current record the cursor still returns a value object, with an empty text, so callers
  // need no check for a null pointer here.
  smart_ptr<hkr::I_Value> v = empty->get_ColumnValue(0);
  ASSERT_TRUE(v);
  EXPECT_EQ(TextOf(v), "");
  EXPECT_EQ(empty->get_ColumnDataSize(0), 0u);
  // One real byte of buffer, so that the 0 returned below means no data and not a lack of room.
  char byte = 'x';
  EXPECT_EQ(empty->ReadColumnData(0, &byte, 1), 0u);
  EXPECT_TRUE(report.mEntries.empty());

  auto const tables = zrtest::SqliteRows(db, "SELECT name FROM sqlite_master ORDER BY name");
  // The table t from the setup and made from above. The tool opens the file on its own, so seeing
  // made shows that the CREATE reached the disk.
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0][0], "made");
}

// Runs each failing query twice on one source, first without a report and then with one. The
// failed INSERT changes nothing, so its second run meets the same constraint.
TEST(SQLiteDataSource, FailuresAreLoggedWithAReportAndThrownWithout) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  std::string const db = zrtest::MakeSqliteDb(
      dir, "f.sqlite", "CREATE TABLE s(n); INSERT INTO s VALUES (1),(2),(3); CREATE TABLE u(k UNIQUE);"
                       "INSERT INTO u VALUES (1);");
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
  // One bind list serves all three queries. The first two have no parameters and leave the bind
  // unused, yet it is still logged with them.
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueLong(1));

  struct {
    // The second query gives 1 and 2 for the first two rows and fails at n = 3, because the
    // absolute value of the smallest 64-bit integer does not fit. The error thus arises while
    // stepping, not while preparing.
    char const* query;
    char const* message;
  } const failures[] = {
      {"SELEC n\nFROM s", "near \"SELEC\": syntax error"},
      // Fails on the third row: two rows are no complete result.
      {"SELECT CASE WHEN n < 3 THEN n ELSE abs(-9223372036854775808) END FROM s", "integer overflow"},
      {"INSERT INTO u VALUES (?1)", "UNIQUE constraint failed: u.k"},
  };
  for (auto const& f : failures) {
    SCOPED_TRACE(f.query);
    // Clears the report set by the previous round; otherwise the source would log the error and
    // the catch below would not be reached.
    source->SetParentReport(nullptr);
    try {
      Select(source, f.query, binds);
      // ADD_FAILURE records the problem without leaving the test, so the remaining queries still
      // run. FAIL would return.
      ADD_FAILURE() << "no exception";
    } catch (hkr::xReportError const& e) {
      EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
      EXPECT_EQ(Utf8(e.get_ErrorText(0)), f.message);
    }

    zrtest::RecordingReport report;
    source->SetParentReport(&report);
    EXPECT_FALSE(Select(source, f.query, binds));
    // A failure writes three entries in a fixed order: the query, its binds and SQLite's message.
    ASSERT_EQ(report.mEntries.size(), 3u);
    LT::LString query;
    query.fromUtf8(f.query);
    // The log holds the character 0x1F in place of a line feed. Only the first query contains one;
    // the others are expected as written.
    query.replace(L'\n', wchar_t(0x1F));
    EXPECT_EQ(report.mEntries[0].second, query);
    EXPECT_EQ(report.mEntries[1].second, L"Binds: ( 1 )");
    LT::LString message;
    EXPECT_EQ(report.mEntries[2].second, message.fromUtf8(f.message));
    for (auto const& entry : report.mEntries) EXPECT_EQ(entry.first, 4u);
  }
  // The report of the last round is destroyed at the end of the loop body, so the source must not
  // keep its address.
  source->SetParentReport(nullptr);
}

// Writes one value of each kind through binds and asks the tool for typeof, since the text alone
// would not tell 1 from '1'.
TEST(SQLiteDataSource, BindsArriveWithTheirStorageClass) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  // The columns have no declared type and so no affinity: SQLite stores each value in the class in
  // which it was bound.
  std::string const db = zrtest::MakeSqliteDb(dir, "b.sqlite", "CREATE TABLE b(a, b, c, d, e, f, g, h, i);");
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));

  smart_ptr<hkr::I_Value> null = hkr::CreateValueString(String("x"));
  // The value still holds the text x from its creation. The null flag has to win, so column e must
  // come out as null.
  null->put_IsNull(true);
  // The leading zero would end a C string, and 0xFE is not valid in UTF-8. All four bytes arrive
  // only if they are passed with their length as a blob.
  unsigned char const raw[] = {0, 1, 0xFE, 'A'};
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueString(String("it's é")));
  binds->AddItem(hkr::CreateValueDouble(2.5));
  // 2^40 + 1 is 1099511627777, too large for 32 bits; cut to 32 bits it would be 1.
  binds->AddItem(hkr::CreateValueLLong((int64_t(1) << 40) + 1));
  binds->AddItem(hkr::CreateValueBinary(raw, sizeof raw));
  binds->AddItem(null);
  // A list item without a value object binds as NULL, just like the value flagged null before it.
  binds->AddItem(smart_ptr<hkr::I_Value>());
  binds->AddItem(hkr::CreateValueBoolean(true));
  // A binary value without bytes must become a blob of length 0 and not NULL, which is why
  // typeof(h) and length(h) are both checked.
  binds->AddItem(hkr::CreateValueBinary());
  // Nine parameters, eight binds: the last parameter stays NULL.
  EXPECT_FALSE(Select(source, "INSERT INTO b VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", binds));

  auto const rows = zrtest::SqliteRows(
      db, "SELECT typeof(a), a, typeof(b), b, typeof(c), c, typeof(d), hex(d), typeof(e), typeof(f), "
          "typeof(g), g, typeof(h), length(h), typeof(i) FROM b");
  ASSERT_EQ(rows.size(), 1u);
  // The entries follow the SELECT above: type and content in pairs, except e, f and i, which are
  // NULL and give their type only.
  std::vector<std::string> const expected = {"text", "it's é", "real",    "2.5",  "integer",
                                             "1099511627777", "blob", "0001FE41", "null", "null",
                                             "integer", "1", "blob", "0", "null"};
  EXPECT_EQ(rows[0], expected);

  // The same binds select rows, 64 bits whole.
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT c FROM b WHERE c = ?3", binds);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_RecordCount(), 1u);
}

}  // namespace

// Cells are read as SQLite itself gives them in UTF-16, whether plain ASCII
// (numbers too), with a zero inside, beyond ASCII, or bytes that are no UTF-8.
TEST(SQLiteDataSource, CellsReadAsSQLiteGivesThemInUTF16) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  // Column n has no declared type, so numbers keep their class and are turned into text only when
  // read.
  std::string const db = zrtest::MakeSqliteDb(dir, "cells.sqlite", R"(
CREATE TABLE cells (t TEXT, n);
INSERT INTO cells VALUES ('Customer 17', 12.5);
INSERT INTO cells VALUES ('a' || char(0) || 'b', 9007199254740993);
INSERT INTO cells VALUES ('Zo' || char(235) || ' ' || char(8212), -0.000125);
INSERT INTO cells VALUES (CAST(x'61FF62C3' AS TEXT), 1e300);
INSERT INTO cells VALUES ('', NULL);
)");
  ASSERT_FALSE(db.empty());
  // Holds the cells row after row, t before n, so entry k belongs to row k / 2 and column k % 2.
  std::vector<std::u16string> expected;
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT t, n FROM cells ORDER BY rowid", -1, &statement, nullptr), SQLITE_OK);
  while (sqlite3_step(statement) == SQLITE_ROW)
    for (int c = 0; c < 2; ++c) {
      // The text must be asked for before its length: sqlite3_column_text16 converts the cell to
      // UTF-16, and the byte count is then that of the converted text.
      auto const* units = static_cast<char16_t const*>(sqlite3_column_text16(statement, c));
      // Two bytes make one unit. Building the string from a length keeps the zero inside the
      // second row's text; a NULL cell gives a null pointer and becomes an empty string.
      expected.emplace_back(units ? std::u16string(units, sqlite3_column_bytes16(statement, c) / 2) : u"");
    }
  // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
  // still has one.
  sqlite3_finalize(statement);
  sqlite3_close(handle);

  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
  smart_ptr<I_DataSourceCursor> cursor = Select(source, "SELECT t, n FROM cells ORDER BY rowid");
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_RecordCount(), 5u);
  ASSERT_EQ(expected.size(), 10u);
  ASSERT_TRUE(cursor->FirstRecord());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // An even k after the first starts a new row: k = 4 moves to the third row, and k = 5 reads
    // its second column without moving.
    if (k > 0 && k % 2 == 0) {
      ASSERT_TRUE(cursor->NextRecord());
    }
    std::wstring const got = cursor->get_ColumnValue(static_cast<unsigned>(k % 2))->get_String(-1).toWString();
    // Asserted, because the loop below indexes the expected text by the length of the one
    // received.
    ASSERT_EQ(got.size(), expected[k].size()) << k;
    // Units are compared as plain numbers, since wchar_t and char16_t are different types and may
    // differ in width.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(static_cast<unsigned>(got[i]), expected[k][i]) << k;
  }
}
