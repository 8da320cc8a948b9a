// The kernel's SQL forms and its errors, seen through query results.

#include <gtest/gtest.h>

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkKernel.h"
#include "tests/host/kernel/KernelTestSupport.h"

using namespace zktest;

namespace {

// Sends SQL in the kernel's dialect to a database file and judges the translation by the results,
// error codes and messages that come back. It covers numbered binds, bracketed names, datediff,
// NOW and texts of several statements. First is the usual path: it runs a query and returns the
// first column of the first row as text. The tables of cases feed it one query after another, and
// the later tests call SqlExecute and SqlSelect directly where counts or cursors matter.
class SqlDialect : public ::testing::Test {
 protected:
  void SetUp() override {
    path = zrtest::TempDir() + "/dialect.zdb";
    sql = MakeDatabase(path);
  }
  void TearDown() override { hkr::ResetKernelTime(); }

  std::string First(std::string const& query, smart_ptr<zsql::BindList> binds = nullptr) {
    smart_ptr<zsql::I_Cursor> c =
        sql->SqlSelect(U(query.c_str()), zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, binds);
    // SqlSelect gives an empty pointer for a statement without result columns. The marker texts
    // make this and an empty result show up as a plain mismatch in the comparison.
    if (!c) return "<no cursor>";
    if (!c->FirstRecord()) return "<no row>";
    return S(c->get_Field(1)->get_Value()->get_String());
  }

  std::string path;
  smart_ptr<zsql::I_SqlDatabase> sql;
};

TEST_F(SqlDialect, FormsAreTranslatedOutsideLiteralsOnly) {
  // Cases with :1 inside a literal, quoted name or comment give no binds, so taking it for a bind
  // would fail. datediff counts completed units: 10:00:00 to 10:04:59 is 4 minutes, January 31 to
  // February 29 is 0 months, and 2020-06-01 to 2024-05-31 23:59:59 is one second short of 4 years,
  // hence 3.
  struct Case {
    char const* query;
    // Item 0 is :1, so a skipped number still needs its place: "unused" stands at :2 to let "z" be
    // :3.
    std::initializer_list<char const*> binds;
    char const* expected;
  } const cases[] = {
      {"SELECT :2 || :1", {"a", "b"}, "ba"},                   // bound by number, not by order
      {"SELECT :1 || :1 || :3", {"x", "unused", "z"}, "xxz"},  // repeated and skipped numbers
      {"SELECT '[a] :1 #t -- x /* y */'", {}, "[a] :1 #t -- x /* y */"},
      {"SELECT 'it''s :1'", {}, "it's :1"},
      {"SELECT [v w] FROM (SELECT 5 AS [v w])", {}, "5"},
      {"SELECT \"a:1\" FROM (SELECT 6 AS \"a:1\")", {}, "6"},
      {"SELECT 7 -- :1\n", {}, "7"},
      {"SELECT 8 /* :1 [x] */", {}, "8"},
      {"SELECT datediff(day, '2024-01-01', '2024-03-01')", {}, "60"},
      {"SELECT datediff(MINUTE, '2024-01-01 10:00:00', '2024-01-01 10:04:59')", {}, "4"},
      {"SELECT datediff('minute', '2024-01-01 10:05', '2024-01-01 10:00')", {}, "-5"},
      {"SELECT datediff(month, '2024-01-31', '2024-02-29')", {}, "0"},
      {"SELECT datediff(month, '2024-01-31', '2024-03-31')", {}, "2"},
      {"SELECT datediff(year, '2020-06-01', '2024-05-31 23:59:59')", {}, "3"},
      {"SELECT quote(datediff(day, 'not a date', '2024-01-01'))", {}, "NULL"},
      {"SELECT 'x' ; ", {}, "x"},
  };
  for (auto const& c : cases) {
    smart_ptr<zsql::BindList> binds(new zsql::BindList);
    for (char const* b : c.binds) binds->AddItem(hkr::CreateValueString(U(b)));
    EXPECT_EQ(First(c.query, binds), c.expected) << c.query;
  }
}

TEST_F(SqlDialect, NowReadsTheKernelClock) {
  hkr::SetKernelTime(86400 * 365);
  std::string const now = First("SELECT NOW()");
  // A date, a space and a time to the second: 10 + 1 + 8 characters. The text is then put back
  // into queries, so datediff must be able to read it.
  EXPECT_EQ(now.size(), 19u);
  EXPECT_EQ(First("SELECT datediff(second, NOW(), '" + now + "')"), "0");
  hkr::SetKernelTime(86400 * 365 + 90);
  // 90 seconds hold one completed minute.
  EXPECT_EQ(First("SELECT datediff(minute, '" + now + "', NOW())"), "1");
}

TEST_F(SqlDialect, FailuresCarrySqliteMessages) {
  struct Case {
    char const* statement;
    unsigned int code;
    char const* message;
  } const cases[] = {
      {"SELECT * FROM missing", hkr::kKernelErrorSql + 1, "no such table: missing"},
      {"SELEC 1", hkr::kKernelErrorSql + 1, "near \"SELEC\": syntax error"},
      {"SHOW NOTHING", hkr::kKernelErrorSql + 1, "near \"SHOW\": syntax error"},
      {"SELECT :2", hkr::kKernelErrorMissingBind, "The query uses bind 2 but 1 values were given"},
      {"SELECT datediff('fortnight', '2024-01-01', '2024-01-02')", hkr::kKernelErrorSql + 1,
       "datediff: unknown unit 'fortnight'"},
      {"SELECT 1; SELECT 2", hkr::kKernelErrorOneStatement, "A query is one statement; this text holds 2"},
  };
  for (auto const& c : cases) {
    unsigned int code = 0;
    // Each statement gets the one bind "one". This is why SELECT :2 reports that 1 value was
    // given, while the other cases show that a surplus bind does not get in the way of their own
    // error.
    EXPECT_EQ(ErrorOf([&] { First(c.statement, Binds({"one"})); }, &code), c.message) << c.statement;
    EXPECT_EQ(code, c.code) << c.statement;
  }
  sql->SqlExecute(U("CREATE TABLE t (a LONG NOT NULL, b VARCHAR(5) UNIQUE)"), nullptr);
  // Column a is NOT NULL and left out, so this insert works because the kernel supplies a default.
  // It has to succeed for the second one to fail on b.
  sql->SqlExecute(U("INSERT INTO t (b) VALUES ('x')"), nullptr);
  unsigned int code = 0;
  EXPECT_EQ(ErrorOf([&] { sql->SqlExecute(U("INSERT INTO t (b) VALUES ('x')"), nullptr); }, &code),
            "UNIQUE constraint failed: t.b");
  // 2067 is 19 (SQLITE_CONSTRAINT) + 8 * 256, so the kernel passes on SQLite's extended code and
  // not just the basic one.
  EXPECT_EQ(code, hkr::kKernelErrorSql + 2067u);  // SQLITE_CONSTRAINT_UNIQUE
}

TEST_F(SqlDialect, SeveralStatementsRunAllOrNothing) {
  sql->SqlExecute(U("CREATE TABLE t (a LONG)"), nullptr);
  // Both statements read :1 from the same list, and the result adds up their rows: 1 + 1.
  EXPECT_EQ(sql->SqlExecute(U("INSERT INTO t VALUES (:1); INSERT INTO t VALUES (:1)"), Binds({"3"})), 2u);
  // The first insert is valid by itself, but the second fails and takes it back: the file shows
  // 3,3 and no 9.
  EXPECT_FALSE(
      ErrorOf([&] { sql->SqlExecute(U("INSERT INTO t VALUES (9); INSERT INTO nope VALUES (1)"), nullptr); }).empty());
  ZR_REQUIRE_TOOL("sqlite3");
  EXPECT_EQ(Cli(path, "SELECT group_concat(a) FROM t"), "3,3");
  // A query without result columns runs and gives no cursor.
  EXPECT_FALSE(sql->SqlSelect(U("DELETE FROM t"), zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr));
  EXPECT_EQ(Cli(path, "SELECT count(*) FROM t"), "0");
  // A text holding nothing but a comment is accepted, with no cursor and no error.
  EXPECT_FALSE(sql->SqlSelect(U("  -- nothing\n"), zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr));
}

TEST_F(SqlDialect, RepeatedQueriesSeeSchemaChanges) {
  sql->SqlExecute(U("CREATE TABLE t (a LONG); INSERT INTO t VALUES (1)"), nullptr);
  // The text is the same both times, so anything kept from the first run must not bring back the
  // old single column.
  auto select = [&] {
    return sql->SqlSelect(U("SELECT * FROM t"), zsql::kClientSide, zsql::kReadOnly, zsql::kForwardOnly, nullptr);
  };
  EXPECT_EQ(select()->get_FieldCount(), 1);
  // SQLite refuses to add a NOT NULL column without a default, so the kernel has to provide one;
  // the existing row then reads as an empty text.
  sql->SqlExecute(U("ALTER TABLE t ADD b VARCHAR(3) NOT NULL"), nullptr);
  smart_ptr<zsql::I_Cursor> c = select();
  ASSERT_EQ(c->get_FieldCount(), 2);
  EXPECT_EQ(FieldText(c, "b"), "");
  EXPECT_EQ(c->get_Field(2)->get_Type(), hkr::kTypeVarChar);
}

}  // namespace
