// The SQLite-based engine: statements, live cursors and their values.

#include <gtest/gtest.h>

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkSqlite.h"
#include "tests/host/kernel/KernelTestSupport.h"

using namespace zktest;

namespace {

// Drives the SQLite-based engine directly: prepare a statement, give it binds, execute it, then
// step the cursor and read its values. SetUp fills the file with the sqlite3 program, so the
// engine opens a database it did not make itself. The tests also settle lifetimes: values outlive
// the row they came from, while a cursor ends when its statement runs again or its database
// closes. Columns count from 0 here.
class SqliteEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    path = zrtest::TempDir() + "/engine.db";
    // SQLite does not enforce declared types, so the DATE column can hold a date, a NULL and the
    // word soon, one for each way the engine has to treat it.
    ASSERT_EQ(zrtest::Run("sqlite3 '" + path +
                          "' \"CREATE TABLE t (id INTEGER, name VARCHAR(20), born DATE, pic BLOB, score REAL);"
                          "INSERT INTO t VALUES (1, 'Ada', '1815-12-10', x'0102', 9.5),"
                          "(2, 'Bob', NULL, NULL, 7), (3, 'Cy', 'soon', x'', NULL);\"")
                  .status,
              0);
    db = zsql::CreateSqliteDatabase(hkr::CreateDiskLocation(path.c_str()), 10, 50);
    db->Open();
  }
  void TearDown() override {
    // An ASSERT that fails in SetUp returns before db is set, and TearDown still runs, hence the
    // check.
    if (db) db->Close();
  }

  std::string path;
  smart_ptr<zsql::I_SqliteDatabase> db;
};

TEST_F(SqliteEngine, CursorValuesStayValidAfterItMovesOn) {
  EXPECT_EQ(S(db->get_Name()), "engine");
  smart_ptr<zsql::I_SqliteStatement> st = db->PrepareStatement(
      U("SELECT name, id, born, pic, score, id * 2 AS twice FROM t WHERE id >= :2 AND id < :1 ORDER BY id"));
  st->Reset();
  smart_ptr<zsql::BindList> binds(new zsql::BindList);
  // The first item is :1, the upper bound, although :2 comes first in the query. This gives id >=
  // 1 AND id < 9 and three rows; binding by order of appearance would ask for id >= 9 AND id < 1
  // and find none.
  binds->AddItem(hkr::CreateValueLong(9));
  binds->AddItem(hkr::CreateValueLong(1));
  st->put_Binds(binds);
  smart_ptr<zsql::I_SqliteCursor> c = st->Execute(zsql::kClientSide);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->get_ColumnCount(), 6u);
  EXPECT_EQ(S(c->get_ColumnName(5)), "twice");
  EXPECT_EQ(S(c->get_ColumnDeclaredType(0)), "VARCHAR(20)");
  EXPECT_EQ(S(c->get_ColumnDeclaredType(1)), "INTEGER");
  // An expression has no declaration, so the text is empty.
  EXPECT_EQ(S(c->get_ColumnDeclaredType(5)), "");
  EXPECT_FALSE(c->get_Value(0)) << "no row before the first NextRow";
  EXPECT_EQ(c->get_Statement().get(), st.get());

  ASSERT_TRUE(c->NextRow());
  // These values are held while the cursor moves on and are read again on the second row. SQLite's
  // own column pointers end with the next step, so the values cannot depend on them.
  smart_ptr<hkr::I_Value> name = c->get_Value(0);
  smart_ptr<hkr::I_Value> born = c->get_Value(2);
  smart_ptr<hkr::I_Value> pic = c->get_Value(3);
  EXPECT_EQ(born->get_Type(), hkr::kTypeDate);
  EXPECT_EQ(pic->get_ByteLength(), 2u);
  EXPECT_DOUBLE_EQ(c->get_Value(4)->get_Double(), 9.5);
  ASSERT_TRUE(c->NextRow());
  EXPECT_TRUE(c->get_Value(2)->get_IsNull());
  EXPECT_EQ(S(name->get_String()), "Ada");
  EXPECT_EQ(S(born->get_String()), "1815-12-10");
  ASSERT_TRUE(c->NextRow());
  EXPECT_EQ(S(c->get_Value(2)->get_String()), "soon") << "a date column's text that is no date stays a text";
  EXPECT_EQ(c->get_Value(5)->get_LLong(), 6);
  EXPECT_FALSE(c->NextRow());
  // Asked again on purpose: stepping a finished SQLite statement can start it over, so the cursor
  // has to remember that it reached the end.
  EXPECT_FALSE(c->NextRow());
  EXPECT_EQ(S(st->get_Query()).substr(0, 11), "SELECT name");

  st->ReleaseCursor(c);
  EXPECT_EQ(st->get_Database().get(), db.get());
  db->ReleaseStatement(st);
  unsigned int code = 0;
  // The pointer st is still held, but its statement was given back to the database, so executing
  // it is refused as not open.
  ErrorOf([&] { st->Execute(zsql::kClientSide); }, &code);
  EXPECT_EQ(code, hkr::kKernelErrorNotOpen);
}

TEST_F(SqliteEngine, StatementsWithoutRowsAndFailures) {
  smart_ptr<zsql::I_SqliteStatement> up = db->PrepareStatement(U("UPDATE t SET score = :1 WHERE id = 2"));
  smart_ptr<zsql::BindList> binds(new zsql::BindList);
  binds->AddItem(hkr::CreateValueDouble(1.25));
  up->put_Binds(binds);
  // No cursor comes back because an update has no result columns; the statement has run all the
  // same, as the file shows.
  EXPECT_FALSE(up->Execute(zsql::kClientSide));
  db->ReleaseStatement(up);
  EXPECT_EQ(Cli(path, "SELECT score FROM t WHERE id = 2"), "1.25");

  unsigned int code = 0;
  // An unknown column is found while preparing, before anything is executed.
  EXPECT_EQ(ErrorOf([&] { db->PrepareStatement(U("SELECT nope FROM t")); }, &code), "no such column: nope");
  EXPECT_EQ(code, hkr::kKernelErrorSql + 1u);

  // Re-executing ends the earlier cursor; closing the database ends the rest.
  smart_ptr<zsql::I_SqliteStatement> q = db->PrepareStatement(U("SELECT id FROM t"));
  smart_ptr<zsql::I_SqliteCursor> first = q->Execute(zsql::kClientSide);
  ASSERT_TRUE(first->NextRow());
  smart_ptr<zsql::I_SqliteCursor> second = q->Execute(zsql::kClientSide);
  // The first cursor had rows left, so false here means it was ended by the second Execute, not
  // that it ran out.
  EXPECT_FALSE(first->NextRow());
  ASSERT_TRUE(second->NextRow());
  db->Close();
  EXPECT_FALSE(second->NextRow());
  // After the close even the value of the row it stood on is gone: the cursor answers with null
  // instead of throwing.
  EXPECT_EQ(second->get_Value(0), nullptr);
}

}  // namespace
