// Texts our formats store or a reader parses are the same under a
// comma-decimal locale, set for the whole process (setlocale) or for the
// calling thread alone (uselocale).
#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

#include <functional>
#include <string>

#include "LT/LFont.h"
#include "LT/LRecordDC.h"
#include "LT/LSceneProperty.h"
#include "LT/LString.h"
#include "LT/LTimeCounter.h"

namespace {

// Runs the check under the German locale, first process-wide, then as the
// thread's own; the process locale is put back afterwards.
void UnderGermanLocale(std::function<void(char const*)> const& check) {
  std::string const saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locales-all is needed";
  check("setlocale");
  std::setlocale(LC_ALL, saved.c_str());

  locale_t const german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
  ASSERT_NE(german, locale_t(0));
  locale_t const old = uselocale(german);
  check("uselocale");
  uselocale(old);
  freelocale(german);
}

TEST(LocaleIndependence, StoredNumberTexts) {
  UnderGermanLocale([](char const* how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(LT::DoubleToWString(1.05), L"1.05");
    EXPECT_EQ(LT::DoubleToWString(-1234.5), L"-1234.5");
    EXPECT_EQ(LT::LSceneProperty(1.05).ToString(), L"1.05");
    EXPECT_DOUBLE_EQ(LT::WStringToDouble(L"1.05"), 1.05);
    EXPECT_DOUBLE_EQ(LT::WStringToDouble(L"1,05"), 1.05);
    EXPECT_EQ(LT::LTimeCounter::ToString(1500), L"1.500 second(s)");
    EXPECT_EQ(LT::LTimeCounter::ToString(90000), L"1.500 minute(s)");

    LT::LRecordDC dc;
    dc.DrawLabel(L"x", LT::LRect(0, 0, 50, 10), 0, 1.25f);
    EXPECT_NE(dc.get_Text().find(L"\n1.25\n"), std::wstring::npos) << std::string(dc.get_Text().begin(), dc.get_Text().end());
    EXPECT_EQ(dc.get_Text().find(L"1,25"), std::wstring::npos);
  });
}

}  // namespace
