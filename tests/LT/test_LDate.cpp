// Dates with English names whatever the calling thread's locale, and the
// elapsed-time counter of the report log.
#include <clocale>
#include <chrono>
#include <ctime>
#include <locale.h>
#include <string>
#include <thread>

#include "LT/LDate.h"
#include "LT/LTimeCounter.h"
#include "common/SampleDate.h"
#include "common/TestSupport.h"

namespace {

using zrtest::SampleDate;

LT::LString W(std::string const& utf8) {
  LT::LString s;
  s.fromUtf8(utf8.data(), utf8.size());
  return s;
}

// Expected texts are pinned to SampleDate(), 19 December 2026 at 09:05:03. A change to that sample
// also breaks the German text and the "19. März" case in the tests below.
void ExpectEnglish(LT::LDate const& d) {
  // In the C locale strftime writes %x as 12/19/26, so this text shows that Format has its own
  // form for it.
  EXPECT_EQ(d.Format("%x"), W("Sat Dec 19 2026"));
  EXPECT_EQ(d.Format("%X"), W("09:05:03"));
  EXPECT_EQ(d.Format("%A %B"), W("Saturday December"));
  EXPECT_EQ(d.Format("%d.%m.%y %H:%M"), W("19.12.26 09:05"));
}

TEST(LDate, FormatIsEnglishInAGermanThread) {
  LT::LDate const d(SampleDate());
  ExpectEnglish(d);

  locale_t const german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  // Stops before uselocale, so a failure here leaves no changed thread locale behind.
  ASSERT_NE(german, locale_t(nullptr)) << "locale de_DE.UTF-8 missing (package locales-all)";
  locale_t const previous = uselocale(german);
  // The switch is real: the C library now speaks German on this thread.
  std::tm const t = SampleDate();
  char native[64];
  std::strftime(native, sizeof native, "%A %B", &t);
  EXPECT_STREQ(native, "Samstag Dezember");

  ExpectEnglish(d);

  // The old locale goes back before the free, because freeing a locale that a thread still uses is
  // undefined. The checks since the switch are non-fatal, so control reaches this line even when
  // they fail.
  uselocale(previous);
  freelocale(german);
}

TEST(LDate, FormatDecodesUtf8AndCutsLongResults) {
  LT::LDate const d(SampleDate());
  EXPECT_EQ(d.Format("%d. M\xc3\xa4rz %%"), LT::LString(L"19. M\u00e4rz %"));
  EXPECT_EQ(d.Format(std::string(2000, 'a').c_str()).size(), 1023u);
  // %A grows to the 8 letters of Saturday, giving 8 + 1020 = 1028 characters, cut to 1023. The
  // format itself has only 1022, so the limit applies to the expanded text.
  EXPECT_EQ(d.Format(("%A" + std::string(1020, 'a')).c_str()).size(), 1023u);
  EXPECT_TRUE(d.Format("").empty());
  EXPECT_TRUE(d.Format(nullptr).empty());
}

TEST(LDate, NowIsTheLocalTime) {
  std::time_t const before = std::time(nullptr);
  LT::LDate const now = LT::LDate::Now();
  std::time_t const after = std::time(nullptr);
  std::tm lo{}, hi{};
  localtime_r(&before, &lo);
  localtime_r(&after, &hi);
  // Now() must lie between the two clock readings. Equality passes, as all three may fall in the
  // same second.
  EXPECT_FALSE(now < LT::LDate(lo));
  EXPECT_FALSE(now > LT::LDate(hi));
  EXPECT_EQ(now.Format("%Y").size(), 4u);
}

TEST(LDate, ComparisonsUseDateAndTimeFieldsOnly) {
  LT::LDate const base(SampleDate());
  LT::LDate same = base;
  same.mWeekDay = 2;
  same.mYearDay = 0;
  same.mIsDst = 1;
  same.mZone = "XYZ";
  EXPECT_TRUE(base == same);
  EXPECT_FALSE(base != same);
  EXPECT_FALSE(base < same || base > same);

  // Each field outranks every field after it.
  int LT::LDate_Private::*const fields[] = {&LT::LDate_Private::mYear,   &LT::LDate_Private::mMonth,
                                            &LT::LDate_Private::mDay,    &LT::LDate_Private::mHour,
                                            &LT::LDate_Private::mMinute, &LT::LDate_Private::mSecond};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    LT::LDate later = base;
    later.*fields[i] += 1;
    // Fields may leave their calendar range here. For the hour, 09:05:03 becomes hour 10, minute
    // 0, second -2, and must still compare as later.
    for (std::size_t j = i + 1; j < std::size(fields); ++j) later.*fields[j] -= 5;
    EXPECT_TRUE(later > base) << i;
    EXPECT_TRUE(base < later) << i;
    EXPECT_TRUE(later != base) << i;
    EXPECT_FALSE(later < base) << i;
  }
}

TEST(LTimeCounter, Text) {
  struct Case {
    long long ms;
    wchar_t const* text;
  } const cases[] = {
      {0, L"0 millisecond(s)"},          {15, L"15 millisecond(s)"},
      {999, L"999 millisecond(s)"},      {1000, L"1.000 second(s)"},
      {1500, L"1.500 second(s)"},        {59999, L"59.999 second(s)"},
      {60000, L"1.000 minute(s)"},       {150000, L"2.500 minute(s)"},
  };
  // The unit changes at 1000 ms and again at 60000 ms, with three decimals from there on: 150000 /
  // 60000 gives 2.500 minutes.
  for (auto const& c : cases) EXPECT_EQ(LT::LTimeCounter::ToString(c.ms), LT::LString(c.text)) << c.ms;
}

TEST(LTimeCounter, MeasuresElapsedTime) {
  LT::LTimeCounter counter;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::int64_t const ms = counter.get_Milliseconds();
  // sleep_for may oversleep but not wake early, so only a lower bound is checked.
  EXPECT_GE(ms, 30);
  EXPECT_EQ(counter.get_Seconds(), counter.get_Milliseconds() / 1000);
  counter.Reset();
  EXPECT_LT(counter.get_Milliseconds(), ms);
  EXPECT_EQ(counter.get_Hours(), 0);
}

}  // namespace
