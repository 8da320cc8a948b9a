// The print roads, checked on real output by independent tools: a three-page
// report over SQLite printed to every format, at full and half preview
// size, to files and to buffers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrImageConvert.h"
#include "report/ZReport.h"

namespace {

using zrtest::Item;
using zrtest::Layout;
using zrtest::Prop;
using zrtest::ReportItem;

// 100 x 100 mm pages (400 x 400 pixels, 283 x 283 points) with 5 mm
// margins: a 40-pixel header and footer leave room for two 110-pixel body
// bands, so the six items fill three pages: nut bolt | axle gear | cog pin.
std::wstring PrintLayout(std::wstring const& reportMore = L"") {
  return Layout(ReportItem(220, reportMore) + Item(L"pageheader", L"PH", 0, 10) +
                Item(L"expression", L"Head", 12, 20, Prop(L"label", L"Stock $(page)")) +
                Item(L"reportbody", L"Body", 50, 10) + Item(L"field", L"Name", 62, 20, Prop(L"field", L"name")) +
                Item(L"rect", L"Box", 90, 30) + Item(L"pagefooter", L"PF", 170, 10) +
                Item(L"line", L"Rule", 182, 2) +
                Item(L"expression", L"Number", 190, 20, Prop(L"label", L"Page $(page) of $(paget)")));
}

class ReportPrint : public zrtest::SqliteReportTest {
 protected:
  std::string Path(std::string const& name) const { return mDir + "/" + name; }

  void ToDisk(ZReport& report, int type, unsigned first, unsigned last, std::string const& path) {
    report.PrintToDisk(hkr::CreateDiskLocation(path.c_str()), static_cast<hkr::ReportPrintType>(type), first, last);
  }

  // The tool's standard output and error; a failing tool fails the test.
  std::string Tool(std::string const& command) {
    zrtest::CommandResult r = zrtest::Run(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    return r.output;
  }

  std::string PdfText(std::string const& pdf, int page) {
    return Tool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " -");
  }

  std::string PdfInfo(std::string const& pdf, std::string const& field) {
    std::string const out = Tool("pdfinfo " + pdf);
    std::size_t const at = out.find(field + ":");
    if (at == std::string::npos) return "";
    std::size_t const start = out.find_first_not_of(' ', at + field.size() + 1);
    return out.substr(start, out.find('\n', start) - start);
  }
};

TEST_F(ReportPrint, PdfHoldsEveryPageOnThePaper) {
  ZR_REQUIRE_TOOL("qpdf");
  ZR_REQUIRE_TOOL("pdfinfo");
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  ASSERT_EQ(report->get_PageCount(), 3u);
  std::string const pdf = Path("all.pdf");
  ToDisk(*report, hkr::kPrintPDF, 0, 0, pdf);

  Tool("qpdf --check " + pdf);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "283 x 283 pts");
  std::string const second = PdfText(pdf, 2);
  EXPECT_NE(second.find("axle"), std::string::npos) << second;
  EXPECT_NE(second.find("gear"), std::string::npos) << second;
  EXPECT_EQ(second.find("nut"), std::string::npos) << second;
  EXPECT_NE(second.find("Stock 2"), std::string::npos) << second;
  EXPECT_NE(second.find("Page 2 of 3"), std::string::npos) << second;

  // Half the preview size changes neither the paper nor where a word lies.
  report->set_PreviewZoom(50);
  std::string const half = Path("half.pdf");
  ToDisk(*report, hkr::kPrintPDF, 0, 0, half);
  EXPECT_EQ(PdfInfo(half, "Page size"), "283 x 283 pts");
  auto words = [&](std::string const& file) {
    std::string const out = Tool("pdftotext -bbox " + file + " - | grep '<word'");
    EXPECT_FALSE(out.empty());
    return out;
  };
  EXPECT_EQ(words(half), words(pdf));
}

TEST_F(ReportPrint, DocumentRangesStopAtTheLastPage) {
  ZR_REQUIRE_TOOL("pdfinfo");
  ZR_REQUIRE_TOOL("pdftotext");
  ZR_REQUIRE_TOOL("gs");
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  struct Case {
    unsigned first, last;
    char const* pages;
    char const* text;  // all of the document's text, blanks dropped
  };
  Case const cases[] = {
      {0, 0, "3", "Stock1nutboltPage1of3Stock2axlegearPage2of3Stock3cogpinPage3of3"},
      {2, 3, "2", "Stock2axlegearPage2of3Stock3cogpinPage3of3"},
      // No number the host passes makes the road run long or add pages.
      {3, 4000000000u, "1", "Stock3cogpinPage3of3"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    std::string const pdf = Path("range.pdf");
    ToDisk(*report, hkr::kPrintPDF, c.first, c.last, pdf);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), c.pages);
    EXPECT_EQ(Tool("pdftotext " + pdf + " - | tr -d ' \\n\\f'"), c.text);

    std::string const ps = Path("range.ps");
    ToDisk(*report, hkr::kPrintPostscript, c.first, c.last, ps);
    EXPECT_EQ(Tool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + ps + " 2>&1 | grep -c '^%%BoundingBox'"),
              std::string(c.pages) + "\n");
  }
}

TEST_F(ReportPrint, EveryFormatAtFullAndHalfPreview) {
  for (char const* tool : {"gs", "identify", "rsvg-convert", "tiffinfo", "xmllint"}) ZR_REQUIRE_TOOL(tool);
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  for (unsigned zoom : {100u, 50u}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    report->set_PreviewZoom(zoom);
    std::string const side = std::to_string(400 * zoom / 100);

    struct Image {
      int type;
      char const* file;
      char const* format;
    };
    for (Image const& image : {Image{hkr::kPrintPNG, "p.png", "PNG"}, Image{hkr::kPrintJPEG, "p.jpg", "JPEG"},
                               Image{hkr::kPrintBMP, "p.bmp", "BMP3"}, Image{hkr::kPrintTIFF, "p.tif", "TIFF"}}) {
      std::string const file = Path(image.file);
      ToDisk(*report, image.type, 2, 0, file);
      EXPECT_EQ(Tool("identify -format '%m %w %h' " + file), std::string(image.format) + " " + side + " " + side);
      // Something was drawn on the white page.
      EXPECT_NE(Tool("convert " + file + " -format '%[fx:minima]' info:"), "1");
    }
    std::string const tiff = Tool("tiffinfo " + Path("p.tif"));
    EXPECT_NE(tiff.find("Image Width: " + side + " Image Length: " + side), std::string::npos) << tiff;
    // The TIFF measures what the paper does: 100 mm a side.
    double xdpi = 0, ydpi = 0;
    std::size_t const at = tiff.find("Resolution: ");
    ASSERT_NE(at, std::string::npos) << tiff;
    ASSERT_EQ(std::sscanf(tiff.c_str() + at, "Resolution: %lf, %lf pixels/inch", &xdpi, &ydpi), 2) << tiff;
    EXPECT_NEAR(400 * zoom / 100 / xdpi * 25.4, 100, 0.1);
    EXPECT_NEAR(400 * zoom / 100 / ydpi * 25.4, 100, 0.1);

    std::string const svg = Path("p.svg");
    ToDisk(*report, hkr::kPrintSVG, 1, 0, svg);
    // Its size is in points: one per preview pixel at 72 dots per inch.
    Tool("rsvg-convert -d 72 -p 72 -o " + Path("svg.png") + " " + svg);
    EXPECT_EQ(Tool("identify -format '%w %h' " + Path("svg.png")), side + " " + side);

    // PostScript keeps the paper: 283 points, whatever the preview.
    std::string const ps = Path("p.ps");
    ToDisk(*report, hkr::kPrintPostscript, 0, 0, ps);
    Tool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -o " + Path("ps-%d.png") + " " + ps);
    for (int page = 1; page <= 3; ++page)
      EXPECT_EQ(Tool("identify -format '%w %h' " + Path("ps-" + std::to_string(page) + ".png")), "283 283");

    // HTML always runs to the end of the report.
    std::string const html = Path("p.html");
    ToDisk(*report, hkr::kPrintHTML, 1, 1, html);
    Tool("xmllint --html --noout " + html);
    std::string const text = Tool("xmllint --html --xpath 'string(/)' " + html);
    for (char const* word : {"nut", "axle", "pin", "Page 3 of 3"})
      EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;

    std::string const recorded = Path("p.rec");
    ToDisk(*report, hkr::kPrintMetaFile, 1, 3, recorded);
    std::string const drawing = zrtest::ReadFile(recorded);
    EXPECT_EQ(drawing.rfind("%LRecordDC", 0), 0u);
    EXPECT_NE(drawing.find("/scale\n" + std::to_string(zoom / 100.0).substr(0, 3)), std::string::npos);
  }
}

TEST_F(ReportPrint, BuffersBelongToTheReportUntilReleased) {
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  struct Case {
    int type;
    std::string magic;
  };
  Case const cases[] = {
      {hkr::kPrintMetaFile, "%LRecordDC"}, {hkr::kPrintPostscript, "%!PS"}, {hkr::kPrintPDF, "%PDF-"},
      {hkr::kPrintHTML, "<"},              {hkr::kPrintSVG, "<?xml"},       {hkr::kPrintJPEG, "\xFF\xD8\xFF"},
      {hkr::kPrintPNG, "\x89PNG"},         {hkr::kPrintTIFF, "II*"},        {hkr::kPrintBMP, "BM"},
  };
  // Each kind of buffer is freed the way it was allocated; the sanitizer
  // catches any mismatch, a second release or a leak.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    void* buffer = nullptr;
    unsigned int size = 0;
    report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(c.type), 1, 0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_GE(size, c.magic.size());
    EXPECT_EQ(std::string(static_cast<char const*>(buffer), c.magic.size()), c.magic);
    report->ReleaseBuffer(buffer);
    report->ReleaseBuffer(buffer);
  }
  for (unsigned page : {0u, 4u}) {
    void* buffer = nullptr;
    unsigned int size = 0;
    try {
      report->PrintToBuffer(buffer, size, hkr::kPrintPNG, page, 0);
      ADD_FAILURE() << "page " << page << " printed";
    } catch (hkr::xReportError const& error) {
      EXPECT_EQ(error.get_ErrorCode(), kErrReportPageIndex);
    }
  }

  // A buffer holds the recorded drawing of one page; a file the range.
  auto recorded = [&](unsigned first, unsigned last) {
    void* buffer = nullptr;
    unsigned int size = 0;
    report->PrintToBuffer(buffer, size, hkr::kPrintMetaFile, first, last);
    std::string text(static_cast<char const*>(buffer), size);
    report->ReleaseBuffer(buffer);
    return text;
  };
  std::string const second = recorded(2, 5);
  EXPECT_EQ(second, recorded(2, 2));
  EXPECT_EQ(second.find("/newpage"), std::string::npos);
  std::string const file = Path("range.rec");
  ToDisk(*report, hkr::kPrintMetaFile, 2, 5, file);
  EXPECT_EQ(zrtest::ReadFile(file), second + "/newpage\n" + recorded(3, 3));

  // The platform picture of a page is its JPEG.
  hkr::Pict* picture = report->PreviewPage(1);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(std::memcmp(hkr::GetPictData(picture), "\xFF\xD8\xFF", 3), 0);
  hkr::ReleasePaintlibBuffer(picture);

  // What the host never hands back goes with the report; with logging on
  // the print says how long it took.
  report->EnableLogging(true);
  (void)report->get_Logs();
  void* kept = nullptr;
  unsigned int keptSize = 0;
  report->PrintToBuffer(kept, keptSize, hkr::kPrintPDF, 0, 0);
  EXPECT_NE(kept, nullptr);
  std::string const log = report->get_Logs().toUTF8();
  EXPECT_NE(log.find("\nPrint to buffer: "), std::string::npos) << log;
}

TEST_F(ReportPrint, SinglePageRoadsOutsideTheReport) {
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  for (int type : {hkr::kPrintSVG, hkr::kPrintMetaFile}) {
    std::string const path = Path("none.out");
    try {
      ToDisk(*report, type, 4, 0, path);
      ADD_FAILURE() << "no error for " << type;
    } catch (hkr::xReportError const& error) {
      EXPECT_EQ(error.get_ErrorCode(), 0x95502u);
    }
    EXPECT_FALSE(hkr::File_Mac(path).Exists()) << type;
  }
}

TEST_F(ReportPrint, AnOutputFileThatCannotBeOpenedIsTheHostsError) {
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  report->EnableLogging(true);
  (void)report->get_PageCount();
  (void)report->get_Logs();
  std::string const path = Path("no-such-folder/out");
  for (int type : {hkr::kPrintPDF, hkr::kPrintPNG, hkr::kPrintMetaFile}) {
    SCOPED_TRACE(type);
    try {
      ToDisk(*report, type, 1, 0, path);
      ADD_FAILURE() << "no error";
    } catch (hkr::xOSFileError const& error) {
      EXPECT_EQ(error.get_ErrorCode(), kErrOutputFile);
      EXPECT_EQ(error.get_ErrorText(0).toUTF8(), path);
    }
    std::string const log = report->get_Logs().toUTF8();
    EXPECT_NE(log.find("!Unable to open output file: " + path), std::string::npos) << log;
    // An image is not even rendered for a file that cannot take it.
    if (type == hkr::kPrintPNG) {
      EXPECT_EQ(log.find("Print to image"), std::string::npos) << log;
    }
  }
}

TEST_F(ReportPrint, HtmlHeadFromTheLayout) {
  ZR_REQUIRE_TOOL("xmllint");
  hkr::smart_ptr<ZReport> report =
      MakeReport(PrintLayout(Prop(L"page_header", L"&lt;style&gt;div { color: navy }&lt;/style&gt;")));
  std::string const html = Path("head.html");
  ToDisk(*report, hkr::kPrintHTML, 0, 0, html);
  // The surface has opened the head already: parsers take the extra head
  // tag for the one they are in.
  zrtest::CommandResult const style = zrtest::Run("xmllint --html --xpath 'string(//head/style)' " + html);
  EXPECT_EQ(style.output, "div { color: navy }\n");
}

TEST_F(ReportPrint, XmpMetadataWhenTheLayoutAsksForIt) {
  ZR_REQUIRE_TOOL("pdfinfo");
  {
    hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
    std::string const pdf = Path("plain.pdf");
    ToDisk(*report, hkr::kPrintPDF, 0, 0, pdf);
    EXPECT_EQ(Tool("pdfinfo -meta " + pdf + " | grep -c xmpmeta || true"), "0\n");
  }
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout(Prop(L"xmp_data", L"1")));
  // Only a PDF print asks for the metadata.
  ToDisk(*report, hkr::kPrintPNG, 1, 1, Path("xmp.png"));
  EXPECT_EQ(report->get_Logs().toUTF8().find("FOR XML AUTO"), std::string::npos);
  std::string const pdf = Path("xmp.pdf");
  ToDisk(*report, hkr::kPrintPDF, 0, 0, pdf);
  // SQLite has no XML form of a result: the source logs the refused query
  // and the query alone is carried.
  std::string const log = report->get_Logs().toUTF8();
  EXPECT_NE(log.find("!select id, cat, name, qty from items FOR XML AUTO"), std::string::npos) << log;
  Tool("qpdf --check " + pdf);
  std::string const meta = Tool("pdfinfo -meta " + pdf);
  EXPECT_NE(meta.find("select id, cat, name, qty from items"), std::string::npos) << meta;
}

TEST_F(ReportPrint, RebuiltPagesNumberThemselvesAfresh) {
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  std::string const pdf = Path("first.pdf");
  ToDisk(*report, hkr::kPrintPDF, 0, 0, pdf);
  // Any setter of the page geometry has the pages built again.
  report->set_TopMargin(report->get_TopMargin());
  std::string const again = Path("again.pdf");
  ToDisk(*report, hkr::kPrintPDF, 0, 0, again);
  for (int page = 1; page <= 3; ++page) {
    std::string const text = PdfText(again, page);
    EXPECT_NE(text.find("Stock " + std::to_string(page)), std::string::npos) << text;
  }
}

// A print that fails leaves the host's file as it was, byte for byte, and
// leaves no temporary file beside it.
TEST_F(ReportPrint, AFailedPrintKeepsTheOldFile) {
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  std::string const old = std::string("precious \0 bytes\n", 18);
  struct {
    int type;
    unsigned first, last;
  } const cases[] = {
      {hkr::kPrintPNG, 9, 9},  {hkr::kPrintJPEG, 9, 0},       {hkr::kPrintBMP, 4, 4},
      {hkr::kPrintTIFF, 0, 0}, {hkr::kPrintSVG, 9, 9},        {hkr::kPrintPDF, 4, 0},
      {hkr::kPrintPostscript, 2, 1}, {hkr::kPrintHTML, 7, 0}, {hkr::kPrintMetaFile, 5, 9},
      {7, 1, 1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
    std::string const path = Path("kept.out");
    zrtest::WriteFile(path, old);
    EXPECT_THROW(ToDisk(*report, c.type, c.first, c.last, path), hkr::xException);
    EXPECT_EQ(zrtest::ReadFile(path), old);
    EXPECT_EQ(zrtest::Run("ls -a '" + mDir + "' | grep -c '^kept'").output, "1\n");
  }
  // A print that succeeds replaces it, keeping its mode.
  std::string const path = Path("kept.out");
  ASSERT_EQ(zrtest::Run("chmod 640 '" + path + "'").status, 0);
  ToDisk(*report, hkr::kPrintPNG, 1, 1, path);
  EXPECT_EQ(zrtest::ReadFile(path).substr(1, 3), "PNG");
  EXPECT_EQ(Tool("stat -c %a '" + path + "'"), "640\n");
}

// Both roads take the same types and ranges and refuse the same ones, with
// the same error; what they print is the same document, but for the
// recorded drawing, whose buffer holds the first page alone. Nothing is
// written for a refused print.
TEST_F(ReportPrint, BufferAndDiskAgreeOnEveryTypeAndRange) {
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  ASSERT_EQ(report->get_PageCount(), 3u);
  enum Outcome : unsigned { kPrinted = 0, kNotAPage = kErrReportPageIndex, kEmpty = kErrReportPageRange };
  enum Rule { kDocument, kHtml, kRecorded, kOnePage };
  struct Range {
    unsigned first, last;
    Outcome by[4];  // by rule
  } const ranges[] = {
      {0, 0, {kPrinted, kPrinted, kPrinted, kNotAPage}},
      {1, 0, {kPrinted, kPrinted, kPrinted, kPrinted}},
      {2, 1, {kEmpty, kPrinted, kPrinted, kPrinted}},
      {3, 2, {kEmpty, kPrinted, kPrinted, kPrinted}},
      {2, 3, {kPrinted, kPrinted, kPrinted, kPrinted}},
      {3, 9, {kPrinted, kPrinted, kPrinted, kPrinted}},
      {0, 2, {kPrinted, kPrinted, kPrinted, kNotAPage}},
      {4, 0, {kNotAPage, kNotAPage, kNotAPage, kNotAPage}},
      {4, 9, {kNotAPage, kNotAPage, kNotAPage, kNotAPage}},
      {4, 1, {kNotAPage, kNotAPage, kNotAPage, kNotAPage}},
      {4000000000u, 0, {kNotAPage, kNotAPage, kNotAPage, kNotAPage}},
  };
  struct Type {
    int type;
    Rule rule;
  } const types[] = {
      {hkr::kPrintMetaFile, kRecorded}, {hkr::kPrintPostscript, kDocument}, {hkr::kPrintPDF, kDocument},
      {hkr::kPrintHTML, kHtml},         {hkr::kPrintSVG, kOnePage},         {hkr::kPrintJPEG, kOnePage},
      {hkr::kPrintPNG, kOnePage},       {hkr::kPrintTIFF, kOnePage},        {hkr::kPrintBMP, kOnePage},
  };
  std::string const path = Path("road.out");
  // The outcome of one print and its bytes; an error's message must say
  // what is wrong with the range.
  auto outcome = [&](auto print, std::string& bytes) -> unsigned {
    try {
      bytes = print();
      return kPrinted;
    } catch (hkr::xReportError const& error) {
      std::string const message = error.get_ErrorString().toUTF8();
      if (error.get_ErrorCode() == kEmpty) {
        EXPECT_NE(message.find("empty"), std::string::npos) << message;
        EXPECT_EQ(message.find("is not a page"), std::string::npos) << message;
      }
      return error.get_ErrorCode();
    }
  };
  // Without what differs between two prints of one page: PostScript's
  // creation moment, the number cairo gives each SVG surface.
  auto withoutStamps = [](std::string text) {
    for (char const* stamp : {"%%CreationDate", "<g id=\"surface"}) {
      std::size_t const at = text.find(stamp);
      if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    }
    return text;
  };
  for (Type const& t : types) {
    for (Range const& r : ranges) {
      SCOPED_TRACE(std::to_string(t.type) + " " + std::to_string(r.first) + ".." + std::to_string(r.last));
      std::remove(path.c_str());
      std::string onDisk, inBuffer;
      unsigned const disk = outcome(
          [&] {
            ToDisk(*report, t.type, r.first, r.last, path);
            return zrtest::ReadFile(path);
          },
          onDisk);
      unsigned const buffered = outcome(
          [&] {
            void* buffer = nullptr;
            unsigned int size = 0;
            report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(t.type), r.first, r.last);
            std::string bytes(static_cast<char const*>(buffer), size);
            report->ReleaseBuffer(buffer);
            return bytes;
          },
          inBuffer);
      EXPECT_EQ(disk, unsigned(r.by[t.rule]));
      EXPECT_EQ(buffered, unsigned(r.by[t.rule]));
      if (disk != kPrinted) {
        EXPECT_FALSE(hkr::File_Mac(path).Exists());
        continue;
      }
      if (disk != buffered) continue;
      ASSERT_FALSE(inBuffer.empty());
      if (t.type == hkr::kPrintPDF) {
        zrtest::WriteFile(Path("buffer.pdf"), inBuffer);
        EXPECT_EQ(Tool("pdftotext " + path + " -"), Tool("pdftotext " + Path("buffer.pdf") + " -"));
      } else if (t.type == hkr::kPrintMetaFile) {
        EXPECT_EQ(onDisk.substr(0, inBuffer.size()), inBuffer);
      } else {
        EXPECT_TRUE(withoutStamps(onDisk) == withoutStamps(inBuffer)) << "the file and the buffer differ";
      }
    }
  }
  // The recorded drawing of 2..1 is page 2 alone.
  ToDisk(*report, hkr::kPrintMetaFile, 2, 1, path);
  EXPECT_EQ(zrtest::ReadFile(path), zrtest::RecordedPages(*report, 2, 2));

  // Types without a road are refused on both, before anything is made.
  for (int type : {0, 5, 7, 100, 105, 999, -1}) {
    SCOPED_TRACE(type);
    std::remove(path.c_str());
    try {
      ToDisk(*report, type, 1, 1, path);
      ADD_FAILURE() << "no error on disk";
    } catch (hkr::xException const& error) {
      EXPECT_EQ(error.get_ErrorCode(), hkr::kErrInvalidArgument);
    }
    EXPECT_FALSE(hkr::File_Mac(path).Exists());
    void* buffer = reinterpret_cast<void*>(1);
    unsigned int size = 9;
    try {
      report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(type), 1, 1);
      ADD_FAILURE() << "no error in a buffer";
    } catch (hkr::xException const& error) {
      EXPECT_EQ(error.get_ErrorCode(), hkr::kErrInvalidArgument);
    }
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
  }
}

TEST_F(ReportPrint, RecordedDrawingOfAllPages) {
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  struct {
    unsigned first, last;
    char const* pages;
  } const cases[] = {{0, 0, "3"}, {1, 0, "1"}, {0, 2, "2"}, {2, 3, "2"}};
  for (auto const& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    std::string const path = Path("all.rec");
    ToDisk(*report, hkr::kPrintMetaFile, c.first, c.last, path);
    EXPECT_EQ(Tool("grep -c '^%LRecordDC' '" + path + "'"), std::string(c.pages) + "\n");
  }
}

// Paper sizes no document can hold take the loader's range before any
// surface sees them: the document is written, 5000 mm a side.
TEST_F(ReportPrint, AbsurdPaperSizesPrint) {
  ZR_REQUIRE_TOOL("pdfinfo");
  ZR_REQUIRE_TOOL("gs");
  for (unsigned long side : {4294967295ul, static_cast<unsigned long>(-1)}) {
    hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
    report->set_PaperSize(side, side);
    std::string const pdf = Path("huge.pdf"), ps = Path("huge.ps");
    ToDisk(*report, hkr::kPrintPDF, 1, 1, pdf);
    EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 20), "14173 x 14173 pts");
    ToDisk(*report, hkr::kPrintPostscript, 1, 1, ps);
    Tool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + ps);
    EXPECT_NE(report->get_Logs().toUTF8().find("Paper size out of range, 5000 x 5000 mm used"), std::string::npos);
  }
}

// Labels full of text that is no sound Unicode still give HTML that is
// UTF-8 and well formed: U+FFFD stands for what cannot be written.
TEST_F(ReportPrint, HtmlOfInvalidUtf8IsSoundUtf8) {
  ZR_REQUIRE_TOOL("xmllint");
  ZR_REQUIRE_TOOL("iconv");
  std::string const bad =
      "a\xFF b\xC0\x80 c\xED\xA0\x80 d\xED\xBF\xBF e\xF4\x90\x80\x80 f\xF7\xBF\xBF\xBF g\xF8\x88\x80\x80\x80"
      " h&#xD800; i&#xDFFF; l&#1; m\xEF\xBF\xBE";
  std::string layout = zrtest::Utf8(PrintLayout());
  std::string const needle = "Stock $(page)";
  ASSERT_NE(layout.find(needle), std::string::npos);
  layout.replace(layout.find(needle), needle.size(), bad);
  std::string const file = Path("bad.xml");
  zrtest::WriteFile(file, layout);
  hkr::smart_ptr<hkr::zsql::I_ZReportEx> report(hkr::zsql::CreateZReport(
      nullptr, Select(L"select id, cat, name, qty from items"), hkr::CreateDiskLocation(file.c_str())));
  std::string const html = Path("bad.html");
  report->PrintToDisk(hkr::CreateDiskLocation(html.c_str()), hkr::kPrintHTML, 0, 0);
  Tool("iconv -f UTF-8 -t UTF-8 " + html + " >/dev/null");
  // The HTML parser only warns of bad bytes: any message fails.
  EXPECT_EQ(Tool("xmllint --html --noout --encode UTF-8 " + html), "");
  EXPECT_NE(zrtest::ReadFile(html).find("\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace

namespace {

// The documents a file print streams as cairo writes them are the ones the
// buffer road makes whole, but for their creation moments.
TEST_F(ReportPrint, StreamedDocumentsMatchTheBufferedOnes) {
  ZR_REQUIRE_TOOL("qpdf");
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  for (int type : {int(hkr::kPrintPDF), int(hkr::kPrintPostscript)}) {
    SCOPED_TRACE(type);
    std::string const file = Path("streamed.doc");
    ToDisk(*report, type, 0, 0, file);
    void* buffer = nullptr;
    unsigned int size = 0;
    report->PrintToBuffer(buffer, size, static_cast<hkr::ReportPrintType>(type), 0, 0);
    ASSERT_NE(buffer, nullptr);
    std::string const buffered = Path("buffered.doc");
    zrtest::WriteFile(buffered, std::string(static_cast<char const*>(buffer), size));
    report->ReleaseBuffer(buffer);
    if (type == hkr::kPrintPDF) {
      Tool("qpdf --check " + file);
      EXPECT_EQ(Tool("pdftotext " + file + " -"), Tool("pdftotext " + buffered + " -"));
    } else {
      std::string const dated = "grep -v '^%%CreationDate' ";
      EXPECT_EQ(Tool(dated + file), Tool(dated + buffered));
    }
  }
}

// A write that fails while the document streams leaves the old file as it
// was and no temporary file beside it.
TEST_F(ReportPrint, AStreamThatCannotBeWrittenKeepsTheOldFile) {
  hkr::smart_ptr<ZReport> report = MakeReport(PrintLayout());
  std::string const old = "old bytes\n";
  for (int type : {int(hkr::kPrintPDF), int(hkr::kPrintPostscript)}) {
    SCOPED_TRACE(type);
    std::string const path = Path("kept.doc");
    zrtest::WriteFile(path, old);
    // Files of this process may not grow past 512 bytes: writes fail with
    // EFBIG instead of raising the signal.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 512;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    try {
      ToDisk(*report, type, 0, 0, path);
    } catch (hkr::xException const&) {
      thrown = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(zrtest::ReadFile(path), old);
    EXPECT_EQ(zrtest::Run("ls -a '" + mDir + "' | grep -c '^kept'").output, "1\n");
  }
}

}  // namespace
