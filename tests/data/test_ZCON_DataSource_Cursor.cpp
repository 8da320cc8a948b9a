/*
 * Checks a cursor that keeps its whole result in memory, on a three-row SQLite table built anew
 * for each test. The fixture makes the database file, opens a source on it and runs one SELECT;
 * the tests then work through the cursor that comes back. Cell reads depend on the cursor's
 * position, which starts at 0 before the first row, so a test has to move the cursor before it can
 * expect data. Plain columns are read as value objects and the blob column as raw bytes, and each
 * way of reading comes back empty on the other kind of column.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/SqliteFixture.h"
#include "data/ZDataSourceFactories.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using zrtest::TextOf;
using zrtest::Utf8;

namespace {

class CachedCursor : public testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    std::string const dir = zrtest::TempDir();
    // The blobs are five bytes, NULL and two bytes long, so the data size alone tells which row
    // was read.
    std::string const db = zrtest::MakeSqliteDb(
        dir, "c.sqlite",
        "CREATE TABLE t(n INTEGER, data BLOB);"
        "INSERT INTO t VALUES (1, x'0102030405'), (2, NULL), (3, x'AABB');");
    // A fatal failure here ends SetUp, and the test body is then not run, so the tests need no
    // check of their own that mCursor is set.
    ASSERT_FALSE(db.empty());
    smart_ptr<I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
    mSource = source.get();
    // Asks for the opposite of what Description expects back, so a cursor that only echoed the
    // request would fail there.
    mCursor = source->SqlSelect(String(kQuery), hkr::zsql::kServerSide, hkr::zsql::kReadWrite,
                                hkr::zsql::kForwardOnly, smart_ptr<hkr::zsql::BindList>());
    // Only the cursor holds the source from here on.
    ASSERT_TRUE(mCursor);
  }

  // Two names that differ only in case, with values that differ by a factor of ten: row 3 gives 3
  // and 30, so taking the wrong column shows.
  static constexpr char const* kQuery = "SELECT n AS ID, n * 10 AS id, data FROM t ORDER BY n";
  // Kept only to compare addresses. It owns nothing and is valid just as long as mCursor holds the
  // source.
  I_DataSource* mSource = nullptr;
  smart_ptr<I_DataSourceCursor> mCursor;
};

TEST_F(CachedCursor, Description) {
  EXPECT_EQ(mCursor->get_ColumnCount(), 3u);
  EXPECT_EQ(mCursor->get_RecordCount(), 3u);
  EXPECT_EQ(Utf8(mCursor->get_Query()), kQuery);
  EXPECT_EQ(mCursor->get_DataSource().get(), mSource);
  // The cached cursors report these whatever was asked.
  EXPECT_EQ(mCursor->get_CursorLocation(), hkr::zsql::kClientSide);
  EXPECT_EQ(mCursor->get_CursorLockType(), hkr::zsql::kReadOnly);
  EXPECT_EQ(mCursor->get_CursorDirection(), hkr::zsql::kRandom);

  // Two columns with one name: both keep it, lookups find the later one.
  EXPECT_EQ(Utf8(mCursor->get_ColumnName(0)), "ID");
  EXPECT_EQ(Utf8(mCursor->get_ColumnName(1)), "id");
  // Lookup ignores case, and the later column wins even for "ID", the exact spelling of column 0.
  for (char const* name : {"id", "Id", "ID"}) EXPECT_EQ(mCursor->get_ColumnIndex(String(name)), 1) << name;
  EXPECT_EQ(mCursor->get_ColumnIndex(String("DATA")), 2);
  EXPECT_EQ(mCursor->get_ColumnIndex(String("nope")), -1);
  EXPECT_EQ(mCursor->get_ColumnIndex(String()), -1);

  // A column equal to the column count is outside the result.
  EXPECT_EQ(mCursor->get_ColumnType(3), 0u);
  EXPECT_TRUE(mCursor->get_ColumnName(3).isEmpty());
  // Stands on a real row, so the empty results below come from the column number and not from a
  // missing row.
  mCursor->FirstRecord();
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(3)), "");
  EXPECT_EQ(mCursor->get_ColumnDataSize(3), 0u);
  char buffer[8] = {};
  EXPECT_EQ(mCursor->ReadColumnData(3, buffer, sizeof buffer), 0u);

  void* self = mCursor->QueryInterface(hkr::kIID_DataSourceCursor);
  EXPECT_EQ(self, static_cast<void*>(mCursor.get()));
  // QueryInterface gave out a counted reference as a raw pointer, so it has to be given back by
  // hand or the cursor is never freed.
  if (self) mCursor->Release();
}

TEST_F(CachedCursor, Positions) {
  // Before the first record there is no row to read.
  EXPECT_EQ(mCursor->get_Position(), 0u);
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(0)), "");
  EXPECT_EQ(mCursor->get_ColumnDataSize(2), 0u);

  EXPECT_TRUE(mCursor->FirstRecord());
  EXPECT_EQ(mCursor->get_Position(), 1u);
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(0)), "1");
  EXPECT_TRUE(mCursor->NextRecord());
  EXPECT_TRUE(mCursor->NextRecord());
  // Three rows: the failing step still moves the position from 3 to 4, and the next one to 5.
  EXPECT_FALSE(mCursor->NextRecord());
  // Past the end the last row is read.
  EXPECT_EQ(mCursor->get_Position(), 4u);
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(0)), "3");
  EXPECT_FALSE(mCursor->NextRecord());
  EXPECT_EQ(mCursor->get_Position(), 5u);

  // The position is kept as given, not cut down to the row count, yet reads use the last row: 3 *
  // 10 = 30 and a two-byte blob.
  mCursor->put_Position(10);
  EXPECT_EQ(mCursor->get_Position(), 10u);
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(1)), "30");
  EXPECT_EQ(mCursor->get_ColumnDataSize(2), 2u);
  // At the largest 32-bit number a further step has to stay put; wrapping round to 0 would place
  // the cursor before the first row.
  mCursor->put_Position(0xFFFFFFFFu);
  EXPECT_FALSE(mCursor->NextRecord());
  EXPECT_EQ(mCursor->get_Position(), 0xFFFFFFFFu);
  mCursor->put_Position(2);
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(0)), "2");
  mCursor->put_Position(0);
  EXPECT_EQ(TextOf(mCursor->get_ColumnValue(0)), "");
}

TEST_F(CachedCursor, CellsAndRawData) {
  mCursor->FirstRecord();
  // A cached value is shared; a blob column's value is a new empty text.
  EXPECT_EQ(mCursor->get_ColumnValue(0).get(), mCursor->get_ColumnValue(0).get());
  smart_ptr<hkr::I_Value> blobValue = mCursor->get_ColumnValue(2);
  EXPECT_NE(blobValue.get(), mCursor->get_ColumnValue(2).get());
  EXPECT_EQ(TextOf(blobValue), "");
  EXPECT_EQ(mCursor->get_ColumnDataSize(0), 0u) << "a value column has no raw cells";

  EXPECT_EQ(mCursor->get_ColumnDataSize(2), 5u);
  // Filled with x so that the fourth byte shows whether a three-byte read wrote past its limit.
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(mCursor->ReadColumnData(2, buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 4), std::string("\x01\x02\x03x", 4)) << "no terminator written";
  EXPECT_EQ(mCursor->ReadColumnData(2, buffer, 0), 0u);
  // With room for eight bytes the count returned is the cell's own length, 5.
  EXPECT_EQ(mCursor->ReadColumnData(2, buffer, sizeof buffer), 5u);

  // The same cell shared, not copied; none for a value column.
  auto cells = hkr::zsql::CursorTextOf(mCursor.get());
  ASSERT_TRUE(cells);
  std::shared_ptr<std::vector<char> const> first, again;
  ASSERT_TRUE(cells->get_CurrentBytes(2, first));
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, std::vector<char>({1, 2, 3, 4, 5}));
  ASSERT_TRUE(cells->get_CurrentBytes(2, again));
  EXPECT_EQ(again.get(), first.get());
  // False means that the column has no raw cells at all; for the NULL blob below the call returns
  // true and leaves a null pointer instead.
  EXPECT_FALSE(cells->get_CurrentBytes(0, again));

  mCursor->NextRecord();
  EXPECT_EQ(mCursor->get_ColumnDataSize(2), 0u) << "NULL blob";
  EXPECT_EQ(mCursor->ReadColumnData(2, buffer, sizeof buffer), 0u);
  ASSERT_TRUE(cells->get_CurrentBytes(2, again));
  EXPECT_FALSE(again);

  // The bytes outlive the cursor.
  cells.reset();
  // With the cursor gone and `again` null, `first` is the last pointer to the bytes in this test.
  mCursor.reset();
  EXPECT_EQ(*first, std::vector<char>({1, 2, 3, 4, 5}));
}

}  // namespace
