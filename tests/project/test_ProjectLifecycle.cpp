// Creating, opening and closing projects; the [Project] table as the sqlite3
// tool reads it from the file; server mode.
#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "host/client/zcClient.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrExtensions.h"
#include "host/shared/hkrProjectManager.h"

namespace {

using namespace zrtest;
using hkr::zsql::ProjectManager;

// IDs are kept as decimal text, so a counter value is turned into text before it is compared with
// a column or a returned ID.
std::string Id(std::int64_t n) { return std::to_string(n); }

TEST_F(ProjectTest, NewProjectFileHoldsTheTableAndItsFirstRow) {
  // The location has no extension. The file on disk gets one, while get_Path returns the location
  // as it was given and get_Name its last part.
  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject(hkr::CreateDiskLocation((mDir + "/demo").c_str()));
  // Read before Create, because Create draws an ID for the first row and so moves the counter.
  std::int64_t const start = Impl(project).get_IdCounter();
  project->Create();
  ASSERT_TRUE(project->get_IsOpen());
  EXPECT_FALSE(project->get_IsRemote());
  EXPECT_FALSE(project->get_IsReadOnly());
  EXPECT_EQ(project->get_Name().toUTF8(), "demo");
  EXPECT_EQ(project->get_Path().toUTF8(), mDir + "/demo");
  EXPECT_TRUE(hkr::File_Mac(mFile).Exists()) << "the project file takes the extension zsp";
  EXPECT_EQ(hkr::GetExtension(hkr::kExtDatabase).toUTF8(), "zdb") << "defaults restored after the create";
  // An open project stands in the manager's register, and Close takes it out again, as checked
  // further down.
  EXPECT_TRUE(ProjectManager::IsRegistered(project.get()));

  EXPECT_EQ(Tool("SELECT name FROM sqlite_schema WHERE type = 'table'"), (Rows{{"Project"}}));
  // Each column becomes one string of name, type and NOT NULL flag, so names, types, flags and
  // column order are compared in one go. notnull is quoted because it is a keyword in SQLite.
  EXPECT_EQ(Tool("SELECT name || ' ' || type || ' ' || \"notnull\" FROM pragma_table_info('Project')"),
            (Rows{{"Name VARCHAR(2044) 1"},
                  {"Type VARCHAR(1022) 1"},
                  {"Path VARCHAR(2044) 1"},
                  {"Data TEXT 0"},
                  {"Restore BOOLEAN 0"},
                  {"Locked BOOLEAN 0"},
                  {"Comment VARCHAR(2044) 1"},
                  {"ID VARCHAR(1022) 1"}}));
  // The counter is raised first and then used, so the first ID is start + 1. Data, Restore and
  // Locked stay NULL, while Comment is declared NOT NULL and therefore holds an empty text.
  EXPECT_EQ(Tool("SELECT Path, Type, Name, ID, Data IS NULL, Restore IS NULL, Locked IS NULL, Comment FROM Project"),
            (Rows{{"/", "System", "Global", Id(start + 1), "1", "1", "1", ""}}));
  EXPECT_EQ(project->GetDocumentCount(), 1u);

  project->Close();
  EXPECT_FALSE(project->get_IsOpen());
  EXPECT_FALSE(ProjectManager::IsRegistered(project.get()));
  EXPECT_EQ(project->get_Name().toUTF8(), "");

  // The same object opens its file again; the table is not made twice.
  project->Open();
  EXPECT_TRUE(project->get_IsOpen());
  // Still one row, so Open did not add a second Global row either.
  EXPECT_EQ(Tool("SELECT count(*) FROM Project"), (Rows{{"1"}}));
}

TEST_F(ProjectTest, ClosedProjectDoesNothingAndSaysSo) {
  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject(hkr::CreateDiskLocation(mFile.c_str()));
  EXPECT_FALSE(project->get_IsOpen());
  EXPECT_TRUE(project->get_Name().isEmpty());
  EXPECT_TRUE(project->get_Path().isEmpty());
  // Written out as try and catch because the error text is checked along with the code, while
  // ErrorCodeOf gives only the code.
  try {
    project->get_IsReadOnly();
    ADD_FAILURE() << "get_IsReadOnly of a closed project must throw";
  } catch (hkr::xFeatureError const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0xA000u);
    EXPECT_EQ(e.get_ErrorText(0).toUTF8(), "get_IsReadOnly() for not-inited project");
  }
  // A closed project answers in two ways. Calls on documents return their failure value: an empty
  // text, 0 or false. get_IsReadOnly and the report calls throw, the latter with one common code.
  EXPECT_TRUE(project->CreateDocument(String("/"), String("Report"), String("R")).isEmpty());
  EXPECT_EQ(project->GetDocumentCount(), 0u);
  EXPECT_FALSE(project->put_Data(String("1"), String("x")));
  EXPECT_FALSE(project->Rename(String("1"), String("x")));
  EXPECT_TRUE(project->get_Data(String("1")).isEmpty());
  EXPECT_EQ(ErrorCodeOf([&] { project->get_ReportCount(); }), 0x59505u);
  EXPECT_EQ(ErrorCodeOf([&] { project->ReportName(1); }), 0x59505u);
  project->Close();  // closing a closed project is harmless

  // Without a location and outside server mode nothing is made.
  smart_ptr<I_ZProjectEx> nowhere = hkr::zsql::CreateZProject(smart_ptr<hkr::I_Disk_Location>());
  // The project has no location and no database, so Create has nothing to work on. It returns
  // without an error and does not make a database of its own.
  nowhere->Create();
  EXPECT_FALSE(nowhere->get_IsOpen());
  EXPECT_FALSE(nowhere->get_SqlDatabase());
}

TEST_F(ProjectTest, FailedCreateOrOpenLeavesTheProjectClosed) {
  // Puts ordinary text at the very path where the project file would go, so Create meets a file
  // that exists and Open meets one that is no database.
  WriteFile(mFile, "not a database");
  smart_ptr<I_ZProjectEx> taken = hkr::zsql::CreateZProject(hkr::CreateDiskLocation(mFile.c_str()));
  // Only the fact that an error is raised counts here, not which one.
  EXPECT_NE(ErrorCodeOf([&] { taken->Create(); }), 0u) << "an existing file is never taken over";
  EXPECT_FALSE(taken->get_IsOpen());
  EXPECT_EQ(ReadFile(mFile), "not a database");
  // The file extension setting lives outside the project and is changed for the time of the call.
  // It has to be put back on the failing way out too, or later databases would get the project's
  // extension. The same check follows the failed Open.
  EXPECT_EQ(hkr::GetExtension(hkr::kExtDatabase).toUTF8(), "zdb");

  EXPECT_NE(ErrorCodeOf([&] { taken->Open(); }), 0u);
  EXPECT_FALSE(taken->get_IsOpen());
  EXPECT_EQ(hkr::GetExtension(hkr::kExtDatabase).toUTF8(), "zdb");

  // No file exists under this name, and Open must report that and not create one.
  smart_ptr<I_ZProjectEx> missing = hkr::zsql::CreateZProject(hkr::CreateDiskLocation((mDir + "/none").c_str()));
  EXPECT_NE(ErrorCodeOf([&] { missing->Open(); }), 0u);
  EXPECT_FALSE(missing->get_IsOpen());
}

TEST_F(ProjectTest, OpenMovesTheIdCounterPastTheLargestStoredNumber) {
  struct Case {
    char const* what;
    char const* ids;
    std::int64_t expected;  // 0: the counter keeps its start value
  } const cases[] = {
      // As text "9000000000" is the largest; as numbers 10000000000 is.
      {"numeric order", "('9000000000'), ('10000000000'), ('abc')", 10000000001},
      {"all smaller than the clock", "('5'), ('17')", 0},
  };
  int n = 0;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // A file of its own for each case, ids0.zsp and ids1.zsp, so the rows of one case cannot
    // influence the other.
    std::string const file = ToolProject("ids" + std::to_string(n++) + ".zsp",
                                         TableScript() + "INSERT INTO Project(ID) VALUES " + c.ids + ";\n");
    // Made by hand and not with OpenProject, because the start value has to be read after
    // construction and before Open changes the counter.
    smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject(hkr::CreateDiskLocation(file.c_str()));
    std::int64_t const start = Impl(project).get_IdCounter();
    project->Open();
    ASSERT_TRUE(project->get_IsOpen());
    // Open only ever raises the counter. In the first case the largest number, 10000000000, takes
    // it to 10000000001, and "abc" does not count as a number. In the second case 5 and 17 lie
    // below the start value, which stays.
    std::int64_t const expected = c.expected ? c.expected : start;
    EXPECT_EQ(Impl(project).get_IdCounter(), expected);
    // The next document gets the counter plus one, so 10000000002 in the first case.
    EXPECT_EQ(project->CreateDocument(String("/"), String("Report"), String("R")).toUTF8(), Id(expected + 1));
  }
}

TEST_F(ProjectTest, BinaryDataColumnIsFoundOnOpen) {
  for (char const* type : {"BLOB", "TEXT"}) {
    SCOPED_TRACE(type);
    // The table has no rows, so the flag can come only from the declared type of the Data column
    // and not from stored values.
    std::string const file = ToolProject(std::string(type) + ".zsp", TableScript(type));
    smart_ptr<I_ZProjectEx> project = OpenProject(file);
    EXPECT_EQ(Impl(project).get_BinaryData(), std::string(type) == "BLOB");
  }
}

TEST(ProjectObject, InterfacesAndCounts) {
  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject();
  EXPECT_TRUE(project->get_IsRemote()) << "a project without a file belongs to the server session";
  EXPECT_TRUE(project->get_ServerMode());
  // Without a file, remote follows the server mode flag, so switching the flag off is enough to
  // change the answer.
  project->put_ServerMode(false);
  EXPECT_FALSE(project->get_IsRemote());

  auto& impl = Impl(project);
  // Each successful QueryInterface adds a reference that these raw pointers do not give back by
  // themselves; the Release calls at the end have to match them.
  void* a = project->QueryInterface(hkr::kIID_ZProject);
  void* b = project->QueryInterface(hkr::kIID_ZProjectEx);
  void* hook = project->QueryInterface(hkr::kIID_ForeignPlugin);
  EXPECT_EQ(a, static_cast<I_ZProjectEx*>(&impl));
  EXPECT_EQ(b, a);
  // The hook is another base class of the same object, so its address differs from the project
  // interface. A caller must use the pointer it was given for that ID and not cast one into the
  // other.
  EXPECT_EQ(hook, static_cast<hkr::I_ForeignPlugin*>(&impl));
  EXPECT_NE(hook, a);
  // An ID the object does not support gives null and adds no reference, or the count below would
  // be higher.
  EXPECT_EQ(project->QueryInterface(hkr::kIID_Database), nullptr);
  EXPECT_EQ(project->QueryInterface(0), nullptr);
  // The hook part counts for the same object.
  auto* plugin = static_cast<hkr::I_ForeignPlugin*>(hook);
  // One reference from the smart pointer, three from the queries and one from this AddRef make 5.
  // Two releases through the hook and one each through a and b bring it down to 1, the smart
  // pointer's own.
  EXPECT_EQ(plugin->AddRef(), 5);
  plugin->Release();
  plugin->Release();
  static_cast<I_ZProjectEx*>(a)->Release();
  EXPECT_EQ(static_cast<I_ZProjectEx*>(b)->Release(), 1);
}

// Server mode: the database comes from the host, the table carries the lock
// columns, and Close leaves the database open.
class ServerProject : public ProjectTest {
 protected:
  // Registered servers outlive the fixture object, so they are removed here and the next test
  // starts without them.
  void TearDown() override { hkr::zclient::UnregisterAllServers(); }

  // Plays the host's part: the database is opened before a project gets it, and the caller holds a
  // reference of its own besides the project's.
  smart_ptr<hkr::zsql::I_SqlDatabase> OpenDatabase(std::string const& file) {
    smart_ptr<hkr::zsql::I_SqlDatabase> db = hkr::zsql::CreateLocalSQLDatabase();
    db->get_Database()->put_Location(hkr::CreateDiskLocation(file.c_str()));
    db->get_Database()->Open();
    return db;
  }

  // The pattern also matches Locked, which is part of every project table. A table without the
  // lock columns therefore gives one row and a server table three.
  Rows Columns(std::string const& file) {
    return SqliteRows(file, "SELECT name FROM pragma_table_info('Project') WHERE name LIKE 'Lock%'");
  }
};

TEST_F(ServerProject, OpenAddsTheLockColumnsThatALocalOpenLeavesAlone) {
  std::string const script = TableScript() + "INSERT INTO Project(Name, Type, Path, ID) VALUES ('Global', 'System', '/', '1');\n";
  std::string const local = ToolProject("local.zsp", script);
  // The local road comes first as the contrast: opening and closing the same kind of table must
  // leave its columns as they were.
  OpenProject(local)->Close();
  EXPECT_EQ(Columns(local), (Rows{{"Locked"}}));

  std::string const shared = ToolProject("shared.zsp", script);
  smart_ptr<hkr::zsql::I_SqlDatabase> db = OpenDatabase(shared);
  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject();
  project->put_SqlDatabase(db);
  EXPECT_EQ(project->get_SqlDatabase(), db);
  project->Open();
  ASSERT_TRUE(project->get_IsOpen());
  // The new columns follow the existing ones, and the row already in the table is still counted
  // below.
  EXPECT_EQ(Columns(shared), (Rows{{"Locked"}, {"LockInfo"}, {"LockTime"}}));
  EXPECT_EQ(project->GetDocumentCount(), 1u);

  project->Close();
  // In server mode the project is open as long as its database is, so Close changes nothing here.
  // Only taking the database away makes the project closed.
  EXPECT_TRUE(project->get_IsOpen()) << "the session's database stays open";
  EXPECT_TRUE(db->get_Database()->get_IsOpen());

  project->put_SqlDatabase(nullptr);
  EXPECT_FALSE(project->get_IsOpen());
}

TEST_F(ServerProject, CreateMakesTheTableWithLockColumns) {
  smart_ptr<I_ZProjectEx> none = hkr::zsql::CreateZProject();
  none->Create();
  EXPECT_FALSE(none->get_IsOpen()) << "no database handed in yet";

  // The other table makes this a real database file that has no Project table yet.
  std::string const file = ToolProject("empty.zsp", "CREATE TABLE other(x);\n");
  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject();
  project->put_SqlDatabase(OpenDatabase(file));
  project->Create();
  ASSERT_TRUE(project->get_IsOpen());
  EXPECT_EQ(Columns(file), (Rows{{"Locked"}, {"LockInfo"}, {"LockTime"}}));
  // The same first row as in a new local project.
  EXPECT_EQ(SqliteRows(file, "SELECT Path, Type, Name FROM Project"), (Rows{{"/", "System", "Global"}}));
}

TEST_F(ServerProject, SessionThatRefusesTheProject) {
  std::string const file = ToolProject("s.zsp", TableScript());
  // Registers a server under a name and port, so that CreateConnection with the same pair has
  // something to connect to.
  hkr::zclient::RegisterServer("db.test", 15432, mDir, "", "");
  smart_ptr<hkr::I_Connection> connection = hkr::zclient::CreateConnection(
      String("db.test"), String(), String(), String("UTF-16"), 15432, 5, nullptr);
  ASSERT_TRUE(connection);

  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject();
  // This database is neither located nor opened, as the session has to refuse before it is needed.
  project->put_SqlDatabase(hkr::zsql::CreateLocalSQLDatabase());
  {
    // The session ends with the enclosing block, so the refusing session is gone before the second
    // one is made.
    hkr::zclient::StServerSession session(connection);  // not connected: refuses
    try {
      project->Open();
      ADD_FAILURE() << "the refused open must throw";
    } catch (hkr::xConnectionError const& e) {
      EXPECT_EQ(e.get_ErrorCode(), 0x82522u);
    }
  }
  EXPECT_FALSE(project->get_IsOpen());

  // The same project is used again: with the connection open and an open database handed in, the
  // earlier refusal must leave nothing behind that stops Open.
  connection->Open();
  smart_ptr<hkr::zsql::I_SqlDatabase> db = OpenDatabase(file);
  project->put_SqlDatabase(db);
  hkr::zclient::StServerSession session(connection);
  project->Open();
  EXPECT_TRUE(project->get_IsOpen());
}

}  // namespace
