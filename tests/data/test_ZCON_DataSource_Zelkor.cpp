// The host kernel's source and its live cursor, on files made by the
// sqlite3 tool (the kernel keeps its databases as SQLite files).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/RecordingReport.h"
#include "data/SqliteFixture.h"
#include "data/ZCON_DataSource_ZelkorCursor.h"
#include "data/ZDataSourceFactories.h"
#include "host/client/zcClient.h"
#include "host/shared/hkrException.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::BindList;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using zrtest::HexBytes;
using zrtest::TextOf;
using zrtest::Utf8;

namespace {

// Ten rows: numbers, texts with NULLs and non-ASCII, BLOBs of several sizes.
char const kTenSql[] = R"(
CREATE TABLE t (id INTEGER, name VARCHAR(20), data BLOB, notes TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
INSERT INTO t SELECT i, CASE WHEN i = 4 THEN NULL ELSE 'née ' || i END,
  CASE WHEN i = 5 THEN NULL ELSE randomblob(i * 100) END, 'n' || i FROM n;
)";

// Creates ten.zdb with the ten rows above. Row 4 has no name and row 5 no data, and the blob of
// row i is i * 100 bytes long, so the rows can be told apart by size.
class ZelkorSource : public zrtest::SqliteSourceTest {
 protected:
  ZelkorSource() : SqliteSourceTest("ten.zdb", kTenSql) {}

  // Builds a kernel database object on the fixture's file for tests that hand one to a source. It
  // is returned closed unless open is true, as who opens it decides who closes it.
  smart_ptr<hkr::zsql::I_SqlDatabase> KernelDatabase(bool open) {
    smart_ptr<hkr::zsql::I_SqlDatabase> sql = hkr::zsql::CreateLocalSQLDatabase();
    sql->get_Database()->put_Location(hkr::CreateDiskLocation(db.c_str()));
    if (open) sql->get_Database()->Open();
    return sql;
  }
};

// Fixes the lock type to kNoLocks for this file's queries; the live cursor test checks that the
// cursor reports it back. Without a third argument the query runs with an empty bind list pointer.
smart_ptr<I_DataSourceCursor> Select(smart_ptr<I_DataSource> const& source, std::string const& query,
                                     smart_ptr<BindList> binds = smart_ptr<BindList>()) {
  return zrtest::Select(source, query, binds, hkr::zsql::kNoLocks);
}

}  // namespace

// Checks the cursor's description, then walks the ten rows, then tries positions and columns out
// of range, and last lets the cursor outlive the test's hold on its source.
TEST_F(ZelkorSource, LiveCursorReadsTheKernelCursorInPlace) {
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_Zelkor(String(db.c_str()));
  EXPECT_EQ(source->get_DatabaseName(), L"ten");
  EXPECT_TRUE(source->get_ExpressionEngineZelkor());
  // Bind names count from 1 while the index counts from 0, so index 2 gives :3.
  EXPECT_EQ(source->GetBindName(2), L":3");
  EXPECT_EQ(source->get_QuoteChar(), L'"');

  std::string const query = "SELECT id, name, data, notes FROM t ORDER BY id";
  smart_ptr<I_DataSourceCursor> cursor = Select(source, query);
  ASSERT_TRUE(cursor);
  // The count is complete right after Select, before the cursor has been moved.
  EXPECT_EQ(cursor->get_RecordCount(), 10u);
  EXPECT_EQ(Utf8(cursor->get_Query()), query);
  EXPECT_EQ(cursor->get_CursorDirection(), hkr::zsql::kRandom);
  EXPECT_EQ(cursor->get_CursorLocation(), hkr::zsql::kClientSide);
  EXPECT_EQ(cursor->get_CursorLockType(), hkr::zsql::kNoLocks);
  // The cursor refers to the very source it was made by, not to a copy.
  EXPECT_EQ(cursor->get_DataSource().get(), source.get());
  ASSERT_EQ(cursor->get_ColumnCount(), 4u);
  unsigned const types[] = {8, 20, 23, 24};
  char const* const names[] = {"id", "name", "data", "notes"};
  for (unsigned c = 0; c < 4; ++c) {
    EXPECT_EQ(cursor->get_ColumnType(c), types[c]);
    EXPECT_EQ(Utf8(cursor->get_ColumnName(c)), names[c]);
  }
  // Names are matched without regard to case, and -1 stands for a column that does not exist, so
  // the result must be checked before it is used as an unsigned index.
  EXPECT_EQ(cursor->get_ColumnIndex(String("NoTeS")), 3);
  EXPECT_EQ(cursor->get_ColumnIndex(String("missing")), -1);

  // Every position of the kernel's cursor, with the tool's view of its row.
  auto const rows = zrtest::SqliteRows(db, "SELECT id, name, hex(data) FROM t ORDER BY id");
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_TRUE(cursor->FirstRecord());
  for (unsigned r = 0; r < 10; ++r) {
    // Positions run from 1 to 10 while r runs from 0 to 9.
    EXPECT_EQ(cursor->get_Position(), r + 1);
    EXPECT_EQ(TextOf(cursor->get_ColumnValue(0)), rows[r][0]);
    smart_ptr<hkr::I_Value> const name = cursor->get_ColumnValue(1);
    // r is 3 for the row with id 4, the one inserted with a NULL name.
    EXPECT_EQ(name->get_IsNull(), r == 3) << r;
    EXPECT_EQ(TextOf(name), rows[r][1]);
    EXPECT_EQ(cursor->get_ColumnDataSize(1), 0u) << "a text field has no raw data";
    unsigned const size = cursor->get_ColumnDataSize(2);
    // Row 1 has 100 bytes and so 200 hex digits. At r = 4 the blob is NULL, and both sides are 0.
    EXPECT_EQ(size * 2, rows[r][2].size()) << r;
    std::vector<char> bytes(size + 8);
    bytes.resize(cursor->ReadColumnData(2, bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(HexBytes(bytes), rows[r][2]) << r;
    // Moves on and checks the result at once: true for the first nine rows, false at the tenth,
    // which is how a caller learns that it is at the end.
    EXPECT_EQ(cursor->NextRecord(), r < 9) << r;
  }

  cursor->put_Position(7);
  EXPECT_EQ(cursor->get_Position(), 7u);
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(3)), "n7");
  std::vector<char> part(10);
  // The blob of row 7 has 700 bytes. A smaller buffer is filled up to its size, and the count
  // returned is that of the bytes copied, not the length of the blob.
  EXPECT_EQ(cursor->ReadColumnData(2, part.data(), 10), 10u);
  cursor->put_Position(99);  // refused by the kernel: the record stays
  EXPECT_EQ(cursor->get_Position(), 7u);

  // Outside the columns: no name, no type, an empty text value.
  EXPECT_TRUE(cursor->get_ColumnName(4).isEmpty());
  EXPECT_EQ(cursor->get_ColumnType(4), 0u);
  // A column index out of range still gives a value object, so callers can read the text without
  // testing the pointer.
  smart_ptr<hkr::I_Value> const none = cursor->get_ColumnValue(4);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->get_Category(), hkr::kCategoryString);
  EXPECT_TRUE(TextOf(none).empty());
  EXPECT_EQ(cursor->get_ColumnDataSize(4), 0u);
  EXPECT_EQ(cursor->ReadColumnData(4, part.data(), 10), 0u);

  // The cursor keeps its source and the database; the kernel binds ":n".
  source = nullptr;
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(smart_ptr<hkr::I_Value>(new hkr::Value_string(String("n8"))));
  smart_ptr<I_DataSourceCursor> bound = Select(cursor->get_DataSource(), "SELECT id FROM t WHERE notes = :1", binds);
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->get_RecordCount(), 1u);
  // Read without a call to FirstRecord: a new cursor already stands on its first row.
  EXPECT_EQ(TextOf(bound->get_ColumnValue(0)), "8");
  // The UPDATE yields no cursor, and as no row has the id 0 it changes nothing.
  EXPECT_FALSE(Select(bound->get_DataSource(), "UPDATE t SET id = id WHERE id = 0"));
}

// The source must leave a database that it was given in the state in which it found it: open stays
// open, and closed is opened for use and closed again.
TEST_F(ZelkorSource, HandedInDatabaseIsClosedOnlyWhenTheSourceOpenedIt) {
  for (bool const open : {true, false}) {
    smart_ptr<hkr::zsql::I_SqlDatabase> const sql = KernelDatabase(open);
    {
      // The inner block ends the life of the source before the state is checked. The cursor from
      // Select is a temporary and is gone by then, so it can't hold the source any longer.
      smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_Zelkor(sql);
      EXPECT_TRUE(sql->get_Database()->get_IsOpen());
      EXPECT_TRUE(Select(source, "SELECT id FROM t"));
    }
    EXPECT_EQ(sql->get_Database()->get_IsOpen(), open) << (open ? "handed in open" : "handed in closed");
  }
  try {
    // A null database is refused when the source is created, with a message of its own, rather
    // than at the first query.
    hkr::zsql::Create_DataSource_Zelkor(smart_ptr<hkr::zsql::I_SqlDatabase>());
    FAIL() << "no exception";
  } catch (hkr::xReportError const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
    EXPECT_EQ(Utf8(e.get_ErrorText(0)), "Invalid input database");
  }
}

TEST_F(ZelkorSource, FilesAndServersThatCannotBeReached) {
  std::string const missing = dir + "/none.zdb";
  try {
    hkr::zsql::Create_DataSource_Zelkor(String(missing.c_str()));
    // A missing file surfaces here as xOSFileError with the path as error text 0, and not as the
    // xReportError used for a null database.
    FAIL() << "no exception";
  } catch (hkr::xOSFileError const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0x59502u);
    EXPECT_EQ(Utf8(e.get_ErrorText(0)), missing);
  }

  hkr::zclient::RegisterServer("kernel.test", 15432, dir, "ana", "pw");
  auto make = [](char const* host, char const* password, char const* name) {
    return hkr::zsql::Create_DataSource_Zelkor(String(host), String("ana"), String(password), String(name), 15432,
                                               300, nullptr, false);
  };
  // The server is given the name ten without its extension, and the rows come from ten.zdb in the
  // registered directory.
  smart_ptr<I_DataSourceCursor> cursor = Select(make("kernel.test", "pw", "ten"), "SELECT id FROM t");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_RecordCount(), 10u);

  struct {
    char const* host;
    char const* password;
    char const* name;
    unsigned int code;
    // A null text means that only the code is compared; an empty string is a real expectation,
    // namely that error text 0 is empty.
    char const* text;
  } const failures[] = {
      // The name is checked before any connection is tried.
      {"nobody.test", "pw", "", 0x82504, ""},
      {"", "pw", "ten", 0x8250D, "Unknown error"},
      {"kernel.test", "wrong", "ten", hkr::kClientErrorLogin, nullptr},
      {"nobody.test", "pw", "ten", hkr::kClientErrorRefused, nullptr},
      {"kernel.test", "pw", "other", hkr::kClientErrorNoDatabase, nullptr},
  };
  for (auto const& f : failures) {
    try {
      make(f.host, f.password, f.name);
      ADD_FAILURE() << "no exception for " << f.host << " " << f.name;
    } catch (hkr::xException const& e) {
      // The first case proves the order of the checks: nobody.test would be refused if it were
      // tried, but the empty name already fails with 0x82504.
      EXPECT_EQ(e.get_ErrorCode(), f.code) << f.host << " " << f.name;
      if (f.text) {
        EXPECT_EQ(Utf8(e.get_ErrorText(0)), f.text);
      }
    }
  }
}

// The source passes the kernel's exception on unchanged when it has no report. With one it returns
// no cursor and logs the same code and message.
TEST_F(ZelkorSource, KernelErrorIsLoggedToTheParentOrThrown) {
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_Zelkor(String(db.c_str()));
  unsigned int code = 0;
  std::string message;
  try {
    Select(source, "SELECT x FROM nowhere");
    FAIL() << "no exception";
  } catch (hkr::xReportError const&) {
    // Catches the source's own exception type first, so that a replaced exception fails the test
    // instead of passing as an xException.
    FAIL() << "the kernel's exception was replaced";
  } catch (hkr::xException const& e) {
    code = e.get_ErrorCode();
    message = Utf8(e.get_ErrorString());
  }
  EXPECT_NE(message.find("no such table: nowhere"), std::string::npos) << message;

  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  EXPECT_FALSE(Select(source, "SELECT x FROM nowhere"));
  ASSERT_FALSE(report.mEntries.empty());
  char head[64];
  std::snprintf(head, sizeof head, "Kernel error: 0x%x. ", code);
  // For a code of 0x1A the entry would begin with "Kernel error: 0x1a. " and go on with the
  // exception's message.
  EXPECT_EQ(String(report.mEntries.back().second).toUTF8(), head + message);
  EXPECT_EQ(report.mEntries.back().first, LT::eLogFlag_Error);
}

namespace {

// A kernel cursor that withholds one field and fails at another, over the
// fields of a real one.
class PatchyCursor final : public hkr::zsql::I_Cursor {
 public:
  // Both arguments are field numbers, which count from 1, so 0 switches that fault off: (1, 0)
  // only withholds the first field, and (0, 3) only fails at the third.
  PatchyCursor(smart_ptr<hkr::zsql::I_Cursor> real, unsigned short missing, unsigned short failing)
      : mReal(std::move(real)), mMissing(missing), mFailing(failing) {}
  long AddRef() const override { return ++mCount; }
  long Release() const override {
    // The new count is kept in a local, because after delete this the member no longer exists and
    // must not be read for the return value.
    long const n = --mCount;
    if (n == 0) delete this;
    return n;
  }
  void* QueryInterface(unsigned int) const override { return nullptr; }
  unsigned short get_FieldCount() const override { return mReal->get_FieldCount(); }
  smart_ptr<hkr::I_Field> get_Field(unsigned short number) const override {
    // Withholding returns a null field, while failing throws. These are the two ways in which the
    // adapter above this cursor can miss a field.
    if (number == mMissing) return nullptr;
    if (number == mFailing) throw hkr::xException(0x7F005, String("field gone"));
    return mReal->get_Field(number);
  }
  // Lookup by name goes straight to the real cursor, without either fault; only access by number
  // is patched.
  smart_ptr<hkr::I_Field> get_Field(String const& name) const override { return mReal->get_Field(name); }
  unsigned long get_RecordCount() const override { return mReal->get_RecordCount(); }
  unsigned long get_Position() const override { return mReal->get_Position(); }
  bool put_Position(unsigned long p) override { return mReal->put_Position(p); }
  bool FirstRecord() override { return mReal->FirstRecord(); }
  bool NextRecord() override { return mReal->NextRecord(); }
  bool PrevRecord() override { return mReal->PrevRecord(); }
  bool LastRecord() override { return mReal->LastRecord(); }
  bool get_IsUpdatable() const override { return false; }
  void UpdateRecord(bool) override {}
  void FinishWrite() override {}
  String get_Query() const override { return mReal->get_Query(); }
  smart_ptr<hkr::I_Database> get_Database() const override { return mReal->get_Database(); }

 private:
  // Private, so the object can't live on the stack or be deleted from outside; Release is the one
  // way to end it.
  ~PatchyCursor() override = default;
  // Starts at zero, so the first holder's AddRef makes it one. It is mutable because AddRef and
  // Release are const.
  mutable long mCount = 0;
  // Holds a reference to the real cursor for as long as this one lives, since nearly all calls are
  // passed on to it.
  smart_ptr<hkr::zsql::I_Cursor> mReal;
  unsigned short mMissing, mFailing;
};

}  // namespace

// Builds the adapter cursor by hand over a patched kernel cursor, to check that its columns stay
// tied to the right fields when some can't be read.
TEST_F(ZelkorSource, FieldsTheKernelWithholdsShiftNoColumn) {
  smart_ptr<hkr::zsql::I_SqlDatabase> const sql = KernelDatabase(true);
  smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_Zelkor(sql);
  auto wrap = [&](unsigned short missing, unsigned short failing) {
    // The real cursor has three fields: id is 1, name is 2 and notes is 3.
    smart_ptr<hkr::zsql::I_Cursor> real = sql->SqlSelect(String("SELECT id, name, notes FROM t ORDER BY id"));
    smart_ptr<hkr::zsql::I_Cursor> patchy(new PatchyCursor(real, missing, failing));
    return smart_ptr<I_DataSourceCursor>(new hkr::zsql::ZCON_DataSource_ZelkorCursor(
        source, patchy, hkr::zsql::kRandom, hkr::zsql::kClientSide, hkr::zsql::kNoLocks));
  };

  // Without field 1, "notes" still finds the notes.
  smart_ptr<I_DataSourceCursor> cursor = wrap(1, 0);
  // Only name and notes are left. Notes becomes column 1 but is still field 3, so the adapter
  // can't work out a field number as column + 1: that would read field 2, the name.
  ASSERT_EQ(cursor->get_ColumnCount(), 2u);
  EXPECT_EQ(cursor->get_RecordCount(), 10u);
  cursor->FirstRecord();
  int const notes = cursor->get_ColumnIndex(String("notes"));
  EXPECT_EQ(Utf8(cursor->get_ColumnName(static_cast<unsigned>(notes))), "notes");
  EXPECT_EQ(TextOf(cursor->get_ColumnValue(static_cast<unsigned>(notes))), "n1");

  // A failure ends the reading: the fields before it stay, no record count.
  cursor = wrap(0, 3);
  // Only id and name were read before field 3 threw. The exception does not leave the constructor,
  // and the record count is 0 although the real cursor has ten rows.
  EXPECT_EQ(cursor->get_ColumnCount(), 2u);
  EXPECT_EQ(cursor->get_RecordCount(), 0u);
  EXPECT_EQ(cursor->get_ColumnIndex(String("notes")), -1);

  // Without a kernel cursor there is nothing to read or move.
  smart_ptr<I_DataSourceCursor> empty(new hkr::zsql::ZCON_DataSource_ZelkorCursor(
      source, smart_ptr<hkr::zsql::I_Cursor>(), hkr::zsql::kRandom, hkr::zsql::kClientSide, hkr::zsql::kNoLocks));
  // A null kernel cursor is accepted: counts are 0, moves return false and the query is empty.
  // Position 0 means no record, as real positions begin at 1.
  EXPECT_EQ(empty->get_ColumnCount(), 0u);
  EXPECT_FALSE(empty->FirstRecord());
  EXPECT_FALSE(empty->NextRecord());
  EXPECT_EQ(empty->get_Position(), 0u);
  EXPECT_TRUE(empty->get_Query().isEmpty());
}
