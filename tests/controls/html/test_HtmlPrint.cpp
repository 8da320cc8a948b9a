// The HTML control printed through a whole report, checked by independent
// tools: pdftotext -bbox and pdfimages on PDF, ImageMagick on PNG, xmllint
// on HTML; and its sources over real records, a local file and a web
// server (python3 -m http.server on 127.0.0.1).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "LT/LBitmap.h"
#include "LT/LDrawing.h"
#include "common/HttpFolderServer.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "report/PageFixture.h"
#include "report/ReportFixture.h"


namespace {

using zrtest::Item;
using zrtest::Layout;
using zrtest::Nested;
using zrtest::Prop;
using zrtest::ReportItem;

// One word of the pdftotext -bbox listing. The box is in PDF points and y grows down the page, so
// y0 is the top edge and a word higher up has the smaller y values.
struct Word {
  double x0, y0, x1, y1;
  std::string text;
};

// The number after the first occurrence of key in text, or -1e9.
double NumberAfter(std::string const& text, std::string const& key, std::size_t from = 0) {
  // strtod stops at the first character that cannot belong to a number, so the closing quote of an
  // attribute ends the value. A key that is found but has no number behind it gives 0, not -1e9. A
  // from offset keeps the search from matching the same attribute of an earlier element.
  std::size_t const at = text.find(key, from);
  if (at == std::string::npos) return -1e9;
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// A report whose body holds one HTML control 360 x height at the left edge,
// without indents, in "Sans" 12.
std::wstring HtmlLayout(std::wstring const& data, int height = 150, std::wstring const& more = L"") {
  // The extra properties in more come last, inside the control's own property list. That is how a
  // test switches on a property such as can_grow without a second layout function.
  return Layout(ReportItem(220) + Item(L"reportbody", L"Body", 50, 10) +
                Item(L"html", L"Rich", 62, height,
                     Prop(L"data", Nested(data)) + Prop(L"left", L"0") + Prop(L"right", L"0") +
                         Prop(L"font", L"Sans#000#12#0") + more));
}

// Fixture for the whole path from layout to file. Print writes a report below mDir and returns its
// path; Tool, Words and Histogram then hand that path to an outside program and turn its text
// output into values the tests can compare.
class HtmlPrint : public zrtest::SqliteReportTest {
 protected:
  // The result is pasted unquoted into most of the command lines below, so names must hold no
  // spaces or shell characters.
  std::string Path(std::string const& name) const { return mDir + "/" + name; }

  // Prints the layout over the query's records and returns the path of the file. The default query
  // selects a single record, so the body appears once; tests that need several instances of the
  // control pass their own query.
  std::string Print(std::wstring const& layout, int type, std::string const& name,
                    std::wstring const& query = L"select id, name from items where id = 1") {
    hkr::smart_ptr<ZReport> report = MakeReport(layout, query);
    std::string const path = Path(name);
    // Image types print one page: the first.
    unsigned const first = type == hkr::kPrintPNG ? 1 : 0;
    report->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), static_cast<hkr::ReportPrintType>(type), first, 0);
    return path;
  }

  // Returns what the command wrote to both streams, since stderr is merged into stdout.
  // HtmlOutputParses depends on this, because a parser's complaints then show up in the text. A
  // non-zero exit is recorded as a failure, but the test goes on with whatever output there was.
  std::string Tool(std::string const& command) {
    zrtest::CommandResult r = zrtest::Run(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    return r.output;
  }

  // Words of the PDF's first page, and the points per layout pixel.
  std::map<std::string, Word> Words(std::string const& pdf, double* scale) {
    // Only page one is listed. The scale below divides the page width in points by the 400 layout
    // pixels of the page: a width of 600 points would give 1.5 points per pixel. If no page
    // element is found, NumberAfter's -1e9 makes the scale negative, which the caller's check for
    // a scale above 0 catches.
    std::string const out = Tool("pdftotext -f 1 -l 1 -bbox " + pdf + " -");
    *scale = NumberAfter(out, "<page width=\"") / 400.0;
    std::map<std::string, Word> words;
    // The increment moves past the match just handled, so the next search cannot find the same
    // element again.
    for (std::size_t at = 0; (at = out.find("<word ", at)) != std::string::npos; ++at) {
      // The first '>' after the match closes the opening tag, so the word is what lies between it
      // and </word>. The attribute searches below also start at this element and therefore read
      // its own box.
      std::size_t const open = out.find('>', at), close = out.find("</word>", at);
      if (open == std::string::npos || close == std::string::npos) break;
      Word w{NumberAfter(out, "xMin=\"", at), NumberAfter(out, "yMin=\"", at), NumberAfter(out, "xMax=\"", at),
             NumberAfter(out, "yMax=\"", at), out.substr(open + 1, close - open - 1)};
      // emplace keeps the first entry for a text, so a word that occurs twice on the page is known
      // only by its first place. Tests that look at positions use words that differ.
      words.emplace(w.text, w);
    }
    return words;
  }

  // Colour counts of a PNG: "r,g,b" to pixels.
  std::map<std::string, long> Histogram(std::string const& png) {
    // The histogram lists one line per distinct colour with its pixel count. Alpha is switched off
    // first so that pixels are told apart by their colour alone.
    std::string const out = Tool("convert " + png + " -alpha off -format %c histogram:info:-");
    std::map<std::string, long> counts;
    std::size_t start = 0;
    while (start < out.size()) {
      std::size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      long n;
      int r, g, b;
      // The blanks in the pattern match any padding: "  1200: (  0,255,  0) #00FF00" adds 1200
      // under the key "0,255,0". Lines of another form give fewer than four values and are passed
      // over.
      if (std::sscanf(out.c_str() + start, " %ld: ( %d, %d, %d", &n, &r, &g, &b) == 4)
        counts[std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b)] += n;
      start = end + 1;
    }
    return counts;
  }
};

// Must stay the same face and size as the font in HtmlLayout, because widths measured with it are
// compared with what the control printed.
LT::LFont const kSans(L"Sans", 12, false, false);

// Horizontal positions are compared as differences between two words, so the page margin and the
// control's own offset cancel out and only the layout inside the control is tested.
TEST_F(HtmlPrint, PdfWordsStandWhereTheLayoutPutThem) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::string const pdf = Print(HtmlLayout(L"<P ALIGN=RIGHT>Right</P><P>Left</P>"
                                           L"<TABLE><TR><TD>first</TD><TD>second</TD></TR></TABLE>"
                                           L"<H1>Big</H1><P>small</P>", 220),
                                hkr::kPrintPDF, "layout.pdf");
  double scale = 0;
  auto const words = Words(pdf, &scale);
  ASSERT_GT(scale, 0);
  // This has to be an ASSERT: at() below throws for a word that is not in the map.
  for (char const* w : {"Right", "Left", "first", "second", "Big", "small"}) ASSERT_TRUE(words.count(w)) << w;
  Word const& right = words.at("Right");
  Word const& left = words.at("Left");
  // The right-aligned line ends at the block's right, 360 pixels from its left.
  EXPECT_NEAR(right.x1 - left.x0, 360 * scale, 1.5);
  // The second cell starts at the first's x + the first column's width + 6.
  EXPECT_NEAR(words.at("second").x0 - words.at("first").x0, (LT::MeasureSingleLineText(L"first", kSans).width + 6) * scale, 1.0);
  EXPECT_NEAR(words.at("second").y0, words.at("first").y0, 0.5);
  // H1 is taller than P and comes above it.
  EXPECT_GT(words.at("Big").y1 - words.at("Big").y0, 1.3 * (words.at("small").y1 - words.at("small").y0));
  EXPECT_LT(words.at("Big").y1, words.at("small").y0);
}

// The bitmap is saved as 10 x 10 and the tag asks for 30 x 20. pdfimages lists the pixel size of
// the embedded image, not the size it is drawn at, so the test holds only if the picture is scaled
// before it goes into the PDF.
TEST_F(HtmlPrint, PdfImageAtWidthByHeight) {
  ZR_REQUIRE_TOOL("pdfimages");
  LT::LBitmap picture(10, 10, false);
  picture.Fill(0, 0, 10, 10, LT::LColor(200, 30, 30));
  std::string const png = Path("picture.png");
  // The path is widened character by character, which is right only while it is plain ASCII.
  picture.SaveToFile(LT::LString(std::wstring(png.begin(), png.end())), LT::LBitmap::FormatPNG);
  std::wstring const src(png.begin(), png.end());
  std::string const pdf = Print(HtmlLayout(L"x <IMG WIDTH=30 HEIGHT=20 SRC=\"" + src + L"\"> y"), hkr::kPrintPDF,
                                "image.pdf");
  std::string const list = Tool("pdfimages -list " + pdf);
  // page num type width height ...: the one image is 30 x 20.
  bool found = false;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    int page, num, width, height;
    char type[16];
    // The heading lines do not start with a number, so they fail at the first field and are
    // skipped. %15s leaves room for the terminator in type. Comparing the type with "image" leaves
    // out masks, which are listed as rows of their own.
    if (std::sscanf(list.c_str() + start, " %d %d %15s %d %d", &page, &num, type, &width, &height) == 5)
      found = found || (std::string(type) == "image" && width == 30 && height == 20);
    start = end + 1;
  }
  EXPECT_TRUE(found) << list;
}

TEST_F(HtmlPrint, PngShowsCellBackgroundRulesLinksAndBullets) {
  ZR_REQUIRE_TOOL("convert");
  std::string const png =
      Print(HtmlLayout(L"<BODY TEXT=#ff00ff LINK=#0000ff><TABLE><TR><TD BGCOLOR=#00ff00>cell</TD></TR></TABLE>"
                       L"<HR><A HREF=x>link link link</A><UL><LI><FONT COLOR=black>item</FONT></UL>"),
            hkr::kPrintPNG, "page.png");
  auto const counts = Histogram(png);
  // A colour that does not occur counts as 0, so the expectation fails with a number instead of
  // at() throwing. Only exact colours are counted; smoothed edge pixels fall under other keys.
  auto const count = [&](char const* rgb) { return counts.count(rgb) ? counts.at(rgb) : 0L; };
  EXPECT_GT(count("0,255,0"), 200);   // the cell's background
  EXPECT_GT(count("0,0,255"), 20);    // the link's words and underline
  EXPECT_GT(count("255,0,255"), 4);   // the bullet, in the document colour
  long grey = 0;  // the rules: dark grey and light grey
  for (auto const& [rgb, n] : counts) {
    int r, g, b;
    // Equal channels from 90 to 110 are summed, so "100,100,100" is taken while black and white
    // are not.
    if (std::sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b) == 3 && r == g && g == b && r >= 90 && r <= 110) grey += n;
  }
  EXPECT_GT(grey, 100);
}

TEST_F(HtmlPrint, HtmlOutputParses) {
  ZR_REQUIRE_TOOL("xmllint");
  std::string const html = Print(HtmlLayout(L"<P>a &lt;tag&gt; &amp; &quot;q&quot;</P><B>bold</B> <A HREF=x>l</A>"
                                            L"<TABLE BORDER=1><TR><TD>c</TD></TR></TABLE>"),
                                 hkr::kPrintHTML, "page.html");
  std::string const out = Tool("xmllint --html --noout " + html);
  // xmllint prints nothing when it has no complaint, so an empty text means that the page parsed
  // without a message.
  EXPECT_EQ(out, "");
  std::string const text = zrtest::ReadFile(html);
  // The source's escaped brackets must be escaped again on output, or "tag" would turn into an
  // element.
  EXPECT_NE(text.find("&lt;tag&gt;"), std::string::npos);
}

TEST_F(HtmlPrint, FieldSourcesOverRecords) {
  ZR_REQUIRE_TOOL("pdftotext");
  // The hyphen matters: the name contains neither "fromfile" nor "fromfield", so a printed path
  // cannot be mistaken for the contents of the file or of the html field.
  std::string const file = Path("from-field.html");
  zrtest::WriteFile(file, "<P>fromfile</P>");
  std::wstring const wfile(file.begin(), file.end());
  // Two records with the columns id, path and html; the first select names the columns for both.
  // The first path is a local file and the second a URL, whose address must not turn up as text in
  // the %URL_FIELD= print.
  std::wstring const query = L"select 1 as id, '" + wfile + L"' as path, '<B>fromfield</B>' as html union all "
                             L"select 2, 'http://127.0.0.1:9/x.html', '<I>second</I>'";
  std::string const byUrl = Print(HtmlLayout(L"%URL_FIELD=path", 60), hkr::kPrintPDF, "url.pdf", query);
  std::string const urlText = Tool("pdftotext " + byUrl + " -");
  EXPECT_NE(urlText.find("fromfile"), std::string::npos) << urlText;
  EXPECT_EQ(urlText.find("x.html"), std::string::npos);
  std::string const byField = Print(HtmlLayout(L"%FIELD=html", 60), hkr::kPrintPDF, "field.pdf", query);
  std::string const fieldText = Tool("pdftotext " + byField + " -");
  EXPECT_NE(fieldText.find("fromfield"), std::string::npos) << fieldText;
  EXPECT_NE(fieldText.find("second"), std::string::npos);
  // A field naming a file is printed as it is under "%FIELD=".
  std::string const asText = Print(HtmlLayout(L"%FIELD=path", 60), hkr::kPrintPDF, "astext.pdf", query);
  EXPECT_EQ(Tool("pdftotext " + asText + " -").find("fromfile"), std::string::npos);
  // Inline text with a field macro.
  std::string const inlined = Print(HtmlLayout(L"<P>name: $F(name)</P>"), hkr::kPrintPDF, "inline.pdf");
  EXPECT_NE(Tool("pdftotext " + inlined + " -").find("name: nut"), std::string::npos);
}

// The two records give two instances of the control with the same address. The text has to appear
// twice while the server counts a single request, so the second instance must reuse what the first
// one fetched.
TEST_F(HtmlPrint, FileSourceNamingNoLocalFileIsDownloadedOnceForTwoInstances) {
  ZR_REQUIRE_TOOL("python3");
  ZR_REQUIRE_TOOL("pdftotext");
  std::string const site = zrtest::TempDir();
  zrtest::WriteFile(site + "/page.html", "<P>downloaded words</P>");
  zrtest::HttpFolderServer server(site);
  // Without a port the address built below would point nowhere, so the test stops here.
  ASSERT_GT(server.get_Port(), 0);
  std::wstring const url = L"http://127.0.0.1:" + std::to_wstring(server.get_Port()) + L"/page.html";
  std::string const pdf = Print(HtmlLayout(L"%FILE=" + url, 40), hkr::kPrintPDF, "download.pdf",
                                L"select id, name from items where id <= 2");
  std::string const text = Tool("pdftotext " + pdf + " -");
  std::size_t const first = text.find("downloaded words");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("downloaded words", first + 1), std::string::npos);  // both instances
  EXPECT_EQ(server.Requests("page.html"), 1);
}

// Six paragraphs in a 12 pixel font need at least 72 pixels, while the control is only 20 high.
// The last line is the one looked for, as it lies furthest beyond the original height.
TEST_F(HtmlPrint, AGrowingControlPushesWhatFollowsDown) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::wstring body;
  for (int i = 0; i < 6; ++i) body += L"<P>line" + std::to_wstring(i) + L"</P>";
  std::string const pdf = Print(HtmlLayout(body, 20, Prop(L"can_grow", L"1")), hkr::kPrintPDF, "grow.pdf");
  std::string const text = Tool("pdftotext " + pdf + " -");
  EXPECT_NE(text.find("line5"), std::string::npos) << text;
}

}  // namespace
