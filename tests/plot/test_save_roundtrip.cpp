// A saved file read back is the state it came from: saved again after a
// fresh state and a load it is the same file, byte for byte, also under a
// comma-decimal environment; and texts in it run nothing and write nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/command.h"
#include "plot/language/reset.h"
#include "plot/language/write_gate.h"

namespace {

using zptest::RunScript;

// Every setting away from its default, with awkward texts where a setting
// holds one: quotes, backslashes, tabs, line feeds and letters beyond ASCII.
std::vector<std::string> const kEverySetting = {
    "unset clip points", "set clip one", "set clip two", "set bar 2.5 back",
    "set border 15 back lt 3 lw 2",
    "set xdata time", "set timefmt x '%Y-%m-%d'", "set timefmt y \"%H\\t%M\"",
    "set boxwidth 0.4 relative", "set style fill transparent solid 0.3 border lt 2",
    "set style rectangle front fc rgb '#102030' fs pattern 2",
    "set object 6 rect from 0,0 to 2,2 fc lt 3",
    "set style circle radius screen 0.05",
    "set dgrid3d 20,30 gauss 2,3",
    "set dummy u,v",
    "set format y \"%.2f \\\"km\\\" \\\\ Größe\"", "set format cb '%g%%'",
    "set angles degrees",
    "set grid xtics mytics x2tics front polar 45 lt 2 lw 0.5, lt 4",
    "set key title \"Schlüssel \\\"k\\\"\\tx\" font 'Sans,9' textcolor rgb 'red'",
    "set key outside left bottom horizontal Left reverse noenhanced noautotitles box lt 3 invert samplen 2 spacing 1.5 width 1 height 2",
    "set label 3 \"a'b\\\"c\\\\d\\n\xc3\xa9\" at graph 0.5, 0.5 centre rotate by 30 font 'Mono,8' front noenhanced tc lt 2 point pt 3 offset 1,1",
    "set label 7 'plain' at 1,2 right",
    "set arrow 2 from 0,0 to graph 1,1 heads back filled lt 2 lw 2 size screen 0.02,20,60",
    "set arrow 5 from 1,1 rto 2,2 nohead",
    "set style increment userstyles",
    "set style line 4 lt 2 lw 3 pt 5 ps 1.5 pi 2",
    "set style arrow 6 head filled size first 0.5,30,45 lt 3",
    "set style histogram errorbars gap 3 lw 2 title offset 1,2 font 'Serif,7'",
    "set object 2 rect from 0,0 to 1,1 front fc rgb 'blue' fs solid 0.5",
    "set object 3 circle at 1,1 size 2 arc [0:90] back",
    "set object 4 ellipse at 0,0 size 1,2 angle 20",
    "set object 5 polygon from 0,0 to 1,0 to 1,1 to 0,0",
    "set logscale y 2", "set logscale cb",
    "set offsets 1, graph 0.1, 2, 3",
    "set pointsize 1.75", "set encoding utf8", "set polar", "set parametric",
    "set decimalsign ','",
    "set view 30, 40, 1.5, 0.75", "set view equal xy",
    "set samples 120, 130", "set isosamples 12, 14", "unset surface", "set contour both",
    "set clabel \"%5.2f 'x'\"",
    "set macros", "set mapping spherical",
    "set datafile missing \"'; set print 'x\"", "set datafile separator ','",
    "set datafile commentschars \"#!\"", "set datafile fortran", "set datafile nofpe_trap",
    "set hidden3d front offset 2 trianglepattern 5 undefined 2 noaltdiagonal bentover",
    "set cntrparam order 5", "set cntrparam bspline", "set cntrparam levels discrete 1, 2.5, 4",
    "set cntrparam points 7", "set size ratio 1.5 0.8,0.9", "set origin 0.1,0.2",
    "set style data linespoints", "set style function impulses",
    "set xzeroaxis lt 3 lw 2", "set y2zeroaxis",
    "set xyplane at 0.25",
    "set mxtics 4", "set nomytics", "set mcbtics",
    "set xtics axis out nomirror rotate by 45 offset 1,0 font 'Tic,6' textcolor lt 4 rangelimit",
    "set x2tics ('one' 1, \"t\\\"w\\\\o\" 2 1, 3)",
    "set ytics -1,0.5,3", "set ztics 2", "set noy2tics", "set cbtics add ('top' 5)",
    "set title \"Tit\\\"le\\n2\\t\\\\ ñ\" offset 0,1 font 'Big,14' tc lt 3 noenhanced",
    "set timestamp top \"%d.%m\" offset 1,1 font 'Small,6'",
    "set rrange [0.5:4]", "set trange [-2:2]", "set urange [*:3] reverse", "set vrange [1:*] writeback",
    "set xlabel \"X \\\"Achse\\\"\" offset 0,-1 rotate by 10 font 'A,9'",
    "set x2label 'x2'", "set xrange ['2001-02-03':'2004-05-06']", "set x2range [-5:5]",
    "set ylabel 'Höhe' tc rgb '#abcdef'", "set y2label \"back\\\\slash\"",
    "set yrange [-3:7]", "set y2range [*:*] reverse", "set autoscale yfixmin",
    "set zlabel 'z' offset 1,2", "set zrange [0:1]", "set cblabel 'cb'", "set cbrange [-1:1]",
    "set zero 1e-10",
    "set lmargin 3", "set bmargin at screen 0.1", "set rmargin 4.5", "set tmargin at screen 0.9",
    "set pm3d implicit at bst", "set pm3d scansbackward",
    "set pm3d interpolate 2,3 flush center ftriangles clip1in hidden3d 2 corners2color c3",
    "set palette negative ps_allcF maxcolors 16 gamma 2.2",
    "set palette model HSV defined (0 'red', 0.3 'green', 0.5 0 0 1, 0.7 1 1 0, 0.9 'white', 1 0 1 1)",
    "set colorbox user horizontal origin screen 0.1,0.1 size screen 0.5,0.05 back border 2",
    "set fit errorvariables logfile \"fit'log\"",
};

std::string const kFunctions[] = {
    "rt_f(x) = x**2 + 1", "rt_g(a, b) = a*sin(b)", "rt_h(x) = \"q\\\"uote\" . sprintf('%d', x)",
};

std::string ReadBack(std::string const& path) { return zrtest::ReadFile(path); }

class SavedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = zrtest::TempDir();
    ASSERT_TRUE(mSession.set_writable_folder(mDir));
    char const* old = std::getenv("LC_ALL");
    mHadLocale = old != nullptr;
    if (old) mOldLocale = old;
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ASSERT_TRUE(zptest::FreshState());
  }
  void TearDown() override {
    if (mHadLocale)
      setenv("LC_ALL", mOldLocale.c_str(), 1);
    else
      unsetenv("LC_ALL");
    zptest::FreshState();
  }
  std::string mDir;
  zplot::engine_session mSession;  // holds the write folder for the test

 private:
  bool mHadLocale = false;
  std::string mOldLocale;
};

TEST_F(SavedFiles, LoadedBackAndSavedAgainTheSameBytes) {
  auto const german = RunScript({"print sprintf('%.1f', 0.5)"});
  ASSERT_EQ(german.diagnostics, "0,5\n") << "locale de_DE.UTF-8 is missing (package locales-all)";

  std::vector<std::string> script(kEverySetting);
  for (std::string const& f : kFunctions) script.push_back(f);
  script.push_back("rt_s = \"tab\\there \\\"q\\\" back\\\\ ä\\nline\"");
  script.push_back("rt_c = {1.5, -2}");
  script.push_back("rt_n = 7");
  script.push_back("rt_r = 0.1");
  script.push_back("set loadpath '/tmp/a b' \"/opt/\\\"q\"");
  script.push_back("set locale 'de_DE.UTF-8'");
  script.push_back("save 'first.gp'");
  auto const first = RunScript(script);
  ASSERT_TRUE(first.ok) << zptest::ErrorOf(first);

  ASSERT_TRUE(zptest::FreshState());
  // The variables and functions go too, so that the load alone brings them.
  auto const cleared = RunScript({"undefine rt_*", "save 'empty.gp'"});
  ASSERT_TRUE(cleared.ok) << zptest::ErrorOf(cleared);
  ASSERT_NE(ReadBack(mDir + "/empty.gp"), ReadBack(mDir + "/first.gp"));

  auto const second = RunScript({"load '" + mDir + "/first.gp'", "save 'second.gp'"});
  ASSERT_TRUE(second.ok) << zptest::ErrorOf(second);
  std::string const a = ReadBack(mDir + "/first.gp");
  std::string const b = ReadBack(mDir + "/second.gp");
  EXPECT_EQ(a, b);
  // Numbers with points, texts that did not break their lines.
  for (char const* line : {"\nset bar 2.500000 back\n", "\nset boxwidth 0.4 relative\n", "\nrt_r = 0.1\n",
                           "\nrt_c = {1.5, -2.0}\n", "\nset datafile missing \"'; set print 'x\"\n",
                           "\nset clabel \"%5.2f 'x'\"\n", "\nset decimalsign ','\n"})
    EXPECT_NE(a.find(line), std::string::npos) << line << "\n" << a;
}

// The modes reset the dummy names when they are set or unset: a loaded file
// still ends with the names that were saved.
TEST_F(SavedFiles, DummyNamesComeBackInEveryMode) {
  for (std::string const mode : {"set parametric", "set polar", "set polar; set parametric", "unset polar"}) {
    auto const saved = RunScript({mode, "set dummy a,b", "show dummy", "save 'modes.gp'"});
    ASSERT_TRUE(saved.ok) << mode << ": " << zptest::ErrorOf(saved);
    ASSERT_TRUE(mSession.fresh_state().ok);
    auto const loaded = RunScript({"load '" + mDir + "/modes.gp'", "show dummy"});
    ASSERT_TRUE(loaded.ok) << mode << ": " << zptest::ErrorOf(loaded);
    EXPECT_EQ(loaded.diagnostics, saved.diagnostics) << mode;
    EXPECT_NE(loaded.diagnostics.find("\"a\" and \"b\""), std::string::npos) << mode << ": " << loaded.diagnostics;
  }
}

// What the folder holds besides the files the test made.
std::vector<std::string> FolderEntries(std::string const& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Logical lines of a file that are statements: not blank, not comments,
// continuation lines joined.
int StatementLines(std::string const& file) {
  int count = 0;
  std::string line;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    line += file.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      continue;
    }
    std::size_t const first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') ++count;
    line.clear();
  }
  return count;
}

TEST_F(SavedFiles, HostileTextsRunNothingWhenLoaded) {
  // Each text tries to end its string, its line or the statement and write a file.
  std::string const evil[] = {
      "x'; set print 'pwned1'; print 'a",
      "x\"; set print \"pwned2\"; print \"a",
      "x\nset print 'pwned3'\nprint 1",
      "x\\",
      "x\\\nset print 'pwned4'",
      "x\rset print 'pwned5'",
      "x`set print 'pwned6'`",
  };
  std::vector<std::string> script;
  auto quoted = [](std::string const& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      if (c == '\r') {
        out += "\\r";
        continue;
      }
      out += c;
    }
    return out + "\"";
  };
  int i = 0;
  for (std::string const& e : evil) {
    std::string const q = quoted(e);
    std::string const n = std::to_string(++i);
    for (std::string const& line : {
             "set label " + n + " " + q, "set title " + q + " font " + q, "set xlabel " + q + " font " + q,
             "set key title " + q + " font " + q, "set format x " + q, "set timefmt y " + q,
             "set datafile missing " + q, "set datafile commentschars " + q, "set clabel " + q,
             "set decimalsign " + q, "set fit logfile " + q, "set timestamp " + q + " font " + q,
             "set xtics (" + q + " 1)", "set xtics font " + q, "set style histogram title font " + q,
             "set loadpath " + q, "set fontpath " + q, "hostile_" + n + " = " + q})
      script.push_back(line);
  }
  script.push_back("save 'hostile.gp'");
  auto const saved = RunScript(script);
  ASSERT_TRUE(saved.ok) << zptest::ErrorOf(saved);
  std::string const file = ReadBack(mDir + "/hostile.gp");
  int const expected = StatementLines(file);

  unsigned long long const before = zplot::statement_count;
  auto const loaded = RunScript({"load '" + mDir + "/hostile.gp'"});
  unsigned long long const ran = zplot::statement_count - before;
  EXPECT_TRUE(loaded.ok) << zptest::ErrorOf(loaded);
  // The load statement itself and one statement per line of the file.
  EXPECT_EQ(ran, static_cast<unsigned long long>(expected) + 1);
  EXPECT_EQ(FolderEntries(mDir), std::vector<std::string>{"hostile.gp"});
  EXPECT_EQ(loaded.output, "");
}

}  // namespace
