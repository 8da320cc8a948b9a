// The re-query that sorts by groups and sort keys and adds one column per
// expression, checked against what the sqlite3 tool answers for the same
// text; the groups it feeds; sub-report queries; failures.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "controls/ZControl.h"
#include "data/ZDeferredCursor.h"
#include "host/shared/hkrException.h"
#include "report/ZArea.h"
#include "report/ZReportData.h"

namespace {

using zrtest::Layout;
using zrtest::Nested;

// A report item with its grouping and sorting trees and further properties.
std::wstring ReportItem(std::wstring const& groups, std::wstring const& sort, std::wstring const& more = L"") {
  std::wstring props = L"<name value=\"R\"/><size value=\"800;400\"/>";
  // An empty tree leaves its property out altogether, so a case can have a report item with
  // sorting but no grouping, or with neither. A tree is itself markup that has to sit inside an
  // attribute value, so it goes through Nested first.
  if (!groups.empty()) props += L"<^groups value=\"" + Nested(groups) + L"\"/>";
  if (!sort.empty()) props += L"<^sort value=\"" + Nested(sort) + L"\"/>";
  return L"<rep><Type value=\"report\"/><Properties>" + props + more + L"</Properties></rep>";
}

// The item text becomes the element name, so labels in one layout are told apart by it. The
// condition is wrapped like the trees above, since it may hold quotes and comparison signs.
std::wstring PrintIfLabel(std::wstring const& item, std::wstring const& condition) {
  return L"<" + item + L"><Type value=\"label\"/><Properties><print_if value=\"" + Nested(condition) +
         L"\"/></Properties></" + item + L">";
}

// The fixture brings MakeReport, Select, ToolRows and the SQLite source. The failure cases further
// down use a plain TEST instead, because they run on a scripted source and need no database.
class Requery : public zrtest::SqliteReportTest {};

// Each case checks the text first and the rows second. The tool is given the text the report
// produced, not the expected one, so the rows alone would not show a wrong query; the comparison
// with the expected text does that.
TEST_F(Requery, QueryTextAndRows) {
  std::wstring const q = L"select * from items";
  std::wstring twelve;
  // The names are padded to c00 to c11, so that their text order is also their number order.
  // Without the zero, c10 would sort before c2 and the alias numbers might no longer match the
  // numbers in the conditions.
  for (int i = 0; i < 12; ++i)
    twelve += PrintIfLabel(L"c" + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i), L"qty > " + std::to_wstring(i));
  std::wstring twelveColumns;
  // Compared as text, InternalReportField10 comes before InternalReportField2, hence 0, 1, 10, 11,
  // 2 and so on. The position of a column therefore says nothing about its alias number: alias 10
  // is the third added column.
  for (int i : {0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9})
    twelveColumns += L",CASE WHEN (qty > " + std::to_wstring(i) + L") THEN 1 ELSE 0 END AS InternalReportField" +
                     std::to_wstring(i);

  // The expected text is compared to the last space: two spaces stand after the star where no
  // column is added, one in the kernel case. In the expressions case the labels a and c share one
  // condition and so one column, which leaves two columns for three labels. The log is compared
  // whole, so an empty text means that nothing at all was logged.
  struct Case {
    char const* what;
    std::wstring items;
    std::wstring expected;
    std::wstring log;
  } const cases[] = {
      {"descending group, ascending sort",
       ReportItem(LR"(<t><field0 value="cat"/><desc0 value="1"/></t>)", LR"(<t><field0 value="name"/></t>)"),
       LR"(SELECT *  FROM ( select * from items) as foo ORDER BY "cat" DESC,"name")", L""},
      {"levels end at the first gap",
       ReportItem(LR"(<t><field0 value="qty"/><field2 value="name"/></t>)", L""),
       LR"(SELECT *  FROM ( select * from items) as foo ORDER BY "qty")", L""},
      {"a quote inside a field name is doubled",
       ReportItem(L"", LR"(<t><field0 value='we"ird'/><desc0 value="1"/><field1 value="id"/></t>)"),
       LR"(SELECT *  FROM ( select * from items) as foo ORDER BY "we""ird" DESC,"id")", L""},
      {"expressions and sorting",
       ReportItem(L"", LR"(<t><field0 value="name"/></t>)") + PrintIfLabel(L"a", L"qty > 2") +
           PrintIfLabel(L"b", L"cat = 'b'") + PrintIfLabel(L"c", L"qty > 2"),
       L"SELECT * ,CASE WHEN (qty > 2) THEN 1 ELSE 0 END AS InternalReportField0,"
       L"CASE WHEN (cat = 'b') THEN 1 ELSE 0 END AS InternalReportField1"
       L" FROM ( select * from items) as foo ORDER BY \"name\"",
       L""},
      {"aliases in alias-text order", ReportItem(L"", L"") + twelve,
       L"SELECT * " + twelveColumns + L" FROM ( select * from items) as foo", L""},
      {"kernel road without an expression cursor",
       ReportItem(L"", LR"(<t><field0 value="id"/><desc0 value="1"/></t>)",
                  L"<expression_engine value=\"1\"/>") + PrintIfLabel(L"a", L"qty > 2"),
       LR"(SELECT * FROM ( select * from items) as foo ORDER BY "id" DESC)",
       L"====== R ======\n!Cannot prepare Zelkor Reports engine to evaluate expressions\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The report's query text loses its tail before it is wrapped.
    hkr::smart_ptr<ZReport> report = MakeReport(Layout(c.items), q + L" ;  -- every item\n");
    ASSERT_TRUE(report->get_Cursor());
    std::wstring const text = report->get_Cursor()->get_Query().toWString();
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(report->get_Logs().toWString(), c.log);
    zrtest::Rows const tool = ToolRows(text);
    // Two empty results would compare equal and prove nothing, so the tool must answer with rows.
    // That holds for the quoted name too: the table has no such column, and SQLite then reads a
    // double-quoted name as a string constant, which sorts nothing and leaves the order to id.
    ASSERT_FALSE(tool.empty());
    EXPECT_EQ(zrtest::RowsOf(*report->get_Cursor()), tool);
  }
}

// The added column comes after the table's own four, so their indexes 0 to 3 stay valid and the
// alias gets index 4.
TEST_F(Requery, AliasColumnsFollowTheRecords) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      Layout(ReportItem(L"", LR"(<t><field0 value="qty"/></t>)") + PrintIfLabel(L"a", L"qty > 2")));
  hkr::zsql::I_DataSourceCursor& cursor = *report->get_Cursor();
  EXPECT_EQ(zrtest::ColumnNamesOf(cursor),
            (std::vector<std::string>{"id", "cat", "name", "qty", "InternalReportField0"}));
  int const alias = cursor.get_ColumnIndex(hkr::String("InternalReportField0"));
  ASSERT_EQ(alias, 4);
  std::vector<std::string> qty, flag;
  // FirstRecord answers false on an empty cursor, so the loop needs no check of its own. Both
  // values are read before the cursor moves on, which keeps the two lists in step.
  for (bool ok = cursor.FirstRecord(); ok; ok = cursor.NextRecord()) {
    qty.push_back(zrtest::TextOf(cursor.get_ColumnValue(3)));
    flag.push_back(zrtest::TextOf(cursor.get_ColumnValue(alias)));
  }
  EXPECT_EQ(qty, (std::vector<std::string>{"1", "2", "2", "3", "4", "5"}));
  // The flags belong to the sorted rows: quantities 1, 2 and 2 fail the condition qty > 2 and give
  // 0, while 3, 4 and 5 give 1.
  EXPECT_EQ(flag, (std::vector<std::string>{"0", "0", "0", "1", "1", "1"}));
}

TEST_F(Requery, NothingToAddKeepsTheCursor) {
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = Select(L"select * from items");
  hkr::smart_ptr<ZReport> report(
      new ZReport(nullptr, cursor, LT::LString(Layout(ReportItem(L"", L""))), nullptr));
  // The pointers are compared, not the rows: with no group, sort key or expression the report has
  // to hold the very cursor it was given, not an equal one from a second query.
  EXPECT_EQ(report->get_Cursor().get(), cursor.get());
  // The same text again runs nothing.
  report->PostProcessCursor(nullptr);
  EXPECT_EQ(report->get_Cursor().get(), cursor.get());
}

// A host cursor that puts its query off: a report that queries again never
// runs it, only the query around it that reads no row; one that reads it
// holds the cursor the query made, with the same rows.
TEST_F(Requery, PutOffHostQueryRunsOnlyWhenItsRowsAreRead) {
  std::wstring const q = L"select id, cat, name, qty from items";
  // The condition 1=0 is never true, so this query gives the column names without reading a
  // record.
  std::wstring const described = L"SELECT * FROM ( " + q + L") as foo WHERE 1=0";
  // The scripted source quotes names with backquotes, SQLite with double quotes, so the sorted
  // text is written once for each of them.
  std::wstring const sorted = L"SELECT *  FROM ( " + q + L") as foo ORDER BY `cat`";
  struct Case {
    char const* what;
    std::wstring groups;
    std::vector<std::wstring> queries;
    std::wstring reportQuery;
  } const cases[] = {
      {"grouped", LR"(<t><field0 value="cat"/></t>)", {described, sorted}, sorted},
      {"as it comes", L"", {described, q}, q},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring const layout = Layout(ReportItem(c.groups, L""));
    // The plain pointer is kept to read mQueries later, while the smart pointer beside it holds
    // the reference that keeps the source alive.
    auto* scripted = new zrtest::ScriptedSource();
    hkr::smart_ptr<hkr::zsql::I_DataSource> keep(scripted);
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> put = hkr::zsql::SelectWhenRead(
        keep, hkr::String(q), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom, nullptr);
    hkr::smart_ptr<ZReport> report(new ZReport(nullptr, put, LT::LString(layout), nullptr));
    // The whole list is compared, order included. In the grouped case the host's query appears
    // only inside the other two and never by itself; in the other case it follows the describing
    // query, once.
    EXPECT_EQ(scripted->mQueries, c.queries);
    ASSERT_TRUE(report->get_Cursor());
    EXPECT_NE(report->get_Cursor().get(), put.get());
    EXPECT_EQ(report->get_Cursor()->get_Query().toWString(), c.reportQuery);
    EXPECT_EQ(report->get_Logs().toWString(), L"");

    // Over SQLite: the rows of the report's own query.
    put = hkr::zsql::SelectWhenRead(mSource, hkr::String(q), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                    hkr::zsql::kRandom, nullptr);
    // The column names are asked for before a report exists, so the cursor has to describe itself
    // without help from one.
    EXPECT_EQ(zrtest::ColumnNamesOf(*put), (std::vector<std::string>{"id", "cat", "name", "qty"}));
    report = hkr::smart_ptr<ZReport>(new ZReport(nullptr, put, LT::LString(layout), nullptr));
    ASSERT_TRUE(report->get_Cursor());
    std::wstring const text = report->get_Cursor()->get_Query().toWString();
    EXPECT_EQ(text, c.groups.empty() ? q : L"SELECT *  FROM ( " + q + L") as foo ORDER BY \"cat\"");
    EXPECT_EQ(zrtest::RowsOf(*report->get_Cursor()), ToolRows(text));
    // The count rules out that the comparison above passed on two empty results.
    EXPECT_EQ(zrtest::RowsOf(*report->get_Cursor()).size(), 6u);
  }
}

TEST_F(Requery, GroupsFindTheirFieldsAndBands) {
  std::wstring const band = LR"(<Type value="groupheader"/><Properties><name value="N"/><position value="0;P"/><size value="800;5"/>I</Properties>)";
  // Builds a band from the template by replacing its four markers. The lengths passed to replace
  // are those of the markers, 11 for the type and 3 for each other one, so a changed marker needs
  // its length changed as well. An empty index removes the marker and leaves the band without that
  // property.
  auto bandItem = [&](std::wstring const& item, std::wstring const& type, std::wstring const& name, int top,
                      std::wstring const& index) {
    std::wstring b = band;
    b.replace(b.find(L"groupheader"), 11, type);
    b.replace(b.find(L"\"N\""), 3, L"\"" + name + L"\"");
    b.replace(b.find(L"0;P"), 3, L"0;" + std::to_wstring(top));
    b.replace(b.find(L">I<"), 3, L">" + index + L"<");
    return L"<" + item + L">" + b + L"</" + item + L">";
  };
  // The third level names a field the cursor does not have, and the unnumbered header stands
  // before the one for level 0, so neither layout order nor list position can stand in for the
  // level number.
  std::wstring const items =
      ReportItem(LR"(<t><field0 value="cat"/><field1 value="qty"/><field2 value="nope"/><field3 value="name"/></t>)",
                 L"") +
      bandItem(L"b1", L"groupheader", L"unnumbered", 10, L"") +
      bandItem(L"b2", L"groupheader", L"level0", 20, L"<^index value=\"0\"/>") +
      bandItem(L"b3", L"reportbody", L"body", 30, L"") +
      bandItem(L"b4", L"groupfooter", L"level3", 40, L"<^index value=\"3\"/>");
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(items));
  EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n!Field \"nope not found\n");
  std::vector<ZReportGroup> const& groups = report->get_Groups();
  // Four levels are given and one is dropped, which leaves three groups. The assertion has to stop
  // the test here, since the lines below index into the lists.
  ASSERT_EQ(groups.size(), 3u);
  ZReportData const& data = *report->get_ReportData();
  ASSERT_EQ(data.mGroupHeaders.size(), 2u);
  ASSERT_EQ(data.mGroupFooters.size(), 1u);

  EXPECT_EQ(groups[0].mFieldName.toWString(), L"cat");
  EXPECT_EQ(groups[0].mFieldIndex, 1);
  // The band lists keep the order of the layout, so the header for level 0, which is second there,
  // has index 1.
  EXPECT_EQ(groups[0].mHeader, data.mGroupHeaders[1]);
  EXPECT_EQ(groups[0].mFooter, nullptr);
  // A header band without "^index" belongs to level 1.
  EXPECT_EQ(groups[1].mFieldName.toWString(), L"qty");
  EXPECT_EQ(groups[1].mFieldIndex, 3);
  EXPECT_EQ(groups[1].mHeader, data.mGroupHeaders[0]);
  // A skipped level leaves the later ones their numbers.
  EXPECT_EQ(groups[2].mFieldName.toWString(), L"name");
  EXPECT_EQ(groups[2].mFieldIndex, 2);
  EXPECT_EQ(groups[2].mHeader, nullptr);
  EXPECT_EQ(groups[2].mFooter, data.mGroupFooters[0]);
  EXPECT_TRUE(groups[2].mHeaderLastValue.isEmpty());
}

TEST_F(Requery, SubReportRunsItsQueryWithBinds) {
  hkr::smart_ptr<ZReport> top = MakeReport(Layout(ReportItem(L"", L"")));
  // The last argument makes the top report the parent. With no cursor given, the child has only
  // its layout to work from.
  hkr::smart_ptr<ZReport> child(new ZReport(
      nullptr, nullptr,
      LT::LString(Layout(ReportItem(LR"(<t><field0 value="qty"/></t>)", L"") + PrintIfLabel(L"a", L"qty > 2"))),
      top.get()));
  // No query until a master record gives one; the order-by list is ready.
  EXPECT_FALSE(child->get_Cursor());
  EXPECT_EQ(child->get_OrderBy(), L"\"qty\"");

  auto binds = hkr::smart_ptr<hkr::zsql::BindList>(new hkr::zsql::BindList());
  // The one item in the list is the value for ?1 in the query below.
  binds->AddItem(hkr::smart_ptr<hkr::I_Value>(new hkr::Value_string(hkr::String("b"))));
  // The trailing semicolon and spaces have to go before the text is put in parentheses, or the
  // wrapped query would not parse.
  child->SetSubReportQuery(hkr::String("select * from items where cat = ?1 ; "), binds);
  ASSERT_TRUE(child->get_Cursor());
  std::wstring const text = child->get_Cursor()->get_Query().toWString();
  EXPECT_EQ(text,
            L"SELECT * ,CASE WHEN (qty > 2) THEN 1 ELSE 0 END AS InternalReportField0"
            L" FROM ( select * from items where cat = ?1) as foo ORDER BY \"qty\"");
  // The tool gets no bind list, so the same query is written with the value in place of ?1.
  zrtest::Rows const tool = ToolRows(L"SELECT * ,CASE WHEN (qty > 2) THEN 1 ELSE 0 END AS InternalReportField0"
                                     L" FROM ( select * from items where cat = 'b') as foo ORDER BY \"qty\"");
  ASSERT_EQ(tool.size(), 3u);
  EXPECT_EQ(zrtest::RowsOf(*child->get_Cursor()), tool);
  // The groups were rebuilt for the new cursor.
  ASSERT_EQ(child->get_Groups().size(), 1u);
  EXPECT_EQ(child->get_Groups()[0].mFieldIndex, 3);

  // Field texts of the current record, for the text macros.
  child->get_Cursor()->FirstRecord();
  // The rows are sorted by quantity, so the first record is the one with the smallest quantity in
  // category b.
  EXPECT_EQ(child->GetFieldValue(child->get_Cursor(), L"name"), L"pin");
  EXPECT_EQ(child->GetFieldValue(child->get_Cursor(), L"missing"), L"");
  EXPECT_EQ(child->GetDatabaseName(), L"items");
  // Releasing the child first lets the check of the parent's log cover the child's whole life.
  child = nullptr;
  EXPECT_EQ(top->get_Logs().toWString(), L"");
}

TEST(RequeryFailure, IsLoggedWithItsText) {
  struct Case {
    char const* what;
    std::function<void()> failure;
    std::wstring text;
  } const cases[] = {
      {"report error", [] { throw hkr::xReportError(0x95514, hkr::String("no such table: x")); }, L""},
      {"standard exception", [] { throw std::runtime_error("connection lost"); }, L"!connection lost\n"},
      {"anything else", [] { throw 42; }, L""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    auto* source = new zrtest::ScriptedSource();
    hkr::smart_ptr<hkr::zsql::I_DataSource> keep(source);
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor(
        new zrtest::ScriptedCursor(source, hkr::String("select * from t"), {L"id", L"cat"}));
    // The failure is set after the cursor exists and before the report is made, so it strikes the
    // query that the report runs in its constructor.
    source->mFailure = c.failure;
    hkr::smart_ptr<ZReport> report(new ZReport(
        nullptr, cursor, LT::LString(Layout(ReportItem(LR"(<t><field0 value="cat"/></t>)", L""))), nullptr));
    // One select means that the failed query was tried once and not repeated.
    EXPECT_EQ(source->mSelects, 1);
    // The cursor stays the one from before.
    EXPECT_EQ(report->get_Cursor().get(), cursor.get());
    std::wstring const log = report->get_Logs().toWString();
    // The log names the query and the general failure in each case; only what follows depends on
    // the exception. A thrown int has no text, so for it the log ends here.
    std::wstring expected = L"====== R ======\n!SELECT *  FROM ( select * from t) as foo ORDER BY `cat`\n"
                            L"!Cannot execute internal query\n";
    // The text is taken from an equal exception instead of being spelled out, so the test does not
    // depend on how the exception words it.
    if (std::string(c.what) == "report error")
      expected += L"!" + hkr::xReportError(0x95514, hkr::String("no such table: x")).get_ErrorString().toWString() +
                  L"\n";
    expected += c.text;
    EXPECT_EQ(log, expected);
    // The groups are made afterwards from the cursor as it stands.
    ASSERT_EQ(report->get_Groups().size(), 1u);
    EXPECT_EQ(report->get_Groups()[0].mFieldIndex, 1);

    // A value that cannot be fetched is logged by name.
    static_cast<zrtest::ScriptedCursor*>(cursor.get())->mValueThrows = true;
    EXPECT_EQ(report->GetFieldValue(cursor, L"cat"), L"");
    // The heading is missing and the earlier entries are gone, because get_Logs hands out the log
    // and empties it. Only what was logged since the call above is left.
    EXPECT_EQ(report->get_Logs().toWString(), L"!Cannot find field \"cat\"\n");
  }
}

}  // namespace
