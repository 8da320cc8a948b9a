// "show all" against save and load: the settings shown before a save equal
// those shown after a fresh state and loading the saved file, texts with
// quotes, escapes and non-ASCII letters included, under a comma-decimal
// environment.
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/reset.h"

namespace {

using zptest::RunScript;

// The list runs as one script, top to bottom. Raw strings hand the backslashes to the script's own
// parser, so \"q\" arrives as a backslash and a quote, while the plain literal 'b\"c' arrives with
// a bare double quote inside single quotes. A new line that adds an object, line style, label,
// arrow or user name also needs its undoing in both cleanup scripts of the first test.
std::vector<std::string> const kSettings = {
    "set samples 33, 44",
    "set isosamples 5, 6",
    "set boxwidth 0.25 relative",
    "set border 3 back lt 2 lw 1.5",
    "set grid x y2 mx polar 45 front lt 3, lt 4",
    "set xrange [-1.5:2.5] reverse",
    "set yrange [*:10]",
    "set logscale y 2",
    R"(set format x "%.2f \"q\" \\ tab\tend")",
    "set xtics 0.5 rotate by 30 font 'Sans,9'",
    "set ytics ('a' 1, 'b\"c' 2 1)",
    "set mxtics 4",
    R"(set label 1 "Grüße\nzweite 'Zeile' \\ \"q\"" at 1, 2 center front)",
    "set label 2 'x' at graph 0.5, 0.5 rotate by 45 tc rgb '#123456'",
    "set title 'Überschrift \"mit\" Anführung'",
    "set xlabel 'x axis' offset 1, 2",
    "set key outside left box lt 2 title 'Schlüssel'",
    "set arrow 1 from 0, 0 to 1, 1 heads filled size 0.1, 20 lt 5",
    "set style line 3 lt 2 lw 2.5 pt 7",
    "set style fill solid 0.35 border lt 1",
    "set style data linespoints",
    "set style rectangle front fc lt 2 fillstyle solid 0.5",
    "set pointsize 1.75",
    "set bars 2 back",
    "set xzeroaxis lt 1 lw 0.5",
    "set lmargin 4.5",
    "set rmargin at screen 0.95",
    "set view 40, 50, 1.5, 0.75",
    "set contour base",
    "set cntrparam levels discrete 0.5, 1.5",
    "set palette defined (0 'blue', 0.5 'white', 1 'red') negative",
    "set colorbox horizontal user origin 0.1, 0.2 size 0.5, 0.05",
    R"(set datafile missing "?'")",
    "set datafile separator ','",
    "set datafile commentschars '#!'",
    "set angles degrees",
    "set zero 1e-10",
    "set size 0.8, 0.9",
    "set origin 0.05, 0.1",
    "set parametric",
    "set timestamp 'stamp %d' top",
    "set decimalsign ','",
    "set object 1 rectangle from 0, 0 to 1, 1 fc rgb 'red'",
    "f(x) = x * 2.5",
    R"(v = "Wert \t mit Tab")",
};

// The listing arrives in diagnostics, not in output. A failed run is reported with EXPECT because
// ASSERT cannot be used in a function that returns a value; the caller still gets whatever text
// there was.
std::string ShowAll() {
  auto const r = RunScript({"show all"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.diagnostics;
}

// Both listings and the save and load between them run under the German environment, and the
// comparison follows once the state is reset again.
TEST(ShowAll, SameTextBeforeSaveAndAfterLoad) {
  // Only a probe: newlocale returns null when the locale is not installed, and without it the
  // engine would not meet a decimal comma. The engine gets the locale through LC_ALL, so the
  // handle can go at once.
  locale_t const german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(german, nullptr) << "the de_DE.UTF-8 locale is needed (package locales-all)";
  freelocale(german);
  zptest::FreshState();
  std::string before, after, saved;
  {
    zptest::ScopedEnvironment const german_environment("LC_ALL", "de_DE.UTF-8");
    // ASSERT returns from the test at the point of failure, so the cleanup sits in a destructor.
    // Declared after the environment guard, it is destroyed first and still runs under the German
    // setting.
    struct Cleanup {
      ~Cleanup() {
        RunScript({"unset object", "unset style line", "unset label", "unset arrow", "undefine f v"});
        zptest::FreshState();
      }
    } cleanup;
    auto const set = RunScript(kSettings);
    ASSERT_TRUE(set.ok) << set.diagnostics;
    before = ShowAll();
    auto const save = RunScript({"save '-'"});
    ASSERT_TRUE(save.ok) << save.diagnostics;
    saved = save.output;
    zptest::FreshState();
    // Without this check the final comparison would prove nothing: a fresh state that kept the
    // settings would give equal texts even if load did nothing.
    ASSERT_NE(ShowAll(), before) << "the fresh state shows the same settings";
    // mkstemp writes the chosen name over the X's, so this has to be a writable array.
    char name[] = "/tmp/zplot-show-all-XXXXXX";
    int const fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
    close(fd);
    auto const load = RunScript({std::string("load '") + name + "'"});
    // Removed before the result is checked, so a failed load leaves no file behind.
    unlink(name);
    ASSERT_TRUE(load.ok) << load.diagnostics << "\n" << saved;
    after = ShowAll();
  }
  // reset keeps the lists; other tests expect them empty.
  RunScript({"unset object", "unset style line", "unset label", "unset arrow", "undefine f v"});
  zptest::FreshState();
  EXPECT_EQ(after, before) << saved;
  // The shown settings are the ones set, numbers with a decimal point.
  for (char const* line : {"\tsampling rate is 33, 44\n", "\tpointsize is 1.75\n", "\tzero is 1e-10\n",
                           "\tlogscaling y (base 2) only\n", "\tsize is scaled by 0.8,0.9\n"})
    EXPECT_NE(before.find(line), std::string::npos) << line << "\n" << before;
}

// The start-up settings saved and loaded back show as themselves; the
// rectangle's background fill is written as a line type.
TEST(ShowAll, StartUpSettingsSurviveSaveAndLoad) {
  zptest::FreshState();
  std::string const before = ShowAll();
  auto const save = RunScript({"save '-'"});
  ASSERT_TRUE(save.ok) << save.diagnostics;
  char name[] = "/tmp/zplot-show-start-XXXXXX";
  int const fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, save.output.data(), save.output.size()), static_cast<ssize_t>(save.output.size()));
  close(fd);
  auto const load = RunScript({std::string("load '") + name + "'"});
  unlink(name);
  ASSERT_TRUE(load.ok) << load.diagnostics;
  std::string const after = ShowAll();
  zptest::FreshState();
  EXPECT_EQ(after, before) << save.output;
  EXPECT_NE(before.find("fill color background"), std::string::npos) << before;
}

TEST(ShowAll, FreshStateDropsTheScriptsPaths) {
  zptest::FreshState();
  // The start-up listing is recorded rather than written out, so the test holds whatever the
  // default paths are.
  std::string const start = RunScript({"show loadpath", "show fontpath"}).diagnostics;
  RunScript({"set loadpath 'q' 'r'", "set fontpath 's'"});
  zptest::FreshState();
  EXPECT_EQ(RunScript({"show loadpath", "show fontpath"}).diagnostics, start);
}

}  // namespace
