// The picture control and the picture field inside real reports: every
// source kind printed to PDF, PNG and HTML and checked with pdfimages,
// pdftotext, ImageMagick pixel probes and xmllint.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "LT/LRecordDC.h"
#include "controls/ControlFixtures.h"
#include "controls/PictureFixture.h"
#include "controls/ZRP_Control_Picture.h"
#include "report/ZPage.h"
#include "report/ZReportData.h"

namespace {

using zrtest::Item;
using zrtest::PixelAt;
using zrtest::Prop;
using zrtest::Wide;

using zrtest::RGB;
using zrtest::kWhite;
// These match the sample pictures the tests load: wide.png is red, tall.png green, small.png blue
// and magenta.png magenta. A probed colour therefore tells which picture was drawn, not only that
// something was.
RGB const kRed{255, 0, 0};
RGB const kBlue{0, 0, 255};
RGB const kGreen{0, 255, 0};
RGB const kMagenta{255, 0, 255};

// A picture item whose box is (x, y, w, h) on its record's section.
std::wstring Pic(std::wstring const& tag, std::wstring const& picture, int x, int y, int w, int h,
                 std::wstring const& extra = L"") {
  // Callers give y as the page row where the first record's box starts; the layout position lies
  // ten lower. A call with y 10 writes position y 20, and the tests then probe row 10.
  return Item(tag, L"picture",
              Prop(L"picture", picture) + Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y + 10)) +
                  Prop(L"size", std::to_wstring(w) + L";" + std::to_wstring(h)) + zrtest::kNoIndents + extra);
}

std::wstring FieldPic(std::wstring const& tag, std::wstring const& field, int x, int y, int w, int h,
                      std::wstring const& extra = L"") {
  // The column name is written bare in the field property. A picture item reaches the same column
  // through a %FIELD= prefix in its picture property, so the two kinds can be compared side by
  // side.
  return Item(tag, L"fieldpict",
              Prop(L"field", field) + Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y + 10)) +
                  Prop(L"size", std::to_wstring(w) + L";" + std::to_wstring(h)) + zrtest::kNoIndents + extra);
}

// The search resumes one character after each match, so overlapping occurrences would count too.
// That makes no difference for "None", the word counted here.
int Count(std::string const& text, std::string const& word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Error output is merged into the text, so a failing pdftotext shows its message wherever a test
// prints the text. The path stands in single quotes and must not contain one itself.
std::string PdfText(std::string const& path) { return zrtest::Run("pdftotext -layout '" + path + "' - 2>&1").output; }

// Gives the first control with this name, or null. The pointer comes from the report's own list,
// so it is good only while the report lives. Callers cast it with dynamic_cast, which passes null
// through, so one null check covers both a missing name and a wrong kind.
ZControl* Named(ZReport const& report, std::wstring const& name) {
  for (ZControl* c : report.get_ReportData()->mControls)
    if (c->get_PropertyValue(L"name").ToString() == name) return c;
  return nullptr;
}

// Adds nothing to the fixture; it gives the tests a suite name of their own.
class Pictures : public zrtest::PictureTest {};

// The source text is what remains after the one leading prefix, so "%FIELD=img" gives "img" while
// a second prefix inside a file name stays part of it. Whatever has no exact prefix counts as
// inline and has an empty source text, the empty property included.
TEST(PictureSources, ThePrefixTellsTheKind) {
  struct Case {
    wchar_t const* picture;
    ZControl_Picture::SourceKind kind;
    wchar_t const* source;
  } const cases[] = {
      {L"%FILE=/tmp/a.png", ZControl_Picture::kSourceFile, L"/tmp/a.png"},
      {L"%FILE=%FIELD=img", ZControl_Picture::kSourceFile, L"%FIELD=img"},  // the file prefix first
      {L"%FIELD=img", ZControl_Picture::kSourceField, L"img"},
      {L"%URL_FIELD=address", ZControl_Picture::kSourceURLField, L"address"},
      {L"iVBORw0KGgo=", ZControl_Picture::kSourceInline, L""},
      {L"%file=/tmp/a.png", ZControl_Picture::kSourceInline, L""},  // prefixes are exact
      {L"", ZControl_Picture::kSourceInline, L""},
  };
  zrtest::StubReport report;
  for (Case const& c : cases) {
    zrtest::PropertyMap props = zrtest::Props({{L"picture", c.picture}});
    ZControl_Picture picture(report, props);
    // Kind and source text are read only after OnInit, as they would be for a control in use.
    picture.OnInit();
    EXPECT_EQ(picture.get_SourceKind(), c.kind) << testing::PrintToString(std::wstring(c.picture));
    EXPECT_EQ(picture.get_SourceText(), c.source) << testing::PrintToString(std::wstring(c.picture));
  }
}

// The box is 40 x 40 and wide.png 100 x 50. Fitting takes the smaller of 40 / 100 and 40 / 50,
// which is 0.4, and gives 40 x 20. The third and fourth cases agree because scaling is
// proportional unless the layout turns that off.
TEST_F(Pictures, ScaleAndProportionGiveTheEmbeddedSize) {
  ZR_REQUIRE_TOOL("pdfimages");
  struct Case {
    wchar_t const* options;
    int width, height;
  } const cases[] = {
      {L"", 100, 50},                                                           // natural size, clipped
      {L"<scale value=\"1\"/><proportional value=\"0\"/>", 40, 40},              // stretched
      {L"<scale value=\"1\"/>", 40, 20},                                         // fitted
      {L"<scale value=\"1\"/><proportional value=\"1\"/>", 40, 20},
  };
  // Numbers the output files, so each case prints to a PDF of its own.
  int n = 0;
  for (Case const& c : cases) {
    hkr::smart_ptr<ZReport> report =
        Report(zrtest::BodyLayout(Pic(L"p", L"%FILE=" + Wide(File("wide.png")), 10, 10, 40, 40, c.options)));
    ASSERT_TRUE(report);
    std::string const pdf = Print(*report, hkr::kPrintPDF, "scaled" + std::to_string(n++) + ".pdf");
    // The list has exactly one pair, so a second embedded image would fail as well. The unscaled
    // case expects the whole 100 x 50 picture in the PDF although the box shows only part of it.
    EXPECT_EQ(zrtest::PdfImageSizes(pdf), (std::vector<std::pair<int, int>>{{c.width, c.height}}))
        << testing::PrintToString(std::wstring(c.options));
  }
  // Fitted pictures start at the box's top-left corner, not centred.
  hkr::smart_ptr<ZReport> report = Report(
      zrtest::BodyLayout(Pic(L"p", L"%FILE=" + Wide(File("wide.png")), 10, 10, 40, 40, L"<scale value=\"1\"/>")));
  std::string const png = Print(*report, hkr::kPrintPNG, "fitted.png");
  // The fitted 40 x 20 picture covers columns 10 to 49 and rows 10 to 29. Centred in the box it
  // would cover rows 20 to 39 instead, and this corner would be white.
  EXPECT_EQ(PixelAt(png, 10, 10), kRed);
  EXPECT_EQ(PixelAt(png, 49, 29), kRed);
  EXPECT_EQ(PixelAt(png, 30, 30), kWhite);
  EXPECT_EQ(PixelAt(png, 30, 9), kWhite);
}

TEST_F(Pictures, NaturalSizePicturesFollowTheAlignment) {
  // The picture is smaller than the 60 x 40 boxes in both directions, which leaves 40 columns and
  // 30 rows for the alignment to share out.
  std::wstring const small = L"%FILE=" + Wide(File("small.png"));  // 20 x 10 blue
  hkr::smart_ptr<ZReport> report = Report(zrtest::BodyLayout(
      Pic(L"p1", small, 10, 10, 60, 40) +  // left, centred vertically
      Pic(L"p2", small, 100, 10, 60, 40, Prop(L"align_horizontal", L"1") + Prop(L"align_vertical", L"2")) +
      Pic(L"p3", small, 200, 10, 60, 40, Prop(L"align_horizontal", L"2") + Prop(L"align_vertical", L"0")) +
      Pic(L"p4", L"%FILE=" + Wide(File("tall.png")), 300, 10, 40, 50)));  // 30 x 60 green
  ASSERT_TRUE(report);
  std::string const png = Print(*report, hkr::kPrintPNG, "aligned.png");
  // Each small picture is probed at two opposite corners and just outside two of its sides, so a
  // shift by a single pixel in any direction fails. For p2, 100 + (60 - 20) / 2 gives column 120
  // and 10 + 40 - 10 gives row 40.
  struct Probe {
    int x, y;
    RGB colour;
  } const probes[] = {
      {10, 25, kBlue},   {29, 34, kBlue},   {10, 24, kWhite},  {30, 25, kWhite},   // left, (40 - 10) / 2 down
      {120, 40, kBlue},  {139, 49, kBlue},  {119, 40, kWhite}, {120, 39, kWhite},  // centred, bottom
      {240, 10, kBlue},  {259, 19, kBlue},  {239, 10, kWhite}, {240, 20, kWhite},  // right, top
      // 60 high in a 50-pixel box starts 5 above it: clipped at both ends.
      {300, 10, kGreen}, {300, 59, kGreen}, {329, 30, kGreen}, {300, 9, kWhite},
      {300, 60, kWhite}, {330, 30, kWhite},
  };
  for (Probe const& p : probes) EXPECT_EQ(PixelAt(png, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(Pictures, NoPictureDrawsTheGreyNoneBox) {
  ZR_REQUIRE_TOOL("pdftotext");
  // One item has an empty picture property and the other has none at all; both must end in the
  // same box, hence the count of two.
  hkr::smart_ptr<ZReport> report = Report(zrtest::BodyLayout(
      Pic(L"empty", L"", 10, 10, 80, 40) +
      Item(L"absent", L"picture", Prop(L"position", L"200;20") + Prop(L"size", L"80;40"))));
  ASSERT_TRUE(report);
  EXPECT_EQ(Count(PdfText(Print(*report, hkr::kPrintPDF, "none.pdf")), "None"), 2);
  std::string const png = Print(*report, hkr::kPrintPNG, "none.png");
  // Equal channels make it a grey, and the range leaves the exact shade open while still ruling
  // out white paper and a black line.
  RGB const edge = PixelAt(png, 50, 10);  // on the box's top line
  EXPECT_TRUE(edge[0] == edge[1] && edge[1] == edge[2] && edge[0] >= 150 && edge[0] < 255)
      << edge[0] << "," << edge[1] << "," << edge[2];
  // Four pixels in from the corner the page shows through: the box is outlined, not filled.
  EXPECT_EQ(PixelAt(png, 14, 14), kWhite);
}

TEST_F(Pictures, FileAndInlinePicturesLoadOncePerControl) {
  // Without -w0 base64 would wrap its output, and the line breaks would end up in the layout's
  // picture property.
  std::string const base64 = zrtest::Run("base64 -w0 '" + File("magenta.png") + "'").output;
  std::wstring const layout = zrtest::BodyLayout(
      Pic(L"web", L"%FILE=" + Wide(sServer->Url("wide.png")), 10, 10, 40, 40) +
      Pic(L"inline", Wide(base64), 100, 10, 40, 40) +
      Pic(L"url", L"%URL_FIELD=address", 200, 10, 40, 40) + Pic(L"local", L"%URL_FIELD=path", 300, 10, 40, 40));
  std::wstring const local = Wide(File("magenta.png"));  // a local name is read as a file
  // Records 1 and 2 share an address, while record 3 has another one and an empty path. That shows
  // caching by address and the None box of an empty name in one report.
  std::wstring const query =
      L"select 1 as id, '" + Wide(sServer->Url("small.png")) + L"' as address, '" + local +
      L"' as path union all select 2, '" + Wide(sServer->Url("small.png")) + L"', '" + local +
      L"' union all select 3, '" + Wide(sServer->Url("tall.png")) + L"', ''";
  hkr::smart_ptr<ZReport> report = Report(layout, query);
  ASSERT_TRUE(report);
  std::string const png = Print(*report, hkr::kPrintPNG, "once.png");
  for (int record = 0; record < 3; ++record) {
    // Sections are 60 high, so the three records start at rows 10, 70 and 130.
    int const y = 10 + 60 * record;
    EXPECT_EQ(PixelAt(png, 10, y), kRed) << record;
    // The 16 x 16 picture is centred vertically in 40 rows, so it starts 12 below the box's top
    // and row y + 20 lies within it.
    EXPECT_EQ(PixelAt(png, 100, y + 20), kMagenta) << record;
    // The blue picture is 10 high and starts at (40 - 10) / 2 = 15 below the box's top. The green
    // one is 60 high and fills the box's whole height, so the same row serves for all three
    // records.
    EXPECT_EQ(PixelAt(png, 200, y + 15), record < 2 ? kBlue : kGreen) << record;
    EXPECT_EQ(PixelAt(png, 302, y + 20), record < 2 ? kMagenta : kWhite) << record;  // the last: None
  }
  // Counted after the printing, so placing the instances and drawing them together may cost one
  // request only.
  EXPECT_EQ(sServer->Requests("wide.png"), 1) << "three instances, one download";
  EXPECT_EQ(sServer->Requests("small.png"), 1) << "one download per distinct URL";
  EXPECT_EQ(sServer->Requests("tall.png"), 1);

  // Inline pictures: one bitmap for every instance.
  auto const* inlined = dynamic_cast<ZControl_Picture const*>(Named(*report, L"inline"));
  // The instances below are made directly and never placed. An inline picture belongs to the
  // control, so it needs neither a record nor a placement.
  ASSERT_NE(inlined, nullptr);
  ZControlInstance a(inlined), b(inlined);
  // Comparing addresses rather than sizes proves that both instances share one bitmap object
  // instead of holding equal copies.
  EXPECT_EQ(&inlined->get_BitmapInternal(a), &inlined->get_BitmapInternal(b));
  EXPECT_EQ(inlined->get_BitmapInternal(a).get_Width(), 16u);
  EXPECT_FALSE(inlined->get_IsEmpty(b));

  // Another report has its own cache.
  hkr::smart_ptr<ZReport> again = Report(layout, query);
  ASSERT_TRUE(again);
  Print(*again, hkr::kPrintPDF, "again.pdf");
  // The server's count runs on over both reports: one request from the first and one from the
  // second.
  EXPECT_EQ(sServer->Requests("wide.png"), 2);
}

TEST_F(Pictures, FieldPicturesBelongToTheRecordPlaced) {
  ZR_REQUIRE_TOOL("pdftotext");
  // The second row holds an empty blob, not NULL. readfile is a function of the sqlite3 shell,
  // which puts the file's bytes into the column.
  std::string const script = "create table p(id integer, img blob);\n"
                             "insert into p values (1, readfile('" + File("magenta.png") + "'));\n"
                             "insert into p values (2, x'');\n"
                             "insert into p values (3, readfile('" + File("blue.jpg") + "'));\n";
  hkr::smart_ptr<ZReport> report =
      Report(zrtest::BodyLayout(FieldPic(L"field", L"img", 10, 10, 40, 40) +
                                Pic(L"viafield", L"%FIELD=img", 100, 10, 40, 40)),
             L"select id, img from p order by id", script);
  ASSERT_TRUE(report);
  std::string const png = Print(*report, hkr::kPrintPNG, "records.png");
  // Both ways of naming the column go through the same probes, so the two controls must draw
  // alike.
  for (int x : {10, 100}) {
    // The picture covers columns x to x + 15 and rows 22 to 37; the probe at x + 20 is inside the
    // box but beside the picture.
    EXPECT_EQ(PixelAt(png, x + 2, 10 + 20), kMagenta) << x;  // 16 x 16, centred vertically
    EXPECT_EQ(PixelAt(png, x + 20, 10 + 20), kWhite) << x;
    // The third record starts at row 10 + 2 * 60 = 130, and its 40 x 30 picture reaches column x +
    // 20. JPEG is lossy, so the colour is checked within a tolerance.
    RGB const jpeg = PixelAt(png, x + 20, 130 + 20);           // 40 x 30 JPEG, nearly pure blue
    EXPECT_TRUE(jpeg[0] < 16 && jpeg[1] < 16 && jpeg[2] > 240) << x << ": " << jpeg[0] << "," << jpeg[1] << ","
                                                               << jpeg[2];
  }
  std::string const text = PdfText(Print(*report, hkr::kPrintPDF, "records.pdf"));
  EXPECT_EQ(Count(text, "None"), 2) << "the empty BLOB of the second record, in both controls\n" << text;

  // Each instance keeps its own picture, read once at placement.
  auto const* field = dynamic_cast<ZRP_Control_FieldPicture const*>(Named(*report, L"field"));
  ASSERT_NE(field, nullptr);
  // The instances below take their pictures from the record this cursor stands on, so the order of
  // moves and calls is what the test is about.
  hkr::zsql::I_DataSourceCursor* cursor = report->get_DataCursorPtr();
  ASSERT_TRUE(cursor->FirstRecord());
  ZControlInstance first(field), second(field), third(field);
  // Placing reads the field while the cursor is on record 1. From then on the instance no longer
  // depends on the cursor.
  field->OnPlaceOnPage(first);
  EXPECT_TRUE(first.mPicture && !first.mBitmap) << "taken as its bytes, decoded when needed";
  ASSERT_TRUE(cursor->NextRecord());
  // Asked without placing first: the question itself reads record 2 and stores the answer in the
  // instance.
  EXPECT_TRUE(field->get_IsEmpty(second));
  ASSERT_TRUE(cursor->NextRecord());
  field->OnPlaceOnPage(third);
  // The cursor stands on record 3 by now, whose picture is 40 wide. A width of 16 shows that the
  // bitmap was decoded from the bytes kept for record 1.
  EXPECT_EQ(field->get_BitmapInternal(first).get_Width(), 16u);
  EXPECT_EQ(field->get_BitmapInternal(third).get_Width(), 40u);
  EXPECT_NE(&field->get_BitmapInternal(first), &field->get_BitmapInternal(third));
  // Record 3 has a picture, so reading the field again here would turn the answer to not empty.
  EXPECT_TRUE(field->get_IsEmpty(second)) << "an empty field is kept empty, not read again";
  // Scaling for drawing leaves the stored picture as it was.
  EXPECT_EQ(field->get_Bitmap(&first, 8, 8, true).get_Width(), 8u);
  EXPECT_EQ(field->get_BitmapInternal(first).get_Width(), 16u);
}

// A picture read for each record and scaled into its box is kept as it is
// drawn, fitted to the box, so large pictures on many records cost no more
// than their boxes; it draws as the same picture scaled at drawing does.
TEST_F(Pictures, ScaledFieldPicturesKeepOnlyWhatTheyDraw) {
  ZR_REQUIRE_TOOL("pdfimages");
  ZR_REQUIRE_TOOL("compare");
  std::string const gradient = mDir + "/gradient.png";
  // The swirl makes the pixels vary in both directions, so that a shifted or differently scaled
  // drawing cannot pass for an equal one.
  ASSERT_EQ(zrtest::Run("convert -size 300x120 gradient:'#ff0000-#0000ff' -swirl 90 '" + gradient + "'").status, 0);
  std::string const script =
      "create table p(id integer, img blob);\ninsert into p values (1, readfile('" + gradient + "'));\n";
  // The gradient is 300 x 120 and the box 60 x 40. The smaller of 60 / 300 and 40 / 120 is 0.2,
  // which gives 60 x 24; without proportion the picture fills the box.
  struct Case {
    wchar_t const* options;
    unsigned width, height;
  } const cases[] = {
      {L"<scale value=\"1\"/>", 60, 24},
      {L"<scale value=\"1\"/><proportional value=\"0\"/>", 60, 40},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.options)));
    // The third control reads the same gradient from a file, so it is scaled at drawing and serves
    // as the reference for the two that read it from the record.
    hkr::smart_ptr<ZReport> report =
        Report(zrtest::BodyLayout(FieldPic(L"field", L"img", 10, 10, 60, 40, c.options) +
                                  Pic(L"viafield", L"%FIELD=img", 100, 10, 60, 40, c.options) +
                                  Pic(L"file", L"%FILE=" + Wide(gradient), 200, 10, 60, 40, c.options)),
               L"select id, img from p", script);
    ASSERT_TRUE(report);
    std::string const png = Print(*report, hkr::kPrintPNG, "kept.png");
    // Cuts one control's part out of the page and gives the path of the cut. The +repage drops the
    // page offset a crop would otherwise keep, so that the cuts compare as plain pictures.
    auto crop = [&](int x, std::string const& name) {
      std::string const out = mDir + "/" + name;
      EXPECT_EQ(zrtest::Run("convert '" + png + "' -crop 60x40+" + std::to_string(x) + "+20 +repage '" + out + "'")
                    .status,
                0);
      return out;
    };
    std::string const drawnFromFile = crop(200, "file.png");
    for (int x : {10, 100}) {
      // AE counts the pixels that differ, without tolerance. compare writes the number to its
      // error stream, hence the redirection, and null: discards the difference picture.
      zrtest::CommandResult const diff =
          zrtest::Run("compare -metric AE '" + crop(x, "field.png") + "' '" + drawnFromFile + "' null: 2>&1");
      EXPECT_EQ(diff.output, "0") << x << ": pixels that differ from the picture scaled at drawing";
    }
    // Three images of the box's size and no others: none of the controls embeds the 300 x 120
    // original.
    EXPECT_EQ(zrtest::PdfImageSizes(Print(*report, hkr::kPrintPDF, "kept.pdf")),
              (std::vector<std::pair<int, int>>(3, {int(c.width), int(c.height)})));

    // What an instance keeps is the box's picture, not the 300 x 120 one.
    for (wchar_t const* name : {L"field", L"viafield"}) {
      // The two names belong to controls of different classes, so the cast goes to the base they
      // share.
      auto const* control = dynamic_cast<ZControl_PictureBase const*>(Named(*report, name));
      ASSERT_NE(control, nullptr);
      // Placing reads the current record, so the cursor is set on one first, whatever position the
      // printing left it in.
      ASSERT_TRUE(report->get_DataCursorPtr()->FirstRecord());
      ZControlInstance instance(control);
      control->OnPlaceOnPage(instance);
      EXPECT_EQ(control->get_BitmapInternal(instance).get_Width(), c.width);
      EXPECT_EQ(control->get_BitmapInternal(instance).get_Height(), c.height);
    }
  }
}

// A page left far behind keeps each picture read for a record as the
// record's bytes, even one that placing decoded to ask whether it is empty,
// and draws it from them.
TEST_F(Pictures, FieldPicturesFarBehindKeepTheirBytesOnly) {
  // The recursive query counts from 1 to 600 and stores the same file in every row, so any page
  // can be checked against one known picture.
  std::string const script =
      "create table p(id integer, img blob);\n"
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 600)\n"
      "insert into p select x, readfile('" +
      File("magenta.png") + "') from c;\n";
  hkr::smart_ptr<ZReport> report =
      Report(zrtest::BodyLayout(FieldPic(L"field", L"img", 10, 10, 40, 40, L"<print_if_empty value=\"0\"/>")),
             L"select id, img from p order by id", script);
  ASSERT_TRUE(report);
  // Makes sure that the first page really lies far behind the last one; with few pages the checks
  // below would say nothing about old pages.
  ASSERT_GT(report->get_PageCount(), 20u);
  auto const& pages = report->get_Pages();
  // Checked before printing, so it is pagination alone that froze the page. The print on the next
  // line then has to draw it from the kept bytes.
  ASSERT_TRUE(pages[0]->get_IsFrozen());
  EXPECT_EQ(PixelAt(Print(*report, hkr::kPrintPNG, "far.png"), 12, 30), kMagenta);

  std::size_t const bytes = std::filesystem::file_size(File("magenta.png"));
  // The page is thawed before its instances are looked at. The check that there are some keeps the
  // loop below from passing on an empty page.
  pages[0]->Thaw();
  ASSERT_FALSE(pages[0]->get_Instances().empty());
  for (auto const& instance : pages[0]->get_Instances()) {
    EXPECT_FALSE(instance->mBitmap);
    ASSERT_TRUE(instance->mPicture);
    // The same size as the file: what is kept is the encoded picture, not its pixels.
    EXPECT_EQ(instance->mPicture->size(), bytes);
  }
  // The bytes are the cursor's own cell, not a copy: held by the instance,
  // the row cache and the copy asked for here.
  EXPECT_EQ(pages[0]->get_Instances().front()->mPicture.shared().use_count(), 3);
  // The contrast to the first page: bitmaps are dropped with distance, not at once after placing.
  EXPECT_TRUE(pages.back()->get_Instances().front()->mBitmap) << "a recent page keeps what placing decoded";
}

TEST_F(Pictures, HostileSourcesEndInNone) {
  ZR_REQUIRE_TOOL("pdftotext");
  ZR_REQUIRE_TOOL("truncate");
  ZR_REQUIRE_TOOL("mkfifo");
  // The sparse file claims 100 MB but takes next to no disk space. The pipe has no writer, so a
  // plain blocking open for reading would wait for ever, and the test would hang instead of
  // failing.
  std::string const sparse = mDir + "/sparse.png";
  std::string const fifo = mDir + "/fifo.png";
  ASSERT_EQ(zrtest::Run("truncate -s 100M '" + sparse + "' && mkfifo '" + fifo + "'").status, 0);
  // Nothing listens on this port, so the download is refused at once and the test needs no outside
  // network.
  int const closed = zrtest::ClosedPort();
  ASSERT_GT(closed, 0);
  std::string const script = "create table p(id integer, img blob, address text);\n"
                             "insert into p values (1, readfile('" + File("junk.bin") +
                             "'), 'http://127.0.0.1:" + std::to_string(closed) + "/x.png');\n";
  std::wstring items;
  int x = 0;
  // The list's elements must all have one type for the loop to deduce it, which is why the plain
  // literals are wrapped in std::wstring.
  for (std::wstring const& picture :
       {L"%FILE=" + Wide(File("junk.bin")), L"%FILE=" + Wide(sparse), L"%FILE=" + Wide(fifo),
        std::wstring(L"%FILE=/dev/zero"), std::wstring(L"%URL_FIELD=address"), std::wstring(L"%FIELD=img"),
        std::wstring(L"%FIELD=nosuchcolumn"), std::wstring(L"not base64 at all!")}) {
    // x numbers the items and spaces them: boxes 80 wide start every 90 pixels, at 10, 100, 190
    // and so on, so that no "None" runs into its neighbour.
    items += Pic(L"p" + std::to_wstring(x), picture, 10 + 90 * x, 10, 80, 40);
    ++x;
  }
  // The field kind gets a second row at y 60, once with bytes that are no picture and once with a
  // column the query lacks. The section is made 120 high to hold both rows.
  items += FieldPic(L"f", L"img", 10, 60, 80, 40) + FieldPic(L"g", L"nosuchcolumn", 100, 60, 80, 40);
  hkr::smart_ptr<ZReport> report = Report(zrtest::BodyLayout(items, 120), L"select id, img, address from p", script);
  ASSERT_TRUE(report);
  std::string const text = PdfText(Print(*report, hkr::kPrintPDF, "hostile.pdf"));
  // The loop leaves x at 8, and the two field pictures make it 10: each source ends in its own box
  // and none stops the report.
  EXPECT_EQ(Count(text, "None"), x + 2) << text;
  std::remove(sparse.c_str());
}

TEST_F(Pictures, HtmlImagesLieInsideTheirEscapedLink) {
  ZR_REQUIRE_TOOL("xmllint");
  // Quotes, an ampersand and angle brackets would each break an attribute or a tag if written out
  // raw.
  std::wstring const url = L"https://shop.example/a?q=\"b\"&c=<1>";
  hkr::smart_ptr<ZReport> report = Report(zrtest::BodyLayout(
      Pic(L"p", L"%FILE=" + Wide(File("small.png")), 10, 10, 40, 40, Prop(L"link", url)) +
      Pic(L"n", L"", 100, 10, 40, 40, Prop(L"link", url))));
  ASSERT_TRUE(report);
  std::string const html = Print(*report, hkr::kPrintHTML, "linked.html");
  zrtest::CommandResult lint = zrtest::Run("xmllint --html --noout '" + html + "' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_EQ(lint.output, "");
  // The expression is put between single quotes for the shell, so string literals inside it must
  // use double quotes. Trailing newlines are removed so that results compare directly.
  auto xpath = [&](std::string const& expr) {
    std::string out = zrtest::Run("xmllint --html --xpath '" + expr + "' '" + html + "' 2>&1").output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  // The HTML surface draws the None box's lines as images too: every image
  // lies inside a link, the picture alone in its own.
  EXPECT_EQ(xpath("count(//img)"), xpath("count(//a//img)"));
  EXPECT_EQ(xpath("count(//a[not(contains(., \"None\"))]//img)"), "1");
  // The link also covers the control without a picture, with the word None lying inside it.
  EXPECT_EQ(xpath("count(//a[contains(., \"None\")])"), "1");
  // string() gives the attribute with its entities resolved, so getting the original address back
  // shows that it was escaped exactly once.
  EXPECT_EQ(xpath("string((//a[.//img])[1]/@href)"), "https://shop.example/a?q=\"b\"&c=<1>");
  // Two controls with two links each make four.
  EXPECT_EQ(xpath("count(//a[@href])"), "4") << "the backgrounds' links, then the pictures'";
}

TEST(PictureDrawing, BoxesWithoutRoomDrawNoPicture) {
  ZR_REQUIRE_TOOL("convert");
  std::string const path = zrtest::TempDir() + "/room.png";
  ASSERT_EQ(zrtest::Run("convert -size 8x8 xc:red " + path).status, 0);
  // Only the first case leaves room for the picture. In the case of huge indents the two sides add
  // up to more than a 32-bit int holds, so the sum must not wrap round to a width that seems to
  // fit.
  struct Case {
    char const* name;
    std::vector<std::pair<std::wstring, std::wstring>> props;
    bool image;
  } const cases[] = {
      {"room", {{L"size", L"20;20"}}, true},
      {"borders wider than the control", {{L"size", L"10;10"}, {L"^border", L"15"}, {L"border_size", L"6"}}, false},
      {"indents wider than the control", {{L"size", L"10;10"}, {L"left", L"6"}, {L"right", L"6"}}, false},
      {"indents taller, scaled", {{L"size", L"10;10"}, {L"top", L"20"}, {L"scale", L"1"}}, false},
      {"huge indents", {{L"size", L"10;10"}, {L"left", L"2147483647"}, {L"right", L"2147483647"}}, false},
  };
  zrtest::StubReport report;
  for (Case const& c : cases) {
    auto items = c.props;
    items.emplace_back(L"picture", L"%FILE=" + zrtest::Wide(path));
    zrtest::PropertyMap props = zrtest::Props(items);
    ZControl_Picture picture(report, props);
    picture.OnInit();
    ZControlInstance instance(&picture);
    // This surface records the drawing calls as text, so a drawn picture can be found by searching
    // for "/image" without rendering anything.
    LT::LRecordDC dc;
    EXPECT_EQ(picture.RenderingOnDC(dc, LT::LPoint(5, 5), instance), LT::LString::Empty());
    std::wstring const recorded = dc.get_Text();
    EXPECT_EQ(recorded.find(L"/image") != std::wstring::npos, c.image) << c.name;
    // Having no room is not the same as having no picture: the file loads in every case, so the
    // None box must not take its place.
    EXPECT_EQ(recorded.find(L"None"), std::wstring::npos) << c.name;
  }
}

TEST(PictureDrawing, ASliverFittedIntoItsBoxKeepsOnePixel) {
  ZR_REQUIRE_TOOL("convert");
  std::string const path = zrtest::TempDir() + "/sliver.png";
  ASSERT_EQ(zrtest::Run("convert -size 200x1 xc:red " + path).status, 0);
  zrtest::StubReport report;
  // All four indents are zero, which leaves the picture the full 20 x 20 box.
  zrtest::PropertyMap props =
      zrtest::Props({{L"size", L"20;20"}, {L"scale", L"1"}, {L"left", L"0"}, {L"top", L"0"}, {L"right", L"0"},
                     {L"bottom", L"0"}, {L"picture", L"%FILE=" + zrtest::Wide(path)}});
  ZControl_Picture picture(report, props);
  picture.OnInit();
  ZControlInstance instance(&picture);
  // The factor is 20 / 200 = 0.1, which makes the height 0.1 pixel. It is kept at 1, because a
  // bitmap of height 0 could not be drawn.
  LT::LBitmap const fitted = picture.get_Bitmap(&instance, 20, 20, true);
  EXPECT_EQ(fitted.get_Width(), 20u);
  EXPECT_EQ(fitted.get_Height(), 1u);  // 200 x 1 at a tenth
  LT::LRecordDC dc;
  // Drawing takes the same road as the direct call above: the sliver must reach the surface as an
  // image and not be treated as an absent picture.
  picture.RenderingOnDC(dc, LT::LPoint(0, 0), instance);
  EXPECT_NE(dc.get_Text().find(L"/image"), std::wstring::npos);
  EXPECT_EQ(dc.get_Text().find(L"None"), std::wstring::npos);
}

}  // namespace
