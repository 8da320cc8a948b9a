// Reports of a project that have the host kernel compute their
// expressions ("expression_engine" = 1) over an SQLite source: what the
// printed PDF shows (pdftotext, pdffonts) per record and per group, against
// what the sqlite3 tool computes from the same expressions and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "PrintedReport.h"
#include "ProjectFixture.h"
#include "report/GenerationFixture.h"
#include "report/ZReport.h"

namespace {

using namespace zrtest;
using hkr::zsql::I_ZReportEx;

// NULLs in every column kind, a 1 MB BLOB, texts with quotes.
char const kItems[] =
    "CREATE TABLE items(id INTEGER, cat TEXT, name TEXT, price REAL, qty INTEGER, pic BLOB);\n"
    "INSERT INTO items VALUES (1, 'a', 'nut', 0.25, 4, X'0102');\n"
    "INSERT INTO items VALUES (2, 'a', 'bolt', 1.5, 3, NULL);\n"
    "INSERT INTO items VALUES (3, 'b', 'axle', 12.75, 1, randomblob(1048576));\n"
    "INSERT INTO items VALUES (4, 'b', 'gear', 3.2, 7, X'00');\n"
    "INSERT INTO items VALUES (5, 'b', 'O''Brien', NULL, 2, NULL);\n"
    "INSERT INTO items VALUES (6, 'c', '''); DROP TABLE items; --', 5.5, NULL, X'414243');\n"
    "INSERT INTO items VALUES (7, 'c', NULL, 0.1, 9, X'00FF');\n";

// Cells joined by one blank, empty cells left out: a line as pdftotext
// reads it.
std::vector<std::string> Lines(Rows const& rows) {
  // Unlike LinesOf, which would turn "7", "", "HIGH" into a line with two blanks, this gives "7
  // HIGH", matching the collapsed blanks of PrintPdf.
  std::vector<std::string> lines;
  for (auto const& row : rows) {
    std::string line;
    for (auto const& cell : row)
      if (!cell.empty()) line += (line.empty() ? "" : " ") + cell;
    // A row of only empty cells would still add an empty line here, while PrintPdf drops blank
    // lines. Queries used for comparison therefore need at least one cell that is never empty,
    // such as the id.
    lines.push_back(line);
  }
  return lines;
}

// Gives each test its own items database and an open project. Report() stores a layout in the
// project and binds it to that database, and ToolRows() asks the sqlite3 tool about the same rows,
// so both sides of a comparison share one source.
class KernelExpressions : public ProjectTest {
 protected:
  void SetUp() override {
    // Must come first: it makes the folder mDir in which the database and the project are created.
    ProjectTest::SetUp();
    ZR_REQUIRE_TOOL("pdftotext");
    ZR_REQUIRE_TOOL("pdffonts");
    // The data lives in a file apart from the project's own demo.zsp.
    mItems = MakeSqliteDb(mDir, "items.db", kItems);
    ASSERT_FALSE(mItems.empty());
    mProject = NewProject();
  }

  // Adds a report document to the project, stores the layout as its data and makes a report from
  // it over the items database with the given query.
  smart_ptr<I_ZReportEx> Report(std::wstring const& layout, char const* query) {
    // A counter makes the names distinct, so that one test can keep several reports in the same
    // project.
    std::string const name = "R" + std::to_string(++mReports);
    // Two handles are in play: put_Data takes the id returned here, while MakeNewReport finds the
    // document by its name.
    std::string const id = mProject->CreateDocument(String("/"), String("Report"), String(name.c_str())).toUTF8();
    EXPECT_TRUE(mProject->put_Data(String(id.c_str()), String(layout)));
    smart_ptr<I_ZReportEx> report =
        mProject->MakeNewReport(String(name.c_str()), String(("sqlite://" + mItems).c_str()), String(query), nullptr);
    EXPECT_TRUE(report);
    return report;
  }

  // Reads the items database; the inherited Tool() reads the project file instead.
  Rows ToolRows(std::string const& query) { return SqliteRows(mItems, query); }

  std::string mItems;
  smart_ptr<I_ZProjectEx> mProject;
  int mReports = 0;
};

// Added to a layout's report properties, this picks the kernel for expressions. Layouts built with
// an empty string instead have the data source compute them.
std::wstring const kKernel = P(L"expression_engine", L"1");

// One line per record: the id, three expressions, a label printed only when qty > 2, and a label
// that turns bold when price > 2. The controls lie side by side with gaps of 5 units, which keeps
// their texts apart in the extracted lines.
std::wstring RecordLayout(std::wstring const& reportMore) {
  // The condition is a small XML document of its own that ends up inside an attribute value of the
  // MARK label, hence the call to Nested.
  std::wstring const bold =
      Nested(LR"(<p><EXP1><Enabled value="1"/><Expression value="price > 2"/><Bold value="1"/></EXP1></p>)");
  return Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"id", 0, 2, 30, 14, L"id") +
                At(L"expression", L"len", 35, 2, 60, 14, P(L"label", L"=length(pic)")) +
                At(L"expression", L"txt", 100, 2, 120, 14, P(L"label", L"=name || ' x' || qty")) +
                At(L"expression", L"amt", 225, 2, 50, 14, P(L"label", L"=price * qty") + P(L"pattern", L"0.00")) +
                Label(L"high", 280, 2, 35, 14, L"HIGH", P(L"print_if", L"qty > 2")) +
                At(L"label", L"mark", 320, 2, 40, 14, P(L"label", L"MARK") + L"<^cond value=\"" + bold + L"\"/>") +
                zrtest::Report(18, reportMore));
}

// The widths of the words "MARK", top to bottom, as pdftotext's boxes give
// them.
std::vector<double> MarkWidths(std::string const& pdf) {
  std::string const html = zrtest::Run("pdftotext -bbox '" + pdf + "' -").output;
  // Skips the name and the two characters =" after it; stod then stops at the closing quote. A
  // missing attribute counts as 0.
  auto attribute = [](std::string const& tag, std::string const& name) {
    std::size_t const at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  std::vector<double> widths;
  std::string const word = "<word ";
  // Restarting one character further on finds the next word tag whether or not this one was taken.
  for (std::size_t at = html.find(word); at != std::string::npos; at = html.find(word, at + 1)) {
    std::size_t const close = html.find('>', at);
    // The 11 is the length of "MARK</word>": four letters and a closing tag of seven characters.
    // Comparing up to the closing tag rejects longer words that merely begin with MARK.
    if (close == std::string::npos || html.compare(close + 1, 11, "MARK</word>") != 0) continue;
    std::string const tag = html.substr(at, close - at);
    widths.push_back(attribute(tag, "xMax") - attribute(tag, "xMin"));
  }
  return widths;
}

// Compares the printed lines with the tool's, then checks the bold labels by their width. Item 1
// reads "1 2 nut x4 1.00 HIGH MARK", as 0.25 * 4 is 1 and qty 4 is above 2. Item 5 has neither a
// picture nor a price, and a qty of 2, so it shrinks to "5 O'Brien x2 MARK".
TEST_F(KernelExpressions, EveryRecordShowsWhatTheToolComputes) {
  smart_ptr<I_ZReportEx> report = Report(RecordLayout(kKernel), "select * from items order by id");
  Printed const printed = PrintPdf(*report, mDir + "/records.pdf");
  ASSERT_TRUE(printed.valid);
  EXPECT_EQ(printed.pages, 1u);
  // The printf stands for the pattern 0.00 of the amount, and the CASE keeps a NULL product empty
  // instead of letting it print as 0.00.
  std::vector<std::string> const expected = Lines(ToolRows(
      "select id, length(pic), name || ' x' || qty,"
      " CASE WHEN price * qty IS NULL THEN '' ELSE printf('%.2f', price * qty) END,"
      " CASE WHEN qty > 2 THEN 'HIGH' ELSE '' END, 'MARK' from items order by id"));
  EXPECT_EQ(printed.lines, expected);
  // An empty log means that no expression was refused along the way.
  EXPECT_EQ(report->get_Logs().toWString(), L"");

  // Bold exactly where the condition holds: a wider word, and a bold face
  // in the document.
  std::vector<double> const widths = MarkWidths(mDir + "/records.pdf");
  // A NULL price makes the comparison NULL, which must count as not bold, so coalesce turns it
  // into 0. The seven items give 0, 0, 1, 1, 0, 1, 0.
  Rows const condition = ToolRows("select coalesce(price > 2, 0) from items order by id");
  // Fatal on purpose: min_element below may only be dereferenced when there is at least one width.
  ASSERT_EQ(widths.size(), condition.size());
  // Serves as the width of the regular face, which holds only as long as at least one item is not
  // bold.
  double const narrow = *std::min_element(widths.begin(), widths.end());
  std::vector<std::string> bold;
  // The margin of two percent absorbs rounding in the reported boxes: with a narrowest width of
  // 30, a word counts as bold above 30.6.
  for (double w : widths) bold.push_back(w > narrow * 1.02 ? "1" : "0");
  std::vector<std::string> wanted;
  for (auto const& row : condition) wanted.push_back(row.at(0));
  EXPECT_EQ(bold, wanted);
  // A wider word alone could come from other spacing, so the document must also list a font with
  // Bold in its name.
  EXPECT_NE(zrtest::Run("pdffonts '" + mDir + "/records.pdf'").output.find("Bold"), std::string::npos);

  // The hostile name was data: the table is whole.
  EXPECT_EQ(ToolRows("select count(*) from items"), (Rows{{"7"}}));
}

// The source's re-query computes the same, but its expression columns have
// no declared type, so the pattern of the real product does not apply: it
// prints SQLite's own text of the value.
TEST_F(KernelExpressions, TheSourceRoadComputesTheSameValues) {
  // The empty string leaves out the engine property, so the same layout goes through the data
  // source.
  smart_ptr<I_ZReportEx> report = Report(RecordLayout(L""), "select * from items order by id");
  Printed const printed = PrintPdf(*report, mDir + "/source.pdf");
  EXPECT_EQ(printed.lines, Lines(ToolRows("select id, length(pic), name || ' x' || qty, price * qty,"
                                          " CASE WHEN qty > 2 THEN 'HIGH' ELSE '' END, 'MARK' from items order by id")));
  EXPECT_EQ(report->get_Logs().toWString(), L"");
}

// A function SQLite does not know must not stop the report: the ids still print, the bad cell
// stays empty, and the log gets the query and its error a single time although seven records are
// printed.
TEST_F(KernelExpressions, ARefusedExpressionIsLoggedOnce) {
  std::wstring const layout = Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"id", 0, 2, 30, 14, L"id") +
                                     At(L"expression", L"bad", 35, 2, 60, 14, P(L"label", L"=nosuch(qty)")) +
                                     zrtest::Report(18, kKernel));
  smart_ptr<I_ZReportEx> report = Report(layout, "select * from items order by id");
  Printed const printed = PrintPdf(*report, mDir + "/bad.pdf");
  EXPECT_EQ(printed.lines, Lines(ToolRows("select id from items order by id")));
  std::string const log = report->get_Logs().toUTF8();
  // Asks the tool for the same mistake, so that the wording expected in the log is SQLite's own.
  // The redirection is needed because sqlite3 writes errors to standard error.
  std::string const tool = zrtest::Run("sqlite3 -batch '" + mItems + "' 'select nosuch(qty) from items' 2>&1").output;
  ASSERT_NE(tool.find("no such function: nosuch"), std::string::npos) << tool;
  // Entries written while pages are built carry the page.
  std::string const query = "SELECT nosuch(qty) AS InternalReportField0 FROM #tmp_expression_table\n";
  std::string const error = "Expression evaluation error: 0x70001. ";
  std::size_t const q = log.find(query);
  std::size_t const e = log.find(error);
  ASSERT_NE(q, std::string::npos) << log;
  ASSERT_NE(e, std::string::npos) << log;
  // The query is logged ahead of the error it caused.
  EXPECT_LT(q, e);
  // When the first and the last occurrence are at the same position, there is exactly one.
  EXPECT_EQ(log.rfind(query), q) << "once";
  EXPECT_EQ(log.rfind(error), e) << "once";
  // Limits the next check to the line of the error entry, so that SQLite's message must stand in
  // that entry and not elsewhere in the log.
  std::size_t const end = log.find('\n', e);
  EXPECT_NE(log.substr(e, end - e).find("no such function: nosuch"), std::string::npos) << log;
  // Log entries carry an exclamation mark, so two of them mean the query and the error and nothing
  // else.
  EXPECT_EQ(std::count(log.begin(), log.end(), '!'), 2) << log;
}

// Builds the report straight on a cursor with a layout that asks for the kernel. The field and the
// plain label still print, while the three expressions come out empty.
TEST_F(KernelExpressions, WithoutAProjectTheAliasesAreEmpty) {
  smart_ptr<hkr::zsql::I_DataSource> source = hkr::zsql::Create_DataSource_SQLite(String(mItems.c_str()));
  ASSERT_TRUE(source);
  smart_ptr<hkr::zsql::I_DataSourceCursor> cursor =
      source->SqlSelect(String("select * from items order by id"), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                        hkr::zsql::kRandom, nullptr);
  // The first argument is null where a project would go, which leaves the kernel road without what
  // it needs to evaluate expressions.
  smart_ptr<ZReport> report(new ZReport(nullptr, cursor, LT::LString(RecordLayout(kKernel)), nullptr));
  Printed const printed = PrintPdf(*report, mDir + "/plain.pdf");
  // A print condition without its column shows the control.
  EXPECT_EQ(printed.lines, Lines(ToolRows("select id, 'HIGH', 'MARK' from items order by id")));
  // One message for the whole report, not one for each expression or record.
  EXPECT_EQ(report->get_Logs().toWString(),
            L"====== R ======\n!Cannot prepare Zelkor Reports engine to evaluate expressions\n");
}

// A footer per category with one summary of each kind.
std::wstring GroupLayout(std::wstring const& reportMore) {
  // Shared by the five kinds of summary, so that their results can be checked against each other
  // for one expression.
  std::wstring const e = L"=qty * 10";
  // The kind is a number: 0 average, 1 count, 2 maximum, 3 minimum and 4 sum, matching the control
  // names below. An empty pattern leaves the property out altogether.
  auto summary = [&](std::wstring const& name, int x, std::wstring const& value, int kind,
                     std::wstring const& pattern) {
    return At(L"summary", name, x, 18, 40, 14,
              P(L"value", value) + P(L"type", std::to_wstring(kind)) + (pattern.empty() ? L"" : P(L"pattern", pattern)));
  };
  // The layout itself groups by cat and sorts by id, so the queries used with it need no order by
  // clause.
  return Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"name", 0, 2, 100, 14, L"id") +
                Bar(L"groupfooter", L"GF", 16, P(L"^index", L"0")) + Label(L"total", 0, 18, 50, 14, L"TOTAL") +
                Field(L"cat", 50, 18, 20, 14, L"cat") + summary(L"avg", 70, e, 0, L"0.000") +
                summary(L"count", 120, e, 1, L"") + summary(L"max", 150, e, 2, L"") + summary(L"min", 190, e, 3, L"") +
                summary(L"sum", 230, e, 4, L"") + summary(L"amount", 280, L"=price * qty", 4, L"0.00") +
                zrtest::Report(40, P(L"^groups", Levels({L"cat"})) + P(L"^sort", Levels({L"id"})) + reportMore));
}

TEST_F(KernelExpressions, GroupFootersSummariseTheirOwnRecords) {
  // The average divides by count(*), so a NULL counts as a record. Category c has the values NULL
  // and 90, giving 90 / 2 = 45.000 where avg() would give 90. Maximum, minimum and sum skip the
  // NULL. total() returns a floating value, which avoids an integer division.
  Rows const tool = ToolRows(
      "select 'TOTAL', cat, printf('%.3f', total(qty * 10) / count(*)), count(*), max(qty * 10), min(qty * 10),"
      " sum(qty * 10), printf('%.2f', sum(price * qty)) from items group by cat order by cat");
  ASSERT_EQ(tool.size(), 3u);
  // Both roads must agree with the same rows from the tool; the trace names the road in a failure
  // message.
  for (bool kernelRoad : {true, false}) {
    SCOPED_TRACE(kernelRoad ? "kernel road" : "data-source road");
    smart_ptr<I_ZReportEx> report = Report(GroupLayout(kernelRoad ? kKernel : L""), "select * from items");
    Printed const printed = PrintPdf(*report, mDir + "/groups.pdf");
    ASSERT_TRUE(printed.valid);
    std::vector<std::string> totals;
    // Keeps the footers only; the lines of the records begin with an id.
    for (std::string const& line : printed.lines)
      if (line.rfind("TOTAL", 0) == 0) totals.push_back(line);
    EXPECT_EQ(totals, Lines(tool)) << ::testing::PrintToString(printed.lines);
    EXPECT_EQ(report->get_Logs().toWString(), L"");
    // On the kernel road the aliases come from the expression cursor.
    std::string const query = static_cast<ZReport&>(*report).get_Cursor()->get_Query().toUTF8();
    EXPECT_EQ(query.find("InternalReportField") == std::string::npos, kernelRoad) << query;
  }
}

}  // namespace

namespace {

// Two reports of one project with their expression cursors alive at once:
// each prints its own rows.
TEST_F(KernelExpressions, TwoReportsAtOnceKeepTheirValues) {
  // Both reports exist before either is printed. They differ in layout and in record order, so
  // values taken from the other report's expressions would show up as wrong lines.
  smart_ptr<I_ZReportEx> groups = Report(GroupLayout(kKernel), "select * from items");
  smart_ptr<I_ZReportEx> records = Report(RecordLayout(kKernel), "select * from items order by id desc");
  Printed const byGroup = PrintPdf(*groups, mDir + "/a.pdf");
  Printed const byRecord = PrintPdf(*records, mDir + "/b.pdf");
  std::vector<std::string> totals;
  for (std::string const& line : byGroup.lines)
    if (line.rfind("TOTAL", 0) == 0) totals.push_back(line);
  // The same footers as when the report is printed alone.
  EXPECT_EQ(totals, Lines(ToolRows("select 'TOTAL', cat, printf('%.3f', total(qty * 10) / count(*)), count(*),"
                                   " max(qty * 10), min(qty * 10), sum(qty * 10), printf('%.2f', sum(price * qty))"
                                   " from items group by cat order by cat")));
  // The descending order runs against the id order inside the groups, so a row position mixed up
  // between the two reports would not go unnoticed.
  EXPECT_EQ(byRecord.lines,
            Lines(ToolRows("select id, length(pic), name || ' x' || qty,"
                           " CASE WHEN price * qty IS NULL THEN '' ELSE printf('%.2f', price * qty) END,"
                           " CASE WHEN qty > 2 THEN 'HIGH' ELSE '' END, 'MARK' from items order by id desc")));
}

}  // namespace
