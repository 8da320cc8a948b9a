// The report object as a host drives it: made over an SQLite cursor, worked
// through its interface, released.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "common/TestSupport.h"
#include "data/ZDataSourceFactories.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrForeignPlugin.h"
#include "report/ZReport.h"

namespace {

using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::I_DataSource;
using hkr::zsql::I_DataSourceCursor;
using hkr::zsql::I_ZReportEx;

// The code of the xReportError the call throws; 0 when it throws nothing.
unsigned ReportErrorOf(std::function<void()> const& call, String* firstText = nullptr) {
  // Only xReportError is turned into a code; another exception leaves this function and fails the
  // test. firstText is left alone when nothing is thrown.
  try {
    call();
  } catch (hkr::xReportError const& e) {
    if (firstText) *firstText = e.get_ErrorText(0);
    return e.get_ErrorCode();
  }
  return 0;
}

// The log without the header line of the fixture's nameless report item.
std::wstring Logs(I_ZReportEx& report) {
  // Reading empties the log, so each call returns only what was written since the last one. Just a
  // leading nameless header is cut; the header of a named report stays in the text.
  std::wstring log = report.get_Logs().toWString();
  std::wstring const header = L"======  ======\n";
  if (log.compare(0, header.size(), header) == 0) log.erase(0, header.size());
  return log;
}

// The source and the cursor are members, so they outlive the reports a test holds in local
// pointers. The checks on what a released report leaves behind in its source depend on that.
class ReportOverSQLite : public testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    mDir = zrtest::TempDir();
    ASSERT_FALSE(mDir.empty());
    std::string db = mDir + "/orders.db";
    // The tool's error output is joined to its normal output so that a failed assertion can show
    // it.
    auto made = zrtest::Run("sqlite3 '" + db +
                            "' \"CREATE TABLE orders(id INTEGER, item TEXT);"
                            " INSERT INTO orders VALUES (1, 'nut'), (2, 'bolt');\" 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    mLayout = mDir + "/orders.xml";
    // A report item and nothing else; a layout without one is refused.
    zrtest::WriteFile(mLayout,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><Controls><r><Type value=\"report\"/>"
                      "<Properties><^paper_width value=\"210\"/><^paper_height value=\"297\"/></Properties></r>"
                      "</Controls></root>\n");

    mSource = hkr::zsql::Create_DataSource_SQLite(String(db.c_str()));
    ASSERT_TRUE(mSource);
    // The blank, the semicolon and the comment after the statement are input too: the report's
    // query text is expected without them.
    mCursor = mSource->SqlSelect(String(u"SELECT id, item FROM orders ;  -- all of them\n"), hkr::zsql::kClientSide,
                                 hkr::zsql::kReadOnly, hkr::zsql::kRandom, smart_ptr<hkr::zsql::BindList>());
    ASSERT_TRUE(mCursor);
  }

  smart_ptr<I_ZReportEx> MakeReport() {
    // A new report starts with a reference count of 0, as the reference test below shows, so it
    // goes straight into a smart pointer that holds the first reference and releases it.
    return smart_ptr<I_ZReportEx>(
        hkr::zsql::CreateZReport(nullptr, mCursor, hkr::CreateDiskLocation(mLayout.c_str())));
  }

  // A report over layout text without a report item: it has no pages.
  smart_ptr<I_ZReportEx> MakeReportWithoutPages() {
    // The constructor takes the layout as text and accepts one without a report item, which is why
    // this does not go through CreateZReport.
    return smart_ptr<I_ZReportEx>(new ZReport(nullptr, mCursor, LT::LString(L"<root/>"), nullptr));
  }

  std::string mDir;
  std::string mLayout;
  smart_ptr<I_DataSource> mSource;
  smart_ptr<I_DataSourceCursor> mCursor;
};

TEST_F(ReportOverSQLite, StartsAsA4PortraitAtFullSize) {
  smart_ptr<I_ZReportEx> report = MakeReport();
  ASSERT_TRUE(report);
  unsigned long w = 0, h = 0;
  report->get_PaperSize(w, h);
  EXPECT_EQ(w, 210u);
  EXPECT_EQ(h, 297u);
  EXPECT_FALSE(report->get_PaperOrientationLandscape());
  EXPECT_EQ(report->get_PreviewZoom(), 100u);
  // At 100 % zoom a millimetre is 4 pixels: 210 * 4 = 840 and 297 * 4 = 1188.
  EXPECT_EQ(report->get_PreviewWidth(), 840u);
  EXPECT_EQ(report->get_PreviewHeight(), 1188u);
  EXPECT_EQ(report->get_TopMargin() + report->get_BottomMargin() + report->get_LeftMargin() +
                report->get_RightMargin(),
            0u);
  EXPECT_EQ(report->get_PageCount(), 1u) << "the report item alone makes one empty page";

  auto* z = static_cast<ZReport*>(report.get());
  EXPECT_EQ(z->get_QueryText(), LT::LString(L"SELECT id, item FROM orders"));
  EXPECT_EQ(z->get_Datasource(), mSource);
  EXPECT_EQ(mSource->GetParentReport(), report.get()) << "the connector logs into its report";
  EXPECT_EQ(Logs(*report), L"");
}

TEST_F(ReportOverSQLite, OrientationTurnsThePreviewNotThePaper) {
  smart_ptr<I_ZReportEx> report = MakeReport();
  report->set_PaperOrientationLandscape(true);
  EXPECT_TRUE(report->get_PaperOrientationLandscape());
  EXPECT_EQ(report->get_PreviewWidth(), 1188u);
  EXPECT_EQ(report->get_PreviewHeight(), 840u);
  unsigned long w = 0, h = 0;
  report->get_PaperSize(w, h);
  EXPECT_EQ(w, 210u);
  EXPECT_EQ(h, 297u);

  auto* z = static_cast<ZReport*>(report.get());
  // The interface's setter takes a bool and cannot carry a wrong value, so the class is called
  // directly. Values outside the two orientations are logged, not thrown, and the page stays
  // landscape.
  z->SetPaperOrientation(static_cast<LT::ELPaperOrientation>(2));
  z->SetPaperOrientation(static_cast<LT::ELPaperOrientation>(-1));
  EXPECT_TRUE(report->get_PaperOrientationLandscape());
  EXPECT_EQ(Logs(*report), L"!Invalid paper orientation\n!Invalid paper orientation\n");

  report->set_PaperOrientationLandscape(false);
  EXPECT_EQ(report->get_PreviewWidth(), 840u);
}

TEST_F(ReportOverSQLite, PaperAndMarginsRoundTripInMillimetres) {
  smart_ptr<I_ZReportEx> report = MakeReport();
  report->set_PaperSize(100, 50);  // wider than high: portrait puts the short side across
  // The short side, 50 mm, gives 50 * 4 = 200 pixels across and the long side 100 * 4 = 400 down,
  // while the paper size below still reads back as it was set.
  EXPECT_EQ(report->get_PreviewWidth(), 200u);
  EXPECT_EQ(report->get_PreviewHeight(), 400u);
  unsigned long w = 0, h = 0;
  report->get_PaperSize(w, h);
  EXPECT_EQ(w, 100u);
  EXPECT_EQ(h, 50u);

  report->set_TopMargin(7);
  report->set_BottomMargin(8);
  report->set_LeftMargin(10);
  report->set_RightMargin(5);
  EXPECT_EQ(report->get_TopMargin(), 7u);
  EXPECT_EQ(report->get_BottomMargin(), 8u);
  EXPECT_EQ(report->get_LeftMargin(), 10u);
  EXPECT_EQ(report->get_RightMargin(), 5u);
  auto* z = static_cast<ZReport*>(report.get());
  // The report object gives the margin in pixels, at 4 to the millimetre, so 10 mm reads as 40.
  EXPECT_EQ(z->get_MarginLeft(), 40);

  // Sizes no page could have take the loader's range, 1 to 5000 mm.
  report->set_PaperSize(4000000000ul, 4000000000ul);
  report->get_PaperSize(w, h);
  EXPECT_EQ(w, 5000u);
  EXPECT_EQ(h, 5000u);
  report->set_LeftMargin(4000000000u);
  // This is 2147483647 / 4 rounded down, the most millimetres whose pixel count fits a 32-bit
  // signed integer. The margin is not held to the paper, which is 5000 mm wide here.
  EXPECT_EQ(report->get_LeftMargin(), 536870911u);
}

TEST_F(ReportOverSQLite, PreviewSettersCheckTheirRanges) {
  // One setter call on a new report, with the state and the log expected after it. A refused value
  // must both throw its code and write an error entry, and leave width, height and zoom as they
  // were.
  struct Case {
    char const* what;
    bool landscape;
    std::function<void(I_ZReportEx&)> set;
    unsigned code;  // 0: accepted
    unsigned width, height, zoom;  // after the call
    wchar_t const* log;
  };
  // Sizes are rounded down: zoom 1 makes 8.4 x 11.88 into 8 x 11. A width or height sets the other
  // side in proportion, and both must stay within 32767: a portrait width of 23200 needs a height
  // of 23200 * 1188 / 840 = 32811 and is refused. Zoom is held to 1 to 400 only when set directly;
  // a landscape width of 32767 gives 32767 / 1188, or 2758 %, and a width of 1 gives 0 %.
  Case const cases[] = {
      {"zoom 1", false, [](I_ZReportEx& r) { r.set_PreviewZoom(1); }, 0, 8, 11, 1, L""},
      {"zoom 400", false, [](I_ZReportEx& r) { r.set_PreviewZoom(400); }, 0, 3360, 4752, 400, L""},
      {"zoom 0", false, [](I_ZReportEx& r) { r.set_PreviewZoom(0); }, 0x95503, 840, 1188, 100,
       L"!Invalid zoom value - 0\n"},
      {"zoom 401", false, [](I_ZReportEx& r) { r.set_PreviewZoom(401); }, 0x95503, 840, 1188, 100,
       L"!Invalid zoom value - 401\n"},
      {"zoom written signed", false, [](I_ZReportEx& r) { r.set_PreviewZoom(0xFFFFFFFFu); }, 0x95503, 840, 1188,
       100, L"!Invalid zoom value - -1\n"},
      {"width halves the page", false, [](I_ZReportEx& r) { r.set_PreviewWidth(420); }, 0, 420, 594, 50, L""},
      {"height halves the page", false, [](I_ZReportEx& r) { r.set_PreviewHeight(594); }, 0, 420, 594, 50, L""},
      {"zoom follows the smaller ratio, unclamped", false, [](I_ZReportEx& r) { r.set_PreviewWidth(1); }, 0, 1, 1,
       0, L""},
      {"width at the image limit", true, [](I_ZReportEx& r) { r.set_PreviewWidth(32767); }, 0, 32767, 23168,
       2758, L""},
      {"width past the image limit", true, [](I_ZReportEx& r) { r.set_PreviewWidth(32768); }, 0x95504, 1188, 840,
       100, L"!Invalid preview width - 32768\n"},
      {"width whose height passes the limit", false, [](I_ZReportEx& r) { r.set_PreviewWidth(23200); }, 0x95504,
       840, 1188, 100, L"!Invalid preview width - 23200\n"},
      {"width 0", false, [](I_ZReportEx& r) { r.set_PreviewWidth(0); }, 0x95504, 840, 1188, 100,
       L"!Invalid preview width - 0\n"},
      {"height 0", false, [](I_ZReportEx& r) { r.set_PreviewHeight(0); }, 0x95505, 840, 1188, 100,
       L"!Invalid preview height - 0\n"},
      {"height past the image limit", false, [](I_ZReportEx& r) { r.set_PreviewHeight(32768); }, 0x95505, 840,
       1188, 100, L"!Invalid preview height - 32768\n"},
      {"height whose width passes the limit", true, [](I_ZReportEx& r) { r.set_PreviewHeight(23200); }, 0x95505,
       1188, 840, 100, L"!Invalid preview height - 23200\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own report, because an accepted value would change the sizes the next
    // case starts from.
    smart_ptr<I_ZReportEx> report = MakeReport();
    // The orientation comes first, since the setters work out the other side from the turned page.
    report->set_PaperOrientationLandscape(c.landscape);
    EXPECT_EQ(ReportErrorOf([&] { c.set(*report); }), c.code);
    EXPECT_EQ(report->get_PreviewWidth(), c.width);
    EXPECT_EQ(report->get_PreviewHeight(), c.height);
    EXPECT_EQ(report->get_PreviewZoom(), c.zoom);
    EXPECT_EQ(Logs(*report), c.log);
  }
}

TEST_F(ReportOverSQLite, PreviewOfAPageWithoutAreaOrTooLargeIsRefused) {
  smart_ptr<I_ZReportEx> report = MakeReport();
  // A paper without area takes the smallest paper, 1 mm a side.
  report->set_PaperSize(0, 0);
  unsigned long w = 0, h = 0;
  report->get_PaperSize(w, h);
  EXPECT_EQ(w, 1u);
  EXPECT_EQ(h, 1u);
  // One millimetre is 4 pixels at 100 %, and 2 at the 50 % set next.
  EXPECT_EQ(report->get_PreviewWidth(), 4u);
  EXPECT_EQ(ReportErrorOf([&] { report->set_PreviewZoom(50); }), 0u);
  EXPECT_EQ(report->get_PreviewHeight(), 2u);

  report->set_PaperSize(5000, 5000);  // 20000 pixels a side at 100 %
  // The value 200 is within the zoom range, but 20000 pixels would become 40000, past the image
  // limit of 32767. The refusal keeps the earlier 50 %, which survived the change of paper and now
  // gives 10000 pixels.
  EXPECT_EQ(ReportErrorOf([&] { report->set_PreviewZoom(200); }), 0x95503u);
  EXPECT_EQ(report->get_PreviewZoom(), 50u);
  EXPECT_EQ(report->get_PreviewWidth(), 10000u);
}

TEST_F(ReportOverSQLite, OutputWithoutPagesFollowsThePageChecks) {
  smart_ptr<I_ZReportEx> report = MakeReportWithoutPages();
  // The refusals of the first two calls are progress entries, which are dropped while logging is
  // off.
  report->EnableLogging(true);
  // A pointer that is not null on entry shows that a refused print clears it, so a caller cannot
  // mistake an old value for a buffer.
  void* buffer = reinterpret_cast<void*>(1);
  unsigned size = 7;
  EXPECT_EQ(ReportErrorOf([&] { report->PrintToBuffer(buffer, size, hkr::kPrintJPEG, 0, 0); }), 0x95502u);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(Logs(*report), L"Invalid page index - 0\n") << "a progress entry, without '!'";
  EXPECT_EQ(ReportErrorOf([&] { report->PreviewPage(1); }), 0x95502u);
  EXPECT_EQ(Logs(*report), L"Invalid page index - 1\n");

  // The other one-page roads refuse the page as a file print does; a type
  // without a road is refused before any.
  for (int type : {1, 6}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(ReportErrorOf([&] { report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(type), 1, 1); }),
              0x95502u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
  }
  // One entry for each type in the loop, written as errors with '!', unlike the progress entries
  // above.
  EXPECT_EQ(Logs(*report), L"!Page 1 is outside the report's 0\n!Page 1 is outside the report's 0\n");
  // An unknown type is reported as a general xException, not through a report error code.
  EXPECT_THROW(report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(5), 1, 1), hkr::xException);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(Logs(*report), L"!Unknown print type 5\n");
  report->ReleaseBuffer(&size);  // not one of the report's: ignored

  // A page that does not exist is refused by every road, and no file is made.
  std::string svg = mDir + "/page.svg", rec = mDir + "/page.txt", png = mDir + "/page.png";
  EXPECT_EQ(ReportErrorOf([&] { report->PrintToDisk(hkr::CreateDiskLocation(svg.c_str()), hkr::kPrintSVG, 3, 3); }),
            0x95502u);
  EXPECT_EQ(ReportErrorOf([&] {
              report->PrintToDisk(hkr::CreateDiskLocation(rec.c_str()), hkr::kPrintMetaFile, 1, 4000000000u);
            }),
            0x95502u);
  EXPECT_EQ(ReportErrorOf([&] { report->PrintToDisk(hkr::CreateDiskLocation(png.c_str()), hkr::kPrintPNG, 1, 1); }),
            0x95502u);
  // The exit status of test -e is not 0 when the file does not exist.
  for (std::string const& file : {svg, rec, png}) EXPECT_NE(zrtest::Run("test -e '" + file + "'").status, 0) << file;
  // The count takes in every name that begins with "page", so it also finds a leftover beside the
  // target. Only the output is compared, because grep itself exits with 1 when it counts 0 lines.
  EXPECT_EQ(zrtest::Run("ls '" + mDir + "' | grep -c '^page'").output, "0\n") << "no temporary file left";
  // Without a location the call must return quietly; an exception here would fail the test.
  report->PrintToDisk(smart_ptr<hkr::I_Disk_Location>(), hkr::kPrintPDF, 0, 0);
}

TEST_F(ReportOverSQLite, ConstructionFailuresCarryTheirCodes) {
  String text;
  EXPECT_EQ(ReportErrorOf([&] {
              smart_ptr<I_ZReportEx> r(hkr::zsql::CreateZReport(
                  nullptr, smart_ptr<I_DataSourceCursor>(), hkr::CreateDiskLocation(mLayout.c_str())));
            }),
            0x95000u);
  // A missing location and a missing file share one code. The file case below also carries the
  // path as its first error text.
  EXPECT_EQ(ReportErrorOf([&] {
              smart_ptr<I_ZReportEx> r(
                  hkr::zsql::CreateZReport(nullptr, mCursor, smart_ptr<hkr::I_Disk_Location>()));
            }),
            0x95506u);
  std::string missing = mDir + "/missing.xml";
  EXPECT_EQ(ReportErrorOf(
                [&] {
                  smart_ptr<I_ZReportEx> r(
                      hkr::zsql::CreateZReport(nullptr, mCursor, hkr::CreateDiskLocation(missing.c_str())));
                },
                &text),
            0x95506u);
  EXPECT_EQ(text.toUTF8(), missing);
  // The report that failed let go of the data source.
  EXPECT_EQ(mSource->GetParentReport(), nullptr);

  // A missing cursor is an error only for a top report; the sub-reports in later tests are made
  // without one.
  EXPECT_EQ(ReportErrorOf([&] { smart_ptr<ZReport> r(new ZReport(nullptr, nullptr, L"<root/>", nullptr)); }),
            0x95000u);
  // An empty layout text with a valid cursor does not throw: the report is made and the problem is
  // left in its log.
  smart_ptr<ZReport> empty(new ZReport(nullptr, mCursor, L"", nullptr));
  EXPECT_EQ(Logs(*empty), L"!Please put not NULL cursor to constructor\n");
}

TEST_F(ReportOverSQLite, CountsReferencesAndAnswersItsInterfaces) {
  void* slot = nullptr;
  I_ZReportEx* raw = hkr::zsql::CreateZReport(nullptr, mCursor, hkr::CreateDiskLocation(mLayout.c_str()));
  // The count starts at 0, so this first AddRef answers 1.
  EXPECT_EQ(raw->AddRef(), 1);

  // A successful QueryInterface adds a reference: this one makes the count 2 and the next one 3,
  // while the two failing queries below add none. The three Release calls then answer 2, 1 and 0.
  void* asReport = raw->QueryInterface(hkr::kIID_ZReport);
  EXPECT_EQ(asReport, static_cast<hkr::zsql::I_ZReport*>(raw));
  auto* plugin = static_cast<hkr::I_ForeignPlugin*>(raw->QueryInterface(hkr::kIID_ForeignPlugin));
  ASSERT_NE(plugin, nullptr);
  // QueryInterface returns a void pointer, so it must already be the address of the requested
  // base. Casting through ZReport, which has both interfaces as bases, gives the address to
  // compare with.
  EXPECT_EQ(plugin, static_cast<hkr::I_ForeignPlugin*>(static_cast<ZReport*>(raw)));
  EXPECT_EQ(raw->QueryInterface(hkr::kIID_DataSource), nullptr);
  EXPECT_EQ(raw->QueryInterface(0), nullptr);
  // The report keeps the address of slot and sets slot to null when it is destroyed, so slot has
  // to live longer than the report. The earlier Release calls leave it unchanged.
  plugin->put_BackRef(&slot);
  slot = plugin;
  EXPECT_EQ(plugin->Release(), 2) << "both interfaces share one count";
  EXPECT_EQ(raw->Release(), 1);
  EXPECT_EQ(slot, plugin);
  EXPECT_EQ(raw->Release(), 0);
  EXPECT_EQ(slot, nullptr) << "destroyed by the last Release";

  // A data source that outlives its report no longer points at it: its
  // next failure is thrown, not logged into freed memory.
  EXPECT_EQ(mSource->GetParentReport(), nullptr);
  EXPECT_EQ(ReportErrorOf([&] {
              mSource->SqlSelect(String(u"SELECT nope"), hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                 hkr::zsql::kRandom, smart_ptr<hkr::zsql::BindList>());
            }),
            0x95514u);
}

TEST_F(ReportOverSQLite, ConnectorFailuresLandInTheLog) {
  smart_ptr<I_ZReportEx> report = MakeReport();
  // While the source has a parent report, a failed select throws nothing. It returns an empty
  // cursor and logs two errors, first the statement and then the message from SQLite.
  smart_ptr<I_DataSourceCursor> none = mSource->SqlSelect(String(u"SELECT nope FROM nowhere"),
                                                          hkr::zsql::kClientSide, hkr::zsql::kReadOnly,
                                                          hkr::zsql::kRandom, smart_ptr<hkr::zsql::BindList>());
  EXPECT_FALSE(none);
  EXPECT_EQ(Logs(*report), L"!SELECT nope FROM nowhere\n!no such table: nowhere\n");
}

TEST_F(ReportOverSQLite, LogsCrossAsUtf16AndEmptyWhenRead) {
  smart_ptr<I_ZReportEx> report = MakeReportWithoutPages();
  report->Log(LT::eLogFlag_Progress, L"dropped while logging is off");
  // An entry flagged as always is kept with logging off. The last character lies beyond U+FFFF and
  // takes two UTF-16 units, so copying one unit per character would spoil it.
  report->Log(LT::eLogFlag_Always, L"Gr\u00fc\u00dfe \u20ac \U0001D11E");
  // No header line stands before the text, because this report has no report item. This read also
  // empties the log, as the next check shows.
  EXPECT_EQ(report->get_Logs(), String(u"Gr\u00fc\u00dfe \u20ac \U0001D11E\n"));
  EXPECT_TRUE(report->get_Logs().isEmpty());
  report->EnableLogging(true);
  report->Log(LT::eLogFlag_Progress, L"kept");
  EXPECT_EQ(Logs(*report), L"kept\n");
}

TEST_F(ReportOverSQLite, SubReportsShareTheTopReportsLogAndMoments) {
  smart_ptr<ZReport> top(new ZReport(nullptr, mCursor, L"<root/>", nullptr));
  top->set_LeftMargin(10);
  top->set_RightMargin(5);
  // A sub-report may come without cursor or layout; that is logged as an error and not thrown. The
  // third report hangs below this one, so finding the top report takes two steps.
  smart_ptr<ZReport> sub(new ZReport(nullptr, nullptr, L"", top.get()));
  smart_ptr<ZReport> subsub(new ZReport(nullptr, mCursor, L"<root/>", sub.get()));
  EXPECT_EQ(sub->get_TopReport(), top.get());
  EXPECT_EQ(subsub->get_TopReport(), top.get());
  EXPECT_EQ(mSource->GetParentReport(), static_cast<I_ZReportEx*>(top.get())) << "sub-reports leave it alone";

  top->EnableLogging(true);
  sub->Log(LT::eLogFlag_Progress, L"a sub-report's switch is its own");
  subsub->Log(LT::eLogFlag_Always, L"deep");
  top->Log(LT::eLogFlag_Progress, L"top");
  // Entries of sub-reports go to the top report's log, so their own logs stay empty.
  EXPECT_TRUE(sub->get_Logs().isEmpty());
  // Each level below the top indents by 8 spaces: 8 for sub and 16 for subsub, with the '!' of an
  // error in front of the indent. The first entry was written while sub was being made.
  EXPECT_EQ(Logs(*top), L"!        Internal error - no data for subreport\n"
                        L"                deep\n"
                        L"top\n");

  // The page is 840 pixels wide, less margins of 10 * 4 = 40 and 5 * 4 = 20.
  EXPECT_EQ(top->get_ColumnWidth(), 840 - 40 - 20);
  EXPECT_EQ(sub->get_ColumnWidth(), 780) << "no wider than its parent's column";
  // Having no cursor of its own, sub answers with the source of the report above it.
  EXPECT_EQ(sub->get_Datasource(), mSource);

  smart_ptr<hkr::I_Value> date = sub->get_Date();
  ASSERT_TRUE(date);
  // The pointers are compared, not the values: the whole tree shares one date object, so its
  // reports cannot show different moments.
  EXPECT_EQ(date.get(), top->get_Date().get());
  EXPECT_EQ(date.get(), subsub->get_Date().get());
  EXPECT_EQ(date->get_Type(), hkr::kTypeDate);
  std::uint32_t raw = 0;
  std::memcpy(&raw, date->get_RawData(), sizeof raw);
  EXPECT_EQ(raw, hkr::GetCurrentDate());
  smart_ptr<hkr::I_Value> moment = top->get_DateTime();
  smart_ptr<hkr::I_Value> time = subsub->get_Time();
  EXPECT_EQ(moment.get(), sub->get_DateTime().get());
  EXPECT_EQ(time.get(), top->get_Time().get());
  std::uint64_t both = 0;
  std::uint32_t clock = 0;
  std::memcpy(&both, moment->get_RawData(), sizeof both);
  std::memcpy(&clock, time->get_RawData(), sizeof clock);
  // The date and time value has 64 bits with the date in the upper 32, so shifting right by 32
  // must give the same number as the separate date.
  EXPECT_EQ(static_cast<std::uint32_t>(both >> 32), raw);
  EXPECT_EQ(time->get_Type(), hkr::kTypeTime);
  EXPECT_FALSE(time->get_IsNull());

  // Without a report control the images, the background and the area type fall back to empty
  // values.
  EXPECT_EQ(top->get_CheckImage(), nullptr);
  EXPECT_FALSE(top->get_Background().IsValid()) << "no report control to read it from";
  EXPECT_EQ(top->get_PrintingAreaType(), 0u);
}

}  // namespace

namespace {

std::wstring ReportLayout(wchar_t const* type, std::wstring const& properties) {
  // The properties are pasted in as raw XML, so callers pass whole elements whose values are
  // already escaped.
  return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties><Controls><rep><Type value=\"" + std::wstring(type) +
         L"\"/><Properties>" + properties + L"</Properties></rep></Controls></properties>\n";
}

TEST_F(ReportOverSQLite, NamedReportsWriteAHeaderAtEachChangeOfWriter) {
  smart_ptr<ZReport> top(new ZReport(nullptr, mCursor, ReportLayout(L"report", L"<name value=\"Invoice\"/>"), nullptr));
  smart_ptr<ZReport> sub(new ZReport(nullptr, nullptr, ReportLayout(L"report", L"<name value=\"Lines\"/>"), top.get()));
  ASSERT_NE(top->get_ReportControl(), nullptr);
  // Making the reports writes no header; one appears only with the first entry.
  ASSERT_EQ(Logs(*top), L"");
  top->Log(LT::eLogFlag_Error, L"a");
  top->Log(LT::eLogFlag_Error, L"b");
  sub->Log(LT::eLogFlag_Always, L"c");
  // The dropped entry must not bring a header either. Only the next entry of top changes the
  // writer, which is why the Invoice header appears a second time.
  sub->Log(LT::eLogFlag_Progress, L"sub-report logging is off");
  // Both flags leave their mark, '!' for the error and '?' for the marked entry, giving "!?d".
  top->Log(static_cast<LT::ELLogFlags>(LT::eLogFlag_Error | LT::eLogFlag_Marked), L"d");
  EXPECT_EQ(Logs(*top),
            L"====== Invoice ======\n!a\n!b\n"
            L"        ====== Lines ======\n        c\n"
            L"====== Invoice ======\n!?d\n");
}

TEST_F(ReportOverSQLite, SubReportsShareTheTopReportsBitmapCache) {
  ZR_REQUIRE_TOOL("convert");
  std::string const path = zrtest::TempDir() + "/cache-shared.png";
  ASSERT_EQ(zrtest::Run("convert -size 4x3 xc:blue " + path).status, 0);
  smart_ptr<ZReport> top(new ZReport(nullptr, mCursor, L"<root/>", nullptr));
  smart_ptr<ZReport> sub(new ZReport(nullptr, nullptr, L"<root/>", top.get()));
  smart_ptr<ZReport> other(new ZReport(nullptr, mCursor, L"<root/>", nullptr));
  // Controls see the report through this interface, and it must lead to the same cache as the
  // class does.
  I_ZControlReport& seenBySub = *sub;
  EXPECT_EQ(&seenBySub.get_BitmapCache(), &top->get_BitmapCache());
  EXPECT_NE(&other->get_BitmapCache(), &top->get_BitmapCache()) << "one cache per top report";

  // Widening the path byte by byte is right only for plain ASCII paths.
  LT::LString name(std::wstring(path.begin(), path.end()));
  LT::LBitmap const& first = sub->get_BitmapCache().get_Bitmap(name);
  EXPECT_EQ(first.get_Width(), 4u);
  // With the file gone, a later bitmap of the right size can only come from the cache.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  LT::LBitmap const& again = top->get_BitmapCache().get_Bitmap(name);
  EXPECT_EQ(&again, &first) << "loaded once for the tree; the file is gone now";
  EXPECT_EQ(again.get_Height(), 3u);
  // This cache never loaded the name, so it has to look for the deleted file and gives an empty
  // bitmap without throwing.
  EXPECT_TRUE(other->get_BitmapCache().get_Bitmap(name).IsEmpty());
}

TEST_F(ReportOverSQLite, ReportItemGivesCheckImagesAndLabelWidth) {
  ZR_REQUIRE_TOOL("convert");
  // The option -w0 keeps the base64 text on one line, because it becomes an XML attribute value,
  // where line breaks would be turned into spaces.
  auto png = zrtest::Run("convert -size 3x2 xc:red png:- | base64 -w0");
  ASSERT_EQ(png.status, 0);
  std::wstring base64(png.output.begin(), png.output.end());
  smart_ptr<ZReport> label(new ZReport(
      nullptr, mCursor, ReportLayout(L"reportlabel", L"<size value=\"300;120\"/><checkmark value=\"" + base64 + L"\"/>"),
      nullptr));
  LT::LBitmap* checked = label->get_CheckImage();
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->get_Width(), 3u);
  EXPECT_EQ(checked->get_Height(), 2u);
  // The layout sets only the checked picture, and the other one stays null instead of borrowing
  // it.
  EXPECT_EQ(label->get_CheckEmptyImage(), nullptr);
  EXPECT_EQ(label->get_ColumnWidth(), 300) << "a label report's column is its design width";
}

}  // namespace
