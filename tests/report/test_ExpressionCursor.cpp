// The cursor that has the host kernel compute a report's expressions: its
// columns, what the alias columns answer before and after a move, how a
// record reaches the kernel (BLOBs, NULLs, hostile texts), its failures,
// and cursors that live side by side over one project. Expected values are
// what the sqlite3 tool computes over the same rows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "data/project/ZReportFactory.h"
#include "host/kernel/zkErrors.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrException.h"
#include "report/ZCON_DataSource_ExpressionEngineCursor.h"

namespace {

using hkr::String;
using hkr::smart_ptr;
using hkr::zsql::I_DataSourceCursor;
using Expressions = std::map<std::wstring, std::wstring>;

// Row 1 is filled throughout, row 2 has a null name and an empty BLOB, row 3 holds a text that
// would close a quoted literal and drop a table, and row 4 has a single zero byte and a whole
// number kept as REAL. In big the random bytes are fixed once by the insert, so the tool and the
// cursor read the same value.
char const kScript[] =
    "CREATE TABLE t(id INTEGER, name TEXT, price REAL, pic BLOB);\n"
    "INSERT INTO t VALUES (1, 'nut', 0.25, X'0102FF');\n"
    "INSERT INTO t VALUES (2, NULL, 1.5, X'');\n"
    "INSERT INTO t VALUES (3, '''); DROP TABLE t; --', NULL, NULL);\n"
    "INSERT INTO t VALUES (4, 'gear', 3.0, X'00');\n"
    "CREATE TABLE big(b BLOB);\n"
    "INSERT INTO big VALUES (randomblob(1048576)), (X'41');\n";

// Forwards to a real cursor; its values can be made to fail.
class FailingCursor final : public hkr::RefCounted<I_DataSourceCursor> {
 public:
  explicit FailingCursor(smart_ptr<I_DataSourceCursor> inner) : mInner(std::move(inner)) {}
  // While set, fetching a value throws, yet moves and the other calls still go through, so a move
  // can succeed and the copying of its record fail.
  bool mFail = false;
  // While set, a fetch hands back a null pointer, which is not the same as a value object holding
  // a database null. mFail is tested first and wins.
  bool mNoValues = false;

  void* QueryInterface(unsigned int) const override { return nullptr; }
  unsigned int get_ColumnCount() const override { return mInner->get_ColumnCount(); }
  unsigned int get_ColumnDataSize(unsigned int c) const override { return mInner->get_ColumnDataSize(c); }
  int get_ColumnIndex(String const& name) const override { return mInner->get_ColumnIndex(name); }
  String get_ColumnName(unsigned int c) const override { return mInner->get_ColumnName(c); }
  unsigned int get_ColumnType(unsigned int c) const override { return mInner->get_ColumnType(c); }
  smart_ptr<hkr::I_Value> get_ColumnValue(unsigned int c) const override {
    if (mFail) throw hkr::xException(0x1234);
    if (mNoValues) return nullptr;
    return mInner->get_ColumnValue(c);
  }
  hkr::zsql::ECursorDirection get_CursorDirection() const override { return mInner->get_CursorDirection(); }
  hkr::zsql::ECursorLocation get_CursorLocation() const override { return mInner->get_CursorLocation(); }
  hkr::zsql::ELockType get_CursorLockType() const override { return mInner->get_CursorLockType(); }
  smart_ptr<hkr::zsql::I_DataSource> get_DataSource() const override { return mInner->get_DataSource(); }
  unsigned int get_Position() const override { return mInner->get_Position(); }
  void put_Position(unsigned int p) override { mInner->put_Position(p); }
  String get_Query() const override { return mInner->get_Query(); }
  unsigned int get_RecordCount() const override { return mInner->get_RecordCount(); }
  bool FirstRecord() override { return mInner->FirstRecord(); }
  bool NextRecord() override { return mInner->NextRecord(); }
  unsigned int ReadColumnData(unsigned int c, char* b, unsigned int s) override {
    ++mReads;
    return mInner->ReadColumnData(c, b, s);
  }
  int mReads = 0;

 private:
  // Private, so the object has to live on the heap and goes with its last reference; a test keeps
  // one to flip the flags while another goes to the cursor under test.
  ~FailingCursor() override = default;
  smart_ptr<I_DataSourceCursor> mInner;
};

class ExpressionCursor : public zrtest::SqliteReportTest {
 protected:
  ExpressionCursor() : SqliteReportTest("t.db", kScript) {}

  void SetUp() override {
    SqliteReportTest::SetUp();
    mProject = hkr::zsql::CreateZProject(hkr::CreateDiskLocation((mDir + "/kernel").c_str()));
    mProject->Create();
    ASSERT_TRUE(mProject->get_IsOpen());
  }

  // The map is ordered by alias, and the alias columns follow the report's own in that order: with
  // two report columns, InternalReportField0 is column 2 and InternalReportField1 is column 3.
  smart_ptr<I_DataSourceCursor> Over(smart_ptr<I_DataSourceCursor> cursor, Expressions const& expressions) {
    return hkr::zsql::CreateExpressionsCursor(mProject, std::move(cursor), expressions);
  }

  // Every record's cells from the first column on, as texts.
  static zrtest::Rows Cells(I_DataSourceCursor& cursor, unsigned int from) {
    zrtest::Rows rows;
    // Starts over from the first record wherever the cursor stands and leaves it past the last
    // one; a cursor without records gives no rows.
    for (bool ok = cursor.FirstRecord(); ok; ok = cursor.NextRecord()) {
      std::vector<std::string> row;
      for (unsigned int c = from; c < cursor.get_ColumnCount(); ++c)
        row.push_back(zrtest::TextOf(cursor.get_ColumnValue(c)));
      rows.push_back(row);
    }
    return rows;
  }

  // How many expression tables the kernel holds, asked with SQL.
  int KernelTables() {
    hkr::StEnableKernel kernel;
    // sqlite_temp_master lists the temporary tables of one connection, so the question has to go
    // through the project's own database object.
    smart_ptr<hkr::zsql::I_Cursor> c = mProject->get_SqlDatabase()->SqlSelect(
        String("SELECT count(*) FROM sqlite_temp_master WHERE name LIKE '#tmp_expression_table%'"));
    // Kernel fields are numbered from 1, unlike the report cursor's columns, which start at 0. A
    // query without a cursor or a record yields -1, so it cannot pass for a count of zero.
    return c && c->FirstRecord() ? c->get_Field(1)->get_Value()->get_Long() : -1;
  }

  smart_ptr<hkr::zsql::I_ZProjectEx> mProject;
};

TEST_F(ExpressionCursor, ColumnsAndWhatAliasesAnswer) {
  Expressions const two{{L"InternalReportField0", L"id * 10"}, {L"InternalReportField1", L"upper(name)"}};
  smart_ptr<I_DataSourceCursor> cursor = Over(Select(L"select id, name from t"), two);
  ASSERT_TRUE(cursor);
  I_DataSourceCursor& c = *cursor;
  // Before the first move an alias is an empty text, not null.
  smart_ptr<hkr::I_Value> before = c.get_ColumnValue(2);
  ASSERT_TRUE(before);
  EXPECT_EQ(zrtest::TextOf(before), "");
  EXPECT_EQ(c.get_ColumnType(2), 0u);

  struct Case {
    char const* what;
    // Held as a function so that the call runs inside the loop, under the trace with its name. The
    // loop has to stay ahead of Cells, since these answers are those of a cursor that has not
    // moved.
    std::function<std::string()> got;
    std::string expected;
  } const cases[] = {
      {"column count", [&] { return std::to_string(c.get_ColumnCount()); }, "4"},
      {"report column name", [&] { return c.get_ColumnName(1).toUTF8(); }, "name"},
      {"alias name upper-cased", [&] { return c.get_ColumnName(2).toUTF8(); }, "INTERNALREPORTFIELD0"},
      {"past the last column", [&] { return c.get_ColumnName(4).toUTF8(); }, ""},
      {"alias index in lower case", [&] { return std::to_string(c.get_ColumnIndex(String("internalreportfield1"))); }, "3"},
      {"unknown name", [&] { return std::to_string(c.get_ColumnIndex(String("nope"))); }, "-1"},
      {"alias data size", [&] { return std::to_string(c.get_ColumnDataSize(2)); }, "0"},
      {"alias bytes", [&] {
         char buffer[8] = {};
         return std::to_string(c.ReadColumnData(3, buffer, sizeof buffer));
       }, "0"},
      {"value past the last column", [&] { return zrtest::TextOf(c.get_ColumnValue(9)); }, ""},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.got(), k.expected);
  }
  // After moves the aliases hold what the tool computes for each record.
  EXPECT_EQ(Cells(c, 2), ToolRows(L"select id * 10, upper(name) from t"));
  // Cells has run off the end by now, and the column still answers the type of the last record's
  // result, 4 * 10 = 40.
  EXPECT_EQ(c.get_ColumnType(2), static_cast<unsigned int>(hkr::kTypeLLong));
  // A moved-to position is evaluated too.
  c.put_Position(2);
  // Positions count from 1: the second record has id 2, hence 2 * 10 = 20.
  EXPECT_EQ(zrtest::TextOf(c.get_ColumnValue(2)), "20");
}

TEST_F(ExpressionCursor, ReportColumnWinsOverAnAliasOfItsName) {
  smart_ptr<I_DataSourceCursor> c = Over(Select(L"select id, name from t"), {{L"ID", L"id + 1000"}});
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->FirstRecord());
  // The lookup ignores case, so id fits both column 0 and the alias at column 2, and the report
  // column is answered. The alias stays reachable by its index, and the id inside its expression
  // is the report's: 1 + 1000 = 1001.
  EXPECT_EQ(c->get_ColumnIndex(String("id")), 0);
  EXPECT_EQ(zrtest::TextOf(c->get_ColumnValue(0)), "1");
  EXPECT_EQ(zrtest::TextOf(c->get_ColumnValue(2)), "1001");
}

TEST_F(ExpressionCursor, RecordsReachTheKernelAsData) {
  // The kernel database has a table the hostile text names.
  {
    hkr::StEnableKernel kernel;
    // If a record's text were pasted into SQL, row 3 would drop this table, so it has to exist
    // before the records are walked.
    mProject->get_SqlDatabase()->SqlExecute(String("CREATE TABLE t(x INTEGER)"));
  }
  // quote shows the BLOB byte for byte, and the typeof chain shows that storage classes survive:
  // row 4 gives integertextreal6.00, which tells 3.0 from an integer 3, and row 3 gives
  // integertextnull0.00, as printf formats a null as 0.
  Expressions const expressions{{L"InternalReportField0", L"quote(pic)"},
                                {L"InternalReportField1", L"pic IS NULL"},
                                {L"InternalReportField2", L"name || '|'"},
                                {L"InternalReportField3", L"typeof(id) || typeof(name) || typeof(price) || printf('%.2f', price * 2)"}};
  smart_ptr<I_DataSourceCursor> c = Over(Select(L"select * from t"), expressions);
  ASSERT_TRUE(c);
  // An empty BLOB goes in as null; every other cell as the tool holds it.
  EXPECT_EQ(Cells(*c, 4),
            ToolRows(L"select quote(nullif(pic, X'')), pic IS NULL OR pic = X'', name || '|', "
                     L"typeof(id) || typeof(name) || typeof(price) || printf('%.2f', price * 2) from t"));
  hkr::StEnableKernel kernel;
  EXPECT_TRUE(mProject->get_SqlDatabase()->get_Database()->get_Table(String("t")));
  EXPECT_EQ(ToolRows(L"select count(*) from t"), (zrtest::Rows{{"4"}}));
}

TEST_F(ExpressionCursor, MissingValueLeavesTheFieldBlank) {
  smart_ptr<FailingCursor> inner(new FailingCursor(Select(L"select id, name from t")));
  smart_ptr<I_DataSourceCursor> c =
      Over(smart_ptr<I_DataSourceCursor>(inner.get()), {{L"InternalReportField0", L"quote(id) || quote(name)"}});
  ASSERT_TRUE(c);
  // Both fields go in as null, and quote turns each into the word NULL. Without quote the
  // concatenation would itself be null and say nothing about the single fields.
  inner->mNoValues = true;
  ASSERT_TRUE(c->FirstRecord());
  EXPECT_EQ(zrtest::TextOf(c->get_ColumnValue(2)), "NULLNULL");
  inner->mNoValues = false;
  ASSERT_TRUE(c->NextRecord());
  EXPECT_EQ(zrtest::TextOf(c->get_ColumnValue(2)), "2NULL");
}

TEST_F(ExpressionCursor, LargeBlobIsCopiedWhole) {
  // One read of exactly the bytes the cursor has.
  smart_ptr<FailingCursor> counting(new FailingCursor(Select(L"select b from big")));
  smart_ptr<I_DataSourceCursor> c =
      Over(smart_ptr<I_DataSourceCursor>(counting.get()),
           {{L"InternalReportField0", L"length(b)"}, {L"InternalReportField1", L"hex(substr(b, 1, 8))"}});
  ASSERT_TRUE(c);
  // The lengths are 1048576 and 1. Cells starts at the alias columns and does not call
  // ReadColumnData itself, so the count below is the work of the cursor under test: two records,
  // one read apiece.
  EXPECT_EQ(Cells(*c, 1), ToolRows(L"select length(b), hex(substr(b, 1, 8)) from big"));
  EXPECT_EQ(counting->mReads, 2);
}

TEST_F(ExpressionCursor, NoMoveNoEvaluation) {
  smart_ptr<FailingCursor> none(new FailingCursor(Select(L"select id, name from t where 0")));
  smart_ptr<I_DataSourceCursor> c =
      Over(smart_ptr<I_DataSourceCursor>(none.get()), {{L"InternalReportField0", L"nosuch(id)"}});
  ASSERT_TRUE(c);
  // A failing expression would throw here (no report to log to).
  none->mFail = true;
  // With no record to stand on, the move neither fetches a value nor runs nosuch(id), as either
  // one would throw.
  EXPECT_FALSE(c->FirstRecord());
  EXPECT_FALSE(c->NextRecord());
  EXPECT_EQ(zrtest::TextOf(c->get_ColumnValue(2)), "");
}

TEST_F(ExpressionCursor, JoinedColumnsWithOneNameOrNone) {
  smart_ptr<I_DataSourceCursor> c =
      Over(Select(L"select a.id, b.id, 7 as \"\", a.name as ID from t a join t b on b.id = a.id + 1 order by a.id"),
           {{L"InternalReportField0", L"id"}, {L"InternalReportField1", L"id * 100"}});
  ASSERT_TRUE(c);
  // Four report columns and two aliases, so the aliases begin at 4, where Cells starts. The join
  // pairs a.id 1, 2, 3 with b.id 2, 3, 4; taking the second id would give 2 and 200 in the first
  // row instead of 1 and 100.
  ASSERT_EQ(c->get_ColumnCount(), 6u);
  // Expressions see the first of the columns named "id".
  EXPECT_EQ(Cells(*c, 4), ToolRows(L"select a.id, a.id * 100 from t a join t b on b.id = a.id + 1 order by a.id"));
}

TEST_F(ExpressionCursor, WithoutAReportToLogToFailuresReachTheCaller) {
  // Making the cursor does not report the unknown function; the error comes with the first move.
  smart_ptr<I_DataSourceCursor> refused = Over(Select(L"select id from t"), {{L"InternalReportField0", L"nosuch(id)"}});
  ASSERT_TRUE(refused);
  try {
    refused->FirstRecord();
    ADD_FAILURE() << "no exception";
  } catch (hkr::xException const& e) {
    EXPECT_EQ(e.get_ErrorCode(), hkr::kKernelErrorSql + 1);
    EXPECT_NE(e.get_ErrorString().toUTF8().find("no such function: nosuch"), std::string::npos);
  }

  // A record that cannot be copied gives no result: 0x95514.
  smart_ptr<FailingCursor> failing(new FailingCursor(Select(L"select id from t")));
  smart_ptr<I_DataSourceCursor> empty =
      Over(smart_ptr<I_DataSourceCursor>(failing.get()), {{L"InternalReportField0", L"id"}});
  ASSERT_TRUE(empty);
  // The first record is evaluated without trouble to leave a value, 1, that could wrongly be shown
  // for the second.
  ASSERT_TRUE(empty->FirstRecord());
  EXPECT_EQ(zrtest::TextOf(empty->get_ColumnValue(1)), "1");
  failing->mFail = true;
  try {
    // The inner cursor's 0x1234 does not come out of this move; the caller gets a report error
    // with its own code.
    empty->NextRecord();
    ADD_FAILURE() << "no exception";
  } catch (hkr::xReportError const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
    EXPECT_EQ(e.get_ErrorText(0).toUTF8(), "Evaluation of expressions on Zelkor Reports engine has failed");
  }
  // The previous record's value is not shown for this one.
  failing->mFail = false;
  EXPECT_EQ(zrtest::TextOf(empty->get_ColumnValue(1)), "");
}

TEST_F(ExpressionCursor, NoCursorWithoutProjectOrCursor) {
  EXPECT_FALSE(hkr::zsql::CreateExpressionsCursor(nullptr, Select(L"select id from t"), {{L"A", L"1"}}));
  EXPECT_FALSE(hkr::zsql::CreateExpressionsCursor(mProject, nullptr, {{L"A", L"1"}}));
  // A project whose database is not open.
  smart_ptr<hkr::zsql::I_ZProjectEx> closed =
      hkr::zsql::CreateZProject(hkr::CreateDiskLocation((mDir + "/never").c_str()));
  // Create was not called on this project, so it has a location but no open database. It is
  // refused with a null cursor, not with an exception.
  EXPECT_FALSE(hkr::zsql::CreateExpressionsCursor(closed, Select(L"select id from t"), {{L"A", L"1"}}));
  EXPECT_EQ(KernelTables(), 0);
}

TEST_F(ExpressionCursor, CursorsSideBySideKeepTheirOwnRows) {
  Expressions const expressions{{L"InternalReportField0", L"id * 10"}};
  smart_ptr<I_DataSourceCursor> up = Over(Select(L"select id from t order by id"), expressions);
  smart_ptr<I_DataSourceCursor> down = Over(Select(L"select id from t order by id desc"), expressions);
  ASSERT_TRUE(up && down);
  std::vector<std::string> seen;
  bool a = up->FirstRecord(), b = down->FirstRecord();
  EXPECT_EQ(KernelTables(), 2);
  while (a && b) {
    // Each read after the other cursor moved.
    seen.push_back(zrtest::TextOf(up->get_ColumnValue(1)) + "/" + zrtest::TextOf(down->get_ColumnValue(1)));
    a = up->NextRecord();
    seen.push_back(zrtest::TextOf(up->get_ColumnValue(1)) + "/" + zrtest::TextOf(down->get_ColumnValue(1)));
    b = down->NextRecord();
  }
  // Both cursors are read after each single move, up going from id 1 to 4 and down from 4 to 1.
  // The last 40/10 comes after up has run past its end: the failed move leaves the last value in
  // place.
  EXPECT_EQ(seen, (std::vector<std::string>{"10/40", "20/40", "20/30", "30/30", "30/20", "40/20", "40/10",
                                            "40/10"}));
  // A replacement made before the old cursor goes.
  smart_ptr<I_DataSourceCursor> next = Over(Select(L"select id from t order by id"), {{L"InternalReportField0", L"-id"}});
  ASSERT_TRUE(next);
  ASSERT_TRUE(next->FirstRecord());
  // Releasing up must not disturb the others: down still answers 10 and can start again at 40, and
  // next goes on from -1 to -2.
  up = nullptr;
  EXPECT_EQ(zrtest::TextOf(down->get_ColumnValue(1)), "10");
  ASSERT_TRUE(down->FirstRecord());
  EXPECT_EQ(zrtest::TextOf(down->get_ColumnValue(1)), "40");
  ASSERT_TRUE(next->NextRecord());
  EXPECT_EQ(zrtest::TextOf(next->get_ColumnValue(1)), "-2");
  down = nullptr;
  next = nullptr;
  EXPECT_EQ(KernelTables(), 0);
  hkr::StEnableKernel kernel;
  EXPECT_FALSE(mProject->get_SqlDatabase()->get_Database()->get_Table(String("#tmp_expression_table")));
}

}  // namespace
