// Aggregates over the printed records, as a report footer shows them,
// against what the sqlite3 tool computes over the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GenerationFixture.h"
#include "host/shared/hkrValue.h"
#include "controls/ZReportSummary.h"

namespace {

using zrtest::At;
using zrtest::P;
using zrtest::TextsOf;
using zrtest::Utf8;

class Summaries : public zrtest::SqliteReportTest {
 protected:
  // A body per value and a report footer with one summary per kind.
  hkr::smart_ptr<ZReport> Report(std::wstring const& values) {
    std::wstring footer;
    int const kinds[] = {0, 1, 2, 3, 4, 7};
    for (int i = 0; i < 6; ++i)
      footer += At(L"summary", L"k" + std::to_wstring(kinds[i]), 60 * i, 14, 60, 10,
                   P(L"value", L"=v") + P(L"type", std::to_wstring(kinds[i])));
    return MakeReport(zrtest::Layout(At(L"reportbody", L"BODY", 0, 0, 360, 2) +
                                     At(L"field", L"body", 0, 2, 100, 10, P(L"field", L"v")) +
                                     At(L"reportfooter", L"RF", 0, 12, 360, 2) + footer + zrtest::Report(24)),
                      L"select v from (" + values + L")");
  }

  // The tool's aggregate over the same values.
  std::string ToolAggregate(std::wstring const& values, std::string const& aggregate) {
    return ToolRows(L"select " + hkr::String(aggregate.c_str()).toWString() + L" from (" + values + L")")
        .at(0)
        .at(0);
  }

  std::wstring Shown(ZReport& report, int kind) {
    std::vector<std::wstring> texts = TextsOf(report, L"k" + std::to_wstring(kind));
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? L"" : texts[0];
  }

  zrtest::SummaryKind mSummaryKind;
};

std::wstring Values(std::vector<std::wstring> const& values) {
  std::wstring sql;
  for (std::wstring const& v : values) sql += (sql.empty() ? L"select " : L" union all select ") + v + L" as v";
  return sql;
}

TEST_F(Summaries, EveryKindAgainstTheTool) {
  struct Case {
    char const* what;
    std::vector<std::wstring> values;
  } const cases[] = {
      {"small integers", {L"3", L"7", L"5"}},
      // Beyond a double's 53 bits: every digit stays.
      {"large integers", {L"9007199254740992", L"1", L"0"}},
      {"integers and reals", {L"3", L"7.5", L"2", L"-0.25"}},
      // A cell without a value is no value of the aggregate.
      {"nulls", {L"5", L"null", L"2", L"null"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring const values = Values(c.values);
    hkr::smart_ptr<ZReport> report = Report(values);
    ASSERT_EQ(report->get_PageCount(), 1u);
    EXPECT_EQ(report->get_Logs().toWString(), L"");
    // Sums, counts and extremes as the tool writes them.
    EXPECT_EQ(Utf8(Shown(*report, 4)), ToolAggregate(values, "sum(v)"));
    EXPECT_EQ(Utf8(Shown(*report, 1)), ToolAggregate(values, "count(*)"));
    EXPECT_EQ(std::wcstod(Shown(*report, 2).c_str(), nullptr), std::strtod(ToolAggregate(values, "max(v)").c_str(), nullptr));
    EXPECT_EQ(std::wcstod(Shown(*report, 3).c_str(), nullptr), std::strtod(ToolAggregate(values, "min(v)").c_str(), nullptr));
    // The average divides by the records, nulls included.
    double const average = std::strtod(ToolAggregate(values, "total(v) / count(*)").c_str(), nullptr);
    // (The tool writes 15 digits.)
    EXPECT_NEAR(std::wcstod(Shown(*report, 0).c_str(), nullptr), average, std::max(1e-6, std::fabs(average) * 1e-14));
    // Any other kind keeps the first value.
    EXPECT_EQ(Utf8(Shown(*report, 7)), ToolAggregate(values, "(select v from (" + Utf8(values) + ") where v is not null limit 1)"));
  }
}

TEST_F(Summaries, IntegerSumPastSixtyFourBitsGoesOnAsDouble) {
  std::wstring const values = Values({L"9223372036854775807", L"1", L"1"});
  hkr::smart_ptr<ZReport> report = Report(values);
  ASSERT_EQ(report->get_PageCount(), 1u);
  double const total = std::strtod(ToolAggregate(values, "total(v)").c_str(), nullptr);
  EXPECT_NEAR(std::wcstod(Shown(*report, 4).c_str(), nullptr), total, total * 1e-12);
  EXPECT_EQ(Shown(*report, 2), L"9223372036854775807");
}

// The summary's column is not in the cursor: logged for each record, and
// the count still grows; a count never reads the column.
TEST_F(Summaries, MissingColumnIsLoggedPerRecordAndStillCounted) {
  std::wstring const values = Values({L"1", L"2", L"3"});
  hkr::smart_ptr<ZReport> report = Report(values);
  for (ZReportSummary& summary : report->get_Summaries()) summary.mAliasColumn = hkr::String(u"gone");
  ASSERT_EQ(report->get_PageCount(), 1u);
  EXPECT_EQ(Shown(*report, 4), L"");
  EXPECT_EQ(Shown(*report, 1), L"3");
  std::wstring const entry = L"!Page 0: Cannot find field \"gone\"\n";
  std::wstring expected = L"====== R ======\n";
  // Five kinds read the column, three records.
  for (int i = 0; i < 15; ++i) expected += entry;
  EXPECT_EQ(report->get_Logs().toWString(), expected);
}

TEST(SummaryValue, CellsReadAsIntegersOrDoubles) {
  struct Case {
    char const* text;
    ZSummaryValue::EKind kind;
    char const* shown;
  } const cases[] = {
      {" 42 ", ZSummaryValue::eInteger, "42"},
      {"+7", ZSummaryValue::eInteger, "7"},
      {"-9223372036854775808", ZSummaryValue::eInteger, "-9223372036854775808"},
      {"99999999999999999999", ZSummaryValue::eDouble, "100000000000000000000"},
      {"2.5", ZSummaryValue::eDouble, "2.5"},
      {"1e3", ZSummaryValue::eDouble, "1000"},
      {"12abc", ZSummaryValue::eDouble, "12"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    ZSummaryValue const v =
        ZSummaryValue::FromCell(hkr::smart_ptr<hkr::I_Value>(new hkr::Value_string(hkr::String(c.text))));
    EXPECT_EQ(v.get_Kind(), c.kind);
    EXPECT_EQ(Utf8(v.ToString()), c.shown);
  }
  hkr::smart_ptr<hkr::I_Value> null(new hkr::Value_string(hkr::String("5")));
  null->put_IsNull(true);
  EXPECT_TRUE(ZSummaryValue::FromCell(null).IsEmpty());
  EXPECT_TRUE(ZSummaryValue::FromCell(hkr::smart_ptr<hkr::I_Value>()).IsEmpty());

  // Integers and doubles order by value.
  EXPECT_TRUE(ZSummaryValue::Integer(3) < ZSummaryValue::Double(3.5));
  EXPECT_TRUE(ZSummaryValue::Double(2.5) < ZSummaryValue::Integer(3));
  EXPECT_FALSE(ZSummaryValue() < ZSummaryValue::Integer(3));
}

}  // namespace
