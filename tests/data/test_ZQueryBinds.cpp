#include <gtest/gtest.h>

#include <cmath>

#include "common/TestSupport.h"
#include "data/RecordingReport.h"
#include "data/ZQueryBinds.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueDate.h"

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::ApplyBinds;
using hkr::zsql::BindList;
using hkr::zsql::eLiteral_Backslash;
using hkr::zsql::eLiteral_MySQLNoBackslash;
using hkr::zsql::eLiteral_Standard;
using hkr::zsql::QuoteLiteral;

namespace {

smart_ptr<hkr::I_Value> Moment(hkr::I_Value* value, uint64_t packed) {
  smart_ptr<hkr::I_Value> v(value);
  if (v->get_RawSize() == 8)
    *static_cast<uint64_t*>(v->get_RawData()) = packed;
  else
    *static_cast<uint32_t*>(v->get_RawData()) = static_cast<uint32_t>(packed);
  return v;
}

// Bind 1 text ab'c, 2 integer 5, 3 a null value, 4 no value object, 5 a
// date, 6 a text holding "$1", 7 every character that needs escaping,
// 8 a double, 9 a boolean, 10 a date and time, 11 a time, 12 NaN.
smart_ptr<BindList> SampleBinds() {
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueString(String("ab'c")));
  binds->AddItem(hkr::CreateValueLong(5));
  smart_ptr<hkr::I_Value> null = hkr::CreateValueLLong(7);
  null->put_IsNull(true);
  binds->AddItem(null);
  binds->AddItem(smart_ptr<hkr::I_Value>());
  binds->AddItem(Moment(new hkr::Value_date(), hkr::PackDate(2015, 10, 16)));
  binds->AddItem(hkr::CreateValueString(String("$1")));
  binds->AddItem(hkr::CreateValueString(String(std::wstring(L"a\\b\"c\nd\re\0f\x1Ag", 13))));
  binds->AddItem(hkr::CreateValueDouble(2.5));
  binds->AddItem(hkr::CreateValueBoolean(true));
  binds->AddItem(Moment(new hkr::Value_datetime(),
                        hkr::PackDateTime(hkr::PackDate(2015, 10, 16), hkr::PackTime(12, 30, 0))));
  binds->AddItem(Moment(new hkr::Value_time(), hkr::PackTime(12, 30, 5)));
  binds->AddItem(hkr::CreateValueDouble(std::nan("")));
  return binds;
}

struct BindCase {
  wchar_t const* query;
  wchar_t const* backslash;
  wchar_t const* standard;
  // MySQL while its sql_mode holds NO_BACKSLASH_ESCAPES: MySQL's comments,
  // the standard literals.
  wchar_t const* noBackslash;
};

TEST(ApplyBinds, EachLiteralStyle) {
  BindCase const cases[] = {
      {L"SELECT $1, $2", L"SELECT 'ab\\'c', 5", L"SELECT 'ab''c', 5", L"SELECT 'ab''c', 5"},
      {L"$3 $4", L"NULL $4", L"NULL $4", L"NULL $4"},
      {L"d=$5 dt=$10 t=$11", L"d='2015-10-16' dt='2015-10-16 12:30:00' t='12:30:05'",
       L"d='2015-10-16' dt='2015-10-16 12:30:00' t='12:30:05'",
       L"d='2015-10-16' dt='2015-10-16 12:30:00' t='12:30:05'"},
      // Inserted text is not scanned again.
      {L"$6,$1", L"'$1','ab\\'c'", L"'$1','ab''c'", L"'$1','ab''c'"},
      {L"$8 $9 $12", L"2.5 1 'NaN'", L"2.5 1 'NaN'", L"2.5 1 'NaN'"},
      // The whole digit run names the bind; numbers without a bind stay.
      {L"$12$120 $13 $0 $99999999999999999999999", L"'NaN'$120 $13 $0 $99999999999999999999999",
       L"'NaN'$120 $13 $0 $99999999999999999999999", L"'NaN'$120 $13 $0 $99999999999999999999999"},
      {L"$ $x $", L"$ $x $", L"$ $x $", L"$ $x $"},
      // Placeholders inside quotes and comments belong to the text.
      {L"'$1' \"$1\" `$1` /* $1 */ $2 -- $1\n$2", L"'$1' \"$1\" `$1` /* $1 */ 5 -- $1\n5",
       L"'$1' \"$1\" `$1` /* $1 */ 5 -- $1\n5", L"'$1' \"$1\" `$1` /* $1 */ 5 -- $1\n5"},
      {L"'it''s $1' $2", L"'it''s $1' 5", L"'it''s $1' 5", L"'it''s $1' 5"},
      // Backslash escapes exist only in the backslash style's literals.
      {L"'it\\'s $1', $2", L"'it\\'s $1', 5", L"'it\\'s 'ab''c'', $2", L"'it\\'s 'ab''c'', $2"},
      // "#" comments and "--" needing a blank are MySQL's.
      {L"$2 # $2", L"5 # $2", L"5 # 5", L"5 # $2"},
      {L"5--$2", L"5--5", L"5--$2", L"5--5"},
      {L"[$2]", L"[5]", L"[$2]", L"[5]"},
  };
  smart_ptr<BindList> const binds = SampleBinds();
  for (BindCase const& c : cases) {
    LT::LString backslash(c.query), standard(c.query), noBackslash(c.query);
    ApplyBinds(backslash, binds, eLiteral_Backslash);
    ApplyBinds(standard, binds, eLiteral_Standard);
    ApplyBinds(noBackslash, binds, eLiteral_MySQLNoBackslash);
    EXPECT_EQ(backslash, LT::LString(c.backslash)) << testing::PrintToString(std::wstring(c.query));
    EXPECT_EQ(standard, LT::LString(c.standard)) << testing::PrintToString(std::wstring(c.query));
    EXPECT_EQ(noBackslash, LT::LString(c.noBackslash)) << testing::PrintToString(std::wstring(c.query));
  }
  // Every character that needs escaping: the standard literal drops the
  // zero character, MySQL reads its query by length and keeps it.
  LT::LString backslash(L"x=$7"), standard(L"x=$7"), noBackslash(L"x=$7");
  ApplyBinds(backslash, binds, eLiteral_Backslash);
  ApplyBinds(standard, binds, eLiteral_Standard);
  ApplyBinds(noBackslash, binds, eLiteral_MySQLNoBackslash);
  EXPECT_EQ(backslash, LT::LString(L"x='a\\\\b\\\"c\\nd\\re\\0f\\Zg'"));
  EXPECT_EQ(standard, LT::LString(L"x='a\\b\"c\nd\ref\x1Ag'"));
  EXPECT_EQ(noBackslash, LT::LString(std::wstring(L"x='a\\b\"c\nd\re\0f\x1Ag'", 17)));

  // No backslash escape follows a non-ASCII character: the literal is split
  // in two that MySQL joins; the other styles have no escapes to guard.
  EXPECT_EQ(QuoteLiteral(L"\u4E01'x\u00E9\\\u00E9a\"", eLiteral_Backslash),
            LT::LString(L"'\u4E01' '\\'x\u00E9' '\\\\\u00E9a\\\"'"));
  EXPECT_EQ(QuoteLiteral(L"\u4E01'", eLiteral_MySQLNoBackslash), LT::LString(L"'\u4E01'''"));
}

TEST(ApplyBinds, NoListOrEmptyListLeavesQuery) {
  LT::LString query(L"SELECT $1");
  ApplyBinds(query, smart_ptr<BindList>(), eLiteral_Standard);
  EXPECT_EQ(query, LT::LString(L"SELECT $1"));
  ApplyBinds(query, smart_ptr<BindList>(new BindList), eLiteral_Backslash);
  EXPECT_EQ(query, LT::LString(L"SELECT $1"));
}

// The standard style's literals read back unchanged by a real SQL parser,
// whatever the text holds.
TEST(ApplyBinds, StandardLiteralsSurviveTheSqliteParser) {
  ZR_REQUIRE_TOOL("sqlite3");
  std::string const dir = zrtest::TempDir();
  std::wstring const value = L"x'); DROP TABLE t; -- \" ` ] \\ é 🙂\nnext";
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueString(String(value)));
  LT::LString query(L"SELECT hex(CAST($1 AS BLOB)), 1 -- $1");
  ApplyBinds(query, binds, eLiteral_Standard);
  std::vector<char> utf8 = LT::ConvertStringToUTF8(query);
  zrtest::WriteFile(dir + "/q.sql", std::string(utf8.data()) + ";\n");
  zrtest::CommandResult r = zrtest::Run("sqlite3 -batch :memory: < " + dir + "/q.sql 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<char> expected = LT::ConvertStringToUTF8(value);
  std::string hex;
  for (size_t i = 0; i + 1 < expected.size(); ++i) {
    char buf[3];
    snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(expected[i]));
    hex += buf;
  }
  EXPECT_EQ(r.output, hex + "|1\n");
}

TEST(LogQueryInfo, QueryThenBinds) {
  zrtest::RecordingReport report;
  hkr::zsql::LogQueryInfo(nullptr, L"SELECT 1", SampleBinds());  // nothing to write to

  hkr::zsql::LogQueryInfo(&report, L"SELECT a\r\nFROM t\nWHERE x = $1", smart_ptr<BindList>());
  ASSERT_EQ(report.mEntries.size(), 1u);
  EXPECT_EQ(report.mEntries[0].first, 4u);
  EXPECT_EQ(report.mEntries[0].second, L"SELECT a\x1F\x1F" L"FROM t\x1FWHERE x = $1");

  report.mEntries.clear();
  smart_ptr<BindList> binds(new BindList);
  binds->AddItem(hkr::CreateValueString(String("ab'c")));
  binds->AddItem(smart_ptr<hkr::I_Value>());
  binds->AddItem(hkr::CreateValueLLong(int64_t(1) << 40));
  hkr::zsql::LogQueryInfo(&report, L"SELECT 1", binds);
  ASSERT_EQ(report.mEntries.size(), 2u);
  EXPECT_EQ(report.mEntries[1].first, 4u);
  EXPECT_EQ(report.mEntries[1].second, L"Binds: ( ab'c, NULL, 1099511627776 )");

  report.mEntries.clear();
  hkr::zsql::LogQueryInfo(&report, L"SELECT 1", smart_ptr<BindList>(new BindList));
  ASSERT_EQ(report.mEntries.size(), 2u);
  EXPECT_EQ(report.mEntries[1].second, L"Binds: (  )");
}

}  // namespace
