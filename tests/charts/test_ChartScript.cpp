// Golden scripts of the chart-script builder: the prologue, titles, legend,
// ranges, function and script charts, pies from the sample table.
#include <gtest/gtest.h>

#include <string>

#include "ChartFixtures.h"

using namespace zrchart;
using zrtest::Props;

namespace {

// Checks the gnuplot text that the chart builder makes from a control's properties, by comparing
// strings. Several tests hand a property map to ScriptOf and expect kPrologue, title lines, the
// key line, ranges and a closing plot or splot command in that order, so moving a line or a blank
// breaks them. The clause helpers for colour, font and line kind are also called on their own. The
// pie test works on zsChartData directly, because it has to collect the temporary files as well as
// the script.
TEST(ChartScript, EmptyDescriptionIsThePrologueAndAnEmptyPlot) {
  EXPECT_EQ(ScriptOf({}), kPrologue + kKey + L"plot ");
  // Malformed XML is no description.
  EXPECT_EQ(ScriptOf(WithData(L"<a><b>")), kPrologue + kKey + L"plot ");
}

// The count is held between 10 and 100: 5 becomes 10, 500 becomes 100 and 64 stays as it is. The
// same number goes into both the samples and the isosamples line.
TEST(ChartScript, SampleCountIsClampedAndGridFollowsItsProperty) {
  struct Case {
    int samples;
    wchar_t const* lines;
  } const cases[] = {{5, L"set samples 10,10\nset isosamples 10,10\n"},
                     {500, L"set samples 100,100\nset isosamples 100,100\n"},
                     {64, L"set samples 64,64\nset isosamples 64,64\n"}};
  for (Case const& c : cases) {
    zrtest::PropertyMap p;
    p.emplace(L"sample_count", LT::LSceneProperty(c.samples));
    // Only as many characters as the expected lines have are compared, so these two lines must
    // open the script.
    EXPECT_EQ(ScriptOf(p).substr(0, std::wstring(c.lines).size()), c.lines) << c.samples;
  }
  zrtest::PropertyMap noGrid;
  noGrid.emplace(L"show_grid", LT::LSceneProperty(false));
  EXPECT_EQ(ScriptOf(noGrid).find(L"set grid"), std::wstring::npos);
}

// A label is written only when its Draw is 1 and it has text: Y has text but Draw 0, Z has Draw 1
// but no text, and neither shows up. Double quotes become single ones and the line break a blank,
// which keeps the label inside one quoted string on one script line.
TEST(ChartScript, TitlesTurnQuotesAndLineBreaksAndTakeFontAndColour) {
  std::wstring const labels = Xml({{L"/Title/Label", L"Sales \"2026\"\nfirst"},
                                   {L"/Title/Draw", L"1"},
                                   {L"/X/Label", L"Month"},
                                   {L"/X/Draw", L"1"},
                                   {L"/X/Font", L"Arial#100#12#0"},
                                   {L"/X/Color", L"#FF000080"},
                                   {L"/Y/Label", L"hidden"},
                                   {L"/Y/Draw", L"0"},
                                   {L"/Z/Draw", L"1"}});
  std::wstring const script = ScriptOf(Props({{L"labels", labels}}));
  // The font clause is taken from GetFontGP, so this test fixes only its place before the colour;
  // its wording is checked in ColourAndFontClauses. The last two digits of #FF000080 do not reach
  // the script.
  std::wstring const expected = kPrologue + L"set title \"Sales '2026' first\"\n" + L"set xlabel \"Month\"" +
                                GetFontGP(L"Arial#100#12#0") + L" tc rgb \"#FF0000\"\n" + kKey + L"plot ";
  EXPECT_EQ(script, expected);
}

// Align is a sum of one horizontal value (1 left, 2 center, 4 right) and one vertical value (8
// top, 16 center, 32 bottom): 20 is 4 + 16, so right center. 3 and 0 have no vertical part and add
// no words at all.
TEST(ChartScript, LegendWordsFollowTheirKeys) {
  struct Case {
    int align;
    wchar_t const* words;
  } const cases[] = {{9, L" left top"},       {10, L" center top"},    {12, L" right top"},
                     {17, L" left center"},   {18, L" center center"}, {20, L" right center"},
                     {33, L" left bottom"},   {34, L" center bottom"}, {36, L" right bottom"},
                     {3, L""},                {0, L""}};
  for (Case const& c : cases) {
    std::wstring const legend = Xml({{L"/Align", std::to_wstring(c.align)}});
    std::wstring const script = ScriptOf(Props({{L"legend", legend}}));
    EXPECT_NE(script.find(L"set key on inside" + std::wstring(c.words) + L" vertical nobox noreverse\n"),
              std::wstring::npos)
        << c.align;
  }
  // Every switch is turned the other way here. With no Align given the legend goes to right top,
  // and the carriage return in its title becomes a blank.
  std::wstring const other = Xml({{L"/Inside", L"0"},
                                  {L"/Vertical", L"0"},
                                  {L"/Box", L"1"},
                                  {L"/Reverse", L"1"},
                                  {L"/DrawLabel", L"1"},
                                  {L"Label", L"Key \"A\"\rB"},
                                  {L"/Color", L"#00FF00FF"}});
  EXPECT_NE(ScriptOf(Props({{L"legend", other}}))
                .find(L"set key on outside right top horizontal box reverse title \"Key 'A' B\" tc rgb \"#00FF00\"\n"),
            std::wstring::npos);
  // The search text runs from the line break before the key line to the plot command, so a hidden
  // legend leaves no other key options behind.
  EXPECT_NE(ScriptOf(Props({{L"legend", Xml({{L"/Show", L"0"}})}})).find(L"\nset key off\nplot "), std::wstring::npos);
}

// A colour may come without its # and in small letters; it is written with # and in capitals. An
// empty colour or font gives an empty clause, so callers can append the result without a check.
TEST(ChartScript, ColourAndFontClauses) {
  EXPECT_EQ(GetColorGP(L"#FF000080"), L" tc rgb \"#FF0000\"");
  EXPECT_EQ(GetColorGP(L""), L"");
  EXPECT_EQ(GetColorGP(L"00ff00"), L" tc rgb \"#00FF00\"");
  EXPECT_EQ(GetFontGP(L""), L"");
  EXPECT_EQ(GetFontGP(L"Arial#100#12#0"), L" font \"Arial Bold,12\"");
  // In the three-digit group the first digit means bold and the second italic. The size is read as
  // a decimal number, so 09 comes out as 9.
  EXPECT_EQ(GetFontGP(L"Serif#010#09#0"), L" font \"Serif Italic,9\"");
  EXPECT_EQ(GetFontGP(L"Sans#110#10#0"), L" font \"Sans Bold Italic,10\"");
  // A family is a design text: it cannot end the clause's string.
  EXPECT_EQ(GetFontGP(L"A\"; x\n#000#08#0"), L" font \"A'; x ,8\"");
}

// The kind is an index: 0 to 6 have the wording listed here, while 7, 8 and -1 fall back to plain
// lines.
TEST(ChartScript, LineKinds) {
  wchar_t const* const kinds[] = {L" with lines",          L" with boxes fs solid 0.5", L" with linespoint pt 7",
                                  L" with points pt 7",     L" with filledcurve y1=0",  L" with fsteps",
                                  L" with impulses",        L" with lines",             L" with lines"};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(GetLineKind(k), kinds[k]) << k;
  EXPECT_EQ(GetLineKind(-1), L" with lines");
}

// The type and the ranges stand in the first plot, and the later plots are drawn without naming a
// type. The disabled tan(x) is left out together with its comma, and the Y range that was not
// given is written as [* : *]. Line kind 7 draws lines for a function, whereas the pie test uses 7
// in Line2D to ask for a pie.
TEST(ChartScript, Func2DWithRangesAndLineKinds) {
  std::wstring const d = Description({Xml({{L"/Type", L"func2d"},
                                           {L"/Enabled", L"1"},
                                           {L"/Func2D", L"sin(x)"},
                                           {L"/XRange2D", L"-5:5"}}),
                                      Xml({{L"/Enabled", L"0"}, {L"/Func2D", L"tan(x)"}}),
                                      Xml({{L"/Enabled", L"1"}, {L"/Func2D", L"cos(x)"}, {L"/Line2DFunc", L"2"}}),
                                      Xml({{L"/Enabled", L"1"}, {L"/Func2D", L"x"}, {L"/Line2DFunc", L"7"}})});
  EXPECT_EQ(ScriptOf(WithData(d)), kPrologue + kKey + L"set xrange[-5:5]\nset yrange[* : *]\n" +
                                       L"plot sin(x) with lines,cos(x) with linespoint pt 7,x with lines");
  // The type names are compared exactly.
  std::wstring const capital = Description({Xml({{L"/Type", L"Func2d"}, {L"/Enabled", L"1"}, {L"/Func2D", L"x"}})});
  // A type that matches no known name draws nothing and leaves the same empty plot as no
  // description.
  EXPECT_EQ(ScriptOf(WithData(capital)), kPrologue + kKey + L"plot ");
}

// The surface is coloured unless Surface is 0: x*y names no Surface and gets pm3d, x+y switches it
// off and stays bare.
TEST(ChartScript, Func3DSurfacesAndRanges) {
  std::wstring const d = Description({Xml({{L"/Type", L"func3d"},
                                           {L"/Enabled", L"1"},
                                           {L"/Func3D", L"x*y"},
                                           {L"/ZRange3D", L"0:1"}}),
                                      Xml({{L"/Enabled", L"1"}, {L"/Func3D", L"x+y"}, {L"/Surface", L"0"}})});
  EXPECT_EQ(ScriptOf(WithData(d)), kPrologue + kKey +
                                       L"set xrange[* : *]\nset yrange[* : *]\nset zrange[0:1]\n" +
                                       L"splot x*y with pm3d,x+y");
}

// The user's text is added unchanged after the prologue and key. When the chart is not enabled the
// script ends there, without the empty plot command that the other chart types leave.
TEST(ChartScript, ScriptChartRunsAfterThePrologue) {
  std::wstring const text = L"set title 'mine'\nplot x\n";
  std::wstring const on = Description({Xml({{L"/Type", L"script"}, {L"/Enabled", L"1"}, {L"/Script", text}})});
  EXPECT_EQ(ScriptOf(WithData(on)), kPrologue + kKey + text);
  std::wstring const off = Description({Xml({{L"/Type", L"script"}, {L"/Script", text}})});
  EXPECT_EQ(ScriptOf(WithData(off)), kPrologue + kKey);
}

// The degree setting is what lets Slice put whole degrees into cos and sin; in gnuplot's default
// radians the labels would land elsewhere.
std::wstring const kPiePrologue =
    L"pieradius=0.25\npiecenter=0.5\nunset border\nunset tics\nunset key\nset angles degree\n"
    L"set xrange [0:1]\nset yrange [0:1]\nset style fill solid 1.0 border rgb 'white'\n";

std::wstring Slice(int id, int from, int to, wchar_t const* colour, std::wstring const& text, int m,
                   wchar_t const* align) {
  std::wstring const n = std::to_wstring(id);
  std::wstring const a = std::to_wstring(m);
  return L"set object " + n + L" circle at screen piecenter,piecenter size screen pieradius front arc [" +
         std::to_wstring(from) + L":" + std::to_wstring(to) + L"] fc rgbcolor '" + colour + L"'\n" + L"set label " +
         n + L"\"" + text + L"\" at screen piecenter+(pieradius+0.03)*cos(" + a +
         L"),piecenter+(pieradius+0.03)*sin(" + a + L") " + align + L" front\n";
}

// One plot with Line2D 7 turns the whole chart into a pie, even though plot 0 before it is a line
// plot.
TEST(ChartScript, SamplePieArcsColoursAndLabels) {
  // Plot 0 is a line plot with its own file; plot 1 asks for the pie.
  std::wstring const d = Description({Xml({{L"/Enabled", L"1"}, {L"/Query", L"select 1"}}),
                                      Xml({{L"/Enabled", L"1"}, {L"/Line2D", L"7"}, {L"/Query", L"q"}})});
  zrtest::MapControl control(WithData(d));
  std::wstring script;
  {
    zsChartData data(nullptr, control, {});
    script = data.get_Data();
    // The test takes over the file names and deletes the files itself. Only one name is expected
    // for the two plots.
    std::vector<std::wstring> const files = data.DetachTempFiles();
    ASSERT_EQ(files.size(), 1u);
    for (std::wstring const& f : files) std::remove(std::string(f.begin(), f.end()).c_str());
  }
  // Middle angles are halved and cut to whole degrees: (87 + 232) / 2 = 159.5 gives 159. That
  // label lies left of the centre, so it is right-aligned and has its percentage first. The
  // percentages are cut as well and add up to 99. The closing plot 2 lies outside the Y range of 0
  // to 1, so it draws no line but makes gnuplot draw the objects and labels.
  std::wstring const expected = kPrologue + kKey + kPiePrologue +
                                Slice(2, 0, 87, L"#FFFF54", L"1 - 24%", 43, L"left") +
                                Slice(3, 87, 232, L"#8CD446", L"40% - 2", 159, L"right") +
                                Slice(4, 232, 348, L"#4DC742", L"3 - 32%", 290, L"left") +
                                Slice(5, 348, 359, L"#45D2B0", L"4 - 3%", 353, L"left") + L"plot 2\n";
  EXPECT_EQ(script, expected);
}

}  // namespace
