// The expression field parser: field names become numbered parameters. The
// rewritten expressions are run by the sqlite3 tool with the listed fields'
// values bound, beside the original over a table holding those values.
#include <gtest/gtest.h>
#include <locale.h>

#include <map>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "report/ZRP_ExpressionParser.h"

namespace {

std::vector<std::wstring> NamesOf(ZRP_ExpressionParser const& parser) {
  std::vector<std::wstring> names;
  for (ZPropertyField const& f : parser.get_Fields()) {
    EXPECT_EQ(f.mKind, eZField_Field);
    names.push_back(f.mText);
  }
  return names;
}

// text is parsed, query is the expected rewriting, and fields are the names in the order of their
// numbers, in lower case whatever case was given. Empty fields also mean that Parse answers false.
struct Case {
  std::wstring text;
  std::wstring query;
  std::vector<std::wstring> fields;
};

void Check(std::vector<std::wstring> const& known, std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    SCOPED_TRACE(zrtest::Utf8(c.text));
    // A fresh parser for each case starts the numbers at 1 again and keeps names of earlier cases
    // from making the list and Parse's answer disagree.
    ZRP_ExpressionParser parser(known);
    EXPECT_EQ(parser.Parse(c.text), !c.fields.empty());
    EXPECT_EQ(parser.get_Query(), c.query);
    EXPECT_EQ(NamesOf(parser), c.fields);
  }
}

TEST(ExpressionParser, NamesBecomeParametersInOrderOfFirstMention) {
  // In the first case price is met first and gets 1, qty gets 2, and the second mention reuses 1.
  // Names match as whole words, so prices stays, while a $ or a dot beside a name does not hide
  // it.
  Check({L"price", L"QTY"},
        {
            {L"Price * QTY + price", L":1 * :2 + :1", {L"price", L"qty"}},
            {L"qty*price", L":1*:2", {L"qty", L"price"}},
            {L"a + b", L"a + b", {}},
            {L"", L"", {}},
            {L"prices + priced", L"prices + priced", {}},
            {L"$price", L"$:1", {L"price"}},
            {L"price.qty", L":1.:2", {L"price", L"qty"}},
            {L"PRICE>1.5AND qty", L":1>1.5AND :2", {L"price", L"qty"}},
        });
}

TEST(ExpressionParser, FunctionCallsStayButANameBeforeALineFeedIsAField) {
  // upper is both a known field and a function. A parenthesis after it, past spaces, tabs,
  // carriage returns and comments, makes it a call, which stays. A bare line feed stops that look
  // ahead and makes it a field; the line feed closing a -- comment does not.
  Check({L"upper", L"name"},
        {
            {L"upper(name)", L"upper(:1)", {L"name"}},
            {L"upper /* c */ (name)", L"upper /* c */ (:1)", {L"name"}},
            {L"upper \t\r(name)", L"upper \t\r(:1)", {L"name"}},
            {L"upper -- c\n(name)", L"upper -- c\n(:1)", {L"name"}},
            {L"upper # c\r(name)", L"upper # c\r(:1)", {L"name"}},
            {L"upper\n(name)", L":1\n(:2)", {L"upper", L"name"}},
            {L"upper /* never closed (", L":1 /* never closed (", {L"upper"}},
            {L"upper", L":1", {L"upper"}},
        });
}

TEST(ExpressionParser, StringsQuotedNamesAndComments) {
  // Single quotes hold text, which is copied, a doubled quote staying inside. Square brackets,
  // double quotes and backticks hold a name and vanish with it when it is known, which lets unit
  // price match despite its blank. # opens a comment on its own but belongs to the name in
  // price#x.
  Check({L"price", L"unit price"},
        {
            {L"'price'", L"'price'", {}},
            {L"'it''s price' || price", L"'it''s price' || :1", {L"price"}},
            {L"[price]", L":1", {L"price"}},
            {L"\"Price\" + `price`", L":1 + :1", {L"price"}},
            {L"[unit price] * 2", L":1 * 2", {L"unit price"}},
            {L"[price", L":1", {L"price"}},
            {L"/* price */ price", L"/* price */ :1", {L"price"}},
            {L"price -- price\n+ price", L":1 -- price\n+ :1", {L"price"}},
            {L"# price\rprice", L"# price\r:1", {L"price"}},
            {L"price#x", L"price#x", {}},
            {L"/* never closed price", L"/* never closed price", {}},
            // An empty quoted name ends the scan there.
            {L"price + [] + price", L":1 + [] + price", {L"price"}},
        });
}

TEST(ExpressionParser, SecondParseKeepsTheListAndNumbersNewNamesByTheirPlace) {
  ZRP_ExpressionParser parser(std::vector<std::wstring>{L"price", L"qty", L"name"});
  EXPECT_TRUE(parser.Parse(L"price * 2"));
  EXPECT_EQ(parser.get_Query(), L":1 * 2");
  // The list outlives a parse: price keeps 1 from the first call, and qty is added as 2 though it
  // comes first here.
  EXPECT_TRUE(parser.Parse(L"qty + price"));
  EXPECT_EQ(parser.get_Query(), L":2 + :1");
  EXPECT_TRUE(parser.Parse(L"name || qty"));
  EXPECT_EQ(parser.get_Query(), L":3 || :2");
  EXPECT_EQ(NamesOf(parser), (std::vector<std::wstring>{L"price", L"qty", L"name"}));
  EXPECT_FALSE(parser.Parse(L"1 + 1"));
  EXPECT_EQ(parser.get_Query(), L"1 + 1");

  std::vector<ZPropertyField> mine{{eZField_Field, L"name"}};
  EXPECT_EQ(&parser.SwapFields(mine), &mine);
  EXPECT_EQ(mine.size(), 3u);
  // After the swap the parser's list is just name, as number 1, so price is added behind it as 2.
  EXPECT_TRUE(parser.Parse(L"price + name"));
  EXPECT_EQ(parser.get_Query(), L":2 + :1");
  std::wstring query;
  EXPECT_EQ(&parser.SwapQuery(query), &query);
  EXPECT_EQ(query, L":2 + :1");
  EXPECT_EQ(parser.get_Query(), L"");
}

TEST(ExpressionParser, LetterCaseFollowsUnicodeNotTheThreadsLocale) {
  locale_t const turkish = newlocale(LC_ALL_MASK, "tr_TR.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(turkish, static_cast<locale_t>(0)) << "locale tr_TR.UTF-8 missing (package locales-all)";
  // uselocale changes this thread alone. The ASSERT above can return only before the switch, and
  // the results are gathered here but checked once the old locale is back. freelocale has to wait
  // until the locale is no longer in use.
  locale_t const before = uselocale(turkish);
  // Turkish maps I to a dotless i; names must match as everywhere else.
  ZRP_ExpressionParser parser(std::vector<std::wstring>{L"ID", L"ÄRGER"});
  bool const found = parser.Parse(L"Id + id + ärger + ÄRGER");
  std::wstring const query = parser.get_Query();
  std::vector<std::wstring> const names = NamesOf(parser);
  uselocale(before);
  freelocale(turkish);
  EXPECT_TRUE(found);
  EXPECT_EQ(query, L":1 + :1 + :2 + :2");
  EXPECT_EQ(names, (std::vector<std::wstring>{L"id", L"ärger"}));
}

TEST(ExpressionParser, LongExpressionsAreRewrittenWhole) {
  std::wstring text, expected;
  for (int i = 0; i < 200000; ++i) {
    text += L"price+";
    expected += L":1+";
  }
  ZRP_ExpressionParser parser(std::vector<std::wstring>{L"price"});
  EXPECT_TRUE(parser.Parse(text));
  EXPECT_EQ(parser.get_Query(), expected);
}

class ExpressionParserCursor : public zrtest::SqliteReportTest {};

TEST_F(ExpressionParserCursor, KnownNamesAreTheCursorsColumns) {
  ZRP_ExpressionParser parser(Select(L"select id, cat, name AS Title from items"));
  EXPECT_TRUE(parser.Parse(L"TITLE || cat || qty"));
  EXPECT_EQ(parser.get_Query(), L":1 || :2 || qty");

  // The extra parentheses keep this from being read as a function declaration. A null cursor gives
  // no known names, so the text comes back as it was.
  ZRP_ExpressionParser none((hkr::smart_ptr<hkr::zsql::I_DataSourceCursor>()));
  EXPECT_FALSE(none.Parse(L"id + cat"));
  EXPECT_EQ(none.get_Query(), L"id + cat");
}

// The rewritten expression, with the listed fields bound by number, gives
// what the original gives over a row holding the same values.
TEST_F(ExpressionParserCursor, RewrittenExpressionsEvaluateAsTheOriginals) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::map<std::wstring, std::string> const literal = {
      {L"price", "2.5"}, {L"qty", "3"}, {L"name", "'nut'"}, {L"upper", "'UP'"}};
  // An expression added here must name a field that literal holds, give a one-line result and not
  // end in a -- comment, which would swallow the text appended to it.
  std::wstring const expressions[] = {
      L"Price * QTY + price",
      L"upper(name) || '-' || 'price' || upper",
      L"[price] + \"qty\" * `PRICE`",
      L"price /* qty */ - qty -- price\n + 1",
      L"upper /* c */ (name) || upper\n|| name",
      L"CASE WHEN qty > 2 THEN 'many ' || name ELSE 'few' END",
      L"length('qty''s') + qty",
      L"round(price * qty, 1) = price*qty AND name LIKE 'n%'",
      L"coalesce(NULL, qty) * 2 - price",
  };
  for (std::wstring const& expression : expressions) {
    SCOPED_TRACE(zrtest::Utf8(expression));
    ZRP_ExpressionParser parser(std::vector<std::wstring>{L"price", L"qty", L"name", L"upper"});
    ASSERT_TRUE(parser.Parse(expression));
    std::string script =
        "CREATE TABLE t(price REAL, qty INTEGER, name TEXT, upper TEXT);\n"
        "INSERT INTO t VALUES (2.5, 3, 'nut', 'UP');\n"
        "SELECT " + zrtest::Utf8(expression) + " FROM t;\n";
    std::vector<ZPropertyField> const& fields = parser.get_Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
      script += ".parameter set :" + std::to_string(i + 1) + " \"" + literal.at(fields[i].mText) + "\"\n";
    // This SELECT has no table, so a bare name the parser missed would be an error and, with
    // -bail, end the run with a nonzero status.
    script += "SELECT " + zrtest::Utf8(parser.get_Query()) + ";\n";
    std::string const path = mDir + "/expr.sql";
    zrtest::WriteFile(path, script);
    zrtest::CommandResult const r = zrtest::Run("sqlite3 -bail :memory: < '" + path + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    // The first line is the original's result, and the output must be that line twice. Price * QTY
    // + price gives 2.5 * 3 + 2.5 = 10.0 both times; a message let in by 2>&1 would break the
    // match.
    std::size_t const cut = r.output.find('\n');
    ASSERT_NE(cut, std::string::npos) << r.output;
    std::string const original = r.output.substr(0, cut + 1);
    EXPECT_EQ(r.output, original + original) << script;
  }
}

}  // namespace
