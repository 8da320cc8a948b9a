// The barcode control: bound to a field of an SQLite fixture, printed
// through the report to PNG, PDF, SVG and HTML and read back by the
// decoders; then its drawing class alone on a cairo image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "BarcodeFixture.h"
#include "LT/LControlInstance.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_BarCode.h"
#include "controls/zsControlBase_BarCode.h"
#include "host/shared/hkrDiskLocation.h"
#include "report/PageFixture.h"
#include "report/ReportFixture.h"

namespace {

using zrtest::Item;
using zrtest::Prop;

// The first three ean values lack their check digit, which the encoder adds: 400638133393 becomes
// 4006381333931 and the seven-digit 9638507 becomes 96385074. The fourth is letters, which EAN
// cannot hold, while its label is still a good Code 128 value, so one record has a failing and a
// working symbol side by side.
char const kCodesScript[] =
    "CREATE TABLE codes(id INTEGER, ean TEXT, label TEXT);\n"
    "INSERT INTO codes VALUES (1, '400638133393', 'Bolt-1');\n"
    "INSERT INTO codes VALUES (2, '590123412345', 'Nut 22');\n"
    "INSERT INTO codes VALUES (3, '9638507', 'Gear 333');\n"
    "INSERT INTO codes VALUES (4, 'bad', 'Pin 4444');\n";

// The report item of an A4 page (840 x 1188 pixels) with 10 mm margins.
std::wstring A4Report(int height) {
  // Pixels are millimetres times four: 210 mm gives 840, and the two 10 mm margins take 80 of
  // them, which leaves the item width of 760. Change the width and the margins together.
  return L"<i_R><Type value=\"report\"/><Properties><name value=\"R\"/><position value=\"0;0\"/>"
         L"<size value=\"760;" +
         std::to_wstring(height) + L"\"/>" + Prop(L"^paper_width", L"210") + Prop(L"^paper_height", L"297") +
         Prop(L"margin_top", L"10") + Prop(L"margin_bottom", L"10") + Prop(L"margin_left", L"10") +
         Prop(L"margin_right", L"10") + L"</Properties></i_R>";
}

// A barcode bound to a field, thin off, 110 pixels high.
std::wstring BarcodeItem(std::wstring const& name, int x, int y, int width, std::wstring const& field,
                         std::wstring const& symbology) {
  // The name is both the XML tag and the name property, so it must be a valid element name. It is
  // also the prefix of the control's log messages.
  return L"<i_" + name + L"><Type value=\"barcode\"/><Properties><name value=\"" + name + L"\"/><position value=\"" +
         std::to_wstring(x) + L";" + std::to_wstring(y) + L"\"/><size value=\"" + std::to_wstring(width) +
         L";110\"/>" + Prop(L"field", field) + Prop(L"symbology", symbology) + Prop(L"thin", L"false") +
         L"</Properties></i_" + name + L">";
}

// Per record an EAN barcode (index 19) and a Code 128 barcode (index 1) side
// by side.
std::wstring CodesLayout() {
  // The barcodes span x 0 to 340 and 400 to 740 of the 760 available, so 60 pixels stay white
  // between neighbours for the decoders. They end at y 122, inside the height of 132; four records
  // of that height need 528 pixels and stay on one page.
  return zrtest::Layout(A4Report(132) + Item(L"reportbody", L"Body", 0, 10) +
                        BarcodeItem(L"Ean", 0, 12, 340, L"ean", L"19") +
                        BarcodeItem(L"Label", 400, 12, 340, L"label", L"1"));
}

class BarcodeReport : public zrtest::SqliteReportTest {
 protected:
  // The file name and script given here are only defaults: a derived fixture may replace mFile and
  // mScript before SetUp runs, as MoreBarcodeReport does.
  BarcodeReport() : SqliteReportTest("codes.db", kCodesScript) {}

  void SetUp() override {
    SqliteReportTest::SetUp();
    ZR_REQUIRE_TOOL("zbarimg");
    ZR_REQUIRE_TOOL("pdftoppm");
    ZR_REQUIRE_TOOL("pdftotext");
  }

  std::string Path(std::string const& name) const { return mDir + "/" + name; }

  // The type comes in as an int and is cast back here, so tests can pass the hkr::kPrint constants
  // directly.
  void ToDisk(ZReport& report, int type, unsigned first, unsigned last, std::string const& path) {
    report.PrintToDisk(hkr::CreateDiskLocation(path.c_str()), static_cast<hkr::ReportPrintType>(type), first, last);
  }

  // Every code zbarimg reads, sorted.
  std::vector<std::string> Codes(std::string const& png) {
    // The order in which zbarimg reports symbols follows its scan, not the records, so the lines
    // are sorted before they are compared with a fixed list.
    std::vector<std::string> lines = zrtest::Zbar(png);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// Kept in byte order to match Codes(): four labels and three EAN values, as the record with 'bad'
// yields no EAN line. The vectors are compared whole, so a symbol that is missing, extra or read
// twice fails the test.
std::vector<std::string> const kExpectedCodes = {
    "CODE-128:Bolt-1", "CODE-128:Gear 333",     "CODE-128:Nut 22",       "CODE-128:Pin 4444",
    "EAN-13:4006381333931", "EAN-13:5901234123457", "EAN-8:96385074"};

TEST_F(BarcodeReport, EveryRowsCodeIsReadFromThePngAndThePdfPage) {
  hkr::smart_ptr<ZReport> report = MakeReport(CodesLayout(), L"select id, ean, label from codes order by id");
  // Logging is switched on before the first print, because the messages checked at the end arise
  // while the barcodes are drawn.
  report->EnableLogging(true);
  // The checks below look at a single PNG and at page 1 of the PDF, so a second page would hide
  // some of the symbols.
  ASSERT_EQ(report->get_PageCount(), 1u);

  std::string const png = Path("codes.png");
  ToDisk(*report, hkr::kPrintPNG, 1, 0, png);
  EXPECT_EQ(Codes(png), kExpectedCodes);

  std::string const pdf = Path("codes.pdf");
  ToDisk(*report, hkr::kPrintPDF, 0, 0, pdf);
  // pdftoppm appends the page number to the prefix, and pads it with zeros only when the document
  // has ten pages or more. With one page the file is pdfpage-1.png.
  zrtest::Run("pdftoppm -r 150 -png -f 1 -l 1 " + pdf + " " + Path("pdfpage"));
  EXPECT_EQ(Codes(Path("pdfpage-1.png")), kExpectedCodes);
  // The refused EAN prints its message as real text in the PDF, so pdftotext can find it.
  std::string const text = zrtest::Run("pdftotext " + pdf + " -").output;
  EXPECT_NE(text.find("Wrong data"), std::string::npos) << text;

  std::string const log = report->get_Logs().toUTF8();
  // The message carries the control's name, which shows that only the EAN control refused its
  // value in the fourth record and the label control did not.
  EXPECT_NE(log.find("Ean: Wrong data"), std::string::npos) << log;
  EXPECT_EQ(log.find("Label: Wrong data"), std::string::npos) << log;
}

TEST_F(BarcodeReport, SvgAndHtmlCarryTheSymbols) {
  ZR_REQUIRE_TOOL("rsvg-convert");
  ZR_REQUIRE_TOOL("xmllint");
  hkr::smart_ptr<ZReport> report = MakeReport(CodesLayout(), L"select id, ean, label from codes order by id");
  std::string const svg = Path("codes.svg");
  ToDisk(*report, hkr::kPrintSVG, 1, 0, svg);
  // An SVG has no background of its own, so white is asked for here; on transparent ground the
  // decoder could not rely on light gaps between the bars. The 144 dpi enlarge the modules for
  // reading.
  zrtest::Run("rsvg-convert -d 144 -p 144 -b white -o " + Path("svg.png") + " " + svg);
  EXPECT_EQ(Codes(Path("svg.png")), kExpectedCodes);

  std::string const html = Path("codes.html");
  ToDisk(*report, hkr::kPrintHTML, 1, 1, html);
  EXPECT_EQ(zrtest::Run("xmllint --html --noout " + html + " 2>&1").status, 0);
  // The XPath string(/) joins all text nodes, so the message is found whatever elements it is
  // nested in.
  std::string const text = zrtest::Run("xmllint --html --xpath 'string(/)' " + html).output;
  EXPECT_NE(text.find("Wrong data"), std::string::npos);
  EXPECT_GT(zrtest::ReadFile(html).size(), 10000u) << "bars and text pixels are drawn";
}

TEST(BarcodeControl, BindsItsFieldAndKeepsOneValuePerInstance) {
  ZR_REQUIRE_TOOL("sqlite3");
  zrtest::StubReport report;
  report.mCursor = zrtest::SqliteCursor(
      "CREATE TABLE t(id INTEGER, code TEXT); INSERT INTO t VALUES (1, 'A-1'); INSERT INTO t VALUES (2, '');",
      "SELECT id, code FROM t ORDER BY id");
  ASSERT_TRUE(report.mCursor);
  zrtest::PropertyMap props = zrtest::Props({{L"name", L"B"}, {L"field", L"code"}});
  // The factory hands over a raw pointer, and made owns it from here on. The control pointer below
  // only observes it and must not be deleted.
  std::unique_ptr<ZControl> made(ZControlFactory::Create(L"barcode", report, props));
  auto* control = dynamic_cast<ZControl_BarCode*>(made.get());
  ASSERT_TRUE(control);
  EXPECT_EQ(control->get_Type(), 8001u);

  ZControlInstance first(control), second(control);
  // Placing the first instance happens while the cursor is on record 1, and that is when 'A-1' is
  // stored for it. The cursor then moves on to the empty code of record 2, so the later checks
  // tell a kept value from one read again.
  control->OnPlaceOnPage(first);
  EXPECT_FALSE(control->get_IsEmpty(first));
  report.mCursor->NextRecord();
  EXPECT_TRUE(control->get_IsEmpty(second)) << "an empty text";
  EXPECT_EQ(control->get_StoredValue(&first), L"A-1") << "read once, kept";
  EXPECT_EQ(control->get_StoredValue(&second), L"");
  // Without an instance there is no stored value to look up, and the result is an empty string.
  EXPECT_EQ(control->get_StoredValue(nullptr), L"");

  // A field name that the cursor does not have leaves the control empty instead of failing its
  // construction.
  zrtest::PropertyMap missing = zrtest::Props({{L"name", L"M"}, {L"field", L"nope"}});
  ZControl_BarCode unbound(report, missing);
  ZControlInstance instance(&unbound);
  EXPECT_TRUE(unbound.get_IsEmpty(instance));
}

// The \t is turned into a real tab by the C++ compiler, so the database holds the control
// character itself. Code 93 has no single symbol for it and must encode it as a shifted pair. The
// Codabar values bring their own start and stop letters, and the zip values cover five and nine
// digits.
char const kMoreScript[] =
    "CREATE TABLE more(id INTEGER, bar TEXT, c39 TEXT, c93 TEXT, zip TEXT);\n"
    "INSERT INTO more VALUES (1, 'A1234B', 'PART-7', 'Lot 12', '12345');\n"
    "INSERT INTO more VALUES (2, 'C98765D', 'BOX 42', 'Tab\tX', '555551237');\n";

// Codabar (index 9), Code 39 (11), Code 93 (13) and POSTNET (31) per record,
// two by two.
std::wstring MoreLayout() {
  // Two columns of 370 with a gap of 20 fill the width of 760. The rows cover y 12 to 122 and 130
  // to 240, inside the height of 250.
  return zrtest::Layout(A4Report(250) + Item(L"reportbody", L"Body", 0, 10) +
                        BarcodeItem(L"Bar", 0, 12, 370, L"bar", L"9") + BarcodeItem(L"C39", 390, 12, 370, L"c39", L"11") +
                        BarcodeItem(L"C93", 0, 130, 370, L"c93", L"13") +
                        BarcodeItem(L"Zip", 390, 130, 370, L"zip", L"31"));
}

class MoreBarcodeReport : public BarcodeReport {
 protected:
  // Both members must be set before the base SetUp, which builds the database from them; set
  // afterwards, they would leave the codes table in place and the query would find no table named
  // more.
  void SetUp() override {
    mFile = "more.db";
    mScript = kMoreScript;
    BarcodeReport::SetUp();
  }
};

TEST_F(MoreBarcodeReport, IndustrialAndPostalCodesPrintFromRows) {
  hkr::smart_ptr<ZReport> report = MakeReport(MoreLayout(), L"select id, bar, c39, c93, zip from more order by id");
  report->EnableLogging(true);
  std::string const png = Path("more.png");
  ToDisk(*report, hkr::kPrintPNG, 1, 0, png);
  // Eight symbols are printed but six are listed, since zbarimg does not read POSTNET; the log
  // check below covers those two. "Codabar" sorts after "CODE" because lower-case letters follow
  // upper-case ones in byte order.
  EXPECT_EQ(Codes(png), (std::vector<std::string>{"CODE-39:BOX 42", "CODE-39:PART-7", "CODE-93:Lot 12",
                                                  "CODE-93:Tab\tX", "Codabar:A1234B", "Codabar:C98765D"}));
  EXPECT_EQ(report->get_Logs().toUTF8().find("Wrong data"), std::string::npos) << "POSTNET drew too";
}

// ---- the drawing class alone ----

class DrawnBarcode : public zsControlBase_BarCode {
 public:
  // Returned by reference for whatever instance is asked about, null included, which is why Draw
  // can call DrawSelf without an instance.
  LT::LString mValue;
  LT::LString const& get_StoredValue(LT::LControlInstance const*) const override { return mValue; }
};

struct Drawn {
  // Empty when DrawSelf has nothing to report, "Wrong data" when the encoder refuses the value.
  // Empty alone does not prove that bars were drawn: a value of 256 characters also gives it.
  LT::LString result;
  std::string png;
};

// Draws the control (the map's properties, a 400 x 140 box at (20, 10)) on
// a white image with its origin already moved to (5, 5).
Drawn Draw(zrtest::PropertyMap properties, std::string const& value, std::string const& png) {
  // emplace leaves an existing key alone, so a test that passes its own size keeps it and the
  // others get 400 x 140.
  properties.emplace(LT::gProp_Size_Name, LT::LSceneProperty(std::wstring(L"400;140")));
  zrtest::MapControl control(properties);
  DrawnBarcode drawing;
  drawing.mValue = LT::LString(hkr::String(value.c_str()).toWString());
  // Large enough for the default box: 5 + 20 + 400 is 425 across, and 5 + 10 + 140 is 155 down.
  LT::LCairoDC dc(460, 170);
  dc.put_Brush(LT::LBrush(LT::LColor::White()));
  dc.FillRectangle(0, 0, 460, 170);
  dc.put_Origin(5, 5);
  Drawn drawn;
  drawn.result = drawing.DrawSelf(control, dc, LT::LPoint(20, 10), nullptr);
  EXPECT_EQ(dc.get_Origin(), LT::LPoint(5, 5)) << "the origin is kept";
  cairo_surface_flush(dc.get_CairoSurface());
  cairo_surface_write_to_png(dc.get_CairoSurface(), png.c_str());
  drawn.png = png;
  return drawn;
}

class BarcodeDrawing : public testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("zbarimg");
    mDir = zrtest::TempDir();
  }
  std::string mDir;
};

TEST_F(BarcodeDrawing, TheSymbologyTableMapsEveryIndex) {
  // -2 stands for an absent property and gives the first entry, while -1 and 38, just outside the
  // range 0 to 37, give 13, the number of Code 128.
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(-2), 12) << "absent: the table's first entry";
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(1), 13);
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(19), 27);
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(20), 24);
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(37), 42);
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(38), 13);
  EXPECT_EQ(zsControlBase_BarCode::SymbologyOf(-1), 13);
  // Every index reaches a symbology the entry knows: none is refused for
  // its number alone with data it does not take.
  for (int index = 0; index < 38; ++index) {
    int const number = zsControlBase_BarCode::SymbologyOf(index);
    auto symbol = zrtest::NewSymbol(number);
    // The return value is ignored because seven digits do not suit every symbology. What counts is
    // that the encoder leaves the symbology number as it was set.
    zrtest::Encode(*symbol, "1234567");
    EXPECT_EQ(symbol->symbology, number) << "no fold for " << number;
  }
}

TEST_F(BarcodeDrawing, SymbologyPropertyPicksTheEncoder) {
  using Props = std::vector<std::pair<std::wstring, std::wstring>>;
  // Index 1 is Code 128; index 19 EAN; out of range falls back to Code 128.
  Drawn d = Draw(zrtest::Props(Props{{L"symbology", L"1"}, {L"thin", L"false"}}), "Abc-12", mDir + "/a.png");
  EXPECT_EQ(d.result, L"");
  EXPECT_EQ(zrtest::Zbar(d.png), std::vector<std::string>{"CODE-128:Abc-12"});
  d = Draw(zrtest::Props(Props{{L"symbology", L"38"}, {L"thin", L"false"}}), "Abc-12", mDir + "/b.png");
  EXPECT_EQ(zrtest::Zbar(d.png), std::vector<std::string>{"CODE-128:Abc-12"});
  d = Draw(zrtest::Props(Props{{L"symbology", L"19"}, {L"thin", L"false"}}), "400638133393", mDir + "/c.png");
  EXPECT_EQ(zrtest::Zbar(d.png), std::vector<std::string>{"EAN-13:4006381333931"});
  // Index 3 is Code 16K, which draws no text.
  d = Draw(zrtest::Props(Props{{L"symbology", L"3"}}), "Code 16K", mDir + "/k.png");
  EXPECT_EQ(d.result, L"");
  // fx:minima is the darkest value in the image on a scale from 0 to 1. As no text is drawn for
  // this symbology, a 0 can only come from the bars.
  EXPECT_EQ(zrtest::Run("convert " + d.png + " -format '%[fx:minima]' info:").output, "0") << "bars drawn";
  // No property: the table's first entry, Code 11, which takes no letters.
  d = Draw(zrtest::Props(Props{{L"thin", L"false"}}), "AB", mDir + "/d.png");
  EXPECT_EQ(d.result, L"Wrong data");
  // Code 11 holds digits and the dash, so this value passes where the letters above were refused.
  d = Draw(zrtest::Props(Props{{L"thin", L"false"}}), "123-45", mDir + "/d.png");
  EXPECT_EQ(d.result, L"");
}

TEST_F(BarcodeDrawing, Gs1ValuesAreWrappedInBracketsUnlessTheyStartWithOne) {
  ZR_REQUIRE_TOOL("ZXingReader");
  using Props = std::vector<std::pair<std::wstring, std::wstring>>;
  Props const gs1{{L"symbology", L"20"}, {L"thin", L"false"}};
  // The wrapped digits are the element string itself: identifier 01 and
  // its fourteen digits, read back as GS1 data.
  Drawn d = Draw(zrtest::Props(gs1), "0112345678901231", mDir + "/g.png");
  EXPECT_EQ(d.result, L"");
  EXPECT_EQ(zrtest::ZxingBytes(d.png, "Code128"), "0112345678901231");
  EXPECT_EQ(zrtest::ZxingField(zrtest::Zxing(d.png, "Code128"), "Identifier"), "]C1");
  d = Draw(zrtest::Props(gs1), "10", mDir + "/g.png");
  EXPECT_EQ(d.result, L"Wrong data") << "\"[10]\" without data";
  // This value already starts with a bracket and is passed on unchanged. The brackets only mark
  // the identifiers and are not encoded: 01 with its fourteen digits is followed directly by 10
  // and AB.
  d = Draw(zrtest::Props(gs1), "[01]12345678901231[10]AB", mDir + "/g.png");
  EXPECT_EQ(d.result, L"");
  EXPECT_EQ(zrtest::ZxingBytes(d.png, "Code128"), "011234567890123110AB");
}

TEST_F(BarcodeDrawing, LabelAndLengthRules) {
  using Props = std::vector<std::pair<std::wstring, std::wstring>>;
  // show_label false: the bars take the whole half height and no text band
  // is drawn.
  Drawn with = Draw(zrtest::Props(Props{{L"symbology", L"1"}}), "AB", mDir + "/w.png");
  Drawn without = Draw(zrtest::Props(Props{{L"symbology", L"1"}, {L"show_label", L"false"}}), "AB", mDir + "/o.png");
  EXPECT_EQ(with.result, L"");
  EXPECT_EQ(without.result, L"");
  // Counts the black pixels of one column. x 25 is the origin 5 plus the box position 20, where
  // the first bar of the symbol starts, so the count is the bar height in pixels.
  std::string const bars = zrtest::Run("convert " + without.png + " -crop 1x200+25+0 txt:- | grep -c '#000000'").output;
  std::string const barsWithLabel =
      zrtest::Run("convert " + with.png + " -crop 1x200+25+0 txt:- | grep -c '#000000'").output;
  EXPECT_EQ(std::stoi(bars), 140 / 2 * 2) << "h / 2 height units, two pixels each";
  // The label takes 13 height units from the bars: 70 - 13 is 57 units, or 114 pixels, against 140
  // without a label.
  EXPECT_EQ(std::stoi(barsWithLabel), (140 / 2 - 13) * 2);

  // A box too low for bars and label still gets one-unit bars inside it.
  for (std::wstring const height : {L"26", L"20"}) {
    Drawn low = Draw(zrtest::Props(Props{{L"symbology", L"1"}, {L"size", L"400;" + height}}), "AB", mDir + "/s.png");
    EXPECT_EQ(low.result, L"");
    std::string const column =
        zrtest::Run("convert " + low.png + " -crop 1x170+25+0 txt:- | grep -c '#000000'").output;
    EXPECT_EQ(std::stoi(column), 2) << "bars of one height unit";
  }
  std::string const longest(255, 'x');
  Drawn d = Draw(zrtest::Props(Props{{L"symbology", L"1"}}), longest, mDir + "/l.png");
  EXPECT_EQ(d.result, L"Wrong data") << "255 characters reach the encoder, which refuses them";
  d = Draw(zrtest::Props(Props{{L"symbology", L"1"}}), longest + "x", mDir + "/l.png");
  EXPECT_EQ(d.result, L"") << "256 characters draw nothing and report nothing";
  std::string const blank = zrtest::Run("convert " + d.png + " -format '%[fx:minima]' info:").output;
  // A darkest value of 1 means the image is still the plain white that Draw painted first.
  EXPECT_EQ(blank, "1");
}

// "Wrong data" is centred in the whole box, whatever its size: a box at the
// ends of int draws it without wrapping arithmetic (which the sanitizers
// of the test build turn into a failure).
TEST_F(BarcodeDrawing, WrongDataInBoxesAtTheEndsOfInt) {
  using Props = std::vector<std::pair<std::wstring, std::wstring>>;
  // The box sits at x 20, so adding its width of 2147483647 no longer fits in an int; the other
  // sizes press on the negative end and on the height.
  for (std::wstring const size : {L"2147483647;1", L"-2147483648;60", L"2147483647;2147483647"}) {
    Drawn const d = Draw(zrtest::Props(Props{{L"symbology", L"19"}, {L"size", size}}), "bad", mDir + "/e.png");
    EXPECT_EQ(d.result, L"Wrong data");
  }
}

TEST_F(BarcodeDrawing, EightThreadsDrawAtOnce) {
  using Props = std::vector<std::pair<std::wstring, std::wstring>>;
  std::vector<std::thread> threads;
  std::vector<std::vector<std::string>> read(8);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference and stays alive until the joins below.
    threads.emplace_back([&, t] {
      // Each thread has its own text, such as T3-1003, and its own file, so symbol data leaking
      // from one thread into another would show up as a wrong or unreadable code.
      std::string const value = "T" + std::to_string(t) + "-" + std::to_string(1000 + t);
      for (int round = 0; round < 5; ++round)
        Draw(zrtest::Props(Props{{L"symbology", L"1"}, {L"thin", L"false"}}), value,
             mDir + "/t" + std::to_string(t) + ".png");
    });
  }
  // The files are read only after all threads have ended, since each round overwrites its thread's
  // PNG.
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(zrtest::Zbar(mDir + "/t" + std::to_string(t) + ".png"),
              std::vector<std::string>{"CODE-128:T" + std::to_string(t) + "-" + std::to_string(1000 + t)});
  }
}

}  // namespace
