// Documents: created, listed, renamed, moved, locked, read, written and
// deleted, checked against what the sqlite3 tool reads from the file.
#include <gtest/gtest.h>

#include "LT/LBase64.h"
#include "ProjectFixture.h"
#include "host/kernel/zkKernel.h"

namespace {

using namespace zrtest;

// Writes each byte as two uppercase digits, high half first, which is the form SQLite's hex()
// gives, so a stored value can be compared byte for byte. The loop variable is unsigned because a
// negative char would index outside the digits: the lead byte of "ü", 0xC3, has to come out as
// "C3".
std::string Hex(std::string const& bytes) {
  static char const digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

String U(char const* utf8) { return String(utf8); }

TEST_F(ProjectTest, DocumentsRoundTripThroughTheFile) {
  smart_ptr<I_ZProjectEx> project = NewProject();
  // CreateDocument hands back the new row's ID as text, or an empty string when it refuses. The
  // later calls address a document by this ID and not by its name, which is why the rename further
  // down does not disturb them.
  std::string const sales = project->CreateDocument(U("/"), U("Report"), U("Sales")).toUTF8();
  std::string const query = project->CreateDocument(U("/lists"), U("Query"), U("Q1")).toUTF8();
  ASSERT_FALSE(sales.empty());
  ASSERT_FALSE(query.empty());
  // Both IDs come from one counter, so two creates in a row give neighbouring numbers whatever
  // their path and type. The two ASSERTs above have to come first, since std::stoll throws on an
  // empty string.
  EXPECT_EQ(std::stoll(query), std::stoll(sales) + 1);

  // Listing gives what the file holds, row by row.
  Rows listed;
  for (unsigned int i = 0; i < project->GetDocumentCount(); ++i) {
    String id, name, path, type, comment;
    bool flag = false;
    project->GetDocument(i, id, name, path, type, comment, flag);
    listed.push_back({id.toUTF8(), name.toUTF8(), path.toUTF8(), type.toUTF8(), comment.toUTF8()});
  }
  // Neither side sorts, so the index order of GetDocument has to match the order in which the
  // plain SELECT returns the rows.
  EXPECT_EQ(listed, Tool("SELECT ID, Name, Path, Type, Comment FROM Project"));
  // Two documents made here plus the Global row that every new project starts with.
  EXPECT_EQ(listed.size(), 3u);

  // Values are bound, never pasted into the statement.
  std::string const odd = "O'Brien'); DROP TABLE Project; --";
  std::string const layout = "<layout>Grüße €</layout>";
  EXPECT_TRUE(project->Rename(U(sales.c_str()), U(odd.c_str())));
  EXPECT_TRUE(project->Move(U(sales.c_str()), U("/archive")));
  EXPECT_TRUE(project->put_Comment(U(sales.c_str()), U("quarterly")));
  EXPECT_TRUE(project->put_IsRestore(U(sales.c_str()), true));
  EXPECT_TRUE(project->put_Data(U(sales.c_str()), U(layout.c_str())));
  // hex() compares the stored bytes themselves, and typeof() tells a text value from a blob
  // holding the same bytes. The ID can be joined into the statement because it is a plain number
  // from the counter.
  EXPECT_EQ(Tool("SELECT Name, Path, Comment, Restore, hex(Data), typeof(Data) FROM Project WHERE ID = '" + sales + "'"),
            (Rows{{odd, "/archive", "quarterly", "1", Hex(layout), "text"}}))
      << "the data is stored as UTF-8 text";
  EXPECT_EQ(project->get_Type(U(sales.c_str())).toUTF8(), "Report");
  // Clearing the flag writes 0. It does not bring back the NULL that a fresh row may hold.
  EXPECT_TRUE(project->put_IsRestore(U(sales.c_str()), false));
  EXPECT_EQ(Tool("SELECT Restore FROM Project WHERE ID = '" + sales + "'"), (Rows{{"0"}}));

  // Unknown IDs change nothing.
  EXPECT_FALSE(project->Rename(U("no such"), U("x")));
  EXPECT_FALSE(project->Move(U("no such"), U("/x")));
  EXPECT_FALSE(project->put_Comment(U("no such"), U("x")));
  EXPECT_FALSE(project->put_Data(U("no such"), U("x")));
  // The setters report an unknown ID by returning false. The getters have no such result, so they
  // give an empty string and do not throw.
  EXPECT_TRUE(project->get_Type(U("no such")).isEmpty());
  EXPECT_TRUE(project->get_Data(U("no such")).isEmpty());

  // Everything survives closing and reopening.
  project->Close();
  project = OpenProject(mFile);
  EXPECT_EQ(project->GetDocumentCount(), 3u);
  EXPECT_EQ(project->get_Data(U(sales.c_str())).toUTF8(), layout);
  // The first delete removes the row. The second finds no row with that ID and has to say so, so a
  // true result means that something was really deleted.
  EXPECT_TRUE(project->Delete(U(query.c_str())));
  EXPECT_FALSE(project->Delete(U(query.c_str())));
  EXPECT_EQ(Tool("SELECT count(*) FROM Project WHERE ID = '" + query + "'"), (Rows{{"0"}}));
  // Global and the sales document are left.
  EXPECT_EQ(project->GetDocumentCount(), 2u);
}

// A refusal shows only as an empty ID, without an error. Two things must stay unique: the ID, and
// the combination of path, type and name.
TEST_F(ProjectTest, CreateDocumentRefusesDuplicates) {
  smart_ptr<I_ZProjectEx> project = NewProject();
  std::int64_t const before = Impl(project).get_IdCounter();
  // A name may bring its own ID in front of a tab: "42\tIntro" is stored as ID 42 with the name
  // Intro.
  EXPECT_EQ(project->CreateDocument(U("/"), U("Report"), U("42\tIntro")).toUTF8(), "42");
  EXPECT_EQ(Impl(project).get_IdCounter(), before + 1) << "the counter moves on all the same";
  EXPECT_EQ(Tool("SELECT Name, Type, Path FROM Project WHERE ID = '42'"), (Rows{{"Intro", "Report", "/"}}));

  // Each case clashes with the Intro document in one way. The first shares only the ID 42. The
  // other two share path, type and name, and the last of them offers the unused ID 43, which does
  // not help it.
  struct Case {
    char const* what;
    char const* path;
    char const* name;
  } const refused[] = {
      {"an ID in use", "/other", "42\tOther"},
      {"same path, type and name", "/", "Intro"},
      {"the same name given with an ID", "/", "43\tIntro"},
  };
  for (Case const& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(project->CreateDocument(U(c.path), U("Report"), U(c.name)).isEmpty());
  }
  // Global and Intro: none of the refused calls left a row behind.
  EXPECT_EQ(Tool("SELECT count(*) FROM Project"), (Rows{{"2"}}));
  EXPECT_FALSE(project->CreateDocument(U("/"), U("Label"), U("Intro")).isEmpty()) << "another type is another document";

  // The counter's next number already taken: the document gets a free ID.
  std::int64_t const next = Impl(project).get_IdCounter() + 2;
  // A create moves the counter even when the name brings an ID, hence the + 2 above. With the
  // counter at 100, next is 102; this call moves it to 101, and the following create would draw
  // 102, which is now taken.
  EXPECT_EQ(project->CreateDocument(U("/"), U("Image"), U((std::to_string(next) + "\tTaken").c_str())).toUTF8(),
            std::to_string(next));
  std::string const fresh = project->CreateDocument(U("/"), U("Image"), U("Fresh")).toUTF8();
  EXPECT_FALSE(fresh.empty());
  EXPECT_NE(fresh, std::to_string(next));
  // Looks over the whole table for an ID held by more than one row; an empty result is the pass.
  EXPECT_EQ(Tool("SELECT ID FROM Project GROUP BY ID HAVING count(*) > 1"), Rows{});
}

// Valid indexes end at count - 1, so the count itself is the first one past the end. Each text
// starts with a different letter, so the joined string shows at once which of them was
// overwritten.
TEST_F(ProjectTest, GetDocumentPastTheEndLeavesTheTextsAlone) {
  smart_ptr<I_ZProjectEx> project = NewProject();
  String id("i"), name("n"), path("p"), type("t"), comment("c");
  bool flag = false;
  project->GetDocument(project->GetDocumentCount(), id, name, path, type, comment, flag);
  EXPECT_EQ(id.toUTF8() + name.toUTF8() + path.toUTF8() + type.toUTF8() + comment.toUTF8(), "inptc");
}

TEST_F(ProjectTest, BinaryDataColumn) {
  // Rows written by the tool: single-byte text, UTF-8 bytes with their zero,
  // and bytes of a picture.
  std::string const file = ToolProject(
      "blob.zsp", TableScript("BLOB") +
                      "INSERT INTO Project(Name, Type, Path, ID, Data) VALUES "
                      "('a', 'Report', '/', '1', X'E4F6'), ('b', 'Report', '/', '2', X'4772C3BCC39F6500'), "
                      "('c', 'Image', '/', '3', NULL);\n");
  smart_ptr<I_ZProjectEx> project = OpenProject(file);
  ASSERT_TRUE(Impl(project).get_BinaryData());
  // The bytes E4 F6 are not valid UTF-8, since F6 cannot continue a sequence. The reader then
  // falls back to taking each byte as one character.
  EXPECT_EQ(project->get_Data(U("1")).toUTF8(), "äö") << "not UTF-8: one character per byte";
  // The closing zero byte belongs to the storage form and must not show up in the text.
  EXPECT_EQ(project->get_Data(U("2")).toUTF8(), "Grüße");
  EXPECT_TRUE(project->get_Data(U("3")).isEmpty());

  // A write follows the column type found on open: here UTF-8 with a closing zero, stored as a
  // blob, where a TEXT column gets plain text. Writing over row 1 also moves it from single bytes
  // to UTF-8, which "€" needs.
  EXPECT_TRUE(project->put_Data(U("1"), U("€ ok")));
  EXPECT_EQ(SqliteRows(file, "SELECT hex(Data), typeof(Data) FROM Project WHERE ID = '1'"),
            (Rows{{Hex("€ ok") + "00", "blob"}}));
  EXPECT_EQ(project->get_Data(U("1")).toUTF8(), "€ ok");
  EXPECT_FALSE(project->put_Data(U("999"), U("x")));
}

TEST_F(ProjectTest, DataExDecodesBase64Documents) {
  smart_ptr<I_ZProjectEx> project = NewProject();
  std::string const image = project->CreateDocument(U("/img"), U("Image"), U("logo")).toUTF8();
  std::string const odd = project->CreateDocument(U("/img"), U("Image"), U("odd")).toUTF8();
  // put_Data stores the base64 characters as they are; decoding happens only in get_DataEx.
  ASSERT_TRUE(project->put_Data(U(image.c_str()), U("SGVsbG8sIHdvcmxkIQ==")));
  ASSERT_TRUE(project->put_Data(U(odd.c_str()), U("not base64!")));

  // get_DataEx finds the document by type, path and name, not by ID. The result is a byte vector
  // with no terminator, so the comparison goes by its length and an extra byte at the end would
  // fail it.
  std::vector<char> const bytes = project->get_DataEx(U("Image"), U("/img"), U("logo"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello, world!");
  // Text that is not base64 raises no error: the result is whatever the decoder itself makes of
  // it, so the test compares with the decoder and not with fixed bytes.
  EXPECT_EQ(project->get_DataEx(U("Image"), U("/img"), U("odd")), LT::base64decode(L"not base64!"));
  // One part of the key is wrong in each call, first the path, then the type. Both give an empty
  // vector.
  EXPECT_TRUE(project->get_DataEx(U("Image"), U("/"), U("logo")).empty());
  EXPECT_TRUE(project->get_DataEx(U("Report"), U("/img"), U("logo")).empty());
}

TEST_F(ProjectTest, LockedFlagIsReadAsText) {
  std::string const file =
      ToolProject("locked.zsp", TableScript() +
                                    "INSERT INTO Project(Name, Type, Path, ID, Locked) VALUES "
                                    "('a', 'Report', '/', '1', ''), ('b', 'Report', '/', '2', '0'), "
                                    "('c', 'Report', '/', '3', '1'), ('d', 'Report', '/', '4', NULL);\n");
  smart_ptr<I_ZProjectEx> project = OpenProject(file);
  // Only '1' counts as locked. Empty text, '0' and NULL do not, and neither does ID 5, which has
  // no row. The first element spells out std::pair so that the list's type can be deduced from it.
  for (auto const& [id, locked] : {std::pair{"1", false}, {"2", false}, {"3", true}, {"4", false}, {"5", false}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(project->get_IsLocked(U(id)), locked);
  }
  // Editing locks belong to server projects.
  EXPECT_FALSE(project->put_LockInfo(U("1"), U("ana")));
  EXPECT_TRUE(project->get_LockInfo(U("1")).isEmpty());
}

TEST_F(ProjectTest, ServerLockLapsesAfterFiveMinutes) {
  std::string const file =
      ToolProject("server.zsp", TableScript() + "INSERT INTO Project(Name, Type, Path, ID) VALUES ('a', 'Report', '/', '7');\n");
  smart_ptr<hkr::zsql::I_SqlDatabase> db = hkr::zsql::CreateLocalSQLDatabase();
  db->get_Database()->put_Location(hkr::CreateDiskLocation(file.c_str()));
  db->get_Database()->Open();
  // A project made without a location uses the database it is handed, here one that is already
  // open. This puts it in server mode, where the editing locks work.
  smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject();
  project->put_SqlDatabase(db);
  project->Open();
  ASSERT_TRUE(project->get_IsOpen());

  std::int64_t const t0 = 1700000000;
  // The kernel clock is shared by the whole process. The destructor puts it back on every way out
  // of the test, a thrown error included, so later tests do not run at the fixed time.
  struct Restore {
    ~Restore() { hkr::ResetKernelTime(); }
  } restore;
  hkr::SetKernelTime(t0);
  EXPECT_TRUE(project->put_LockInfo(U("7"), U("ana's desk")));
  EXPECT_EQ(project->get_LockInfo(U("7")).toUTF8(), "ana's desk");
  // After 299 seconds the lock still holds; at exactly 300 it has lapsed. The limit itself is
  // already outside the lock's life.
  hkr::SetKernelTime(t0 + 5 * 60 - 1);
  EXPECT_EQ(project->get_LockInfo(U("7")).toUTF8(), "ana's desk");
  hkr::SetKernelTime(t0 + 5 * 60);
  EXPECT_TRUE(project->get_LockInfo(U("7")).isEmpty());

  EXPECT_TRUE(project->put_LockInfo(U("7"), U("bob")));  // renewed
  EXPECT_EQ(project->get_LockInfo(U("7")).toUTF8(), "bob");
  // Storing an empty text releases the lock. Both columns go back to NULL, so neither an empty
  // holder nor an old time stays in the row.
  EXPECT_TRUE(project->put_LockInfo(U("7"), U("")));
  EXPECT_TRUE(project->get_LockInfo(U("7")).isEmpty());
  EXPECT_EQ(SqliteRows(file, "SELECT LockInfo IS NULL, LockTime IS NULL FROM Project WHERE ID = '7'"),
            (Rows{{"1", "1"}}));
}

}  // namespace
