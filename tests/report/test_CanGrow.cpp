// A field that grows with its text pushes what lies below it: the next
// control of its band and the bands after it. Checked on the word boxes
// of the printed PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "report/ZReport.h"

namespace {

// 100 mm of paper is 400 layout pixels and 283.46 points.
double const kPointsPerPixel = 283.4646 / 400.0;

char const kNotesScript[] =
    "CREATE TABLE notes(id INTEGER, note TEXT, tag TEXT);\n"
    "INSERT INTO notes VALUES (1, 'brief', 'tagone');\n"
    "INSERT INTO notes VALUES (2, 'alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike "
    "november oscar papa quebec romeo sierra tango', 'tagtwo');\n"
    "INSERT INTO notes VALUES (3, 'small', 'tagthree');\n";

char const* const kLongWords[] = {"alpha", "bravo",  "charlie", "delta", "echo",   "foxtrot", "golf",
                                  "hotel", "india",  "juliet",  "kilo",  "lima",   "mike",    "november",
                                  "oscar", "papa",   "quebec",  "romeo", "sierra", "tango"};

std::wstring Prop(std::wstring const& name, std::wstring const& value) {
  return L"<" + name + L" value=\"" + value + L"\"/>";
}

std::wstring Item(std::wstring const& type, std::wstring const& name, int x, int y, int width, int height,
                  std::wstring const& more = L"") {
  return L"<i_" + name + L"><Type value=\"" + type + L"\"/><Properties>" + Prop(L"name", name) +
         Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y)) +
         Prop(L"size", std::to_wstring(width) + L";" + std::to_wstring(height)) + more + L"</Properties></i_" +
         name + L">";
}

// The body's bar is at 20, its content runs from 30 to 90: the note at 32,
// the tag 28 pixels lower, then the report footer's bar at 90.
int const kNoteToTag = 28;
int const kBodyPitch = 60;

std::wstring NotesLayout(bool canGrow) {
  std::wstring const report =
      Item(L"report", L"R", 0, 0, 400, 130,
           Prop(L"^paper_width", L"100") + Prop(L"^paper_height", L"100") + Prop(L"margin_top", L"5") +
               Prop(L"margin_bottom", L"5") + Prop(L"margin_left", L"5") + Prop(L"margin_right", L"5"));
  return zrtest::Layout(
      report + Item(L"reportbody", L"Body", 0, 20, 360, 10) +
      Item(L"field", L"Note", 20, 32, 120, 20, Prop(L"field", L"note") + Prop(L"can_grow", canGrow ? L"1" : L"0")) +
      Item(L"field", L"Tag", 20, 32 + kNoteToTag, 120, 20, Prop(L"field", L"tag")) +
      Item(L"reportfooter", L"Foot", 0, 90, 360, 10) +
      Item(L"label", L"Closing", 20, 102, 120, 20, Prop(L"label", L"closing")));
}

struct Word {
  std::string text;
  double yMin, yMax;
};

class CanGrow : public zrtest::SqliteReportTest {
 protected:
  CanGrow() : SqliteReportTest("notes.db", kNotesScript) {}

  void SetUp() override {
    ZR_REQUIRE_TOOL("pdftotext");
    SqliteReportTest::SetUp();
  }

  // The words of the printed first page, in the order pdftotext gives.
  std::vector<Word> PrintedWords(bool canGrow) {
    hkr::smart_ptr<ZReport> report = MakeReport(NotesLayout(canGrow), L"select id, note, tag from notes order by id");
    EXPECT_EQ(report->get_PageCount(), 1u);
    std::string const pdf = mDir + (canGrow ? "/grow.pdf" : "/fixed.pdf");
    report->PrintToDisk(hkr::CreateDiskLocation(pdf.c_str()), hkr::kPrintPDF, 0, 0);

    zrtest::CommandResult const r = zrtest::Run("pdftotext -f 1 -l 1 -bbox " + pdf + " - 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<Word> words;
    auto number = [](std::string const& line, std::string const& key) {
      std::size_t const at = line.find(key + "=\"");
      return at == std::string::npos ? NAN : std::stod(line.substr(at + key.size() + 2));
    };
    std::size_t start = 0;
    while (start < r.output.size()) {
      std::size_t end = r.output.find('\n', start);
      if (end == std::string::npos) end = r.output.size();
      std::string const line = r.output.substr(start, end - start);
      start = end + 1;
      std::size_t const open = line.find("<word ");
      std::size_t const text = line.find('>', open);
      std::size_t const close = line.find("</word>", text);
      if (open == std::string::npos || text == std::string::npos || close == std::string::npos) continue;
      words.push_back({line.substr(text + 1, close - text - 1), number(line, "yMin"), number(line, "yMax")});
    }
    mOutput = r.output;
    return words;
  }

  static Word Find(std::vector<Word> const& words, std::string const& text) {
    for (Word const& w : words)
      if (w.text == text) return w;
    ADD_FAILURE() << "no word " << text;
    return {text, NAN, NAN};
  }

  std::string mOutput;
};

TEST_F(CanGrow, GrownFieldPushesTheControlAndBandsBelow) {
  struct Case {
    bool canGrow;
  };
  for (Case const c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.canGrow ? "can_grow on" : "can_grow off");
    std::vector<Word> const words = PrintedWords(c.canGrow);
    SCOPED_TRACE(mOutput);
    double const noteToTag = kNoteToTag * kPointsPerPixel;
    double const pitch = kBodyPitch * kPointsPerPixel;

    // The short record keeps the designed spacing in either case.
    Word const brief = Find(words, "brief"), tagOne = Find(words, "tagone");
    EXPECT_NEAR(tagOne.yMin - brief.yMin, noteToTag, 0.5);
    Word const tagTwo = Find(words, "tagtwo");

    Word const small = Find(words, "small"), tagThree = Find(words, "tagthree");
    Word const closing = Find(words, "closing");
    EXPECT_NEAR(tagThree.yMin - small.yMin, noteToTag, 0.5);

    if (c.canGrow) {
      Word const alpha = Find(words, "alpha");
      EXPECT_NEAR(alpha.yMin - brief.yMin, pitch, 0.5);
      // The long note is drawn whole, on several lines.
      double lastLine = alpha.yMax;
      std::vector<double> lineTops;
      for (char const* text : kLongWords) {
        Word const w = Find(words, text);
        lastLine = std::max(lastLine, w.yMax);
        bool known = false;
        for (double top : lineTops) known = known || std::fabs(top - w.yMin) < 0.5;
        if (!known) lineTops.push_back(w.yMin);
      }
      EXPECT_GE(lineTops.size(), 3u);
      double const grown = lastLine - alpha.yMin - 20 * kPointsPerPixel;
      ASSERT_GT(grown, 0.0);

      // The tag follows the wrapped text, keeping at least its designed gap
      // from the field's bottom; the next record and the footer follow it.
      EXPECT_GT(tagTwo.yMin, lastLine);
      EXPECT_GE(tagTwo.yMin - alpha.yMin, noteToTag + grown - 0.5);
      EXPECT_GT(small.yMin, tagTwo.yMax);
      // The band grows by as much as the tag moved down.
      EXPECT_NEAR(small.yMin - alpha.yMin, pitch + (tagTwo.yMin - alpha.yMin - noteToTag), 0.5);
      EXPECT_GT(closing.yMin, tagThree.yMax);
    } else {
      // Nothing moves, and what is drawn of the long note stays above the
      // tag: the rest of it is cut.
      EXPECT_NEAR(tagTwo.yMin - tagOne.yMin, pitch, 0.5);
      EXPECT_NEAR(small.yMin - brief.yMin, 2 * pitch, 0.5);
      int shown = 0;
      for (char const* text : kLongWords) {
        for (Word const& w : words) {
          if (w.text != text) continue;
          ++shown;
          EXPECT_LT(w.yMax, tagTwo.yMin) << text;
        }
      }
      EXPECT_GT(shown, 0);
      EXPECT_LT(shown, static_cast<int>(std::size(kLongWords)));
    }
    EXPECT_NEAR(closing.yMin - small.yMin, pitch, 0.5);
  }
}

}  // namespace
