// Reports made by a project: the report list, layouts, query documents with
// default parameters, and the data cursor over a connection string, a host
// database or a host cursor, checked against the rows the sqlite3 tool
// returns, both in the report's cursor and in the PDF it prints (read back
// with qpdf, pdfinfo and pdftotext).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "LT/LContainer.h"
#include "PrintedReport.h"
#include "ProjectFixture.h"
#include "host/shared/hkrValue.h"
#include "report/ReportFixture.h"
#include "report/ZReport.h"

namespace {

using namespace zrtest;
using hkr::zsql::BindList;
using hkr::zsql::I_DataSourceCursor;
using hkr::zsql::I_SqlDatabase;
using hkr::zsql::I_ZReportEx;

// The values are picked so that a wrong order or filter shows: ids do not follow the names, each
// category occurs twice, and one name holds an apostrophe. In parts, 151 is prime, so 150 rows
// give 150 different labels and sorting by label leaves no ties: row 1 is part-37, row 5 is
// part-34 (185 - 151).
char const kItems[] =
    "CREATE TABLE items(id INTEGER, cat TEXT, name TEXT, qty INTEGER);\n"
    "INSERT INTO items VALUES (1, 'b', 'nut', 3), (2, 'a', 'bolt', 1), (3, 'b', 'axle', 5),\n"
    "  (4, 'c', 'O''Brien', 2), (5, 'a', 'cog', 4), (6, 'c', 'pin', 2);\n"
    // Enough rows for several pages.
    "CREATE TABLE parts(n INTEGER, label TEXT);\n"
    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 150)\n"
    "  INSERT INTO parts SELECT i, 'part-' || (i * 37 % 151) FROM k;\n";

// A packed query document with (name, default value) parameters.
std::wstring QueryDocument(std::wstring const& query, std::vector<std::pair<std::wstring, std::wstring>> const& params) {
  LT::LContainer list;
  int n = 0;
  for (auto const& [name, value] : params) {
    // Parameters are numbered from 0 in the order given, so the first one is written as /p0/Name
    // and /p0/Value.
    std::wstring const group = L"/p" + std::to_wstring(n++) + L"/";
    list.Write(group + L"Name", name);
    list.Write(group + L"Value", value);
  }
  std::wstring paramsXml, packed;
  // The parameter list is turned into XML text first, because the document holds it as a single
  // value under /params: one XML text packed inside another.
  list.SaveToXML(paramsXml);
  LT::LContainer doc;
  // The reports get their data from what the caller passes in. If this address were used instead,
  // the rows would not match.
  doc.Write(L"/datasource", std::wstring(L"sqlite://ignored"));
  doc.Write(L"/query", query);
  doc.Write(L"/params", paramsXml);
  doc.SaveToXML(packed);
  return packed;
}

// The interface does not show the cursor, so this casts down without a check: the report has to be
// a ZReport that has a cursor. Keep the report alive for as long as the reference is in use.
I_DataSourceCursor& CursorOf(smart_ptr<I_ZReportEx> const& report) {
  return *static_cast<ZReport&>(*report).get_Cursor();
}

// Two separate files are in play: a new project that holds the documents, and items.db with the
// rows to be reported. The sqlite3 tool reads items.db directly, so expected rows never pass
// through the code under test.
class ReportFactory : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    mItems = MakeSqliteDb(mDir, "items.db", kItems);
    mConnection = "sqlite://" + mItems;
    mProject = NewProject();
  }

  // Puts a document into the root path and returns its ID, which a layout needs to name its query.
  // With empty data put_Data is not called, so the document exists but has no content, as the
  // empty layout case requires.
  std::string AddDocument(char const* type, char const* name, std::wstring const& data) {
    std::string const id = mProject->CreateDocument(String("/"), String(type), String(name)).toUTF8();
    EXPECT_FALSE(id.empty());
    if (!data.empty()) {
      EXPECT_TRUE(mProject->put_Data(String(id.c_str()), String(data)));
    }
    return id;
  }

  // Opens the same items.db through the host's kernel, for the roads that take a database or a
  // cursor and not a connection string.
  smart_ptr<I_SqlDatabase> KernelDatabase() {
    smart_ptr<I_SqlDatabase> db = hkr::zsql::CreateLocalSQLDatabase();
    db->get_Database()->put_Location(hkr::CreateDiskLocation(mItems.c_str()));
    db->get_Database()->Open();
    return db;
  }

  String Cs() const { return String(mConnection.c_str()); }

  std::string mItems;
  std::string mConnection;
  smart_ptr<I_ZProjectEx> mProject;
};

TEST_F(ReportFactory, ReportsAndLabelsShareOneNumberingInNameOrder) {
  // Added out of name order and with a query in between, so neither the order of creation nor a
  // count of all documents would give the expected numbers.
  AddDocument("Report", "B", LayoutXml());
  AddDocument("Query", "AQ", L"<properties/>");
  AddDocument("Label", "A", LayoutXml());
  AddDocument("Report", "C", L"");
  // A, B and C count; the query AQ does not, though its name sorts between A and B. Numbers start
  // at 1.
  EXPECT_EQ(mProject->get_ReportCount(), 3u);
  EXPECT_EQ(mProject->ReportName(1).toUTF8(), "A");
  EXPECT_EQ(mProject->ReportName(2).toUTF8(), "B");
  EXPECT_EQ(mProject->ReportName(3).toUTF8(), "C");
  EXPECT_TRUE(mProject->ReportName(4).isEmpty()) << "past the end: no error";

  smart_ptr<BindList> none;
  // The calls are wrapped in functions because they use different overloads and must not run
  // before ErrorCodeOf can catch what they throw. Number 4 shows the contrast to ReportName:
  // reading a name past the end is harmless, making a report is an error.
  struct Case {
    char const* what;
    std::function<void()> call;
    unsigned int code;
  } const cases[] = {
      {"number 0", [&] { mProject->MakeNewReport(0u, Cs(), String(), none); }, 0x95511},
      {"number past the end", [&] { mProject->MakeNewReport(4u, Cs(), String(), none); }, 0x95511},
      {"empty layout", [&] { mProject->MakeNewReport(String("C"), Cs(), String(), none); }, 0x95512},
      {"no such name", [&] { mProject->MakeNewReport(String("Z"), Cs(), String(), none); }, 0x95501},
      {"unknown scheme", [&] { mProject->MakeNewReport(1u, String("nosuch://x"), String(), none); }, 0x95508},
      {"no database given",
       [&] {
         // B has a usable layout, so the missing database is the only thing that can fail.
         mProject->MakeNewReport(String("B"), smart_ptr<I_SqlDatabase>(), String(), hkr::zsql::kClientSide,
                                 hkr::zsql::kReadOnly, hkr::zsql::kRandom, none);
       },
       0x95514},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorCodeOf(c.call), c.code);
  }
  // The loop has already shown that this call throws. Here the two texts are checked: the name
  // asked for, then the project's name.
  try {
    mProject->MakeNewReport(String("Z"), Cs(), String(), none);
  } catch (hkr::xReportError const& e) {
    EXPECT_EQ(e.get_ErrorText(0).toUTF8(), "Z");
    EXPECT_EQ(e.get_ErrorText(1).toUTF8(), "demo");
  }
}

TEST_F(ReportFactory, ByNameOverAConnectionString) {
  AddDocument("Report", "Items", LayoutXml());
  char const* const query = "select id, name, qty from items order by id";
  smart_ptr<I_ZReportEx> report = mProject->MakeNewReport(String("Items"), Cs(), String(query), nullptr);
  ASSERT_TRUE(report);
  // Both sides give the rows as text in query order, so values and order are compared together.
  EXPECT_EQ(RowsOf(CursorOf(report)), SqliteRows(mItems, query));

  // Binds reach the connector.
  smart_ptr<BindList> binds(new BindList());
  // The one value fills the one "?" in the query. The tool gets the same number written into its
  // statement, since it has no binds.
  binds->AddItem(hkr::CreateValueLong(2));
  report = mProject->MakeNewReport(1u, Cs(), String("select name from items where qty > ? order by name"), binds);
  EXPECT_EQ(RowsOf(CursorOf(report)), SqliteRows(mItems, "select name from items where qty > 2 order by name"));
}

TEST_F(ReportFactory, ByNumberWithTheQueryDocumentsDefaults) {
  std::string const q = AddDocument(
      "Query", "ByName",
      QueryDocument(L"select id, name from items where name = $P(who) or cat = $P(cat) order by id",
                    {{L"who", L"O'Brien"}, {L"cat", L"a"}}));
  // A layout names its query by document ID. Widening the ID character by character works because
  // it consists of digits only.
  AddDocument("Report", "R", LayoutXml(std::wstring(q.begin(), q.end())));
  AddDocument("Report", "S", LayoutXml(L"12345"));  // names a query that is not there

  smart_ptr<I_ZReportEx> report = mProject->MakeNewReport(1u, Cs(), String(), nullptr);
  ASSERT_TRUE(report);
  // The two defaults meet in one OR: O'Brien is id 4, category a gives ids 2 and 5, so three rows
  // come back. The apostrophe in the default must reach the database as a value, while the tool's
  // statement has to double it.
  EXPECT_EQ(RowsOf(CursorOf(report)),
            SqliteRows(mItems, "select id, name from items where name = 'O''Brien' or cat = 'a' order by id"));
  EXPECT_EQ(CursorOf(report).get_RecordCount(), 3u);

  // The caller's query wins; the query document is then not read at all.
  EXPECT_EQ(ErrorCodeOf([&] { mProject->MakeNewReport(2u, Cs(), String(), nullptr); }), 0x95513u);
  report = mProject->MakeNewReport(2u, Cs(), String("select qty from items where id = 3"), nullptr);
  // The layout of S still names the absent query 12345. That the report works and gives the
  // quantity of id 3 shows that the reference was not followed.
  EXPECT_EQ(RowsOf(CursorOf(report)), (Rows{{"5"}}));
}

TEST_F(ReportFactory, OverAHostKernelDatabase) {
  std::string const q =
      AddDocument("Query", "Q", QueryDocument(L"select name, qty from items where cat = $P(c) order by qty", {{L"c", L"b"}}));
  AddDocument("Report", "ByQuery", LayoutXml(std::wstring(q.begin(), q.end())));
  AddDocument("Report", "Plain", LayoutXml());
  smart_ptr<I_SqlDatabase> db = KernelDatabase();

  // The same lookup of layout, query document and defaults as with a connection string, only with
  // the rows fetched through the host's database.
  smart_ptr<I_ZReportEx> report = mProject->MakeNewReport(String("ByQuery"), db, String(), hkr::zsql::kClientSide,
                                                          hkr::zsql::kReadOnly, hkr::zsql::kRandom, nullptr);
  ASSERT_TRUE(report);
  I_DataSourceCursor& cursor = CursorOf(report);
  // This road switches the data source to the host's expression engine.
  EXPECT_TRUE(cursor.get_DataSource()->get_ExpressionEngineZelkor());
  EXPECT_EQ(RowsOf(cursor), SqliteRows(mItems, "select name, qty from items where cat = 'b' order by qty"));

  smart_ptr<BindList> binds(new BindList());
  binds->AddItem(hkr::CreateValueLong(3));
  // Statements for the host database number their parameters, :1 for the first, where the
  // connection string road takes "?".
  report = mProject->MakeNewReport(2u, db, String("select id from items where qty >= :1 order by id"),
                                   hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom, binds);
  EXPECT_EQ(RowsOf(CursorOf(report)), SqliteRows(mItems, "select id from items where qty >= 3 order by id"));

  // No query anywhere: a report without rows, no host cursor opened.
  report = mProject->MakeNewReport(2u, db, String(), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                   hkr::zsql::kRandom, nullptr);
  // With no columns either, the cursor is truly empty and not just a query that found no rows.
  EXPECT_EQ(CursorOf(report).get_RecordCount(), 0u);
  EXPECT_EQ(CursorOf(report).get_ColumnCount(), 0u);
}

TEST_F(ReportFactory, OverAHostCursor) {
  AddDocument("Report", "Plain", LayoutXml());
  smart_ptr<I_SqlDatabase> db = KernelDatabase();
  char const* const query = "select * from items order by name";
  // Here the caller runs the query and the report only reads the cursor, so the order has to
  // survive as the cursor delivers it.
  smart_ptr<hkr::zsql::I_Cursor> host = db->SqlSelect(String(query));
  ASSERT_TRUE(host);

  smart_ptr<I_ZReportEx> report = mProject->MakeNewReport(String("Plain"), host);
  ASSERT_TRUE(report);
  // This overload takes no direction argument, yet the report's cursor has to say that it can be
  // read in random order.
  EXPECT_EQ(CursorOf(report).get_CursorDirection(), hkr::zsql::kRandom);
  EXPECT_EQ(RowsOf(CursorOf(report)), SqliteRows(mItems, query));

  // Unlike the other overloads, which throw for an unknown name or a missing database, this one
  // returns null for an unknown name or a missing cursor. Only a closed project makes it throw, as
  // the last check shows.
  EXPECT_FALSE(mProject->MakeNewReport(String("Nope"), host));
  EXPECT_FALSE(mProject->MakeNewReport(String("Plain"), smart_ptr<hkr::zsql::I_Cursor>()));
  mProject->Close();
  EXPECT_EQ(ErrorCodeOf([&] { mProject->MakeNewReport(String("Plain"), host); }), 0x59505u);
}

// The main road: a report by name or number, fed by a connection string, a
// host database or a host cursor, printed to PDF, shows exactly the rows the
// sqlite3 tool returns for its query, in order, across pages.
TEST_F(ReportFactory, PrintsExactlyTheToolsRowsToPdfOnEveryRoad) {
  ZR_REQUIRE_TOOL("qpdf");
  ZR_REQUIRE_TOOL("pdfinfo");
  ZR_REQUIRE_TOOL("pdftotext");
  auto wide = [](std::string const& id) { return std::wstring(id.begin(), id.end()); };
  // The first of three query documents, each with defaults for all its parameters, so the roads
  // that pass no query need no binds.
  std::string const byDefaults = AddDocument(
      "Query", "ByDefaults",
      QueryDocument(L"select id, name, qty from items where name = $P(who) or cat = $P(cat) order by id",
                    {{L"who", L"O'Brien"}, {L"cat", L"a"}}));
  std::string const byCategory = AddDocument(
      "Query", "ByCategory", QueryDocument(L"select name, qty from items where cat = $P(c) order by qty", {{L"c", L"b"}}));
  // The default is the text "3" while n is an integer column. The condition has to work as a
  // comparison of numbers and leave 147 of the 150 rows.
  std::string const manyParts = AddDocument(
      "Query", "ManyParts", QueryDocument(L"select n, label from parts where n > $P(from) order by label", {{L"from", L"3"}}));
  // The second argument lists the columns the layout prints, in order. The column cat is in none
  // of them, so "select *" on a road still prints only id, name and qty.
  AddDocument("Report", "Category", LayoutXml(wide(byCategory), {L"name", L"qty"}));
  AddDocument("Report", "Defaults", LayoutXml(wide(byDefaults), {L"id", L"name", L"qty"}));
  AddDocument("Report", "Items", LayoutXml(L"", {L"id", L"name", L"qty"}));
  AddDocument("Report", "Parts", LayoutXml(wide(manyParts), {L"n", L"label"}));
  // The roads ask for reports 2, 3 and 4 by number. If a new document shifted the numbering they
  // would test the wrong report, so the test stops here in that case.
  ASSERT_EQ(mProject->ReportName(2).toUTF8(), "Defaults");
  ASSERT_EQ(mProject->ReportName(4).toUTF8(), "Parts");
  smart_ptr<I_SqlDatabase> db = KernelDatabase();
  smart_ptr<BindList> none;
  auto bind = [](std::int32_t value) {
    smart_ptr<BindList> binds(new BindList());
    binds->AddItem(hkr::CreateValueLong(value));
    return binds;
  };

  // make is a function so that each report is built inside the loop, under the trace of its own
  // road. toolQuery names just the printed columns and has the bind values and defaults written
  // in. The last road passes a cursor to Parts, whose query document then plays no part: all 150
  // rows come, highest n first.
  struct Road {
    char const* what;
    std::function<smart_ptr<I_ZReportEx>()> make;
    char const* toolQuery;  // what the report must print
    bool severalPages;
  } const roads[] = {
      {"by name, sqlite://, the caller's query",
       [&] { return mProject->MakeNewReport(String("Items"), Cs(), String("select * from items order by name"), none); },
       "select id, name, qty from items order by name", false},
      {"by name, sqlite://, with binds",
       [&] {
         // One bind for the one "?", so rows with a quantity above 2 remain: ids 1, 3 and 5.
         return mProject->MakeNewReport(String("Items"), Cs(), String("select * from items where qty > ? order by id"),
                                        bind(2));
       },
       "select id, name, qty from items where qty > 2 order by id", false},
      {"by number, sqlite://, the query document's defaults",
       [&] { return mProject->MakeNewReport(2u, Cs(), String(), none); },
       "select id, name, qty from items where name = 'O''Brien' or cat = 'a' order by id", false},
      {"by number, sqlite://, over several pages", [&] { return mProject->MakeNewReport(4u, Cs(), String(), none); },
       "select n, label from parts where n > 3 order by label", true},
      {"by name, host database, the query document's defaults",
       [&] {
         // Category names a query document and the caller's query is empty, so the default "b"
         // picks the rows: nut with 3, then axle with 5.
         return mProject->MakeNewReport(String("Category"), db, String(), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                        hkr::zsql::kRandom, none);
       },
       "select name, qty from items where cat = 'b' order by qty", false},
      {"by number, host database, the caller's query with binds",
       [&] {
         // Report 3 is Items, which has no query document; the query and its value for :1 come
         // from the caller alone.
         return mProject->MakeNewReport(3u, db, String("select * from items where qty >= :1 order by qty, id"),
                                        hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom, bind(3));
       },
       "select id, name, qty from items where qty >= 3 order by qty, id", false},
      {"by name, host cursor",
       [&] { return mProject->MakeNewReport(String("Parts"), db->SqlSelect(String("select * from parts order by n desc"))); },
       "select n, label from parts order by n desc", true},
  };
  int n = 0;
  for (Road const& road : roads) {
    SCOPED_TRACE(road.what);
    smart_ptr<I_ZReportEx> report = road.make();
    ASSERT_TRUE(report);
    // Each road prints to a file of its own, road0.pdf and so on, and everything checked below is
    // read back from that file.
    Printed const printed = PrintPdf(*report, mDir + "/road" + std::to_string(n++) + ".pdf");
    EXPECT_TRUE(printed.valid) << "qpdf --check fails";
    // The page count read from the PDF has to agree with the one the report gives.
    EXPECT_EQ(printed.pages, report->get_PageCount());
    // Guards the test data as well: if the 147 or 150 rows of parts ever fitted on one page, the
    // page breaks would no longer be tested.
    EXPECT_EQ(printed.pages > 1, road.severalPages) << printed.pages << " pages";
    // The complete lists are compared, so a row that is lost, repeated or moved at a page break
    // fails the test, and so does any extra line.
    EXPECT_EQ(printed.lines, LinesOf(SqliteRows(mItems, road.toolQuery)));
  }
}

}  // namespace
