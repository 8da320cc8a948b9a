// Whole reports generated over SQLite data: which bands land on which page
// and where, page and record limits, keep-together units, and what ends a
// generation early. Group values and aggregates are what the sqlite3 tool
// says about the same data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GenerationFixture.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrRefCounted.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "controls/I_ZPlacementParts.h"

namespace {

using zrtest::At;
using zrtest::Bar;
using zrtest::Field;
using zrtest::Label;
using zrtest::Levels;
using zrtest::P;
using zrtest::Shown;
using zrtest::ShownOn;
using zrtest::ShownOnPages;
using zrtest::TextsOf;
using zrtest::Utf8;

using Pages = std::vector<std::vector<Shown>>;

// 200 sales in four regions; cities repeat across regions, and "north"
// ends with the city "south" starts with.
char const kSalesScript[] =
    "CREATE TABLE sales(id INTEGER PRIMARY KEY, region TEXT, city TEXT, amount INTEGER, price REAL);\n"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)\n"
    "INSERT INTO sales SELECT i,\n"
    "  CASE WHEN i <= 30 THEN 'north' WHEN i <= 110 THEN 'south' WHEN i <= 150 THEN 'east' ELSE 'west' END,\n"
    "  CASE WHEN i <= 30 THEN 'alpha'\n"
    "       WHEN i <= 110 THEN (CASE i % 2 WHEN 0 THEN 'alpha' ELSE 'beta' END)\n"
    "       WHEN i <= 150 THEN (CASE i % 2 WHEN 0 THEN 'beta' ELSE 'gamma' END)\n"
    "       ELSE (CASE WHEN i % 3 = 0 THEN 'delta' ELSE 'gamma' END) END,\n"
    "  (i * 37) % 101 - 20,\n"
    "  ((i * 13) % 50) / 4.0 + 0.5\n"
    "FROM n;\n"
    "CREATE TABLE trace(what TEXT);\n";

// A summary control. value is a column name, or an expression when it starts with "=", as in
// "=amount * 2". kind selects the aggregate; the checks against SQL below pair 0 with avg, 1 with
// count, 2 with max, 3 with min and 4 with sum.
std::wstring Summary(std::wstring const& name, int x, int y, int width, int height, std::wstring const& value,
                     int kind) {
  return At(L"summary", name, x, y, width, height, P(L"value", value) + P(L"type", std::to_wstring(kind)));
}

// Band heights: page header 30, report header 20, column header 10, region
// header 20 (printed on each page, not kept with the body), city header 15
// (kept with its first record), body 10, city footer 15, region footer 20,
// column footer 10, report footer 20, page footer 30.
std::wstring SalesLayout(std::wstring const& more = L"") {
  std::wstring const groups = P(L"^groups", Levels({L"region", L"city"})) + P(L"^sort", Levels({L"id"}));
  // Each bar takes 2 rows of the design and its band runs from there to the next bar: the page
  // header's bar is at 0, its label fills 2 to 32, and the next bar stands at 32. Changing one
  // height therefore means moving everything below it, the report item at 222 included, and the
  // heights in ExpectedSalesPages with it.
  return zrtest::Layout(
      Bar(L"pageheader", L"PH", 0) + Label(L"ph", 0, 2, 100, 30, L"PH") +
      Bar(L"reportheader", L"RH", 32) + Label(L"rh", 0, 34, 100, 20, L"RH") +
      Bar(L"columnheader", L"CH", 54) + Label(L"ch", 0, 56, 100, 10, L"CH") +
      Bar(L"groupheader", L"GH1", 66, P(L"^index", L"0") + P(L"keep_body_together", L"0") + P(L"on_each_page", L"1")) +
      Field(L"gh1", 0, 68, 100, 20, L"region") +
      Bar(L"groupheader", L"GH2", 88, P(L"^index", L"1")) + Field(L"gh2", 0, 90, 100, 15, L"city") +
      Bar(L"reportbody", L"BODY", 105) + Field(L"body", 0, 107, 100, 10, L"id") +
      Field(L"b_amt", 100, 107, 100, 10, L"amount") +
      Bar(L"groupfooter", L"GF2", 117, P(L"^index", L"1")) + Field(L"gf2", 0, 119, 100, 15, L"city") +
      Summary(L"gf2_sum", 100, 119, 100, 15, L"=amount", 4) + Summary(L"gf2_cnt", 200, 119, 100, 15, L"amount", 1) +
      Bar(L"groupfooter", L"GF1", 134, P(L"^index", L"0")) + Field(L"gf1", 0, 136, 90, 20, L"region") +
      Summary(L"gf1_avg", 90, 136, 90, 20, L"=amount * 2", 0) + Summary(L"gf1_min", 180, 136, 90, 20, L"price", 3) +
      Summary(L"gf1_max", 270, 136, 90, 20, L"price", 2) +
      Bar(L"columnfooter", L"CF", 156) + Label(L"cf", 0, 158, 100, 10, L"CF") +
      Bar(L"reportfooter", L"RF", 168) + Label(L"rf", 0, 170, 100, 20, L"RF") +
      Summary(L"rf_sum", 100, 170, 100, 20, L"amount", 4) + Summary(L"rf_cnt", 200, 170, 100, 20, L"amount", 1) +
      Bar(L"pagefooter", L"PF", 190) + Label(L"pf", 0, 192, 100, 30, L"PF") +
      Summary(L"pf_sum", 100, 192, 100, 30, L"amount", 4) +
      zrtest::Report(222, groups + more));
}

// One control for each band, so that a printed band shows up once in a page's list. The names are
// those ExpectedSalesPages puts; the other controls of a band, such as b_amt, are left out because
// the model knows nothing of them.
std::vector<std::wstring> const kBandKeys = {L"ph", L"rh", L"ch", L"gh1", L"gh2", L"body",
                                             L"gf2", L"gf1", L"cf", L"rf", L"pf"};

struct Sale {
  std::wstring id, region, city;
};

// The pages the sales layout must give, worked out from the band heights
// alone: rows between the margins 0 to 360, the page header on top, the
// page footer's 30 rows kept free at the bottom, a data band only where
// the column footer still fits after it, the column header before the
// first data band of a page, the city header never without its record.
Pages ExpectedSalesPages(std::vector<Sale> const& sales) {
  // The 360 rows between the margins less the page footer's 30. y counts from the top margin,
  // while a Shown position includes the margin's 20, so the page footer stands at 20 + 330 = 350.
  int const kBottom = 330;
  Pages pages;
  std::vector<Shown> page;
  int y = 0;
  // headerPending: the page still owes its column header. footerNeeded: a data band was printed,
  // so a column footer has to close the page. regionAgain: a page was begun and the region header
  // has not been repeated on it yet.
  bool headerPending = false, footerNeeded = false, regionAgain = false;
  auto put = [&](std::wstring const& name, std::wstring const& text, int h) {
    page.push_back({name, 20 + y, text});
    y += h;
  };
  // Ends the current page and begins the next. The column footer needs no check here, because
  // place and the body's own test keep 10 rows free for it. It follows the last data band directly
  // instead of standing at the bottom.
  auto newPage = [&](bool first) {
    if (!first) {
      if (footerNeeded) put(L"cf", L"CF", 10);
      pages.push_back(page);
    }
    page = {{L"ph", 20, L"PH"}, {L"pf", 350, L"PF"}};
    y = 30;
    headerPending = true;
    footerNeeded = false;
    regionAgain = true;
  };
  // Puts one data band that may stand alone, on a new page if need be. Room is counted for a
  // pending column header, the band and the column footer: with the header printed, a city footer
  // of 15 at y 305 ends at exactly 330 and stays, while at 310 it would need 335 and moves.
  auto place = [&](std::wstring const& name, std::wstring const& text, int h) {
    if (y + (headerPending ? 10 : 0) + h + 10 > kBottom) newPage(false);
    if (headerPending) put(L"ch", L"CH", 10);
    headerPending = false;
    put(name, text, h);
    footerNeeded = true;
  };

  newPage(true);
  put(L"rh", L"RH", 20);
  for (std::size_t k = 0; k < sales.size(); ++k) {
    Sale const& s = sales[k];
    bool const first = k == 0;
    bool const regionChanged = !first && s.region != sales[k - 1].region;
    // A new region also ends the city, even if the city's name stays the same; otherwise the
    // "alpha" of "north" and that of "south" would run together as one group.
    bool const cityChanged = regionChanged || (!first && s.city != sales[k - 1].city);
    // Footers show the record before the change and close from the inside out: city, then region.
    // Either may start a new page, which sets regionAgain and so brings the region header back
    // below.
    if (cityChanged) place(L"gf2", sales[k - 1].city, 15);
    if (regionChanged) place(L"gf1", sales[k - 1].region, 20);
    bool city = first || cityChanged;
    if (first || regionChanged || regionAgain) {
      place(L"gh1", s.region, 20);
      // Cleared only after the header is placed, since placing it may itself begin a page and set
      // the flag again.
      regionAgain = false;
      city = true;
    }
    // The city header and its record move as one unit, with the column footer's 10 rows behind
    // them. Over all sales, "east" with its 20 "beta" records and their footer ends at y 310 on
    // the first page; header and record of "gamma" would need 310 + 15 + 10 + 10 = 345, so they
    // open the second page under a repeated region header.
    if (y + (headerPending ? 10 : 0) + (city ? 15 : 0) + 10 + 10 > kBottom) {
      newPage(false);
      place(L"gh1", s.region, 20);
      regionAgain = false;
      city = true;
    }
    if (headerPending) put(L"ch", L"CH", 10);
    headerPending = false;
    if (city) put(L"gh2", s.city, 15);
    put(L"body", s.id, 10);
    footerNeeded = true;
  }
  // The closing pass; over no records the footers show no value.
  place(L"gf2", sales.empty() ? L"" : sales.back().city, 15);
  place(L"gf1", sales.empty() ? L"" : sales.back().region, 20);
  // The column footer closes the data before the report footer, and clearing footerNeeded keeps
  // newPage from printing a second one. The report footer then needs just its own 20 rows.
  if (footerNeeded) put(L"cf", L"CF", 10);
  footerNeeded = false;
  if (y + 20 > kBottom) newPage(false);
  put(L"rf", L"RF", 20);
  pages.push_back(page);
  for (auto& p : pages)
    std::stable_sort(p.begin(), p.end(), [](Shown const& a, Shown const& b) { return a.y < b.y; });
  return pages;
}

double Number(std::wstring const& text) { return std::wcstod(text.c_str(), nullptr); }

// For averages and prices, whose text may differ from the tool's in digits: the tolerance is a
// millionth of the value, but at least 1e-6 for values under 1. The ASSERT leaves just this
// helper, so the caller's later checks still run.
void ExpectNumbers(std::vector<std::wstring> const& shown, std::vector<std::string> const& tool, char const* what) {
  ASSERT_EQ(shown.size(), tool.size()) << what;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    double const want = std::strtod(tool[i].c_str(), nullptr);
    EXPECT_NEAR(Number(shown[i]), want, 1e-6 * std::max(1.0, std::fabs(want))) << what << " #" << i;
  }
}

std::vector<std::string> Column(zrtest::Rows const& rows, std::size_t c) {
  std::vector<std::string> out;
  for (auto const& row : rows) out.push_back(row.at(c));
  return out;
}

std::vector<std::wstring> Wide(std::vector<std::string> const& texts) {
  std::vector<std::wstring> out;
  for (auto const& t : texts) out.push_back(hkr::String(t.c_str()).toWString());
  return out;
}

// Gives each test a database with the 200 sales and an empty trace table. The pre_build and
// post_build statements of some layouts write to trace, which shows whether and in what order they
// ran.
class Generation : public zrtest::SqliteReportTest {
 protected:
  Generation() : SqliteReportTest("sales.db", kSalesScript) {}

  zrtest::Rows Tool(std::string const& query) { return zrtest::SqliteRows(mDb, query); }

  // from is a table name or a subquery in parentheses. The order must be the one the layout's
  // groups and sort produce, because ExpectedSalesPages detects group changes by comparing
  // neighbouring records.
  std::vector<Sale> Sales(std::string const& from) {
    std::vector<Sale> sales;
    for (auto const& row : Tool("SELECT id, region, city FROM " + from + " ORDER BY region, city, id"))
      sales.push_back({Wide({row[0]})[0], Wide({row[1]})[0], Wide({row[2]})[0]});
    return sales;
  }

  // Every aggregate the layout shows against the tool's, over the sales
  // that the subquery gives.
  void ExpectSalesAggregates(ZReport& report, std::string const& from) {
    // Grouped by region and city together: a city name occurs in more than one region, and each
    // occurrence has a footer of its own.
    zrtest::Rows const cities = Tool("SELECT sum(amount), count(*) FROM " + from +
                                     " GROUP BY region, city ORDER BY region, city");
    EXPECT_EQ(TextsOf(report, L"gf2_sum"), Wide(Column(cities, 0)));
    EXPECT_EQ(TextsOf(report, L"gf2_cnt"), Wide(Column(cities, 1)));
    zrtest::Rows const regions =
        Tool("SELECT avg(amount * 2), min(price), max(price) FROM " + from + " GROUP BY region ORDER BY region");
    ExpectNumbers(TextsOf(report, L"gf1_avg"), Column(regions, 0), "average");
    ExpectNumbers(TextsOf(report, L"gf1_min"), Column(regions, 1), "minimum");
    ExpectNumbers(TextsOf(report, L"gf1_max"), Column(regions, 2), "maximum");
    zrtest::Rows const all = Tool("SELECT sum(amount), count(*) FROM " + from);
    EXPECT_EQ(TextsOf(report, L"rf_sum"), Wide(Column(all, 0)));
    EXPECT_EQ(TextsOf(report, L"rf_cnt"), Wide(Column(all, 1)));
  }

  // Each page footer's total is the sum of the amounts shown on its page.
  void ExpectPageTotals(ZReport& report) {
    for (auto const& page : report.get_Pages()) {
      long long sum = 0;
      // Tells a page without amounts, whose total must be empty, from one whose amounts add up to
      // 0 and must show "0".
      bool any = false;
      std::wstring total;
      for (Shown const& s : ShownOn(*page, {L"b_amt", L"pf_sum"})) {
        if (s.name == L"pf_sum") {
          total = s.text;
        } else {
          sum += std::wcstoll(s.text.c_str(), nullptr, 10);
          any = true;
        }
      }
      EXPECT_EQ(total, any ? std::to_wstring(sum) : L"") << "page " << page->get_PageIndex();
    }
  }

  zrtest::SummaryKind mSummaryKind;
};

// Has no order of its own; the layout's groups and sort supply it. Tests append a where clause or
// an order by, and the appended text must begin with a blank.
std::wstring const kSalesQuery = L"select id, region, city, amount, price from sales";

TEST_F(Generation, BandsLandOnPagesAsTheirHeightsSay) {
  hkr::smart_ptr<ZReport> report = MakeReport(SalesLayout(), kSalesQuery);
  report->EnableLogging(true);
  Pages const expected = ExpectedSalesPages(Sales("sales"));
  ASSERT_GT(expected.size(), 5u);
  EXPECT_EQ(report->get_PageCount(), expected.size());
  Pages const shown = ShownOnPages(*report, kBandKeys);
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << "page " << i;

  ExpectSalesAggregates(*report, "sales");
  ExpectPageTotals(*report);
  std::wstring const log = report->get_Logs().toWString();
  EXPECT_EQ(log.find(L"!"), std::wstring::npos) << Utf8(log);
  EXPECT_NE(log.find(L"Preprocess all pages: "), std::wstring::npos);

  // Pages are kept until a setter marks them out of date.
  std::shared_ptr<ZPage> const firstPage = report->get_Pages()[0];
  EXPECT_EQ(report->get_PageCount(), expected.size());
  EXPECT_EQ(report->get_Pages()[0], firstPage);
  // The value leaves the expected positions as they are, so the bands cannot show whether pages
  // were made again; the changed page object does. firstPage still owns the old page, which rules
  // out a new one at the same address.
  report->set_TopMargin(5);
  EXPECT_EQ(report->get_PageCount(), expected.size());
  EXPECT_NE(report->get_Pages()[0], firstPage);
  EXPECT_EQ(ShownOnPages(*report, kBandKeys), expected);
  ExpectSalesAggregates(*report, "sales");
}

TEST_F(Generation, PageAndRecordLimitsHold) {
  Pages const all = ExpectedSalesPages(Sales("sales"));
  ASSERT_GT(all.size(), 3u);
  {
    SCOPED_TRACE("max_pages 3");
    hkr::smart_ptr<ZReport> report = MakeReport(
        SalesLayout(P(L"max_pages", L"3") + P(L"pre_build", L"INSERT INTO trace VALUES ('pre')") +
                    P(L"post_build", L"INSERT INTO trace VALUES ('post')")),
        kSalesQuery);
    ASSERT_EQ(report->get_PageCount(), 3u);
    EXPECT_EQ(ShownOnPages(*report, kBandKeys), Pages(all.begin(), all.begin() + 3));
    // The last page is complete: its page footer total is computed.
    ExpectPageTotals(*report);
    EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n!Page 2: Page generation stopped: Pages limit reached\n");
    // The closing statement does not run for a cut document.
    EXPECT_EQ(Tool("SELECT what FROM trace"), (zrtest::Rows{{"pre"}}));
  }
  // 37 ends inside a group: sorted, "east" has 20 "beta" records and then 20 "gamma", so the last
  // city closes with 17. 1 is the smallest document with data.
  for (int limit : {37, 1}) {
    SCOPED_TRACE("max_records " + std::to_string(limit));
    hkr::smart_ptr<ZReport> report = MakeReport(SalesLayout(P(L"max_records", std::to_wstring(limit))), kSalesQuery);
    // The limit takes effect after sorting, so the subquery has to sort before it cuts.
    std::string const first = "(SELECT * FROM sales ORDER BY region, city, id LIMIT " + std::to_string(limit) + ")";
    Pages const expected = ExpectedSalesPages(Sales(first));
    EXPECT_EQ(report->get_PageCount(), expected.size());
    EXPECT_EQ(ShownOnPages(*report, kBandKeys), expected);
    ExpectSalesAggregates(*report, first);
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
}

TEST_F(Generation, EmptyCursorClosesItsGroupsOnce) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      SalesLayout(P(L"pre_build", L"INSERT INTO trace VALUES ('pre')") +
                  P(L"post_build", L"INSERT INTO trace VALUES ('post')")),
      kSalesQuery + L" where id < 0");
  // Loading alone must not run pre_build; it runs when the pages are made, here at the request for
  // the page count.
  EXPECT_TRUE(Tool("SELECT what FROM trace").empty());
  ASSERT_EQ(report->get_PageCount(), 1u);
  // Written out by hand, which also checks the model itself: no group header without a record, yet
  // both group footers print once, and as data bands they bring the column header and footer with
  // them. From the margin at 20 the heights add up: 20 + 30 = 50, + 20 = 70, + 10 = 80, + 15 = 95,
  // + 20 = 115, + 10 = 125.
  Pages const expected = {{{L"ph", 20, L"PH"},
                           {L"rh", 50, L"RH"},
                           {L"ch", 70, L"CH"},
                           {L"gf2", 80, L""},
                           {L"gf1", 95, L""},
                           {L"cf", 115, L"CF"},
                           {L"rf", 125, L"RF"},
                           {L"pf", 350, L"PF"}}};
  EXPECT_EQ(ExpectedSalesPages({}), expected);
  EXPECT_EQ(ShownOnPages(*report, kBandKeys), expected);
  EXPECT_EQ(TextsOf(*report, L"gf2_cnt"), (std::vector<std::wstring>{L"0"}));
  // A sum over no records is empty rather than 0, while a count is 0.
  EXPECT_EQ(TextsOf(*report, L"rf_sum"), (std::vector<std::wstring>{L""}));
  EXPECT_EQ(Tool("SELECT what FROM trace ORDER BY rowid"), (zrtest::Rows{{"pre"}, {"post"}}));
}

// The body of a sale is hidden, by a print condition or by showing only
// empty fields; the groups follow the printed sales only.
TEST_F(Generation, HiddenRecordsOpenAndCloseNoGroup) {
  // Hidden: the first sale of "south" (whose city "north" ends with), the
  // first of "east", and the last sale of all.
  std::string const hidden = "id NOT IN (32, 112, 200)";
  // In spite of its name, hidden is the condition that the printed sales meet. It serves here as
  // the SQL filter, below as the print condition, and in the query as the test that empties the
  // shown column, so the three cannot drift apart.
  std::string const from = "(SELECT * FROM sales WHERE " + hidden + ")";
  zrtest::Rows const groups =
      Tool("SELECT region, city, sum(amount) FROM " + from + " GROUP BY region, city ORDER BY region, city");
  zrtest::Rows const regions = Tool("SELECT DISTINCT region FROM " + from + " ORDER BY region");
  for (bool byEmptiness : {false, true}) {
    SCOPED_TRACE(byEmptiness ? "hidden by empty fields" : "hidden by a print condition");
    // An empty body asks its fields for every record, a hidden one right
    // after a shown one.
    std::wstring const body =
        byEmptiness ? Bar(L"reportbody", L"BODY", 24, P(L"print_if_empty", L"0")) +
                          Field(L"body", 0, 26, 100, 1, L"shown", P(L"print_if_empty", L"0"))
                    : Bar(L"reportbody", L"BODY", 24, P(L"print_if", Wide({hidden})[0])) +
                          Field(L"body", 0, 26, 100, 1, L"id");
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(Bar(L"groupheader", L"GH1", 0, P(L"^index", L"0")) + Field(L"gh1", 0, 2, 100, 10, L"region") +
                       Bar(L"groupheader", L"GH2", 12, P(L"^index", L"1")) + Field(L"gh2", 0, 14, 100, 10, L"city") +
                       body + Bar(L"groupfooter", L"GF2", 27, P(L"^index", L"1")) +
                       Field(L"gf2", 0, 29, 100, 10, L"city") + Summary(L"gf2_sum", 100, 29, 100, 10, L"amount", 4) +
                       Bar(L"groupfooter", L"GF1", 39, P(L"^index", L"0")) + Field(L"gf1", 0, 41, 100, 10, L"region") +
                       zrtest::Report(51, P(L"^groups", Levels({L"region", L"city"})) + P(L"^sort", Levels({L"id"})))),
        L"select id, region, city, amount, price, case when " + Wide({hidden})[0] +
            L" then id else '' end as shown from sales");
    ASSERT_GE(report->get_PageCount(), 1u);
    // One header and one footer for each group that still has a printed sale, over all pages:
    // these headers are not repeated on a new page. A hidden sale that opened or closed a group
    // would show up as a surplus text in one of these lists.
    EXPECT_EQ(TextsOf(*report, L"gh2"), Wide(Column(groups, 1)));
    EXPECT_EQ(TextsOf(*report, L"gf2"), Wide(Column(groups, 1)));
    EXPECT_EQ(TextsOf(*report, L"gf2_sum"), Wide(Column(groups, 2)));
    EXPECT_EQ(TextsOf(*report, L"gh1"), Wide(Column(regions, 0)));
    EXPECT_EQ(TextsOf(*report, L"gf1"), Wide(Column(regions, 0)));
    // The 200 sales less the 3 hidden ones.
    EXPECT_EQ(TextsOf(*report, L"body").size(), 197u);
  }
}

// After an outer group changes, an inner group whose value is empty opens
// again, whether its header is kept with the body or not.
TEST_F(Generation, InnerGroupWithEmptyValueOpensAfterOuterChange) {
  for (bool outerKept : {false, true}) {
    SCOPED_TRACE(outerKept ? "both headers kept with the body" : "outer header printed alone");
    // The city is null for odd ids and an empty text for even ones. Both count as one value: 1 and
    // 2 share a city header, as do 31 and 32. From 111 to 1 the city stays null, and still the
    // header must come again because the region changed. The header is a label, as a field would
    // have no text to show.
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(
            Bar(L"groupheader", L"GH1", 0, P(L"^index", L"0") + P(L"keep_body_together", outerKept ? L"1" : L"0")) +
            Field(L"gh1", 0, 2, 100, 10, L"region") + Bar(L"groupheader", L"GH2", 12, P(L"^index", L"1")) +
            Label(L"gh2", 0, 14, 100, 10, L"city") + Bar(L"reportbody", L"BODY", 24) +
            Field(L"body", 0, 26, 100, 10, L"id") +
            zrtest::Report(36, P(L"^groups", Levels({L"region", L"city"})) + P(L"^sort", Levels({L"id"})))),
        L"select id, region, case when id % 2 = 0 then '' else null end as city from sales where id in (1, 2, 31, "
        L"32, 111)");
    ASSERT_EQ(report->get_PageCount(), 1u);
    EXPECT_EQ(ShownOn(*report->get_Pages()[0], {L"gh1", L"gh2", L"body"}),
              (std::vector<Shown>{{L"gh1", 20, L"east"},
                                  {L"gh2", 30, L"city"},
                                  {L"body", 40, L"111"},
                                  {L"gh1", 50, L"north"},
                                  {L"gh2", 60, L"city"},
                                  {L"body", 70, L"1"},
                                  {L"body", 80, L"2"},
                                  {L"gh1", 90, L"south"},
                                  {L"gh2", 100, L"city"},
                                  {L"body", 110, L"31"},
                                  {L"body", 120, L"32"}}));
  }
}

TEST_F(Generation, BodyTallerThanThePageIsLoggedAndTheFooterStillPrints) {
  hkr::smart_ptr<ZReport> report =
      MakeReport(zrtest::Layout(Bar(L"reportheader", L"RH", 0) + Label(L"rh", 0, 2, 100, 20, L"RH") +
                                Bar(L"reportbody", L"BODY", 22) + Field(L"body", 0, 24, 100, 400, L"id") +
                                Bar(L"reportfooter", L"RF", 424) + Label(L"rf", 0, 426, 100, 20, L"RF") +
                                zrtest::Report(446)),
                 kSalesQuery + L" where id <= 3");
  ASSERT_EQ(report->get_PageCount(), 2u);
  // A body of 400 rows exceeds the 360 of a whole page. The first one moves to a new page, does
  // not fit there either and is logged, and the others are logged on that same page. Nothing of
  // them is printed, so the report footer stands at its top.
  EXPECT_EQ(ShownOnPages(*report), (Pages{{{L"rh", 20, L"RH"}}, {{L"rf", 20, L"RF"}}}));
  std::wstring const entry = L"!Page 1: Area report body 'BODY' too big to fit in page\n";
  EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n" + entry + entry + entry);
}

// A city header (200) and its first sale (200) never fit one page together
// (330 rows): they are printed apart, nothing is lost, and it is logged.
TEST_F(Generation, KeepTogetherUnitThatFitsNowhereIsPrintedApart) {
  hkr::smart_ptr<ZReport> report = MakeReport(
      zrtest::Layout(Bar(L"pageheader", L"PH", 0) + Label(L"ph", 0, 2, 100, 30, L"PH") +
                     Bar(L"groupheader", L"GH", 32, P(L"^index", L"0")) + Field(L"gh", 0, 34, 100, 200, L"city") +
                     Bar(L"reportbody", L"BODY", 234) + Field(L"body", 0, 236, 100, 200, L"id") +
                     zrtest::Report(436, P(L"^groups", Levels({L"city"})) + P(L"^sort", Levels({L"id"})))),
      kSalesQuery + L" where id in (1, 2, 32)");
  ASSERT_EQ(report->get_PageCount(), 4u);
  // All three sales have the city "alpha", so there is a single header although their regions
  // differ. With the page header, 30 + 200 + 200 = 430 rows exceed the page, and so each 200-row
  // band gets a page of its own.
  EXPECT_EQ(ShownOnPages(*report),
            (Pages{{{L"ph", 20, L"PH"}, {L"gh", 50, L"alpha"}},
                   {{L"ph", 20, L"PH"}, {L"body", 50, L"1"}},
                   {{L"ph", 20, L"PH"}, {L"body", 50, L"2"}},
                   {{L"ph", 20, L"PH"}, {L"body", 50, L"32"}}}));
  std::wstring const entry =
      L"!Page 0: Area group header 'GH' kept with its body too big to fit in page, printed apart\n";
  EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n" + entry);
}

// A cursor that fails when its third record is read.
class FailingCursor final : public hkr::RefCounted<hkr::zsql::I_DataSourceCursor> {
 public:
  explicit FailingCursor(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> inner) : mInner(std::move(inner)) {}
  // Answers with the wrapped cursor's interface, so only values read through this class meet the
  // failure in get_ColumnValue.
  void* QueryInterface(unsigned int id) const override { return mInner->QueryInterface(id); }
  unsigned int get_ColumnCount() const override { return mInner->get_ColumnCount(); }
  unsigned int get_ColumnDataSize(unsigned int c) const override { return mInner->get_ColumnDataSize(c); }
  int get_ColumnIndex(hkr::String const& name) const override { return mInner->get_ColumnIndex(name); }
  hkr::String get_ColumnName(unsigned int c) const override { return mInner->get_ColumnName(c); }
  unsigned int get_ColumnType(unsigned int c) const override { return mInner->get_ColumnType(c); }
  hkr::smart_ptr<hkr::I_Value> get_ColumnValue(unsigned int c) const override {
    // Positions count from 1, so the records with ids 1 and 2 are read normally and the third
    // fails whichever column is asked for.
    if (mInner->get_Position() == 3) throw hkr::xException(0x4711, u"disk gone");
    return mInner->get_ColumnValue(c);
  }
  hkr::zsql::ECursorDirection get_CursorDirection() const override { return mInner->get_CursorDirection(); }
  hkr::zsql::ECursorLocation get_CursorLocation() const override { return mInner->get_CursorLocation(); }
  hkr::zsql::ELockType get_CursorLockType() const override { return mInner->get_CursorLockType(); }
  hkr::smart_ptr<hkr::zsql::I_DataSource> get_DataSource() const override { return mInner->get_DataSource(); }
  unsigned int get_Position() const override { return mInner->get_Position(); }
  void put_Position(unsigned int p) override { mInner->put_Position(p); }
  hkr::String get_Query() const override { return mInner->get_Query(); }
  unsigned int get_RecordCount() const override { return mInner->get_RecordCount(); }
  bool FirstRecord() override { return mInner->FirstRecord(); }
  bool NextRecord() override { return mInner->NextRecord(); }
  unsigned int ReadColumnData(unsigned int c, char* b, unsigned int s) override {
    return mInner->ReadColumnData(c, b, s);
  }

 private:
  ~FailingCursor() override = default;
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> mInner;
};

TEST_F(Generation, FailureEndsGenerationLoggedAndKeepsThePages) {
  // Sorted in the query because this layout has no sort of its own; the record that fails must be
  // the third id.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor(new FailingCursor(Select(kSalesQuery + L" order by id")));
  // The summary reads the cursor as each body is placed.
  hkr::smart_ptr<ZReport> report(new ZReport(
      nullptr, cursor,
      LT::LString(zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"body", 0, 2, 100, 10, L"id") +
                                 Bar(L"reportfooter", L"RF", 12) + Summary(L"rf_sum", 0, 14, 100, 10, L"amount", 4) +
                                 zrtest::Report(24, P(L"post_build", L"INSERT INTO trace VALUES ('post')")))),
      nullptr));
  ASSERT_EQ(report->get_PageCount(), 1u);
  // What was placed before the failure stays, but the report footer is not printed.
  EXPECT_EQ(ShownOnPages(*report), (Pages{{{L"body", 20, L"1"}, {L"body", 30, L"2"}}}));
  hkr::String const text = hkr::xException(0x4711, u"disk gone").get_ErrorString();
  EXPECT_EQ(report->get_Logs().toWString(),
            L"====== R ======\n!Page 0: Page generation stopped: " + text.toWString() + L"\n");
  EXPECT_TRUE(Tool("SELECT what FROM trace").empty());
}

TEST_F(Generation, TrailingEmptyPageIsDroppedButOnePageStays) {
  std::wstring const band = Bar(L"pageheader", L"PH", 0) + Label(L"ph", 0, 2, 100, 30, L"PH") +
                            Bar(L"reportbody", L"BODY", 32, P(L"on_separate_page", L"1")) +
                            Field(L"body", 0, 34, 100, 10, L"id");
  struct Case {
    std::wstring where;
    std::size_t pages;
  } const cases[] = {{L" where id <= 3", 3}, {L" where id < 0", 1}};
  // Each body has a page of its own, so three sales give three pages and no fourth that holds the
  // page header alone. Without sales such a page is kept, so that the report still has one.
  for (Case const& c : cases) {
    SCOPED_TRACE(Utf8(c.where));
    hkr::smart_ptr<ZReport> report = MakeReport(zrtest::Layout(band + zrtest::Report(44)), kSalesQuery + c.where);
    EXPECT_EQ(report->get_PageCount(), c.pages);
  }
}

TEST_F(Generation, LabelReportFitsAsManyColumnsAsThePaperTakes) {
  // 360 rows across between the margins; labels 100 wide with 5 mm (20
  // pixel) or 0 spacing.
  struct Case {
    // The counts agree with 360 divided by label width plus spacing, rounded down, the gap being
    // counted for the last column too: 360 / 120 = 3, 360 / 100 = 3, and with 30 mm, or 120
    // pixels, 360 / 220 = 1.
    std::wstring spacing;
    int columns;
  } const cases[] = {{L"5", 3}, {L"0", 3}, {L"30", 1}};
  for (Case const& c : cases) {
    SCOPED_TRACE(Utf8(c.spacing));
    std::wstring const item =
        At(L"reportlabel", L"R", 0, 0, 100, 12,
           P(L"^paper_width", L"100") + P(L"^paper_height", L"100") + P(L"margin_top", L"5") +
               P(L"margin_bottom", L"5") + P(L"margin_left", L"5") + P(L"margin_right", L"5") +
               P(L"column_spacing", c.spacing));
    hkr::smart_ptr<ZReport> report = MakeReport(
        zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"body", 0, 2, 100, 10, L"id") + item),
        kSalesQuery + L" where id <= 4");
    ASSERT_EQ(report->get_PageCount(), 1u);
    EXPECT_EQ(report->get_ColumnCount(), c.columns);
  }
}

// A sub-report stand-in: for each master record it runs a child report
// over the master's region, at its own place in the master's band.
class ChildReportStandIn final : public ZControl, public I_ZSubReportPart {
 public:
  ChildReportStandIn(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}
  unsigned long get_Type() const override { return eZControl_SubReport; }
  // Runs with the master's cursor on the current record: reads its region, gives the child a query
  // for it and lets it generate into the master's pages. The child is made at the first record and
  // then reused, which is why mChild is mutable in a const method.
  void PasteForRecord(unsigned long) const override {
    ZReport& master = dynamic_cast<ZReport&>(get_Report());
    if (!mChild)
      mChild = hkr::smart_ptr<ZReport>(new ZReport(nullptr, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor>(),
                                                   LT::LString(layout), &master));
    hkr::zsql::I_DataSourceCursor& cursor = *master.get_Cursor();
    std::wstring const region =
        cursor.get_ColumnValue(static_cast<unsigned int>(cursor.get_ColumnIndex(hkr::String(u"region"))))
            ->get_String(-1)
            .toWString();
    // The region goes into the SQL text as it is, so it must hold no quote; the names in the sales
    // script have none. query must be a statement that a where clause can follow.
    mChild->SetSubReportQuery(hkr::String(query + L" where region = '" + region + L"'"),
                              hkr::smart_ptr<hkr::zsql::BindList>());
    mChild->GeneratePages(get_Position().x);
  }
  static ZControl* Make(I_ZControlReport& report, PropertyMap& properties) {
    return new ChildReportStandIn(report, properties);
  }
  // Static because Make's signature is fixed and has no room for them. A test sets both before the
  // report makes its pages; layout is read when a child is first made, query for each master
  // record.
  static inline std::wstring layout;
  static inline std::wstring query;

 private:
  mutable hkr::smart_ptr<ZReport> mChild;
};

// Masters: one sale of each region, ids 1, 31, 111, 151. Each lists the
// first sales of its region (by a child report), then an end label.
TEST_F(Generation, SubReportsBuildIntoTheMastersPages) {
  zrtest::KindStandIn standIn(eZControl_SubReport, &ChildReportStandIn::Make);
  ChildReportStandIn::layout =
      zrtest::Layout(Bar(L"reportbody", L"CB", 0) + Field(L"child", 0, 2, 100, 10, L"id") +
                     Bar(L"reportfooter", L"CF", 12) + Label(L"cend", 0, 14, 100, 10, L"CE") + zrtest::Report(24));
  std::wstring const master =
      zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"id", 0, 2, 100, 10, L"id") +
                     At(L"subreport", L"sub", 50, 12, 100, 10) + Label(L"end", 0, 22, 100, 10, L"E") +
                     zrtest::Report(32, P(L"^sort", Levels({L"id"}))));
  {
    SCOPED_TRACE("two children a master");
    // The inner select holds the filter and the order, so that the region condition can be
    // appended after the closing parenthesis.
    ChildReportStandIn::query = L"select id from (select * from sales where id % 10 = 2 order by id)";
    hkr::smart_ptr<ZReport> report = MakeReport(master, kSalesQuery + L" where id in (1, 31)");
    ASSERT_EQ(report->get_PageCount(), 1u);
    std::vector<Shown> expected;
    // Each printed control is 10 rows high, and the end label follows the child's real height, not
    // the 10 rows drawn for the sub-report. Master 1 stands at 20, its children at 30, 40 and 50,
    // the child's footer at 60 and the end label at 70; master 31 starts at 80.
    int y = 20;
    std::vector<std::vector<std::wstring>> const children = {{L"2", L"12", L"22"}, {L"32", L"42", L"52", L"62", L"72",
                                                                                   L"82", L"92", L"102"}};
    std::wstring const ids[] = {L"1", L"31"};
    for (int m = 0; m < 2; ++m) {
      expected.push_back({L"id", y, ids[m]});
      y += 10;
      for (std::wstring const& child : children[m]) {
        expected.push_back({L"child", y, child});
        y += 10;
      }
      expected.push_back({L"cend", y, L"CE"});
      y += 10;
      expected.push_back({L"end", y, L"E"});
      y += 10;
    }
    EXPECT_EQ(ShownOn(*report->get_Pages()[0]), expected);
    // The child's controls stand at the sub-report's x.
    for (auto const& instance : report->get_Pages()[0]->get_Instances()) {
      if (zrtest::NameOf(*instance) == L"child") {
        EXPECT_EQ(instance->mPosition.x, 50);
      }
    }
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
  {
    SCOPED_TRACE("a child reaches the master's page limit");
    // The second child has the 80 sales of "south", 800 rows against the 720 of two pages, so the
    // limit is reached inside a child and must end the master's generation as well.
    ChildReportStandIn::query = L"select id from sales";
    hkr::smart_ptr<ZReport> report =
        MakeReport(zrtest::Layout(Bar(L"reportbody", L"BODY", 0) + Field(L"id", 0, 2, 100, 10, L"id") +
                                  At(L"subreport", L"sub", 50, 12, 100, 10) + Label(L"end", 0, 22, 100, 10, L"E") +
                                  zrtest::Report(32, P(L"^sort", Levels({L"id"})) + P(L"max_pages", L"2"))),
                   kSalesQuery + L" where id in (1, 31)");
    ASSERT_EQ(report->get_PageCount(), 2u);
    // The first child (30 sales of the north) fills the first page and
    // part of the second.
    EXPECT_EQ(TextsOf(*report, L"id"), (std::vector<std::wstring>{L"1", L"31"}));
    EXPECT_EQ(report->get_Logs().toWString(),
              L"====== R ======\n!Page 1: Page generation stopped: Pages limit reached\n");
  }
}

}  // namespace
