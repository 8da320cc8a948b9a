/*
 * Checks packed dates and times from several sides: parsing of text, numeric order of packed
 * values, conversion from Unix seconds and the current date. Most results are judged as text: Show
 * unpacks a value and prints its fields, so a failure shows which field went wrong. Order hands
 * the parser the current format with just the order of day, month and year replaced. The tests of
 * Unix seconds and of the current date take their expectation from the system's date command, so
 * they need that tool to be installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/TestSupport.h"
#include "host/shared/hkrDateTime.h"

namespace {

std::string Show(std::uint64_t packed) {
  hkr::DateTimeParts t = hkr::UnpackDateTime(packed);
  char buf[48];
  // The milliseconds are printed even when they are zero, so expected texts need the .000 tail. A
  // four-digit year gives 23 characters, well inside the buffer.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

hkr::DTFormat Order(int order) {
  hkr::DTFormat f = hkr::GetCurrentDateTimeFormat();
  f.mDateOrder = order;
  return f;
}

}  // namespace

TEST(HostDateTime, ParsersTakeWhatUsersWriteAndRefuseTheRest) {
  struct Case {
    char const* text;
    int order;
    char const* expect;  // nullptr: refused
  };
  // The rows fix the reading rules. Two-digit years split at 50: 49 becomes 2049 and 50 becomes
  // 1950, while the four digits 0099 stay year 99. Digits after the third of a fraction are cut,
  // not rounded, so .999999 gives .999. With a day-half mark, 12 AM is hour 0 and 1:02 pm is
  // 13:02.
  Case const cases[] = {
      {"2015-10-16 12:30:00", hkr::kDateOrderYMD, "2015-10-16 12:30:00.000"},
      {"  2015-10-16T08:05:09.123456 ", hkr::kDateOrderYMD, "2015-10-16 08:05:09.123"},
      {"2015-10-16", hkr::kDateOrderYMD, "2015-10-16 00:00:00.000"},
      {"10/16/2015 1:02 pm", hkr::kDateOrderMDY, "2015-10-16 13:02:00.000"},
      {"16.10.2015 12:00:00 AM", hkr::kDateOrderDMY, "2015-10-16 00:00:00.000"},
      {"2015-10-16 12:30", hkr::kDateOrderDMY, "2015-10-16 12:30:00.000"},  // a year first is a year
      {"49-01-02", hkr::kDateOrderYMD, "2049-01-02 00:00:00.000"},
      {"50-01-02", hkr::kDateOrderYMD, "1950-01-02 00:00:00.000"},
      {"2016-02-29 23:59:59", hkr::kDateOrderYMD, "2016-02-29 23:59:59.000"},
      {"1900-02-29", hkr::kDateOrderYMD, nullptr},
      {"2015-13-01", hkr::kDateOrderYMD, nullptr},
      {"2015-10-16 24:00:00", hkr::kDateOrderYMD, nullptr},
      {"2015-10-16 12:60", hkr::kDateOrderYMD, nullptr},
      {"2015-10-16 13:00 PM", hkr::kDateOrderYMD, nullptr},
      {"2015-10-16 12:30:00+02", hkr::kDateOrderYMD, nullptr},
      {"2015-10", hkr::kDateOrderYMD, nullptr},
      {"", hkr::kDateOrderYMD, nullptr},
      {"yesterday", hkr::kDateOrderYMD, nullptr},
      // The texts servers send, and near misses of them.
      {"2015-10-16 12:30:00.5", hkr::kDateOrderDMY, "2015-10-16 12:30:00.500"},
      {"2015-10-16 12:30:00.999999", hkr::kDateOrderYMD, "2015-10-16 12:30:00.999"},
      {"2015-10-16 12:30:00,25", hkr::kDateOrderYMD, "2015-10-16 12:30:00.250"},
      {"2015-10-16 12:30:00 ", hkr::kDateOrderYMD, "2015-10-16 12:30:00.000"},
      {"2015-10-16 01:02:03 pm", hkr::kDateOrderYMD, "2015-10-16 13:02:03.000"},
      {"2015-1-16 1:02:03", hkr::kDateOrderYMD, "2015-01-16 01:02:03.000"},
      {"0099-01-01 00:00:00", hkr::kDateOrderYMD, "0099-01-01 00:00:00.000"},
      {"2015-10-16 12:30:00.", hkr::kDateOrderYMD, nullptr},
      {"2015-02-29 00:00:00", hkr::kDateOrderYMD, nullptr},
      {"2015-10-16 23:59:60", hkr::kDateOrderYMD, nullptr},
      {"2015-10-160", hkr::kDateOrderYMD, nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    // A nonzero start lets the refusal check below prove that the parser wrote 0 and did not
    // merely leave v alone.
    std::uint64_t v = 77;
    bool ok = hkr::Convert_str_datetime_aa_fast(c.text, Order(c.order), &v);
    EXPECT_EQ(ok, c.expect != nullptr);
    if (c.expect)
      EXPECT_EQ(Show(v), c.expect);
    else
      EXPECT_EQ(v, 0u) << "a refused text leaves no stale value";
  }
}

TEST(HostDateTime, DateAndTimeParsersKeepTheirHalf) {
  hkr::DTFormat f = hkr::GetCurrentDateTimeFormat();
  std::uint32_t d = 0, t = 0;
  EXPECT_TRUE(hkr::Convert_str_date_aa_fast("2015-10-16", f, &d));
  EXPECT_EQ(d, hkr::PackDate(2015, 10, 16));
  // A full timestamp suits both parsers: the date parser drops the clock part, and the time parser
  // further down drops the date.
  EXPECT_TRUE(hkr::Convert_str_date_aa_fast("2015-10-16 12:30:00", f, &d));
  EXPECT_EQ(d, hkr::PackDate(2015, 10, 16));
  EXPECT_TRUE(hkr::Convert_str_time_aa_fast("12:30:00.5", f, &t));
  EXPECT_EQ(t, hkr::PackTime(12, 30, 0, 500));
  EXPECT_TRUE(hkr::Convert_str_time_aa_fast("2015-10-16 12:30:00", f, &t));
  EXPECT_EQ(t, hkr::PackTime(12, 30, 0));
  // A lone number is not a time. Since t still holds 12:30:00 from the step before, the zero
  // proves that a refusal clears the output.
  EXPECT_FALSE(hkr::Convert_str_time_aa_fast("12", f, &t));
  EXPECT_EQ(t, 0u);
  EXPECT_FALSE(hkr::Convert_str_date_aa_fast(nullptr, f, &d));
}

TEST(HostDateTime, PackedFormsOrderLikeTheMoments) {
  // In each pair the lower fields fall while a higher one rises. From 2015-12-31 to 2016-01-01
  // both month and day drop, so the comparison holds only when the year outweighs them.
  EXPECT_LT(hkr::PackDate(2015, 12, 31), hkr::PackDate(2016, 1, 1));
  EXPECT_LT(hkr::PackDate(2016, 1, 31), hkr::PackDate(2016, 2, 1));
  EXPECT_LT(hkr::PackTime(9, 59, 59, 999), hkr::PackTime(10, 0, 0));
  // The date must outweigh the time: 23:59:59 on one day still sorts below midnight of the next.
  EXPECT_LT(hkr::PackDateTime(hkr::PackDate(2015, 1, 1), hkr::PackTime(23, 59, 59)),
            hkr::PackDateTime(hkr::PackDate(2015, 1, 2), 0));
}

TEST(HostDateTime, UnixSecondsAgreeWithTheSystemDateTool) {
  ZR_REQUIRE_TOOL("date");
  // The values include the epoch, a leap day (951782400 is 2000-02-29), the second before the
  // epoch, a moment in January 1900 and the last second of year 9999.
  long long const seconds[] = {0, 1445000000, 951782400, 4102444799LL, -1, -86400 * 365LL * 70 - 12345, 253402300799LL};
  for (long long s : seconds) {
    auto r = zrtest::Run("TZ=UTC date -u -d @" + std::to_string(s) + " '+%Y-%m-%d %H:%M:%S'");
    ASSERT_EQ(r.status, 0);
    // Cutting at 19 characters drops the newline that the tool prints; whole seconds account for
    // the fixed .000.
    EXPECT_EQ(Show(hkr::PackUnixTime(s)), r.output.substr(0, 19) + ".000") << s;
  }
  EXPECT_EQ(hkr::PackUnixTime(253402300800LL), 0u) << "past year 9999 there is no date";
}

TEST(HostDateTime, CurrentDateIsTheSystemsLocalDate) {
  ZR_REQUIRE_TOOL("date");
  // The date is asked before and after the calls under test, because midnight may pass in between;
  // either answer is accepted.
  auto before = zrtest::Run("date '+%Y-%m-%d'");
  std::uint32_t today = hkr::GetCurrentDate();
  std::uint64_t now = hkr::GetCurrentDateTime();
  auto after = zrtest::Run("date '+%Y-%m-%d'");
  std::string mine = Show(hkr::PackDateTime(today, 0)).substr(0, 10);
  EXPECT_TRUE(mine == before.output.substr(0, 10) || mine == after.output.substr(0, 10)) << mine;
  EXPECT_EQ(Show(now).substr(0, 10) == before.output.substr(0, 10) ||
                Show(now).substr(0, 10) == after.output.substr(0, 10),
            true);
}
