// Data charts over SQLite databases the sqlite3 tool makes: the data files
// against the tool's own output, failed queries, and macro values that try
// to change a query or a script.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ChartFixtures.h"
#include "LT/LCairoDC.h"
#include "charts/LPlotter.h"
#include "charts/ZControl_Chart.h"
#include "common/TestSupport.h"
#include "data/SqliteFixture.h"

using namespace zrchart;
using namespace zrtest;

namespace {

// A report whose "$F(name)" macros have fixed values.
class MacroReport final : public ZDetachedReport {
 public:
  // Keyed by the text of a macro field. The lookup uses operator[], so a name without an entry
  // gives empty text and is added to the map.
  std::map<std::wstring, std::wstring> mValues;
  // Holds the texts in the order they were logged, which the failed-query tests depend on.
  std::vector<std::wstring> mLog;

  void Log(LT::ELLogFlags, std::wstring const& text) override { mLog.push_back(text); }
  // There is no cursor and no current record, so in these tests rows can come only from the source
  // handed to zsChartData.
  hkr::zsql::I_DataSourceCursor* get_DataCursorPtr() const override { return nullptr; }
  int get_RecordIndex() const override { return -1; }
  // Literal fields are copied as they stand and every other kind is looked up in mValues. The
  // result carries no quoting, so any quoting seen in a query or script was added by the chart
  // code.
  LT::LString SubstiteProperties(std::vector<ZPropertyField> const& fields) override {
    LT::LString text;
    for (ZPropertyField const& f : fields) text += f.mKind == eZField_Text ? f.mText : mValues[f.mText];
    return text;
  }
};

// Narrows the name character by character, which is right for ASCII paths only. Binary mode keeps
// line ends as written. A file that can't be opened also reads as an empty string, so an empty
// result alone doesn't prove the file is there.
std::string ReadFile(std::wstring const& name) {
  std::ifstream in(std::string(name.begin(), name.end()), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(std::wstring const& name) { return std::ifstream(std::string(name.begin(), name.end())).good(); }

class ChartData : public ::testing::Test {
 protected:
  // Table t holds v = 1 to 1500 with names c1 to c1500, more rows than a data file takes. Table
  // odd holds the awkward fields: a newline, quote, carriage return and tab in one name, a NULL in
  // each column, and '3 4', which stays text in the integer column because it doesn't convert to a
  // number.
  void SetUp() override {
    mDir = TempDir();
    mDb = MakeSqliteDb(mDir, "chart.db",
                       "create table t(v integer, name text);\n"
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500)\n"
                       "insert into t select i, 'c' || i from n;\n"
                       "create table odd(v integer, name text);\n"
                       "insert into odd values (1, 'a' || char(10) || 'b\"c' || char(13) || char(9) || 'd');\n"
                       "insert into odd values (2, NULL);\n"
                       "insert into odd values (NULL, 'none');\n"
                       "insert into odd values ('3 4', 'blank');\n");
    ASSERT_FALSE(mDb.empty());
    mSource = hkr::zsql::Create_DataSource_SQLite(hkr::String(mDb.c_str()));
    ASSERT_TRUE(mSource);
  }

  // The script and the text of each data file of a chart with these plots.
  std::wstring Build(std::vector<std::wstring> const& plots, std::vector<std::string>* files = nullptr,
                     I_ZControlReport* report = nullptr) {
    zrtest::MapControl control(WithData(Description(plots)));
    zsChartData data(report ? report : &mReport, control, mSource);
    std::wstring script = data.get_Data();
    // The names exist only after get_Data has written the files. Once they are detached, this loop
    // has to delete them.
    std::vector<std::wstring> const names = data.DetachTempFiles();
    for (std::wstring const& n : names) {
      if (files) files->push_back(ReadFile(n));
      // Temporary names differ from run to run, so each is replaced by FILE to let tests compare
      // the whole script with a fixed text.
      script = Replace(script, n, L"FILE");
      std::remove(std::string(n.begin(), n.end()).c_str());
    }
    return script;
  }

  std::string mDir, mDb;
  hkr::smart_ptr<hkr::zsql::I_DataSource> mSource;
  MacroReport mReport;
};

// The kind picks the drawing style: 0 gives lines, 1 boxes, 6 impulses and 7 a pie.
std::wstring Plot(std::wstring const& query, std::wstring const& title = L"", int kind = 0) {
  return Xml({{L"/Enabled", L"1"}, {L"/Query", query}, {L"/Title", title}, {L"/Line2D", std::to_wstring(kind)}});
}

TEST_F(ChartData, A1500RowResultGives999LinesAsTheToolWritesThem) {
  std::vector<std::string> files;
  std::wstring const script = Build({Plot(L"select v, name from t order by v", L"All \"rows\"")}, &files);
  // The double quotes inside the title come out as single quotes, since a double quote would end
  // the title string early.
  EXPECT_EQ(script, kPrologue + kKey + L"plot 'FILE'  using 1:xticlabels(2)  with lines title \"All 'rows'\" ");
  ASSERT_EQ(files.size(), 1u);
  // The limit of 999 matches the cap on a data file: of 1500 rows only v = 1 to 999 are written.
  // The select builds the same line layout, a bare number and then the quoted name.
  CommandResult const tool =
      zrtest::Run("sqlite3 -batch " + mDb + " \"select v || ' \\\"' || name || '\\\"' from t order by v limit 999\"");
  ASSERT_EQ(tool.status, 0);
  EXPECT_EQ(files[0], tool.output);
  // Cutting the result at the cap is not reported.
  EXPECT_TRUE(mReport.mLog.empty());
}

TEST_F(ChartData, TwoPlotsGiveTwoClausesAndSkippedPlotsNone) {
  std::vector<std::string> files;
  // The second plot is disabled and the third has an empty query. Neither adds a clause, a comma
  // or a file, so files[1] belongs to the fourth plot.
  std::wstring const script = Build({Plot(L"select v, name from t where v < 3", L"a", 1),
                                     Xml({{L"/Enabled", L"0"}, {L"/Query", L"select 1"}, {L"/Line2D", L"7"}}),
                                     Plot(L""), Plot(L"select v, name from t where v = 9", L"b", 6)},
                                    &files);
  EXPECT_EQ(script, kPrologue + kKey + L"plot 'FILE'  using 1:xticlabels(2)  with boxes fs solid 0.5 title \"a\" ," +
                        L"'FILE'  using 1:xticlabels(2)  with impulses title \"b\" ");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "1 \"c1\"\n2 \"c2\"\n");
  EXPECT_EQ(files[1], "9 \"c9\"\n");
}

TEST_F(ChartData, RowTextsStayOneLineOfTheirFields) {
  std::vector<std::string> files;
  Build({Plot(L"select v, name from odd order by rowid")}, &files);
  ASSERT_EQ(files.size(), 1u);
  // Newline, carriage return and tab each become one space, hence the two spaces before d, and the
  // inner double quote becomes a single one. NULL is written as an empty quoted field in either
  // column, so the columns don't shift. The text 3 4 is quoted because its blank would otherwise
  // split it into two fields.
  EXPECT_EQ(files[0], "1 \"a b'c  d\"\n2 \"\"\n\"\" \"none\"\n\"3 4\" \"blank\"\n");
}

TEST_F(ChartData, AFailedQueryLogsItsTextAndLeavesTheFileEmpty) {
  std::vector<std::string> files;
  std::wstring const script = Build({Plot(L"select nothing\nfrom missing")}, &files);
  // The clause stays in the script after the failure and names the empty file.
  EXPECT_EQ(script, kPrologue + kKey + L"plot 'FILE'  using 1:xticlabels(2)  with lines title \"\" ");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], "");
  ASSERT_GE(mReport.mLog.size(), 2u);
  EXPECT_EQ(mReport.mLog[0], L"Cannot execute query to draw chart");
  // The newline of the query is logged as the character 1F. The literal is split in two because
  // the f of "from" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(mReport.mLog[1], L"select nothing\x1F" L"from missing");
}

TEST_F(ChartData, WithoutASourceThePlotsDrawTheSampleData) {
  zrtest::MapControl control(WithData(Description({Plot(L"q0"), Plot(L"q1")})));
  zsChartData data(nullptr, control, {});
  // Each plot gets its own sample: the second file is the first with one added to each value, 1,
  // 2, 4 becoming 2, 3, 5. Neither ends in a newline.
  data.get_Data();
  std::vector<std::wstring> const names = data.DetachTempFiles();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(ReadFile(names[0]), "1\n2\n4\n5\n4\n6\n3");
  EXPECT_EQ(ReadFile(names[1]), "2\n3\n5\n6\n5\n7\n4");
  for (std::wstring const& n : names) std::remove(std::string(n.begin(), n.end()).c_str());
}

TEST_F(ChartData, QueryMacrosAreValuesNeverSQL) {
  // Pasted in raw between quotes, the first value would make the condition true for every row. The
  // last tests the backslash, which is no escape character in SQLite, so only the handling of the
  // quote keeps the value inside its string.
  mReport.mValues = {{L"who", L"x' OR '1'='1"}, {L"n", L"3"}, {L"bs", L"\\' OR 1=1 --"}};
  struct Case {
    wchar_t const* query;
    std::string rows;
  } const cases[] = {
      {L"select v, name from t where name = '$F(who)'", ""},
      {L"select v, name from t where name = $F(who)", ""},
      {L"select v, name from t where name = '$F(bs)'", ""},
      {L"select v, name from t where v < $F(n) order by v", "1 \"c1\"\n2 \"c2\"\n"},
      {L"select v, name from t where name = 'c' || $F(n)", "3 \"c3\"\n"},
  };
  for (Case const& c : cases) {
    std::vector<std::string> files;
    Build({Plot(c.query)}, &files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], c.rows) << std::string(c.query, c.query + wcslen(c.query));
  }
  // An empty log shows that the cases without rows ran and matched nothing, since a failed query
  // would also leave an empty file but log its text.
  EXPECT_TRUE(mReport.mLog.empty());
}

TEST_F(ChartData, FunctionMacrosAreNumbersOrStringConstants) {
  mReport.mValues = {{L"k", L"1; set print 'p'"}, {L"n", L"-2.5e1"}, {L"q", L"a\"b\\c\nd"}};
  zrtest::MapControl control;
  zsChartData data(&mReport, control, {});
  // A value that is a number as a whole goes in bare, sign and exponent included. The next one
  // starts with a digit but isn't a number throughout, so it becomes a quoted string.
  EXPECT_EQ(data.SubstituteExpression(L"sin(x)*$F(n)"), L"sin(x)*-2.5e1");
  EXPECT_EQ(data.SubstituteExpression(L"sin(x)*$F(k)"), L"sin(x)*\"1; set print 'p'\"");
  EXPECT_EQ(data.SubstituteExpression(L"$F(q)"), L"\"a\\\"b\\\\c\\nd\"");
  // The file name is one single-quoted string, whatever it holds.
  EXPECT_EQ(zschart::QuotedFileName(L"/tmp/it's"), L"'/tmp/it''s'");
  // Stricter than the C library's number parsing, which takes hex, nan, inf, a leading blank and a
  // plus sign. The last entry is a digit outside ASCII.
  for (wchar_t const* text : {L"", L"1e", L"0x10", L"nan", L"inf", L" 1", L"1 ", L"+1", L"١"})
    EXPECT_FALSE(zschart::IsNumber(text)) << std::string(text, text + wcslen(text));
}

// The scripts a report builds, run by the plotter: a macro value that holds
// a statement stays one string constant of the expression.
TEST_F(ChartData, FunctionMacroValuesAddNoStatementWhenRun) {
  mReport.mValues = {{L"k", L"1; print 'injected'"}};
  auto run = [&](std::wstring const& expression) {
    zrtest::MapControl control(
        WithData(Description({Xml({{L"/Type", L"func2d"}, {L"/Enabled", L"1"}, {L"/Func2D", expression}})})));
    zsChartData data(&mReport, control, {});
    LT::LCairoDC dc(200, 100);
    LT::LPlotter plotter(dc, 200, 100);
    // The added print shows whether execution got past the chart's own script, as its text lands
    // in the diagnostics.
    plotter.Execute(LT::LString(data.get_Data() + L"\nprint 'done'"));
    return std::make_pair(plotter.get_LastError(), plotter.get_LastDiagnostics());
  };
  auto const [error, diagnostics] = run(L"sin(x)*$F(k)");
  // The script ran to its end, and the statement in the value never did.
  EXPECT_TRUE(error.empty()) << std::string(error.begin(), error.end());
  EXPECT_EQ(diagnostics, L"done\n");
  // Where the value stands alone it is a string: the name of a data file
  // that cannot be read, never a print statement.
  std::wstring const warned = run(L"$F(k)").second;
  EXPECT_NE(warned.find(L"unreadable file \"1; print 'injected'\""), std::wstring::npos)
      << std::string(warned.begin(), warned.end());
  // The warning quotes the value, so the word itself is bound to appear. Only a line made of
  // nothing else would be printed output, so this looks for one after a newline and the next check
  // for one at the very start.
  EXPECT_EQ(warned.find(L"\ninjected\n"), std::wstring::npos);
  EXPECT_NE(warned.rfind(L"injected\n", 0), 0u);
}

// A data chart the builder made, on the text terminal: its categories are
// the x axis's tic labels.
TEST_F(ChartData, ADataChartOnTheTextTerminalShowsItsCategories) {
  zrtest::MapControl control(WithData(Description({Plot(L"select v, 'k' || v from t where v <= 4 order by v", L"", 1)})));
  zsChartData data(&mReport, control, mSource);
  LT::LCairoDC dc(200, 100);
  LT::LPlotter plotter(dc, 200, 100);
  // The terminal must be set before the chart's script draws anything.
  plotter.Execute(LT::LString(L"set terminal dumb size 79,24\n" + data.get_Data()));
  ASSERT_TRUE(plotter.get_LastError().empty()) << std::string(plotter.get_LastError().begin(), plotter.get_LastError().end());
  std::wstring const page = plotter.get_LastOutput();
  // The row of the tic labels holds them in order.
  std::size_t const k1 = page.find(L"k1");
  ASSERT_NE(k1, std::wstring::npos) << std::string(page.begin(), page.end());
  // If no newline comes before k1, npos + 1 wraps to 0 and the row starts at the top of the page.
  std::size_t const line = page.rfind(L'\n', k1) + 1;
  std::wstring const row = page.substr(line, page.find(L'\n', k1) - line);
  std::size_t at = 0;
  for (wchar_t const* category : {L"k1", L"k2", L"k3", L"k4"}) {
    std::size_t const next = row.find(category, at);
    EXPECT_NE(next, std::wstring::npos) << std::string(row.begin(), row.end());
    // Searching on from behind the last label enforces the order. A missing label leaves the
    // position alone, so the later ones are still checked.
    at = next == std::wstring::npos ? at : next + 2;
  }
  EXPECT_TRUE(mReport.mLog.empty());
}

TEST_F(ChartData, QueryDataForPies) {
  mReport.mValues.clear();
  LT::LContainer plot;
  plot.Write(L"/Query", std::wstring(L"select v, 'a' from t where v in (10, 20) order by v"));
  zrtest::MapControl control;
  zsChartData data(&mReport, control, mSource);
  zsChartData::QueryTable const table = data.get_QueryData(plot);
  ASSERT_EQ(table.size(), 1u);
  // Both rows carry the label a, and the later one replaces the earlier: 20, not the sum 30. The
  // order by in the query makes that outcome definite.
  EXPECT_EQ(table.at(L"a"), 20.0f);
  LT::LContainer numbered;
  numbered.Write(L"/Query", std::wstring(L"select v from t where v < 3"));
  // A query with a single column still gets labels, here 1 and 2.
  EXPECT_EQ(data.get_QueryData(numbered), (zsChartData::QueryTable{{L"1", 1.0f}, {L"2", 2.0f}}));
  // Without a source and a report: the sample table, nothing logged.
  zsChartData none(nullptr, control, {});
  EXPECT_EQ(none.get_QueryData(plot).size(), 4u);
  // A pie's failed query is logged query first, then the message; its
  // table is empty.
  EXPECT_TRUE(mReport.mLog.empty());
  LT::LContainer failing;
  failing.Write(L"/Query", std::wstring(L"select v\nfrom nowhere"));
  EXPECT_TRUE(data.get_QueryData(failing).empty());
  ASSERT_GE(mReport.mLog.size(), 2u);
  EXPECT_EQ(mReport.mLog[0], L"select v\x1F" L"from nowhere");
  EXPECT_EQ(mReport.mLog[1], L"Cannot execute query to draw chart");
}

TEST_F(ChartData, PieLabelsFromRowsAreMadeSafeAndSmallSlicesMerge) {
  // The numeric values add up to 100, so each is its own percentage: 1.5, 0.5 and 2 merge into
  // other at 4%, while 3 keeps its slice. The text nan adds nothing to the total, or 93 would not
  // come out as 93%.
  mSource = hkr::zsql::Create_DataSource_SQLite(
      hkr::String(MakeSqliteDb(mDir, "pie.db",
                               "create table p(v real, name text);\n"
                               "insert into p values (1.5, 's1'), (0.5, 's2'), (2, 's3'), (3, 's4'), (93, 'b\"x' || "
                               "char(10) || '\\y'), ('nan', 'n');\n")
                      .c_str()));
  std::wstring const script = Build({Plot(L"select v, name from p", L"", 7)});
  EXPECT_NE(script.find(L"\"93% - b'x \\\\y\""), std::wstring::npos) << std::string(script.begin(), script.end());
  EXPECT_NE(script.find(L"\"other - 4%\""), std::wstring::npos);
  EXPECT_NE(script.find(L"\"s4 - 3%\""), std::wstring::npos);
  EXPECT_EQ(script.find(L"s1"), std::wstring::npos);
  EXPECT_EQ(script.find(L"s3"), std::wstring::npos);
  // A pie's script ends in this fixed plot command, seven characters with its newline, instead of
  // a clause naming a data file.
  EXPECT_EQ(script.substr(script.size() - 7), L"plot 2\n");
}

TEST_F(ChartData, TheControlKeepsTheFilesUntilItGoes) {
  zrtest::StubReport report;
  report.mCursor = zrtest::SqliteCursor("create table t(v, name); insert into t values (5, 'five');",
                                        "select v, name from t");
  ASSERT_TRUE(report.mCursor);
  zrtest::PropertyMap props = WithData(Description({Plot(L"select v, name from t")}));
  std::vector<std::wstring> files;
  {
    ZControl_Chart chart(report, props);
    EXPECT_EQ(chart.get_Type(), 8004u);
    // Two placed instances share one control, and each gets a script and a data file of its own.
    ZControlInstance first(&chart), second(&chart);
    chart.OnPlaceOnPage(first);
    chart.OnPlaceOnPage(second);
    ASSERT_TRUE(first.mValue);
    LT::LStoredText const kept = first.mValue;
    chart.OnPlaceOnPage(first);
    EXPECT_TRUE(first.mValue == kept);  // built once per placed instance
    files = chart.get_TempFiles();
    // Three placements gave two files, so the repeated one wrote nothing new.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadFile(files[0]), "5 \"five\"\n");
    EXPECT_NE(first.mValue->find(L"'" + files[0] + L"'"), std::wstring::npos);
  }
  // The list was copied out of the chart, so the names outlast it and can be checked after its
  // destructor has run.
  for (std::wstring const& f : files) EXPECT_FALSE(Exists(f));
}

}  // namespace
