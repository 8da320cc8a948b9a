// The SQLite-based engine's source, on files made by the sqlite3 tool and
// on a server served by the client's registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/RecordingReport.h"
#include "data/SqliteFixture.h"
#include "data/ZDataSourceFactories.h"
#include "host/client/zcClient.h"
#include "host/kernel/zkKernel.h"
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

// Row 2 sets an empty name beside NULL in the later columns, which separates the two cases. Row 3
// has a blob of 3000 zero bytes, which would be lost if zeros ended the data.
char const kShopSql[] = R"(
CREATE TABLE items (id INTEGER, name VARCHAR(20), price REAL, stamp DATETIME, pic BLOB, notes TEXT, day DATE);
INSERT INTO items VALUES (1, 'Zoë – 東京', 12.5, '2015-10-16 12:30:00', x'00FF10', 'line1
line2', '2015-10-16');
INSERT INTO items VALUES (2, '', NULL, NULL, NULL, NULL, NULL);
INSERT INTO items VALUES (3, 'tea', -0.25, '2001-02-03 04:05:06', zeroblob(3000), 'x', '2001-02-03');
)";

// Gives each test the shop database under the name shop.zsq. The tests take its path from db and
// its directory from dir, both inherited from SqliteSourceTest.
class ZSQLiteSource : public zrtest::SqliteSourceTest {
 protected:
  ZSQLiteSource() : SqliteSourceTest("shop.zsq", kShopSql) {}
};

}  // namespace

// Follows one cursor through metadata, values, dates and blobs, then drops the source to show that
// the cursor alone keeps it usable.
TEST_F(ZSQLiteSource, ReadsRowsWithTheirTypesAndValues) {
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_zSQLite_local(String(db.c_str()));
  EXPECT_EQ(source->get_DatabaseName(), L"shop");
  EXPECT_EQ(source->get_QuoteChar(), L'"');
  EXPECT_FALSE(source->get_ExpressionEngineZelkor());
  EXPECT_EQ(source->GetBindName(0), L":1");

  std::string const query = "SELECT *, id * 2 AS twice FROM items ORDER BY id";
  smart_ptr<I_DataSourceCursor> cursor = Select(source, query);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(Utf8(cursor->get_Query()), query);
  ASSERT_EQ(cursor->get_RecordCount(), 3u);
  ASSERT_EQ(cursor->get_ColumnCount(), 8u);
  // Declared types by their names; an expression has none and holds a value.
  unsigned const types[] = {8, 24, 13, 18, 23, 24, 16, 19};
  // Here a type code depends on the declared type name as well: DATETIME gives 18 and DATE 16,
  // while the expression twice gives 19.
  for (unsigned c = 0; c < 8; ++c) EXPECT_EQ(cursor->get_ColumnType(c), types[c]) << c;
  // The lookup ignores case: Twice finds the alias twice, the last of eight columns.
  EXPECT_EQ(cursor->get_ColumnIndex(String("Twice")), 7);

  // Texts and numbers as the tool itself reads them; NULLs are null values.
  auto const rows = zrtest::SqliteRows(db, "SELECT id, name, price, notes, id * 2 FROM items ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  // Maps the five columns of the tool's query to those of the cursor; notes, fourth in the tool's
  // rows, is column 5 here, and the doubled id is column 7. Dates and the blob are left out and
  // checked further down.
  unsigned const columns[] = {0, 1, 2, 5, 7};
  unsigned r = 0;
  // FirstRecord and NextRecord return false when there is no such record, which ends the loop. r
  // then holds the number of rows visited and must be 3.
  for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord(), ++r) {
    for (unsigned k = 0; k < 5; ++k) {
      smart_ptr<hkr::I_Value> const v = cursor->get_ColumnValue(columns[k]);
      // The tool's rows show NULL and '' alike as an empty string. Only a value that is null too
      // is skipped; the empty name of row 2 goes on to the comparison.
      if (rows[r][k].empty() && v->get_IsNull()) continue;
      EXPECT_EQ(TextOf(v), rows[r][k]) << "row " << r << " column " << columns[k];
    }
  }
  EXPECT_EQ(r, 3u);
  cursor->put_Position(2);
  EXPECT_TRUE(cursor->get_ColumnValue(2)->get_IsNull());
  EXPECT_FALSE(cursor->get_ColumnValue(1)->get_IsNull()) << "an empty text is no NULL";
  cursor->put_Position(1);
  // Both columns were filled with text in SQL; the declared types DATETIME and DATE turn them into
  // two different categories.
  EXPECT_EQ(cursor->get_ColumnValue(3)->get_Category(), hkr::kCategoryDateTime);
  EXPECT_EQ(cursor->get_ColumnValue(6)->get_Category(), hkr::kCategoryDate);

  // The BLOB cells are the engine's binary values, and their bytes.
  auto const blobs = zrtest::SqliteRows(db, "SELECT hex(pic) FROM items ORDER BY id");
  for (unsigned row = 0; row < 3; ++row) {
    cursor->put_Position(row + 1);
    // Holds for row 2 as well, where pic is NULL: the category follows the column, and the read
    // below then returns no bytes.
    EXPECT_EQ(cursor->get_ColumnValue(4)->get_Category(), hkr::kCategoryBinary);
    unsigned const size = cursor->get_ColumnDataSize(4);
    std::vector<char> bytes(size + 8);
    // The vector is cut to the count that the read returned, so a short or long read shows up as a
    // wrong number of hex digits.
    bytes.resize(cursor->ReadColumnData(4, bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(HexBytes(bytes), blobs[row][0]) << row;
  }
  EXPECT_EQ(cursor->get_ColumnDataSize(1), 0u) << "only BLOB columns have raw data";

  // The cursor keeps its source; binds are ":n".
  smart_ptr<BindList> binds(new BindList);
  // The bind is the text 2, not a number. The INTEGER affinity of id makes SQLite compare it as a
  // number, so id > 2 leaves only row 3, tea.
  binds->AddItem(smart_ptr<hkr::I_Value>(new hkr::Value_string(String("2"))));
  // Drops the test's own reference first, so the source fetched from the cursor next can be alive
  // only because the cursor holds it.
  source = nullptr;
  smart_ptr<I_DataSource> const kept = cursor->get_DataSource();
  ASSERT_TRUE(kept);
  smart_ptr<I_DataSourceCursor> bound = Select(kept, "SELECT name FROM items WHERE id > :1 ORDER BY id", binds);
  ASSERT_TRUE(bound);
  ASSERT_EQ(bound->get_RecordCount(), 1u);
  bound->FirstRecord();
  EXPECT_EQ(TextOf(bound->get_ColumnValue(0)), "tea");
  // An UPDATE gives no cursor. No row has the id 0, so the data stays as it was.
  EXPECT_FALSE(Select(kept, "UPDATE items SET name = 'x' WHERE id = 0"));
}

TEST_F(ZSQLiteSource, MissingFileIsAnErrorNotAnEmptySource) {
  // The empty path is a case of its own: SQLite takes an empty file name as a request for a
  // temporary database, which would open without an error and hold no tables.
  for (std::string const& path : {dir + "/none.zsq", std::string()}) {
    try {
      hkr::zsql::Create_DataSource_zSQLite_local(String(path.c_str()));
      FAIL() << "no exception for '" << path << "'";
    } catch (hkr::xReportError const& e) {
      EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
    }
  }
}

// Runs the same bad query without and with a parent report. The code and message caught in the
// first run build the log line expected from the second.
TEST_F(ZSQLiteSource, RejectedQueryIsLoggedOrThrownUnchanged) {
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_zSQLite_local(String(db.c_str()));
  std::string const query = "SELECT x FROM nowhere";
  // The kernel log is shared beyond this test, so it is emptied first; the count of two entries
  // below relies on that.
  hkr::ClearKernelLog();

  unsigned int code = 0;
  std::string message;
  try {
    Select(source, query);
    FAIL() << "no exception";
  } catch (hkr::xReportError const&) {
    // An xReportError would mean that the source had put its own exception in place of the
    // engine's. It is caught ahead of xException so that the wider handler does not accept it.
    FAIL() << "the engine's exception was replaced";
  } catch (hkr::xException const& e) {
    code = e.get_ErrorCode();
    message = Utf8(e.get_ErrorString());
  }
  EXPECT_NE(message.find("no such table: nowhere"), std::string::npos) << message;
  auto const log = hkr::GetKernelLog();
  // The query is logged before the error it caused, and the error text equals the message of the
  // exception.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(Utf8(log[0].title), "For query");
  EXPECT_EQ(Utf8(log[0].text), query);
  EXPECT_EQ(Utf8(log[1].title), "Kernel error");
  EXPECT_EQ(Utf8(log[1].text), message);

  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  EXPECT_EQ(source->GetParentReport(), &report);
  EXPECT_FALSE(Select(source, query));
  ASSERT_FALSE(report.mEntries.empty());
  EXPECT_NE(report.mEntries.front().second.find(L"nowhere"), std::wstring::npos);
  char head[64];
  // Rebuilds the prefix of the report's last entry, with the code in lower-case hex and no
  // padding. At most 26 characters are written, so 64 leave ample room.
  std::snprintf(head, sizeof head, "Kernel error: 0x%x. ", code);
  auto const& last = report.mEntries.back();
  EXPECT_EQ(last.first, LT::eLogFlag_Error);
  EXPECT_EQ(String(last.second).toUTF8(), head + message);
  // The statement was handed back: the source goes on working.
  EXPECT_TRUE(Select(source, "SELECT id FROM items"));
}

// Opens databases by server, user and path instead of by local file. A wrong password, an unknown
// host, an unknown file and an empty host must each end in the same error code with a text of its
// own.
TEST_F(ZSQLiteSource, ServerDatabasesAndTheirFailures) {
  // Makes the fixture's directory available as the server lite.test on port 15532, so the path
  // shop.zsq below is relative to that directory.
  hkr::zclient::RegisterServer("lite.test", 15532, dir, "ana", "pw");
  auto make = [](char const* host, char const* password, char const* path) {
    return hkr::zsql::Create_DataSource_zSQLite_server(String(host), String("ana"), String(password), String(path),
                                                       15532, 300, nullptr, false);
  };
  // The source returned by make is a temporary that ends with this statement; the cursor keeps it
  // alive for the count below.
  smart_ptr<I_DataSourceCursor> cursor = Select(make("lite.test", "pw", "shop.zsq"), "SELECT name FROM items");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_RecordCount(), 3u);

  // Every way of not reaching the data is an error, never an empty source.
  struct {
    char const* host;
    char const* password;
    char const* path;
    char const* text;
  } const failures[] = {
      {"lite.test", "wrong", "shop.zsq", "Login refused"},
      {"elsewhere.test", "pw", "shop.zsq", "Connection refused"},
      {"lite.test", "pw", "other.zsq", "no database other.zsq"},
      {"", "pw", "shop.zsq", "No connection"},
  };
  for (auto const& f : failures) {
    try {
      make(f.host, f.password, f.path);
      // Does not leave the test, so the remaining failures are still tried.
      ADD_FAILURE() << "no exception for " << f.host << " " << f.path;
    } catch (hkr::xReportError const& e) {
      EXPECT_EQ(e.get_ErrorCode(), 0x95514u) << f.host << " " << f.path;
      std::string const message = Utf8(e.get_ErrorString());
      EXPECT_NE(message.find(f.text), std::string::npos) << message;
      // Only the first case logs in with the password wrong; its error message must not repeat it.
      EXPECT_EQ(message.find("wrong"), std::string::npos) << message;
    }
  }
}
