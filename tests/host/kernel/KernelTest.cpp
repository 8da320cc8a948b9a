// Kernel start and stop, its scope and its message log; database files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkKernel.h"
#include "tests/host/kernel/KernelTestSupport.h"

using namespace zktest;

namespace {

// Checks the kernel's global state (whether it runs, its nested scope, its message log) and then
// the life of database files. The first three tests work on process-wide calls, so they bring that
// state to a known start themselves where they depend on it. The DatabaseFile tests set a location
// on a database object, create or open it, and look at the outcome through the object, the file on
// disk or the sqlite3 program. Expected failures go through ErrorOf, which turns a thrown
// hkr::xException into its text and code.
TEST(Kernel, StartReportsWhetherItStartedAnything) {
  hkr::ZelkorShutDown();
  EXPECT_EQ(hkr::ZelkorInit(0), 0);  // a zero cache starts nothing
  EXPECT_FALSE(hkr::ZelkorIsRunning());
  // The result tells three cases apart: 0 when nothing was started, 1 when this call started the
  // kernel, 2 when it was already running. Once it runs, the cache size no longer matters, so both
  // 0 and 0xA00000 give 2 below.
  EXPECT_EQ(hkr::ZelkorInit(0xA00000, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(hkr::ZelkorInit(0), 2);
  EXPECT_EQ(hkr::ZelkorInit(0xA00000), 2);
  // One shutdown is enough after three calls to ZelkorInit, so the calls that returned 2 are not
  // counted as further starts.
  hkr::ZelkorShutDown();
  EXPECT_FALSE(hkr::ZelkorIsRunning());
  hkr::ZelkorShutDown();  // twice is harmless
  EXPECT_EQ(hkr::ZelkorInit(0), 0);
}

TEST(Kernel, ScopeNestsOnOneThreadAndKeepsOthersOut) {
  std::atomic<bool> entered{false};
  // Declared outside the block because the join has to wait until outer is gone. Joining inside
  // would deadlock: this thread would wait for one that is itself waiting for the scope.
  std::thread other;
  {
    hkr::StEnableKernel outer;
    {
      hkr::StEnableKernel inner;  // re-entrant
    }
    other = std::thread([&] {
      hkr::StEnableKernel scope;
      entered = true;
    });
    // The wait is bounded because the expected outcome is that entered stays false; waiting for it
    // to change would hang.
    for (int i = 0; i < 20 && !entered; ++i) std::this_thread::yield();
    // The inner scope has already been left here, so this also shows that leaving a nested scope
    // does not give up the outer hold.
    EXPECT_FALSE(entered.load());
  }
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST(Kernel, MessagesAreLoggedOnlyInReportsMode) {
  // The log and gReportsMode are global, so the test starts from an empty log and sets the mode
  // itself.
  hkr::ClearKernelLog();
  hkr::gReportsMode = 0;
  hkr::LogReportMessage(U("For query"), U("SELECT 1"), true);
  EXPECT_TRUE(hkr::GetKernelLog().empty());
  hkr::gReportsMode = 1;
  hkr::LogReportMessage(U("For query"), U("SELECT 1"), true);
  hkr::LogReportMessage(U("Kernel error"), U("no such table: x"), true);
  auto log = hkr::GetKernelLog();
  // Two entries, not three: the message sent in mode 0 was dropped, not held back for later. The
  // order is oldest first, which puts the kernel error at index 1.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(S(log[1].title), "Kernel error");
  EXPECT_EQ(S(log[1].text), "no such table: x");
  // With the two entries above, limit + 7 messages have been logged by the end, yet the log holds
  // exactly the limit.
  for (std::size_t i = 0; i < hkr::kKernelLogLimit + 5; ++i) hkr::LogReportMessage(U("n"), U("m"), false);
  EXPECT_EQ(hkr::GetKernelLog().size(), hkr::kKernelLogLimit);
  hkr::ClearKernelLog();
  hkr::gReportsMode = 0;
}

class DatabaseFile : public ::testing::Test {
 protected:
  void SetUp() override { dir = zrtest::TempDir(); }
  std::string dir;
};

TEST_F(DatabaseFile, CreateNeverTakesOverAnExistingFile) {
  zrtest::WriteFile(dir + "/taken.zdb", "precious");
  unsigned int code = 0;
  std::string msg = ErrorOf([&] { MakeDatabase(dir + "/taken.zdb"); }, &code);
  EXPECT_EQ(code, hkr::kKernelErrorFileExists);
  EXPECT_NE(msg.find("taken.zdb"), std::string::npos);
  // The content is compared as well, since an error raised after the file had been emptied would
  // still pass the two checks above.
  EXPECT_EQ(zrtest::ReadFile(dir + "/taken.zdb"), "precious");
}

TEST_F(DatabaseFile, OpenFailsForMissingAndForeignFiles) {
  unsigned int code = 0;
  EXPECT_EQ(ErrorOf([&] { MakeDatabase(dir + "/missing.zdb", false); }, &code), "unable to open database file");
  // SQL errors are reported as kKernelErrorSql plus SQLite's result code: 14 is SQLITE_CANTOPEN,
  // and 26 below is SQLITE_NOTADB.
  EXPECT_EQ(code, hkr::kKernelErrorSql + 14u);
  zrtest::WriteFile(dir + "/junk.zdb", std::string(4096, 'j'));
  EXPECT_EQ(ErrorOf([&] { MakeDatabase(dir + "/junk.zdb", false); }, &code), "file is not a database");
  EXPECT_EQ(code, hkr::kKernelErrorSql + 26u);
}

TEST_F(DatabaseFile, LifecycleNameExtensionAndReadOnly) {
  smart_ptr<zsql::I_SqlDatabase> sql = zsql::CreateLocalSQLDatabase();
  smart_ptr<hkr::I_Database> db = sql->get_Database();
  // The SQL database and the plain database are reachable from each other, and asking in either
  // direction gives back the same pointers.
  EXPECT_EQ(db.get(), QueryInterfacePtr<hkr::I_Database>(sql, hkr::kIID_Database).get());
  EXPECT_EQ(sql.get(), QueryInterfacePtr<zsql::I_SqlDatabase>(db, hkr::kIID_SqlDatabase).get());
  EXPECT_FALSE(db->get_IsOpen());
  unsigned int code = 0;
  // Two different preconditions with their own codes: running SQL needs an open database, and
  // Create needs a location.
  ErrorOf([&] { sql->SqlExecute(U("SELECT 1"), nullptr); }, &code);
  EXPECT_EQ(code, hkr::kKernelErrorNotOpen);
  ErrorOf([&] { db->Create(); }, &code);
  EXPECT_EQ(code, hkr::kKernelErrorNoLocation);

  // A name without extension gets the database extension in force.
  db->put_Location(hkr::CreateDiskLocation((dir + "/Stock").c_str()));
  EXPECT_EQ(S(db->get_Name()), "Stock");
  db->Create();
  EXPECT_TRUE(db->get_IsOpen());
  EXPECT_FALSE(db->get_IsReadOnly());
  sql->SqlExecute(U("CREATE TABLE [Item] ([Name] VARCHAR(20))"), nullptr);
  EXPECT_EQ(db->get_TableCount(), 1u);
  db->Close();
  EXPECT_FALSE(db->get_IsOpen());
  struct stat st;
  ASSERT_EQ(::stat((dir + "/Stock.zdb").c_str(), &st), 0);
  db->Open();  // finds Stock.zdb again
  // The table was created as Item and is found as item, so table names match without regard to
  // case.
  EXPECT_TRUE(db->get_Table(U("item")));
  db->Close();

  smart_ptr<zsql::I_SqlDatabase> ro = zsql::CreateLocalSQLDatabase(zsql::kStorageTypeDisk, true);
  ro->get_Database()->put_Location(hkr::CreateDiskLocation((dir + "/Stock.zdb").c_str()));
  ro->get_Database()->Open();
  EXPECT_TRUE(ro->get_Database()->get_IsReadOnly());
  // The text is SQLite's own message, passed on through the kernel's exception.
  EXPECT_EQ(ErrorOf([&] { ro->SqlExecute(U("INSERT INTO [Item] VALUES ('x')"), nullptr); }),
            "attempt to write a readonly database");
}

TEST_F(DatabaseFile, TablesMadeFieldByField) {
  ZR_REQUIRE_TOOL("sqlite3");
  smart_ptr<zsql::I_SqlDatabase> sql = MakeDatabase(dir + "/t.zdb");
  smart_ptr<hkr::I_Database> db = sql->get_Database();
  smart_ptr<hkr::I_Table> t = db->CreateTable(U("People"));
  t->CreateField(U("Name"), hkr::kTypeVarChar, 40);
  t->CreateField(U("Born"), hkr::kTypeDate);
  t->CreateField(U("Code"), hkr::kTypeString);
  unsigned int code = 0;
  // Differs from the first field in case alone, which is enough to be refused as a duplicate.
  ErrorOf([&] { t->CreateField(U("name"), hkr::kTypeLong); }, &code);
  EXPECT_EQ(code, hkr::kKernelErrorBadArgument);
  // Columns of other engines' types are taken with the nearest kernel type.
  EXPECT_EQ(t->CreateField(U("Amount"), hkr::kTypeNumeric)->get_Type(), hkr::kTypeDouble);
  EXPECT_EQ(t->CreateField(U("Guid"), static_cast<hkr::EValueType>(35))->get_Type(), hkr::kTypeVarChar);

  // A record is built by blanking the table's fields, filling them by number from 1, and then
  // calling AddRecord. Amount is left unset and therefore arrives in the file as NULL.
  t->SetBlank();
  t->get_Field(1)->get_Value(true)->put_String(U("Ada"));
  t->get_Field(2)->get_Value(true)->put_String(U("1815-12-10"));
  // The leading zeros show that Code is stored as text; a column with numeric affinity would have
  // turned 007 into 7.
  t->get_Field(3)->put_Value(hkr::CreateValueString(U("007")));
  t->AddRecord();
  EXPECT_EQ(Cli(dir + "/t.zdb", "SELECT Name, Born, Code, typeof(Code), quote(Amount) FROM People"),
            "Ada|1815-12-10|007|text|NULL");

  // Types read back from the declarations the table was made with.
  smart_ptr<hkr::I_Table> again = db->get_Table(U("people"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_Field(1)->get_Type(), hkr::kTypeVarChar);
  EXPECT_EQ(again->get_Field(2)->get_Type(), hkr::kTypeDate);
  EXPECT_EQ(again->get_Field(3)->get_Type(), hkr::kTypeString);
  db->DropTable(again);
  EXPECT_FALSE(db->get_Table(U("People")));
  // The object t outlives its table. Using it after the drop is an ordinary SQL error, code 1
  // (SQLITE_ERROR).
  ErrorOf([&] { t->AddRecord(); }, &code);
  EXPECT_EQ(code, hkr::kKernelErrorSql + 1u);  // no such table
}

}  // namespace
