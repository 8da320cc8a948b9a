// Malformed layouts: the load says what stopped it (once, as an error entry
// with the byte offset) and goes on with what was read; a layout with no
// report item is refused with the file's name.
#include <gtest/gtest.h>

#include <string>

#include "PageFixture.h"
#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "report/ZReport.h"

namespace {

using zrtest::Item;
using zrtest::Layout;
using zrtest::ReportItem;

class LayoutLoadErrors : public zrtest::SqliteReportTest {};

// Counts overlapping matches as well, since each search starts one character after the last match:
// "aa" is found twice in "aaa". The tests need the count, not just a hit, to see that an error is
// logged once.
std::size_t Count(std::wstring const& text, std::wstring const& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The report item comes before the band. That order decides the cases below: damage near the end
// leaves a report item already read, while a text cut after 60 characters ends before it.
std::wstring const kGood = Layout(ReportItem(100) + Item(L"reportbody", L"Body", 10, 20));

TEST_F(LayoutLoadErrors, ParseErrorsAreLoggedWithTheirOffset) {
  // A hundred thousand elements opened and none of them closed, with no report item among them, so
  // no report control can come of it.
  std::wstring const deep = L"<properties>" + [] {
    std::wstring open;
    for (int i = 0; i < 100000; ++i) open += L"<d>";
    return open;
  }() + L"</properties>";
  struct Case {
    char const* name;
    std::wstring layout;
    bool keepsReport;  // the report item was read before the error
  } const cases[] = {
      {"cut in half", kGood.substr(0, kGood.size() / 2 + 40), false},
      {"mismatched end tag", kGood.substr(0, kGood.rfind(L"</properties>")) + L"</propertiez>", true},
      {"invalid character reference", kGood + L"<x value=\"&#xZZ;\"/>", true},
      {"garbage", L"\x01\x02 no xml <<", false},
      {"deep nesting", deep, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // MakeReport hands back a report even when no report item was read, with a null report
    // control; that keeps the log within reach.
    hkr::smart_ptr<ZReport> report = MakeReport(c.layout);
    std::wstring const log = report->get_Logs().toWString();
    EXPECT_EQ(Count(log, L"!Layout not read whole: "), 1u) << zrtest::Utf8(log);
    EXPECT_EQ(Count(log, L" at byte "), 1u) << zrtest::Utf8(log);
    EXPECT_EQ(report->get_ReportControl() != nullptr, c.keepsReport);
  }
  // The undamaged layout is the counter-check: the message must not appear when everything was
  // read.
  hkr::smart_ptr<ZReport> good = MakeReport(kGood);
  EXPECT_EQ(Count(good->get_Logs().toWString(), L"Layout not read whole"), 0u);
}

TEST_F(LayoutLoadErrors, ALayoutWithoutReportIsRefused) {
  struct Case {
    char const* name;
    std::string bytes;
  } const cases[] = {
      {"empty file", ""},
      {"garbage", "\x7f\x45LF\x02\x01 binary"},
      {"no report item", zrtest::Utf8(Layout(Item(L"reportbody", L"Body", 10, 20)))},
      {"cut before the report", zrtest::Utf8(kGood.substr(0, 60))},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The blank in the name must come back unchanged in the error text, which quotes the whole
    // path.
    std::string const path = mDir + "/bad layout.xml";
    zrtest::WriteFile(path, c.bytes);
    try {
      hkr::smart_ptr<hkr::zsql::I_ZReportEx> report(
          hkr::zsql::CreateZReport(nullptr, Select(L"select * from items"), hkr::CreateDiskLocation(path.c_str())));
      ADD_FAILURE() << "loaded";
    } catch (hkr::xReportError const& e) {
      EXPECT_EQ(e.get_ErrorCode(), 0x95515u);
      EXPECT_EQ(e.get_ErrorString().toUTF8(), "The layout \"" + path + "\" holds no report.");
    }
  }
}

}  // namespace
