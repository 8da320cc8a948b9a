// A long report's pages left far behind keep compact records instead of
// their instances: they draw exactly as before, still log and clip a text
// that does not fit, keep what a record cannot hold as it is, and give
// their instances back when thawed.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "GenerationFixture.h"
#include "report/ZPage.h"
#include "report/ZReport.h"

namespace {

// Ninety rows; a note long enough to wrap in a narrow can-grow field.
constexpr char kRowsScript[] =
    "CREATE TABLE rows(id INTEGER, name TEXT, note TEXT);\n"
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 90)\n"
    "INSERT INTO rows SELECT x, 'n\xC3\xA9' || x || ' \xE2\x82\xAC \xF0\x9F\x98\x80',\n"
    "  CASE WHEN x % 7 = 0 THEN 'a note of several words that wraps' ELSE 'short' END FROM c;\n"
    "CREATE TABLE amounts(n INTEGER, amount REAL);\n"
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 900)\n"
    "INSERT INTO amounts SELECT x, CASE WHEN x % 3 = 0 THEN -x * 1234.5 ELSE x * 1111.25 END FROM c;\n";

class FrozenPages : public zrtest::SqliteReportTest {
 protected:
  FrozenPages() : SqliteReportTest("rows.db", kRowsScript) {}

  // Three rows a page (two where a note grows): a value, a text, a label,
  // a field too narrow for its text, a growing note and a rule.
  hkr::smart_ptr<ZReport> Make() {
    std::wstring const items =
        zrtest::Bar(L"reportbody", L"BODY", 0) + zrtest::Field(L"id", 0, 4, 40, 12, L"id") +
        zrtest::Field(L"name", 50, 4, 120, 12, L"name") + zrtest::Label(L"caption", 180, 4, 60, 12, L"row") +
        zrtest::Field(L"tight", 250, 4, 8, 12, L"name") +
        zrtest::Field(L"note", 270, 4, 60, 12, L"note", zrtest::P(L"can_grow", L"1")) +
        zrtest::At(L"line", L"rule", 0, 90, 360, 1);
    return MakeReport(zrtest::Layout(items + zrtest::Report(100)), L"select id, name, note from rows order by id");
  }

  static std::string Recorded(ZReport& report, unsigned page) { return zrtest::RecordedPages(report, page, page); }
};

TEST_F(FrozenPages, DrawAsTheirInstancesDidAndThawBack) {
  hkr::smart_ptr<ZReport> report = Make();
  unsigned const pages = report->get_PageCount();
  ASSERT_GT(pages, 20u);
  auto const& list = report->get_Pages();
  ASSERT_TRUE(list[0]->get_IsFrozen());
  EXPECT_TRUE(list[0]->get_Instances().empty());
  EXPECT_FALSE(list.back()->get_IsFrozen()) << "the recent pages stay as they are";

  std::vector<std::string> frozen;
  for (unsigned page = 1; page <= pages; ++page) frozen.push_back(Recorded(*report, page));
  std::wstring const frozenLogs = report->get_Logs().toWString();
  EXPECT_NE(frozenLogs.find(L"tight: text too big"), std::wstring::npos);
  // Drawing twice changes nothing.
  EXPECT_EQ(Recorded(*report, 1), frozen[0]);

  std::size_t thawedCount = 0;
  for (auto const& page : list) {
    page->Thaw();
    EXPECT_FALSE(page->get_IsFrozen());
    thawedCount += page->get_Instances().size();
  }
  EXPECT_EQ(thawedCount, 90u * 6u) << "every placed instance, a record or kept";
  // The first page's values in their places, read from the thawed list.
  std::vector<zrtest::Shown> const shown = zrtest::ShownOn(*list[0], {L"id", L"name", L"note"});
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown[0].text, L"1");
  EXPECT_EQ(shown[1].text, L"n\u00e91 \u20ac \U0001F600");
  EXPECT_EQ(shown[2].text, L"short");

  for (unsigned page = 1; page <= pages; ++page)
    EXPECT_EQ(Recorded(*report, page), frozen[page - 1]) << "page " << page;
}

// The growing note pushes the band below it down, and its lines are all
// drawn from the page far behind.
TEST_F(FrozenPages, GrowingFieldsStillPushAndTheirLinesSurvive) {
  hkr::smart_ptr<ZReport> report = Make();
  ASSERT_GT(report->get_PageCount(), 20u);
  auto const& list = report->get_Pages();
  ASSERT_TRUE(list[2]->get_IsFrozen());
  // Row 7, the first on page 3, has the note that wraps.
  std::string const page3 = Recorded(*report, 3);
  for (char const* word : {"several", "wraps"}) EXPECT_NE(page3.find(word), std::string::npos) << word;

  auto notes = [&](std::size_t page) {
    list[page]->Thaw();
    return zrtest::ShownOn(*list[page], {L"note"});
  };
  std::vector<zrtest::Shown> const grown = notes(2), regular = notes(0);
  ASSERT_EQ(grown.size(), 2u);
  ASSERT_EQ(regular.size(), 3u);
  EXPECT_EQ(grown[0].text, L"a note of several words that wraps");
  EXPECT_GT(grown[1].y - grown[0].y, regular[1].y - regular[0].y) << "the grown band pushed the next one down";
}

// The records of a field printed as it is point at the cursor's cells: the
// pages still draw the same once the report made them again, and once its
// cursor, the cache with it, is gone.
TEST_F(FrozenPages, PagesOutliveTheCursorTheirTextsCameFrom) {
  hkr::smart_ptr<ZReport> report = Make();
  unsigned const pages = report->get_PageCount();
  ASSERT_TRUE(report->get_Pages()[0]->get_IsFrozen());
  std::string const drawn = zrtest::RecordedPages(*report, 1, pages);

  report->GeneratePages(0);
  ASSERT_EQ(report->get_PageCount(), pages);
  EXPECT_EQ(zrtest::RecordedPages(*report, 1, pages), drawn) << "made again";

  // Every page as records, which alone then hold the cells; the report
  // holds the only reference to the cursor: letting it go destroys it.
  for (auto const& page : report->get_Pages()) page->Freeze();
  ASSERT_TRUE(report->get_Cursor());
  report->get_Cursor()->AddRef();
  ASSERT_EQ(report->get_Cursor()->Release(), 1);
  report->SetSubReportQuery(hkr::String(""), nullptr);
  ASSERT_FALSE(report->get_Cursor());
  EXPECT_EQ(zrtest::RecordedPages(*report, 1, pages), drawn) << "after the cursor went";
  auto const& first = *report->get_Pages()[0];
  report->get_Pages()[0]->Thaw();
  std::vector<zrtest::Shown> const shown = zrtest::ShownOn(first, {L"id", L"note"});
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0].text, L"1");
  EXPECT_EQ(shown[1].text, L"short");
}

// Numbers printed with a pattern are copied into the records, a character
// of their digits and marks in half a byte: every length and sign comes
// back as printed.
TEST_F(FrozenPages, PatternedNumbersComeBackFromTheirRecords) {
  hkr::smart_ptr<ZReport> report =
      MakeReport(zrtest::Layout(zrtest::Bar(L"reportbody", L"BODY", 0) +
                                zrtest::Field(L"amount", 0, 4, 120, 12, L"amount", zrtest::P(L"pattern", L"#,##0.00")) +
                                zrtest::Report(40)),
                 L"select amount from amounts order by n");
  unsigned const pages = report->get_PageCount();
  ASSERT_TRUE(report->get_Pages()[0]->get_IsFrozen());
  std::string const drawn = zrtest::RecordedPages(*report, 1, pages);
  std::vector<std::wstring> texts;
  for (auto const& page : report->get_Pages()) {
    page->Thaw();
    for (zrtest::Shown const& shown : zrtest::ShownOn(*page, {L"amount"})) texts.push_back(shown.text);
  }
  ASSERT_EQ(texts.size(), 900u);
  // Written out here as the pattern prints them: thousands apart, two decimals.
  auto const printed = [](long cents) {
    std::wstring digits = std::to_wstring(cents < 0 ? -cents : cents);
    std::wstring text = L"." + digits.substr(digits.size() - 2);
    digits.resize(digits.size() - 2);
    while (digits.size() > 3) {
      text = L"," + digits.substr(digits.size() - 3) + text;
      digits.resize(digits.size() - 3);
    }
    return (cents < 0 ? L"-" : L"") + digits + text;
  };
  for (long id = 1; id <= 900; ++id)
    EXPECT_EQ(texts[static_cast<std::size_t>(id - 1)], printed(id % 3 == 0 ? -id * 123450 : id * 111125)) << id;
  EXPECT_EQ(zrtest::RecordedPages(*report, 1, pages), drawn);
}

// Check boxes and bar codes draw from their values alone: a page far
// behind keeps them as records, and they draw as their instances did.
TEST_F(FrozenPages, CheckBoxesAndBarCodesAreRecordsToo) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      zrtest::Layout(zrtest::Bar(L"reportbody", L"BODY", 0) + zrtest::Field(L"id", 0, 4, 40, 12, L"id") +
                     zrtest::At(L"fieldbool", L"paid", 50, 4, 60, 12, zrtest::P(L"field", L"paid")) +
                     zrtest::At(L"barcode", L"code", 120, 4, 160, 40, zrtest::P(L"field", L"id")) + zrtest::Report(60)),
      L"select n as id, n % 2 as paid from amounts order by n");
  unsigned const pages = report->get_PageCount();
  ASSERT_GT(pages, 20u);
  auto const& list = report->get_Pages();
  ASSERT_TRUE(list[0]->get_IsFrozen());
  EXPECT_EQ(list[0]->get_FrozenKeptCount(), 0u);
  std::string const frozen = zrtest::RecordedPages(*report, 1, pages);
  for (auto const& page : list) page->Thaw();
  EXPECT_EQ(zrtest::RecordedPages(*report, 1, pages), frozen);
  std::vector<zrtest::Shown> const shown = zrtest::ShownOn(*list[0], {L"paid", L"code"});
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0].text, L"1");
  EXPECT_EQ(shown[1].text, L"1");
  EXPECT_EQ(shown[2].text, L"0");
  EXPECT_EQ(shown[3].text, L"2");
}

// A page number and page count are substituted when a page is drawn, from
// its record as from its instance.
TEST_F(FrozenPages, PageNumbersAreSubstitutedWhenDrawn) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      zrtest::Layout(zrtest::Bar(L"reportbody", L"BODY", 0) + zrtest::Field(L"id", 0, 4, 40, 12, L"id") +
                     zrtest::Bar(L"pagefooter", L"FOOT", 20) +
                     zrtest::At(L"expression", L"number", 0, 22, 200, 12,
                                zrtest::P(L"label", L"Page $(page) of $(paget)")) +
                     zrtest::Report(40)),
      L"select n as id from amounts order by n");
  unsigned const pages = report->get_PageCount();
  ASSERT_GT(pages, 20u);
  ASSERT_TRUE(report->get_Pages()[0]->get_IsFrozen());
  for (unsigned page : {1u, 2u, pages}) {
    std::string const wanted = "Page " + std::to_string(page) + " of " + std::to_string(pages);
    EXPECT_NE(Recorded(*report, page).find(wanted), std::string::npos) << wanted;
  }
}

}  // namespace
