/*
 * Takes a stored query apart and turns it into SQL that can run. The packed document is unpacked
 * into data source, query, parameters and diagram, and the parameter defaults then replace the
 * $P(name) marks as quoted literals. The early tests check each step on literal texts. The last
 * one chains them: a container is saved to XML, unpacked, filled in and given to a report, whose
 * cursor must return the same rows as the sqlite3 tool. Params builds the parameters document for
 * both kinds of test.
 */
#include <gtest/gtest.h>

#include "LT/LContainer.h"
#include "ReportFixture.h"
#include "report/ZRP_QueryDocument.h"

namespace {

// A parameters document with (name, default value) groups in this order.
std::wstring Params(std::vector<std::pair<std::wstring, std::wstring>> const& items) {
  LT::LContainer doc;
  int n = 0;
  for (auto const& [name, value] : items) {
    // Numbered groups (/p0/, /p1/) keep every pair apart, so a repeated or empty name stays an
    // entry of its own.
    std::wstring const group = L"/p" + std::to_wstring(n++) + L"/";
    doc.Write(group + L"Name", name);
    doc.Write(group + L"Value", value);
  }
  std::wstring xml;
  doc.SaveToXML(xml);
  return xml;
}

TEST(QueryDocument, ItemKindNames) {
  EXPECT_EQ(ItemTypeToString(eZProjectItem_Datasource), L"Datasource");
  EXPECT_EQ(ItemTypeToString(eZProjectItem_PDF), L"PDF");
  EXPECT_EQ(ItemTypeToString(eZProjectItem_SmartFolder), L"SmartFolder");
  EXPECT_EQ(ItemTypeToString(eZProjectItem_System), L"System");
  // Numbers without a name give an empty text.
  EXPECT_EQ(ItemTypeToString(static_cast<EZProjectItemKind>(0)), L"");
  EXPECT_EQ(ItemTypeToString(static_cast<EZProjectItemKind>(14)), L"");
}

TEST(QueryDocument, UnpacksEveryPart) {
  std::wstring const packed =
      L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>\n"
      L"\t<datasource value=\"sqlite:///tmp/x.db\"/>\n"
      L"\t<query value=\"select * from t where a = $P(x)\"/>\n"
      L"\t<params value=\"&lt;properties&gt;&lt;a&gt;&lt;Name value='x'/&gt;&lt;/a&gt;&lt;/properties&gt;\"/>\n"
      L"\t<diagram value=\"D\"/>\n</properties>\n";
  // Starting from "old" shows that each output is really written. The params value is itself XML,
  // escaped inside an attribute; unpacking removes one level of escaping and leaves a document
  // that can be parsed again.
  LT::LString ds = L"old", q = L"old", p = L"old", d = L"old";
  UnPackQuery(packed, ds, q, p, &d);
  EXPECT_EQ(ds, L"sqlite:///tmp/x.db");
  EXPECT_EQ(q, L"select * from t where a = $P(x)");
  EXPECT_EQ(p, L"<properties><a><Name value='x'/></a></properties>");
  EXPECT_EQ(d, L"D");

  // Missing values replace the outputs by empty texts; the diagram is only
  // written when asked for.
  LT::LString d2 = L"keep";
  UnPackQuery(L"<properties><query value=\"q\"/></properties>", ds, q, p, nullptr);
  EXPECT_EQ(ds, L"");
  EXPECT_EQ(q, L"q");
  EXPECT_EQ(p, L"");
  EXPECT_EQ(d2, L"keep");

  // An empty document leaves the caller's texts alone.
  UnPackQuery(L"", ds, q, p, &d2);
  // Still the "q" of the call before.
  EXPECT_EQ(q, L"q");
  EXPECT_EQ(d2, L"keep");
}

TEST(QueryDocument, DefaultParameters) {
  struct Case {
    std::wstring query;
    std::vector<std::pair<std::wstring, std::wstring>> params;
    std::wstring expected;
  } const cases[] = {
      {L"select * from t where a = $P(x)", {{L"x", L"5"}}, L"select * from t where a = '5'"},
      {L"$P(x) and $P(x)", {{L"x", L"1"}}, L"'1' and '1'"},
      {L"v = $P()", {{L"", L"e"}}, L"v = 'e'"},
      {L"$P(a) $P(b) $P(c)", {{L"b", L"2"}, {L"a", L"1"}}, L"'1' '2' $P(c)"},
      // A value can neither leave its literal nor be expanded again.
      {L"name = $P(n)", {{L"n", L"x' or '1'='1"}}, L"name = 'x'' or ''1''=''1'"},
      {L"$P(a)", {{L"a", L"$P(b)"}, {L"b", L"2"}}, L"'$P(b)'"},
      // The first definition of a name wins.
      {L"$P(a)", {{L"a", L"1"}, {L"a", L"2"}}, L"'1'"},
      {L"$P(x", {{L"x", L"1"}}, L"$P(x"},
  };
  // Marks are matched by name, not by position: with b listed before a, "$P(a) $P(b)" still gives
  // '1' '2'. A name without a definition and a mark without its closing bracket stay as written.
  for (Case const& c : cases) {
    EXPECT_EQ(QueryApplyDefaultParameters(c.query, Params(c.params)), c.expected) << c.query;
  }
  // An empty or unreadable parameters document throws nothing and leaves the marks in place.
  EXPECT_EQ(QueryApplyDefaultParameters(L"select $P(x)", L""), L"select $P(x)");
  EXPECT_EQ(QueryApplyDefaultParameters(L"select $P(x)", L"<not xml"), L"select $P(x)");
}

// A report fed from a stored query returns what the sqlite3 tool returns
// for the query with its defaults put in.
class ReportFromQuery : public zrtest::SqliteReportTest {};

TEST_F(ReportFromQuery, RowsMatchTheTool) {
  struct Case {
    std::wstring cat, min;
    size_t rows;
  } const cases[] = {
      {L"b", L"3", 2},
      {L"x' or '1'='1", L"0", 0},
  };
  for (Case const& c : cases) {
    LT::LContainer packed;
    packed.Write(L"/datasource", std::wstring(L"sqlite://items.db"));
    packed.Write(L"/query", std::wstring(L"select id, name from items where cat = $P(cat) and qty >= $P(min);"));
    // The parameters document is stored as text inside the outer one, so saving escapes it and
    // UnPackQuery has to undo that.
    packed.Write(L"/params", Params({{L"cat", c.cat}, {L"min", c.min}}));
    std::wstring xml;
    packed.SaveToXML(xml);

    LT::LString ds, query, params;
    UnPackQuery(xml, ds, query, params, nullptr);
    EXPECT_EQ(ds, L"sqlite://items.db");
    LT::LString const sql = QueryApplyDefaultParameters(query, params);
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(L"<r><Type value=\"report\"/><Properties><name value=\"R\"/></Properties></r>"), sql);
    ASSERT_TRUE(report->get_Cursor());
    zrtest::Rows const tool = ToolRows(sql);
    // The fixed count keeps two equally empty results from passing as a match. In the second case
    // the quotes are doubled, so the whole text is compared with cat and finds 0 rows.
    EXPECT_EQ(tool.size(), c.rows) << zrtest::Utf8(sql);
    EXPECT_EQ(zrtest::RowsOf(*report->get_Cursor()), tool);
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
}

}  // namespace
