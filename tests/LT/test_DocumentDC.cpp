// The PDF, PostScript and SVG surfaces and the XMP metadata splice, checked by
// the independent readers (qpdf, pdfinfo, pdftotext, gs, xmllint, rsvg-convert).
#include "LT/LDocumentDC.h"

#include <gtest/gtest.h>

#include <climits>

#include <map>
#include <string>
#include <vector>

#include "LT/LXmpSplice.h"
#include "common/TestSupport.h"

using namespace LT;

namespace {

using Values = std::map<std::string, std::string>;

// Built from the iterator range, so zero bytes inside a document are kept and the length stays
// exact.
std::string Bytes(std::vector<char> const& v) { return std::string(v.begin(), v.end()); }

// Returns the full path, which the tests put in single quotes inside their shell commands.
std::string Save(std::string const& dir, std::string const& name, std::string const& bytes) {
  std::string path = dir + "/" + name;
  zrtest::WriteFile(path, bytes);
  return path;
}

// Two pages of text, as the PDF road draws them.
std::vector<char> TwoPagePdf(Values const* xmp) {
  LPDF_DC dc(300, 200, kMeasureUnitPoint);
  dc.put_Font(LFont(L"Arial", 14));
  dc.DrawText(L"First page", 20, 20);
  dc.FillRectangle(20, 60, 100, 30);
  dc.AddPage();
  dc.DrawText(L"Second page", 20, 20);
  // The values must be set before Finish; LifecycleEdges shows that setting them later leaves the
  // document without a metadata object.
  if (xmp) dc.SetXMP(*xmp);
  dc.Finish();
  // An empty map counts as no metadata, so an object number is expected only when there is at
  // least one value.
  if (xmp && !xmp->empty()) {
    EXPECT_GT(dc.get_MetadataObject(), 0);
  }
  std::vector<char> out;
  // get_Data gives access to the surface's own vector; swapping takes the bytes out without
  // copying them before the surface goes away.
  out.swap(dc.get_Data());
  return out;
}

// qpdf --check passes and pdfinfo counts two pages.
void ExpectSoundTwoPages(std::string const& path) {
  // The error stream is joined to the output so that the search below also sees warnings printed
  // there, whatever the exit status.
  zrtest::CommandResult check = zrtest::Run("qpdf --check '" + path + "' 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
  zrtest::CommandResult info = zrtest::Run("pdfinfo '" + path + "' 2>&1");
  EXPECT_EQ(info.status, 0) << info.output;
  std::size_t pages = info.output.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info.output;
  // Six characters skip "Pages:", and stoi passes over the blanks before the number. The ASSERT
  // above leaves only this helper, so the calling test goes on after a failure.
  EXPECT_EQ(std::stoi(info.output.substr(pages + 6)), 2) << info.output;
}

}  // namespace

TEST(DocumentDC, TwoPagePdfWithMetadataReadsBackEverywhere) {
  ZR_REQUIRE_TOOL("qpdf");
  ZR_REQUIRE_TOOL("pdfinfo");
  ZR_REQUIRE_TOOL("pdftotext");
  ZR_REQUIRE_TOOL("xmllint");
  // The data value holds the five characters XML reserves and a tab. The map sorts by key, so
  // "data" is written before "query" although it is listed second here.
  Values xmp{{"query", "SELECT name FROM people"}, {"data", "<row name=\"Ann & 'Bo'\"/>\tend"}};
  std::string dir = zrtest::TempDir();
  std::string path = Save(dir, "meta.pdf", Bytes(TwoPagePdf(&xmp)));

  ExpectSoundTwoPages(path);
  zrtest::CommandResult text = zrtest::Run("pdftotext '" + path + "' - 2>&1");
  EXPECT_NE(text.output.find("First page"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Second page"), std::string::npos) << text.output;

  // The catalogue points at the packet: pdfinfo finds it and it is well-formed XML.
  zrtest::CommandResult meta = zrtest::Run("pdfinfo -meta '" + path + "' 2>/dev/null");
  std::size_t begin = meta.output.find("<?xpacket begin");
  ASSERT_NE(begin, std::string::npos) << meta.output;
  std::string packet = meta.output.substr(begin);
  // The end marker is 19 characters long, so the cut falls right after it and drops whatever
  // pdfinfo prints next. BuildXmpPacket ends in a newline, which is added back for the comparison.
  packet = packet.substr(0, packet.find("<?xpacket end=\"w\"?>") + 19);
  EXPECT_EQ(packet + "\n", BuildXmpPacket(xmp));
  EXPECT_NE(packet.find("&lt;row name=&quot;Ann &amp; &apos;Bo&apos;&quot;/&gt;&#9;end"),
            std::string::npos);
  EXPECT_LT(packet.find("<data:data>"), packet.find("<data:query>"));
  std::string packetPath = Save(dir, "packet.xml", packet);
  zrtest::CommandResult xml = zrtest::Run("xmllint --noout '" + packetPath + "' 2>&1");
  EXPECT_EQ(xml.status, 0) << xml.output;
}

// Values are report data: whatever PDF structure they spell is only text.
TEST(DocumentDC, MetadataSpellingPdfStructureLeavesTheDocumentIntact) {
  ZR_REQUIRE_TOOL("qpdf");
  ZR_REQUIRE_TOOL("pdfinfo");
  // Escaping changes the angle brackets and line breaks but leaves words such as endobj, trailer
  // and startxref readable in the packet. A splice or reader that took the last such word in the
  // file as structure could be led astray by them.
  Values xmp{{"a", "<< /Type /Catalog\n   /Pages 1 0 R\n>>"},
             {"b", "endobj\nxref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 1 >>\nstartxref\n9\n%%EOF\n"},
             {"c", "(https://cairographics.org) endstream\nendobj\n"}};
  std::string path = Save(zrtest::TempDir(), "hostile.pdf", Bytes(TwoPagePdf(&xmp)));
  ExpectSoundTwoPages(path);
  zrtest::CommandResult meta = zrtest::Run("pdfinfo -meta '" + path + "' 2>/dev/null");
  EXPECT_NE(meta.output.find("&lt;&lt; /Type /Catalog"), std::string::npos) << meta.output;
}

TEST(DocumentDC, WithoutMetadataThePdfIsCairosOwn) {
  Values const empty;
  // No map and an empty map must give the same result: nothing is spliced in.
  for (Values const* xmp : {static_cast<Values const*>(nullptr), &empty}) {
    std::string pdf = Bytes(TwoPagePdf(xmp));
    EXPECT_EQ(pdf.find("/Metadata"), std::string::npos);
    // The marker with its newline is six bytes, so this says that nothing follows it.
    EXPECT_EQ(pdf.rfind("%%EOF\n"), pdf.size() - 6);
  }
}

// Follows the file's own pointers by hand: from startxref to the table, from the table to the
// metadata object, and from the catalogue to the same object number.
TEST(DocumentDC, MetadataObjectAndCrossReferences) {
  Values xmp{{"query", "q"}};
  std::string pdf = Bytes(TwoPagePdf(&xmp));
  std::string body = BuildXmpMetadataBody(xmp);
  std::string packet = BuildXmpPacket(xmp);
  // /Length counts the packet alone, including its final newline. The line break after the stream
  // keyword is not part of it, and endstream follows the packet directly.
  EXPECT_EQ(body.find("<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) +
                      " >>\nstream\n" + packet + "endstream"),
            0u);
  ASSERT_NE(pdf.find(body), std::string::npos);

  // The new object sits where the table says, and the catalogue refers to it.
  std::size_t objAt = pdf.find("0 obj\n" + body);
  // The search above matched from the generation number on, so the object number lies between the
  // line start and the blank before it. For "7 0 obj", numberAt is the 7, objAt is two further,
  // and the substring has length 1.
  std::size_t numberAt = pdf.rfind('\n', objAt) + 1;
  std::string number = pdf.substr(numberAt, objAt - numberAt - 1);
  EXPECT_NE(pdf.find("<< /Type /Catalog\n /Metadata " + number + " 0 R "), std::string::npos);
  // Ten characters skip "startxref\n". The last occurrence counts, because a reader starts from
  // the end of the file.
  std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  // Skips "xref\n" (5 bytes) and the line with the table's range, then one 20-byte entry per lower
  // object number. The table starts at object 0, so object 7 lies 140 bytes in.
  std::size_t line = xref + 5 + pdf.substr(xref + 5).find('\n') + 1 + 20 * std::stoul(number);
  char expected[32];
  // Ten digits of offset, five of generation, the letter n and three blanks make 19 characters;
  // the entry's twentieth byte is the line feed, which is left out of the comparison.
  std::snprintf(expected, sizeof expected, "%010zu 00000 n ", numberAt);
  EXPECT_EQ(pdf.substr(line, 19), expected);
  // /Size is the highest object number plus one, so appending an object has to raise it.
  EXPECT_NE(pdf.find("/Size " + std::to_string(std::stoul(number) + 1) + "\n"), std::string::npos);
}

TEST(DocumentDC, XmpPacketEscapesAndSkipsBadKeys) {
  // Control characters other than tab and line breaks become one U+FFFD each, as do the stray byte
  // FF and the three-byte form of U+FFFE. The encoded surrogate ED A0 80 gives three, one for each
  // byte. Keys that are empty, start with a digit, or contain a colon or a blank are left out with
  // their values.
  Values xmp{{"zeta", "ok"},
             {"alpha", "\"&'<>\t\n\r|\x01\x1f|\xC3\xA9|\xFF|\xEF\xBF\xBE|\xED\xA0\x80"},
             {"1st", "skipped"},
             {"a:b", "skipped"},
             {"", "skipped"},
             {"has space", "skipped"},
             {"\xC3\xA9t\xC3\xA9", "utf-8 key"}};
  // The keys come out in byte order, which puts the accented one after "zeta" because its first
  // byte, C3, is greater than that of z.
  std::string const expected =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "\t<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 4.0-c011\">\n"
      "\t\t<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "\t\t\t<rdf:Report rdf:about=\"\" xmlns:data=\"urn:zreport:xmp:report-data:1.0\">\n"
      "\t\t\t\t<data:alpha>\n"
      "\t\t\t\t&quot;&amp;&apos;&lt;&gt;&#9;&#10;&#13;|\xEF\xBF\xBD\xEF\xBF\xBD|\xC3\xA9|\xEF\xBF\xBD|"
      "\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n"
      "\t\t\t\t</data:alpha>\n"
      "\t\t\t\t<data:zeta>\n"
      "\t\t\t\tok\n"
      "\t\t\t\t</data:zeta>\n"
      "\t\t\t\t<data:\xC3\xA9t\xC3\xA9>\n"
      "\t\t\t\tutf-8 key\n"
      "\t\t\t\t</data:\xC3\xA9t\xC3\xA9>\n"
      "\t\t\t</rdf:Report>\n"
      "\t\t</rdf:RDF>\n"
      "\t</x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>\n";
  std::string packet = BuildXmpPacket(xmp);
  EXPECT_EQ(packet, expected);

  ZR_REQUIRE_TOOL("xmllint");
  std::string path = Save(zrtest::TempDir(), "packet.xml", packet);
  zrtest::CommandResult xml = zrtest::Run("xmllint --noout '" + path + "' 2>&1");
  EXPECT_EQ(xml.status, 0) << xml.output;
}

// Another writer's form: no information object, a compact catalogue, CR LF
// table lines and a trailer with an /ID array.
TEST(DocumentDC, SpliceIntoACompactDocument) {
  ZR_REQUIRE_TOOL("qpdf");
  ZR_REQUIRE_TOOL("pdfinfo");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (char const* obj : {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"}) {
    // The offset is noted before the object is appended. The list's length then serves as the
    // object number, so the first object is 1.
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + obj + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  // These entries end in CR LF with no blank before it, which still makes 20 bytes: 10 + 1 + 5 + 1
  // + 1 + 2.
  pdf += "xref\n0 4\r\n0000000000 65535 f\r\n";
  for (std::size_t o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", o);
    pdf += line;
  }
  pdf += "trailer\n<</Size 4/Root 1 0 R/ID[<0A0B><0C0D>]>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

  std::vector<char> bytes(pdf.begin(), pdf.end());
  // Objects 0 to 3 are taken and /Size is 4, so the new object gets number 4. The same call
  // returns 0 when it cannot splice.
  EXPECT_EQ(SpliceXmpMetadata(bytes, BuildXmpMetadataBody({{"query", "q"}})), 4);
  std::string path = Save(zrtest::TempDir(), "compact.pdf", Bytes(bytes));
  zrtest::CommandResult check = zrtest::Run("qpdf --check '" + path + "' 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
  // qpdf finds object 1 through the table, so this shows that the catalogue a reader reaches is
  // the one with the reference.
  EXPECT_NE(zrtest::Run("qpdf --show-object=1 '" + path + "'").output.find("/Metadata 4 0 R"), std::string::npos);
  EXPECT_NE(zrtest::Run("pdfinfo -meta '" + path + "'").output.find("<data:query>"), std::string::npos);
}

TEST(DocumentDC, SpliceLeavesUnreadableDocumentsUnchanged) {
  // A document that can be spliced is the base, so each damaged copy below differs from it in one
  // respect only.
  std::string good = Bytes(TwoPagePdf(nullptr));
  std::string body = BuildXmpMetadataBody({{"k", "v"}});
  std::size_t trailer = good.rfind("trailer\n<<");
  std::string withPrev = good;
  // Ten characters skip "trailer\n<<", which puts the entry inside the dictionary. /Prev points to
  // an earlier table, and a document with one is refused.
  withPrev.insert(trailer + 10, " /Prev 10");
  std::string wrongXref = good;
  wrongXref.replace(wrongXref.rfind("startxref\n") + 10, 1, "1");
  struct Case {
    char const* name;
    std::string pdf;
  } cases[] = {
      {"empty", ""},
      {"not a pdf", "hello world, startxref 12 %%EOF"},
      {"cut short", good.substr(0, good.size() - 40)},
      {"incremental update", withPrev},
      {"startxref pointing elsewhere", wrongXref},
  };
  // A refusal must show in both ways: the result is 0, and the bytes equal the input, so nothing
  // may be written before the document has been understood.
  for (Case const& c : cases) {
    std::vector<char> pdf(c.pdf.begin(), c.pdf.end());
    EXPECT_EQ(SpliceXmpMetadata(pdf, body), 0) << c.name;
    EXPECT_EQ(Bytes(pdf), c.pdf) << c.name;
  }
}

// An empty needle finds nothing here, while the GNU function of the same name returns the start of
// the haystack. The last row checks the end bound: "abd" starts at 3 and needs bytes 3 to 5, but a
// length of 5 stops at byte 4.
TEST(DocumentDC, Memmem) {
  char const hay[] = "abcabd";
  struct Case {
    void const* hay;
    unsigned long length;
    char const* needle;
    unsigned long needleLength;
    long expected;  // offset, -1 for null
  } cases[] = {
      {hay, 6, "abd", 3, 3}, {hay, 6, "c", 1, 2},   {hay, 6, "abx", 3, -1}, {hay, 2, "abc", 3, -1},
      {hay, 6, "", 0, -1},   {nullptr, 6, "a", 1, -1}, {hay, 0, "a", 1, -1}, {hay, 6, nullptr, 1, -1},
      {hay, 5, "abd", 3, -1},
  };
  for (Case const& c : cases) {
    // Qualified because the C library may declare a global memmem too, and the using directive
    // would make both visible.
    void const* hit = LT::memmem(c.hay, c.length, c.needle, c.needleLength);
    long got = hit ? static_cast<char const*>(hit) - hay : -1;
    EXPECT_EQ(got, c.expected) << c.needle;
  }
}

TEST(DocumentDC, PostscriptRendersTwoPages) {
  ZR_REQUIRE_TOOL("gs");
  std::string bytes;
  {
    LPostscriptDC dc(200, 100, kMeasureUnitPoint);
    dc.put_Font(LFont(L"Arial", 12));
    dc.DrawText(L"One", 10, 10);
    dc.AddPage();
    dc.DrawEllipse(10, 10, 50, 40);
    dc.Finish();
    // Copies the bytes out, since the surface and its vector end with this block.
    bytes = Bytes(dc.get_Data());
  }
  ASSERT_EQ(bytes.rfind("%!PS", 0), 0u);
  std::string dir = zrtest::TempDir();
  std::string path = Save(dir, "doc.ps", bytes);
  // The %d in the output name makes gs write one image per page, so counting the files that start
  // with "page" counts the pages. doc.ps lies in the same directory but does not match.
  zrtest::CommandResult gs = zrtest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -o '" + dir +
                                         "/page%d.png' '" + path + "' 2>&1");
  EXPECT_EQ(gs.status, 0) << gs.output;
  EXPECT_EQ(zrtest::Run("ls '" + dir + "' | grep -c '^page'").output, "2\n");
}

TEST(DocumentDC, SvgIsWellFormedAndRenders) {
  ZR_REQUIRE_TOOL("xmllint");
  ZR_REQUIRE_TOOL("rsvg-convert");
  LSVG_DC dc(120, 80);
  // Starts with text in it to show that SaveToString replaces the string. Before Finish there is
  // no document, so the string has to come back empty.
  LString text = L"stale";
  dc.SaveToString(text);
  EXPECT_TRUE(text.empty());

  dc.put_Font(LFont(L"Arial", 12));
  dc.put_TextColor(LColor(0, 0, 128));
  // Holds characters that XML reserves and one outside ASCII; the output must still be well-formed
  // for xmllint.
  dc.DrawText(L"Fish & <chips> \u00e9", 5, 5);
  dc.put_Brush(LBrush(LColor(255, 0, 0)));
  dc.FillRectangle(10, 40, 50, 20);
  dc.Finish();
  dc.SaveToString(text);
  EXPECT_EQ(text.rfind(L"<?xml", 0), 0u);
  EXPECT_NE(text.find(L"</svg>"), std::wstring::npos);

  std::string dir = zrtest::TempDir();
  std::string path = Save(dir, "doc.svg", Bytes(dc.get_Data()));
  zrtest::CommandResult xml = zrtest::Run("xmllint --noout '" + path + "' 2>&1");
  EXPECT_EQ(xml.status, 0) << xml.output;
  zrtest::CommandResult svg = zrtest::Run("rsvg-convert -o '" + dir + "/doc.png' '" + path + "' 2>&1");
  EXPECT_EQ(svg.status, 0) << svg.output;
  EXPECT_FALSE(zrtest::ReadFile(dir + "/doc.png").empty());
}

// Finish twice, drawing afterwards, and dropping an unfinished document: the
// sanitizers watch the byte vector outliving the surface that writes into it.
TEST(DocumentDC, LifecycleEdges) {
  {
    LPDF_DC unfinished(100, 100);
    unfinished.put_Font(LFont(L"Arial", 10));
    unfinished.DrawText(L"never finished", 5, 5);
  }
  {
    LSVG_DC unfinished(100, 100);
    unfinished.DrawRectangle(1, 1, 50, 50);
  }
  LPDF_DC dc(100, 100);
  dc.DrawLine(0, 0, 50, 50);
  dc.Finish();
  // The size after the first Finish is the reference: later drawing, pages, metadata and a second
  // Finish must leave the document as it is.
  std::size_t size = dc.get_Data().size();
  EXPECT_GT(size, 0u);
  dc.DrawText(L"after", 5, 5);
  dc.AddPage();
  dc.SetXMP({{"k", "v"}});
  dc.Finish();
  EXPECT_EQ(dc.get_Data().size(), size);
  EXPECT_EQ(dc.get_MetadataObject(), 0);
}

// Sides cairo cannot hold never reach it: the surface is refused, draws
// nothing and finishes without a document.
TEST(DocumentDC, RefusesSidesCairoCannotHold) {
  // Both sides must lie between 1 and 32767, and one bad side is enough for a refusal. The largest
  // values would turn into -1 if cut to 32 bits, so they check sides that do not fit an int.
  struct {
    long width, height;
    bool refused;
  } const cases[] = {{595, 842, false},    {1, 32767, false},    {0, 842, true},    {595, -1, true},
                     {32768, 842, true},   {4294967295l, 4294967295l, true},     {LONG_MAX, LONG_MAX, true}};
  for (auto const& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    LT::LPDF_DC pdf(c.width, c.height, LT::kMeasureUnitPoint);
    LT::LPostscriptDC ps(c.width, c.height, LT::kMeasureUnitPoint);
    LT::LSVG_DC svg(c.width, c.height);
    for (LT::LDocumentDC* dc : {static_cast<LT::LDocumentDC*>(&pdf), static_cast<LT::LDocumentDC*>(&ps),
                                static_cast<LT::LDocumentDC*>(&svg)}) {
      // A refused surface must still accept calls. Only the empty result tells it apart
      // afterwards, while an accepted one always has bytes here.
      EXPECT_EQ(dc->IsRefused(), c.refused);
      dc->FillRectangle(0, 0, 10, 10);
      dc->Finish();
      EXPECT_EQ(dc->get_Data().empty(), c.refused);
    }
  }
}
