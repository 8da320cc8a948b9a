// Connections to registered server folders, refused ones, and the server
// session that projects of a server use.

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "host/client/zcClient.h"
#include "host/shared/hkrException.h"

namespace {

using hkr::smart_ptr;
namespace zsql = hkr::zsql;
namespace zclient = hkr::zclient;

hkr::String U(char const* t) { return hkr::String(t); }
std::string S(hkr::String const& t) { return t.toUTF8(); }

// Runs call and turns a thrown xException into its error code. A result of 0 means that nothing
// was thrown, and message is then left as it was. Exceptions of other types pass through to the
// test.
template <class F>
unsigned int CodeOf(F&& call, std::string* message = nullptr) {
  try {
    call();
  } catch (hkr::xException const& e) {
    if (message) *message = S(e.get_ErrorText(0));
    return e.get_ErrorCode();
  }
  return 0;
}

// Fixture that makes a folder holding Sales.zdb and registers it as the server the tests connect
// to. Connections are made closed by Connect, and each test decides when to open them.
class Client : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    folder = zrtest::TempDir();
    // The SQL stands in double quotes for the shell, so the single quotes around 'tea' and 'milk'
    // reach sqlite3. If this fails, SetUp returns before the registration and GoogleTest skips the
    // test body.
    ASSERT_EQ(zrtest::Run("sqlite3 '" + folder +
                          "/Sales.zdb' \"CREATE TABLE Orders (id INTEGER, item VARCHAR(20));"
                          "INSERT INTO Orders VALUES (1, 'tea'), (2, 'milk');\"")
                  .status,
              0);
    // The host is registered as "DB.example" while the tests ask for "db.EXAMPLE" and
    // "db.example", so the lookup has to ignore case.
    zclient::RegisterServer("DB.example", 15432, folder, "ana", "s3cret");
  }
  // Registrations are not held by the fixture object, so they are removed here to keep one test's
  // servers out of the next.
  void TearDown() override { zclient::UnregisterAllServers(); }

  // Returns the connection unopened, so the login is only judged at Open. The encoding is fixed to
  // UTF-16, since another one yields a null connection, as a test below checks.
  smart_ptr<hkr::I_Connection> Connect(char const* host, char const* user, char const* password,
                                       unsigned short port = 15432) {
    return zclient::CreateConnection(U(host), U(user), U(password), U("UTF-16"), port, 300, nullptr);
  }

  std::string folder;
};

TEST_F(Client, RegisteredFolderServesItsDatabasesByName) {
  EXPECT_EQ(zclient::ZelkorInitC(0xA00000) > 0, true);
  smart_ptr<hkr::I_Connection> c = Connect("db.EXAMPLE", "ana", "s3cret");
  ASSERT_TRUE(c);
  c->Open();
  EXPECT_TRUE(c->get_IsOpen());

  smart_ptr<zsql::I_SqlDatabase> sql = zclient::CreateSqlDatabase(c);
  ASSERT_TRUE(sql);
  // The location is set before Open, and the bare name "Sales" has to lead to Sales.zdb in the
  // registered folder.
  sql->get_Database()->put_Location(smart_ptr<hkr::I_Disk_Location>(new hkr::Location(U("Sales"))));
  sql->get_Database()->Open();
  EXPECT_EQ(S(sql->get_Database()->get_Name()), "Sales");
  smart_ptr<zsql::I_Cursor> rows = sql->SqlSelect(U("SELECT [item] FROM [Orders] WHERE [id] = :1"), zsql::kClientSide,
                                                  zsql::kReadOnly, zsql::kForwardOnly, [] {
                                                    // The list's one item fills :1, so the query looks
                                                    // for id 2, whose item is 'milk'.
                                                    smart_ptr<zsql::BindList> b(new zsql::BindList);
                                                    b->AddItem(hkr::CreateValueLong(2));
                                                    return b;
                                                  }());
  ASSERT_TRUE(rows && rows->FirstRecord());
  EXPECT_EQ(S(rows->get_Field(1)->get_Value()->get_String()), "milk");

  // The SQLite-based engine reaches the same folder.
  smart_ptr<zsql::I_SqliteDatabase> lite =
      zclient::CreateSqliteDatabase(c, smart_ptr<hkr::I_Disk_Location>(new hkr::Location(U("Sales.zdb"))), 10, 50);
  // This engine is given the file name with its extension, unlike the bare name used above.
  lite->Open();
  smart_ptr<zsql::I_SqliteCursor> cur = lite->PrepareStatement(U("SELECT count(*) FROM Orders"))->Execute();
  ASSERT_TRUE(cur && cur->NextRow());
  // Columns count from 0 on this cursor, while get_Field above counts from 1. The two inserted
  // rows give 2.
  EXPECT_EQ(cur->get_Value(0)->get_LLong(), 2);
  lite->Close();

  // Names that leave the folder are refused, whatever the server holds.
  for (char const* name : {"../Sales.zdb", "/etc/passwd", "a/../../x", ""}) {
    smart_ptr<zsql::I_SqlDatabase> bad = zclient::CreateSqlDatabase(c);
    bad->get_Database()->put_Location(smart_ptr<hkr::I_Disk_Location>(new hkr::Location(U(name))));
    // Only Open runs inside CodeOf, so the refusal must come from there and not from put_Location.
    // "a/../../x" enters a, returns to the folder and then climbs out of it.
    unsigned int code = CodeOf([&] { bad->get_Database()->Open(); });
    EXPECT_EQ(code, hkr::kClientErrorBadName) << name;
  }
  smart_ptr<zsql::I_SqlDatabase> missing = zclient::CreateSqlDatabase(c);
  missing->get_Database()->put_Location(smart_ptr<hkr::I_Disk_Location>(new hkr::Location(U("Nope"))));
  // A well-formed name without a file gets its own code, distinct from that of a name that leaves
  // the folder.
  EXPECT_EQ(CodeOf([&] { missing->get_Database()->Open(); }), hkr::kClientErrorNoDatabase);

  c->Close(true);
  smart_ptr<zsql::I_SqlDatabase> late = zclient::CreateSqlDatabase(c);
  late->get_Database()->put_Location(smart_ptr<hkr::I_Disk_Location>(new hkr::Location(U("Sales"))));
  // "Sales" opened earlier in this test, so the closed connection is what makes the difference.
  // The database object can still be created; its Open is what fails.
  EXPECT_EQ(CodeOf([&] { late->get_Database()->Open(); }), hkr::kClientErrorNotConnected);
}

TEST_F(Client, UnknownHostsAndWrongLoginsAreRefused) {
  // Each row departs from the registered server. A different host or port gives Refused, a
  // different user or password gives Login. "s3cret!" begins with the right password and must
  // still fail.
  struct Case {
    char const* host;
    unsigned short port;
    char const* user;
    char const* password;
    unsigned int code;
  } const cases[] = {
      {"other.example", 15432, "ana", "s3cret", hkr::kClientErrorRefused},
      {"db.example", 15434, "ana", "s3cret", hkr::kClientErrorRefused},
      {"db.example", 15432, "ana", "wrong", hkr::kClientErrorLogin},
      {"db.example", 15432, "ana", "s3cret!", hkr::kClientErrorLogin},
      {"db.example", 15432, "bob", "s3cret", hkr::kClientErrorLogin},
      {"db.example", 15432, "", "", hkr::kClientErrorLogin},
  };
  for (auto const& k : cases) {
    smart_ptr<hkr::I_Connection> c = Connect(k.host, k.user, k.password, k.port);
    ASSERT_TRUE(c);
    std::string message;
    EXPECT_EQ(CodeOf([&] { c->Open(); }, &message), k.code) << k.host << " " << k.user << "/" << k.password;
    // Searching for an empty string always succeeds at position 0, so the row with an empty
    // password looks for "\x01" instead. The error text may not contain the word "wrong" either,
    // because one row uses it as its password.
    EXPECT_EQ(message.find(k.password[0] ? k.password : "\x01"), std::string::npos) << "password in the message";
    EXPECT_FALSE(c->get_IsOpen());
  }
  // SSL must match the registration.
  smart_ptr<hkr::I_Connection> ssl = Connect("db.example", "ana", "s3cret");
  // Host, port and login all match here, so the SSL setting alone causes the refusal. It is set
  // before Open, which compares it.
  ssl->put_UseSSL(true);
  EXPECT_EQ(CodeOf([&] { ssl->Open(); }), hkr::kClientErrorRefused);
  // The same host on a second port is a separate registration, this time with SSL, beside the one
  // from SetUp.
  zclient::RegisterServer("db.example", 15434, folder, "ana", "s3cret", true);
  smart_ptr<hkr::I_Connection> ok = Connect("db.example", "ana", "s3cret", 15434);
  ok->put_UseSSL(true);
  EXPECT_EQ(CodeOf([&] { ok->Open(); }), 0u);
  EXPECT_TRUE(zclient::UnregisterServer("db.example", 15434));
  // The first call removed the entry for this host and port, so a repeat finds nothing and returns
  // false.
  EXPECT_FALSE(zclient::UnregisterServer("db.example", 15434));

  // Unusable arguments give a null pointer at creation, not an exception: here an encoding, then
  // an empty host, then a missing connection.
  EXPECT_FALSE(zclient::CreateConnection(U("db.example"), U("ana"), U("s3cret"), U("UTF-8"), 15432, 300, nullptr));
  EXPECT_FALSE(zclient::CreateConnection(U(""), U("ana"), U("s3cret"), U("UTF-16"), 15432, 300, nullptr));
  EXPECT_FALSE(zclient::CreateSqlDatabase(nullptr));
}

TEST_F(Client, ServerSessionAnswersByDatabaseName) {
  EXPECT_FALSE(hkr::GetClientContext());
  smart_ptr<hkr::I_Connection> c = Connect("db.example", "ana", "s3cret");
  {
    // The session makes the connection reachable through GetClientContext for as long as this
    // object lives. The connection may still be closed at that point.
    zclient::StServerSession session(c);
    smart_ptr<hkr::I_ClientContext> context = hkr::GetClientContext();
    ASSERT_TRUE(context);
    smart_ptr<hkr::I_Connection> conn = context->get_Connection();
    ASSERT_EQ(conn.get(), c.get());
    EXPECT_FALSE(conn->AcceptDatabase(U(""))) << "a closed session takes nothing";
    conn->Open();
    EXPECT_TRUE(conn->AcceptDatabase(U("")));
    EXPECT_TRUE(conn->AcceptDatabase(U("Sales")));
    EXPECT_FALSE(conn->AcceptDatabase(U("Nope")));
    EXPECT_TRUE(conn->get_DatabaseExists(U("Sales")));
    EXPECT_EQ(S(conn->get_DatabaseLocalPath(U("Sales"))), folder + "/Sales.zdb");
    // A name that leaves the folder yields an empty path here, where opening a database by such a
    // name throws.
    EXPECT_EQ(S(conn->get_DatabaseLocalPath(U("../Sales.zdb"))), "");
    EXPECT_FALSE(conn->get_SqlDatabase(U("Nope")));

    // The fallback road: the session's database, opened by the connection when it is not yet.
    smart_ptr<zsql::I_SqlDatabase> sql = conn->get_SqlDatabase(U("Sales"));
    ASSERT_TRUE(sql);
    // get_SqlDatabase hands out the object without opening it; OpenDatabase does that next.
    // Afterwards "Sales" and "Sales.zdb" must count as the same database.
    EXPECT_FALSE(conn->get_IsDatabaseOpen(U("Sales")));
    conn->OpenDatabase(sql->get_Database(), U("Sales"));
    EXPECT_TRUE(conn->get_IsDatabaseOpen(U("Sales.zdb")));
    // Asking again by name returns the same object, so its open state is shared by those who ask.
    EXPECT_EQ(conn->get_SqlDatabase(U("Sales")).get(), sql.get());
    smart_ptr<zsql::I_Cursor> n = sql->SqlSelect(U("SELECT count(*) FROM [Orders]"), zsql::kClientSide, zsql::kReadOnly,
                                                 zsql::kForwardOnly, nullptr);
    EXPECT_EQ(S(n->get_Field(1)->get_Value()->get_String()), "2");
    {
      // A nested session over null hides the outer context, which must come back when the inner
      // scope ends.
      zclient::StServerSession none(nullptr);
      EXPECT_FALSE(hkr::GetClientContext());
    }
    EXPECT_TRUE(hkr::GetClientContext());
    conn->Close(true);
    // Closing the connection also closes the database opened through it, though sql still holds
    // the object.
    EXPECT_FALSE(sql->get_Database()->get_IsOpen());
  }
  EXPECT_FALSE(hkr::GetClientContext());
}

}  // namespace
