// The expression cursor's use of the kernel: a private table per cursor,
// refilled with one record, read by one SELECT, dropped by name.

#include <gtest/gtest.h>

#include "host/kernel/zkKernel.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueDate.h"
#include "tests/host/kernel/KernelTestSupport.h"

using namespace zktest;

namespace {

// The tests share this one name, so tables that live at the same time cannot be told apart by it.
// Some SQL strings below spell it out and have to change along with it.
char const* const kTable = "#tmp_expression_table";

// Fixture for the cycle under test: MakeTable creates the private table, a record is written
// through the table object, and Evaluate reads it back through SQL by name.
class ExpressionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    path = zrtest::TempDir() + "/data.zdb";
    sql = MakeDatabase(path);
    db = sql->get_Database();
  }

  // Fields are numbered from 1 in list order. An empty list gives a table without columns, and no
  // record is added here.
  smart_ptr<hkr::I_Table> MakeTable(std::initializer_list<std::pair<char const*, hkr::EValueType>> fields) {
    smart_ptr<hkr::I_Table> t = db->CreateTable(U(kTable));
    for (auto const& [name, type] : fields) t->CreateField(U(name), type);
    return t;
  }

  // Empties the table and appends one record with a text in field 1.
  static void Fill(smart_ptr<hkr::I_Table> const& t, char const* text) {
    // Truncate keeps the table at one record. SetBlank has to precede put_Value, as it resets the
    // record being built; fields not set afterwards keep the blank value.
    t->Truncate();
    t->SetBlank(hkr::kBlankDefault);
    t->get_Field(1)->put_Value(hkr::CreateValueString(U(text)));
    t->AddRecord();
  }

  // Joins the fields of the single row with "|", as in "2|x". Any other record count gives "<no
  // row>", while SQL errors are thrown on to the caller.
  std::string Evaluate(char const* expressions) {
    smart_ptr<zsql::I_Cursor> c = sql->SqlSelect(U((std::string("SELECT ") + expressions + " FROM " + kTable).c_str()),
                                                 zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr);
    if (!c || c->get_RecordCount() != 1 || !c->FirstRecord()) return "<no row>";
    std::string out;
    for (unsigned short i = 1; i <= c->get_FieldCount(); ++i) out += (i > 1 ? "|" : "") + FieldText(c, i);
    return out;
  }

  std::string path;
  smart_ptr<zsql::I_SqlDatabase> sql;
  smart_ptr<hkr::I_Database> db;
};

TEST_F(ExpressionTable, RecordWithBlobIsEvaluatedThenTheTableIsDropped) {
  hkr::StEnableKernel kernel;
  smart_ptr<hkr::I_Table> t = MakeTable({{"Name", hkr::kTypeString},
                                         {"Qty", hkr::kTypeLong},
                                         {"Photo", hkr::kTypeBLOB},
                                         {"Price", hkr::kTypeDouble},
                                         {"Sold", hkr::kTypeDateTime}});
  ASSERT_EQ(t->get_FieldCount(), 5);

  t->Truncate();
  t->SetBlank(hkr::kBlankDefault);
  // The field was created as "Name", so finding it as "name" relies on a lookup that ignores case.
  t->get_Field(U("name"))->put_Value(hkr::CreateValueString(U("Tea")));
  t->get_Field(2)->put_Value(hkr::CreateValueLong(3));
  // QueryInterface returns a raw pointer that owns a reference, which the Release below gives
  // back.
  auto* photo = static_cast<hkr::I_FldBlob*>(t->get_Field(3)->QueryInterface(hkr::kIID_FldBlob));
  ASSERT_NE(photo, nullptr);
  // The length is passed because the data holds a zero byte: 89 50 4E 47 00 78 is six bytes, as C
  // and F confirm below.
  photo->WriteData("\x89PNG\0x", 6);
  photo->Release();
  t->get_Field(4)->put_Value(hkr::CreateValueDouble(2.5));
  smart_ptr<hkr::I_Value> sold(new hkr::Value_datetime());
  sold->put_LLong(static_cast<std::int64_t>(hkr::PackDateTime(hkr::PackDate(2024, 5, 6), hkr::PackTime(7, 8, 9))));
  t->get_Field(5)->put_Value(sold);
  t->AddRecord();

  // With Qty 3 and Price 2.5, B is 7.5, and D is 1 because 3 is greater than 2.
  smart_ptr<zsql::I_Cursor> c =
      sql->SqlSelect(U("SELECT [Name] || '!' AS A, [Qty] * [Price] AS B, length([Photo]) AS C, "
                       "CASE WHEN ([Qty] > 2) THEN 1 ELSE 0 END AS D, [Sold] AS E, hex([Photo]) AS F "
                       "FROM #tmp_expression_table"),
                     zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr);
  ASSERT_EQ(c->get_RecordCount(), 1u);
  ASSERT_TRUE(c->FirstRecord());
  EXPECT_EQ(FieldText(c, "A"), "Tea!");
  EXPECT_DOUBLE_EQ(c->get_Field(2)->get_Value()->get_Double(), 7.5);
  EXPECT_EQ(FieldText(c, "C"), "6");
  // D is computed and comes back as kTypeLLong, in contrast to the plain column E.
  EXPECT_EQ(c->get_Field(U("D"))->get_Type(), hkr::kTypeLLong);
  EXPECT_EQ(FieldText(c, "D"), "1");
  EXPECT_EQ(c->get_Field(U("E"))->get_Type(), hkr::kTypeDateTime);  // a plain column keeps its type
  EXPECT_EQ(FieldText(c, "E"), "2024-05-06 07:08:09");
  EXPECT_EQ(FieldText(c, "F"), "89504E470078");

  // The next record replaces it; an empty BLOB is stored as null.
  t->Truncate();
  t->SetBlank(hkr::kBlankDefault);
  t->get_Field(1)->put_Value(hkr::CreateValueString(U("Milk")));
  t->get_Field(3)->put_IsNull(true);
  t->AddRecord();
  // Qty was not set after SetBlank, so it is null as well. quote() turns a null into the visible
  // text NULL.
  EXPECT_EQ(Evaluate("[Name], quote([Photo]), quote([Qty])"), "Milk|NULL|NULL");
  EXPECT_EQ(t->get_RecordCount(), 1u);

  // The table never reaches the file.
  EXPECT_EQ(Cli(path, "SELECT count(*) FROM sqlite_schema"), "0");

  EXPECT_EQ(sql->SqlExecute(U("DROP TABLE #tmp_expression_table"), nullptr), 0u);
  t = nullptr;
  // Even an expression that uses no column fails now, because the FROM clause names the dropped
  // table.
  EXPECT_EQ(ErrorOf([&] { Evaluate("1"); }), "no such table: #tmp_expression_table");
}

TEST_F(ExpressionTable, OverlappingCursorsKeepTheirOwnTables) {
  smart_ptr<hkr::I_Table> parent = MakeTable({{"v", hkr::kTypeString}});
  // Both tables now carry the same name. The checks below expect the name to lead to the table
  // filled last.
  smart_ptr<hkr::I_Table> child = MakeTable({{"v", hkr::kTypeString}, {"w", hkr::kTypeLong}});

  Fill(parent, "p1");
  EXPECT_EQ(Evaluate("v"), "p1");
  Fill(child, "c1");
  // Only child has the column w, so this also shows which table was read.
  EXPECT_EQ(Evaluate("v, quote(w)"), "c1|NULL");
  Fill(parent, "p2");
  EXPECT_EQ(Evaluate("v"), "p2");

  // A replacement is made before the cursor it replaces goes away.
  smart_ptr<hkr::I_Table> replacement = MakeTable({{"v", hkr::kTypeString}});
  // Three tables share the name when this DROP runs. Parent and replacement must both survive it,
  // as they are filled and read again below.
  sql->SqlExecute(U("DROP TABLE #tmp_expression_table"), nullptr);
  child = nullptr;
  Fill(replacement, "r1");
  EXPECT_EQ(Evaluate("v"), "r1");
  Fill(parent, "p3");
  EXPECT_EQ(Evaluate("v"), "p3");
  EXPECT_EQ(parent->get_RecordCount(), 1u);
}

TEST_F(ExpressionTable, ReportCursorWithoutColumnsStillGivesOneRow) {
  smart_ptr<hkr::I_Table> t = MakeTable({});
  t->Truncate();
  t->SetBlank(hkr::kBlankDefault);
  // The record has no fields, but SELECT gives one row per record, so without it Evaluate would
  // return "<no row>".
  t->AddRecord();
  EXPECT_EQ(Evaluate("1 + 1 AS a, 'x' AS b"), "2|x");
}

TEST_F(ExpressionTable, TablesMadeBySqlAreDroppedBySqlAndUndoneWithTheirCall) {
  // One call runs both statements, and the single bind fills :1 in the INSERT. The stored 41 then
  // gives 42 for a + 1.
  sql->SqlExecute(U("CREATE TABLE #x (a LONG); INSERT INTO #x (a) VALUES (:1)"), Binds({"41"}));
  smart_ptr<zsql::I_Cursor> c =
      sql->SqlSelect(U("SELECT a + 1 FROM #x"), zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr);
  // The field is read without FirstRecord, so the cursor must already stand on its first row.
  EXPECT_EQ(FieldText(c, 1), "42");
  EXPECT_EQ(db->get_Table(U("#X"))->get_RecordCount(), 1u);
  sql->SqlExecute(U("DROP TABLE #x"), nullptr);
  EXPECT_EQ(ErrorOf([&] { sql->SqlExecute(U("DELETE FROM #x"), nullptr); }), "no such table: #x");

  // A call that fails takes its private table with it.
  EXPECT_EQ(ErrorOf([&] {
              // The first two statements succeed before the third fails, so #y exists by then and
              // has to be undone.
              sql->SqlExecute(U("CREATE TABLE #y (a); INSERT INTO #y VALUES (1); SELECT * FROM nope"), nullptr);
            }),
            "no such table: nope");
  EXPECT_EQ(ErrorOf([&] { sql->SqlExecute(U("DELETE FROM #y"), nullptr); }), "no such table: #y");
  EXPECT_EQ(Cli(path, "SELECT count(*) FROM sqlite_schema"), "0");
}

}  // namespace
