// The statements the project store sends, run on a real file and read back
// with the sqlite3 program.

#include <gtest/gtest.h>

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrExtensions.h"
#include "tests/host/kernel/KernelTestSupport.h"

using namespace zktest;

namespace {

// Runs the statements that create, fill, list, lock and change the [Project] table. The fixture
// makes an empty Sales.zsp, and a test then creates the table variant it needs: with a TEXT or
// BLOB Data column, or in RAM. Exec runs statements, Query reads through client-side cursors, and
// Updatable opens server-side cursors that can write back. Many results are checked a second time
// with the sqlite3 program, which sees what reached the file, not what the kernel holds in memory.
constexpr char kCreateProject[] =
    "CREATE SYSTEM TABLE [Project]([Name] VARCHAR (2044) NOT NULL, [Type] VARCHAR (1022) NOT NULL, "
    "[Path] VARCHAR (2044) NOT NULL, [Data] TEXT, [Restore] BOOLEAN, [Locked] BOOLEAN, "
    "[Comment] VARCHAR (2044) NOT NULL, [ID] VARCHAR (1022) NOT NULL)";
// Leaves out Data, Restore, Locked and Comment. Comment is NOT NULL and declared without a
// default, so this insert depends on the kernel supplying an empty text for it.
constexpr char kInsert[] = "INSERT INTO [Project] ([Name], [Type], [Path], [ID]) VALUES (:1, :2, :3, :4)";
constexpr char kReportList[] =
    "SELECT [Name], [Data] FROM [Project] WHERE [Type]='Report' OR [Type]='Label' ORDER BY [Name]";

class ProjectStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    dir = zrtest::TempDir();
    // The project store sets the project extension around create and open.
    hkr::SetExtensions(U("zsp"), U(""), U(""), U(""));
    // The extension must be set before this call, because a name without one takes the extension
    // in force: Sales becomes Sales.zsp, the path the sqlite3 program is given below.
    sql = MakeDatabase(dir + "/Sales");
    // The extensions are a global setting, so they go back to the defaults at once and do not
    // carry over to databases made later.
    hkr::SetDefaultExtentions();
    path = dir + "/Sales.zsp";
  }
  // The kernel clock is global too; the lock test sets it to fixed times.
  void TearDown() override { hkr::ResetKernelTime(); }

  // Returns the number of rows changed, which callers use to see whether an [ID] was found.
  unsigned long Exec(char const* statement, smart_ptr<zsql::BindList> binds = nullptr) {
    return sql->SqlExecute(U(statement), binds);
  }
  smart_ptr<zsql::I_Cursor> Query(char const* query, smart_ptr<zsql::BindList> binds = nullptr) {
    return sql->SqlSelect(U(query), zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, binds);
  }
  smart_ptr<zsql::I_Cursor> Updatable(char const* query, smart_ptr<zsql::BindList> binds) {
    return sql->SqlSelect(U(query), zsql::kServerSide, zsql::kReadWrite, zsql::kForwardOnly, binds);
  }
  // The binds follow the order of kInsert: name, type, path, id, with the path fixed to "/".
  // ASSERT_EQ returns from this helper alone, so after a failed insert the failure is recorded but
  // the calling test goes on.
  void AddDocument(char const* name, char const* type, char const* id) {
    ASSERT_EQ(Exec(kInsert, Binds({name, type, "/", id})), 1u);
  }

  std::string dir, path;
  smart_ptr<zsql::I_SqlDatabase> sql;
};

TEST_F(ProjectStatements, TableIsMadeOnceAndHoldsTheDocumentsTheCliReads) {
  // Asking for a table that does not exist yields an empty cursor, not an error, so the same query
  // can be used before and after the create.
  EXPECT_EQ(Query("SHOW TABLES WHERE fld_Name = 'Project'")->get_RecordCount(), 0u);
  Exec(kCreateProject);
  smart_ptr<zsql::I_Cursor> tables = Query("SHOW TABLES WHERE fld_Name = 'Project'");
  ASSERT_EQ(tables->get_RecordCount(), 1u);
  EXPECT_EQ(FieldText(tables, "fld_Kind"), "DISK");

  AddDocument("Global", "System", "1700000001");
  AddDocument("Invoice", "Report", "1700000002");
  AddDocument("Address", "Label", "1700000003");
  EXPECT_EQ(Exec("UPDATE [Project] SET [Data] = :1 WHERE [ID] = :2", Binds({"<layout/>", "1700000002"})), 1u);
  // An unknown [ID] is not an error; the count of 0 is the sign that nothing matched.
  EXPECT_EQ(Exec("UPDATE [Project] SET [Data] = :1 WHERE [ID] = :2", Binds({"x", "nope"})), 0u);
  sql->get_Database()->Flush();

  // The columns the insert leaves out take the kernel's defaults: '' for NOT NULL texts.
  EXPECT_EQ(Cli(path, "SELECT Name, Type, Path, quote(Data), quote(Restore), Comment, ID FROM Project ORDER BY ID"),
            "Global|System|/|NULL|NULL||1700000001\n"
            "Invoice|Report|/|'<layout/>'|NULL||1700000002\n"
            "Address|Label|/|NULL|NULL||1700000003");

  smart_ptr<zsql::I_Cursor> reports = Query(kReportList);
  ASSERT_EQ(reports->get_RecordCount(), 2u);
  // The cursor already stands on its first row, so fields can be read without a FirstRecord call
  // and a single NextRecord leads to the second. Sorted by name, the label Address comes before
  // the report Invoice, and Global is filtered out by its type.
  EXPECT_EQ(FieldText(reports, "Name"), "Address");
  ASSERT_TRUE(reports->NextRecord());
  EXPECT_EQ(FieldText(reports, "Name"), "Invoice");
  EXPECT_EQ(FieldText(reports, "data"), "<layout/>");  // names match without regard to case
  EXPECT_FALSE(reports->NextRecord());

  smart_ptr<zsql::I_Cursor> max = Query("SELECT max([ID]) FROM [Project]");
  ASSERT_TRUE(max->FirstRecord());
  // [ID] is a text column, so max compares texts. The three IDs have the same number of digits,
  // which makes text order and number order agree; with "9" and "10", max would pick "9".
  EXPECT_EQ(max->get_Field(1)->get_Value()->get_LLong(), 1700000003);

  smart_ptr<hkr::I_Table> table = sql->get_Database()->get_Table(U("Project"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->get_RecordCount(), 3u);
  EXPECT_FALSE(sql->get_Database()->get_Table(U("Nothing")));

  // Documents by position, as the document list reads them.
  smart_ptr<zsql::I_Cursor> all = Query("SELECT * FROM [Project]");
  // Positions count from 1, so 2 is the second document, Invoice. Position 4 lies past the three
  // rows: the call returns false and the cursor stays where it was.
  ASSERT_TRUE(all->put_Position(2));
  EXPECT_EQ(FieldText(all, "ID"), "1700000002");
  EXPECT_FALSE(all->put_Position(4));
  EXPECT_EQ(all->get_Position(), 2u);

  EXPECT_EQ(Exec("DELETE FROM [Project] WHERE [ID] = :1", Binds({"1700000003"})), 1u);
  EXPECT_EQ(Cli(path, "SELECT count(*) FROM Project"), "2");
}

TEST_F(ProjectStatements, FieldTypesFollowTheDeclarations) {
  Exec(kCreateProject);
  AddDocument("Global", "System", "1");
  smart_ptr<zsql::I_Cursor> c = Query("SELECT [Name], [Data], [Restore], max([ID]) AS m FROM [Project]");
  EXPECT_EQ(c->get_Field(1)->get_Type(), hkr::kTypeVarChar);
  EXPECT_EQ(c->get_Field(2)->get_Type(), hkr::kTypeText);
  // The insert left Restore and Data NULL, yet their fields have the declared types, so a field's
  // type does not depend on the value in the row.
  EXPECT_EQ(c->get_Field(3)->get_Type(), hkr::kTypeBoolean);
  EXPECT_EQ(c->get_Field(4)->get_Type(), hkr::kTypeString);  // an expression over text
  // A TEXT Data column answers the BLOB interface with type 24: the store's text form.
  void* blob = c->get_Field(2)->QueryInterface(hkr::kIID_FldBlob);
  ASSERT_NE(blob, nullptr);
  // QueryInterface hands out a reference that the caller has to release. On the VARCHAR field
  // below it returns null instead, and there is nothing to release.
  static_cast<hkr::I_FldBlob*>(blob)->Release();
  EXPECT_EQ(c->get_Field(1)->QueryInterface(hkr::kIID_FldBlob), nullptr);
}

TEST_F(ProjectStatements, UpdatableCursorsWriteCommentRestoreAndBlobData) {
  Exec(
      "CREATE SYSTEM TABLE [Project]([Name] VARCHAR (2044) NOT NULL, [Type] VARCHAR (1022) NOT NULL, "
      "[Path] VARCHAR (2044) NOT NULL, [Data] BLOB, [Restore] BOOLEAN, [Locked] BOOLEAN, "
      "[Comment] VARCHAR (2044) NOT NULL, [ID] VARCHAR (1022) NOT NULL)");
  AddDocument("Logo", "Image", "7");
  // A second row that the cursors do not select. The last read of the file shows it unchanged, so
  // the writes stayed within the row matched by [ID].
  AddDocument("Other", "Image", "8");

  smart_ptr<zsql::I_Cursor> c = Updatable("SELECT [Comment] FROM [Project] WHERE [ID] = :1", Binds({"7"}));
  ASSERT_TRUE(c && c->get_IsUpdatable());
  ASSERT_TRUE(c->FirstRecord());
  // The value is changed in the cursor first and reaches the table with UpdateRecord. The
  // apostrophe must arrive as it stands, which would fail if the text were pasted into an SQL
  // literal without quoting.
  c->get_Field(U("Comment"))->get_Value(true)->put_String(U("it's new"));
  c->UpdateRecord(false);
  // FinishWrite ends the cursor's right to write, as the next check shows; further changes need a
  // new cursor, which the test opens for each column.
  c->FinishWrite();
  EXPECT_FALSE(c->get_IsUpdatable());

  c = Updatable("SELECT [Restore] FROM [Project] WHERE [ID] = :1", Binds({"7"}));
  c->get_Field(U("Restore"))->get_Value(true)->put_String(U("1"));
  c->UpdateRecord(false);
  EXPECT_TRUE(c->get_Field(1)->get_Value()->get_Boolean());

  // BLOB data: the 8-bit text and one zero byte, as the binary form writes it.
  c = Updatable("SELECT [Data] FROM [Project] WHERE [ID] = :1", Binds({"7"}));
  smart_ptr<hkr::I_Field> data = c->get_Field(U("Data"));
  ASSERT_EQ(data->get_Type(), hkr::kTypeBLOB);
  auto* blob = static_cast<hkr::I_FldBlob*>(data->QueryInterface(hkr::kIID_FldBlob));
  ASSERT_NE(blob, nullptr);
  // The length 5 takes in the literal's terminating zero: 41 42 C3 A9 make four bytes and 00 the
  // fifth, which gives the hex text 4142C3A900 expected from the file.
  blob->WriteData("AB\xC3\xA9", 5);
  // Filling the blob changes the field, and this call writes it to the row, so the blob reference
  // is kept until after it.
  c->UpdateRecord(false);
  blob->Release();

  EXPECT_EQ(Cli(path, "SELECT ID, Comment, Restore, typeof(Data), hex(Data) FROM Project ORDER BY ID"),
            "7|it's new|1|blob|4142C3A900\n8|||null|");

  smart_ptr<zsql::I_Cursor> read = Query("SELECT [Data] FROM [Project] WHERE [ID] = :1", Binds({"7"}));
  auto* rblob = static_cast<hkr::I_FldBlob*>(read->get_Field(U("data"))->QueryInterface(hkr::kIID_FldBlob));
  ASSERT_NE(rblob, nullptr);
  ASSERT_EQ(rblob->get_DataSize(), 5u);
  char buf[8] = {};
  // The buffer has room for 8 bytes, but the return value is the number actually read, 5.
  EXPECT_EQ(rblob->ReadData(buf, sizeof buf), 5u);
  // Both strings are built with an explicit length, since a plain C string comparison would stop
  // at the zero byte and miss it.
  EXPECT_EQ(std::string(buf, 5), std::string("AB\xC3\xA9\0", 5));
  rblob->Release();

  // A cursor over a join cannot write its rows.
  smart_ptr<zsql::I_Cursor> join =
      Updatable("SELECT a.[Name] FROM [Project] a, [Project] b WHERE a.[ID] = b.[ID] AND a.[ID] = :1", Binds({"7"}));
  // A cursor that cannot write is still returned when a writable one was asked for, so callers
  // have to check get_IsUpdatable. The error comes as soon as a value is put, before any
  // UpdateRecord.
  EXPECT_FALSE(join->get_IsUpdatable());
  unsigned int code = 0;
  EXPECT_FALSE(ErrorOf([&] { join->get_Field(1)->put_Value(hkr::CreateValueString(U("x"))); }, &code).empty());
  EXPECT_EQ(code, hkr::kKernelErrorNotUpdatable);
}

TEST_F(ProjectStatements, ServerLockColumnsAreAddedAndLapseAfterFiveMinutes) {
  Exec(kCreateProject);
  AddDocument("Invoice", "Report", "5");
  EXPECT_EQ(Query("SHOW COLUMNS FROM [Project] WHERE fld_Name = 'LockInfo'")->get_RecordCount(), 0u);
  // Two ADD clauses in one statement are a kernel form; SQLite's own ALTER TABLE adds one column
  // at a time.
  Exec("ALTER TABLE [Project] ADD [LockInfo] STRING(80) TEMPORARY, ADD [LockTime] DATETIME TEMPORARY");
  smart_ptr<zsql::I_Cursor> cols = Query("SHOW COLUMNS FROM [Project] WHERE fld_Name = 'LockInfo'");
  ASSERT_EQ(cols->get_RecordCount(), 1u);
  EXPECT_EQ(FieldText(cols, "fld_Type"), "19");

  char const* const kGetLock =
      "SELECT [LockInfo] FROM [Project] WHERE [ID] = :1 AND datediff(minute, [LockTime], NOW()) < 5";
  // Fixes the clock so that NOW() in the update and in the lock query can be compared to the
  // second.
  hkr::SetKernelTime(1700000000);
  EXPECT_EQ(Exec("UPDATE [Project] SET [LockInfo] = :1, [LockTime] = NOW() WHERE [ID] = :2", Binds({"0012@ws", "5"})),
            1u);
  smart_ptr<zsql::I_Cursor> lock = Query(kGetLock, Binds({"5"}));
  ASSERT_EQ(lock->get_RecordCount(), 1u);
  EXPECT_EQ(FieldText(lock, "LockInfo"), "0012@ws");
  // 299 seconds are 4 whole minutes, and 4 < 5 keeps the lock. At 300 seconds datediff gives 5 and
  // the row drops out of the result, although LockInfo is still stored.
  hkr::SetKernelTime(1700000000 + 4 * 60 + 59);
  EXPECT_EQ(Query(kGetLock, Binds({"5"}))->get_RecordCount(), 1u);
  hkr::SetKernelTime(1700000000 + 5 * 60);
  EXPECT_EQ(Query(kGetLock, Binds({"5"}))->get_RecordCount(), 0u);

  Exec("UPDATE [Project] SET [LockInfo] = NULL, [LockTime] = NULL WHERE [ID] = :1", Binds({"5"}));
  // Goes back to the moment the lock was taken, so age cannot be the reason for the empty result:
  // with LockTime NULL the comparison is not true.
  hkr::SetKernelTime(1700000000);
  EXPECT_EQ(Query(kGetLock, Binds({"5"}))->get_RecordCount(), 0u);
  // The lock text stays a text (a STRING column has text affinity).
  Exec("UPDATE [Project] SET [LockInfo] = :1 WHERE [ID] = :2", Binds({"0012", "5"}));
  // A column with numeric affinity would have stored 0012 as the number 12.
  EXPECT_EQ(Cli(path, "SELECT typeof(LockInfo), LockInfo FROM Project"), "text|0012");
}

TEST_F(ProjectStatements, RamTablesStayOutOfTheFile) {
  Exec(
      "CREATE RAM TABLE [Project]([Name] VARCHAR (2044) NOT NULL, [ID] VARCHAR (1022) NOT NULL, "
      "[LockInfo] STRING (80) TEMPORARY, [LockTime] DATETIME TEMPORARY)");
  Exec("INSERT INTO [Project] ([Name], [ID]) VALUES (:1, :2)", Binds({"Global", "1"}));
  smart_ptr<zsql::I_Cursor> t = Query("SHOW TABLES WHERE fld_Name = 'Project'");
  ASSERT_EQ(t->get_RecordCount(), 1u);
  // SHOW TABLES lists tables in memory next to those in the file, and fld_Kind tells them apart.
  EXPECT_EQ(FieldText(t, "fld_Kind"), "RAM");
  smart_ptr<hkr::I_Table> project = sql->get_Database()->get_Table(U("project"));
  ASSERT_TRUE(project);
  EXPECT_EQ(project->get_RecordCount(), 1u);
  ASSERT_EQ(project->get_FieldCount(), 4);
  EXPECT_EQ(project->get_Field(U("LockInfo"))->get_Type(), hkr::kTypeString);
  EXPECT_EQ(project->get_Field(4)->get_Type(), hkr::kTypeDateTime);
  // The file's schema is empty, so neither the rows nor the declaration of the RAM table were
  // written to it.
  EXPECT_EQ(Cli(path, "SELECT count(*) FROM sqlite_schema"), "0");
}

}  // namespace
