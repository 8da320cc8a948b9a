// The save command: its files, their sections in order, and texts that
// cannot break out of their line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/fit.h"
#include "plot/language/util.h"
#include "plot/render/term.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

// Runs the save command on small scripts and compares the text it writes. Saved appends the save
// line to a script and hands back what went to '-'; Heads then shows whether the sections follow
// one another in the expected order. Engine state outlives a run: functions, variables, settings
// and globals such as the last plot command are still there for the next test. Tests that write
// such globals directly therefore put them back before they finish.
std::string Saved(std::vector<std::string> lines, std::string const& option = "") {
  lines.push_back("save " + option + " '-'");
  auto const r = RunScript(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.output;
}

// The file cut at its known section heads, in order; npos for a missing head.
std::vector<std::size_t> Heads(std::string const& file, std::vector<std::string> const& heads) {
  std::vector<std::size_t> at;
  std::size_t from = 0;
  for (std::string const& h : heads) {
    // The search goes on one character after the start of a match, not after its end, so that two
    // neighbouring heads may share a newline. A missing head leaves the position alone, and later
    // heads are still looked for.
    std::size_t const p = file.find(h, from);
    at.push_back(p);
    if (p != std::string::npos) from = p + 1;
  }
  return at;
}

std::string const kBanner = "#    \n#    \tZ P L O T\n";
std::string const kTrailer = "#    EOF\n";

TEST(Save, EveryOptionWritesItsSectionsInOrder) {
  // Names of their own: functions and variables of earlier runs stay defined.
  std::vector<std::string> const setup = {"fsave(x) = sin(x)", "gsave(a,b) = a*b", "vsave = 3", "wsave = \"t\""};
  std::string const functions = "\nfsave(x) = sin(x)\ngsave(a,b) = a*b\n";
  std::string const variables = "\nvsave = 3\nwsave = \"t\"\n";
  // Heads have to turn up in the listed order, absent texts nowhere in the file. Gluing kTrailer
  // to the last head also pins what stands directly before the end, so a stray line there fails
  // the case.
  struct Case {
    std::string option;
    std::vector<std::string> heads;
    std::vector<std::string> absent;
  } const cases[] = {
      {"functions", {kBanner, functions + kTrailer}, {"vsave", "set "}},
      {"variables", {kBanner, "\nGPFUN_fsave = \"fsave(x) = sin(x)\"\nGPFUN_gsave = \"gsave(a,b) = a*b\"\n", variables + kTrailer},
       {"\nfsave(x) = sin(x)\n", "set "}},
      {"terminal", {kBanner, "\nset terminal cairo \n# set output\n" + kTrailer}, {"fsave", "vsave", "set xrange"}},
      {"set",
       {kBanner, "\n# set terminal cairo \n# set output\nunset clip points\n", "\nset bar ", "\nset xrange ", "\nset fontpath \nset fit noerrorvariables\n" + kTrailer},
       {"fsave", "vsave"}},
      {"",
       {kBanner, "\n# set terminal cairo \n", "\nset fontpath \n", functions, "\nGPFUN_fsave", variables + "\n" + kTrailer},
       {"## "}},
  };
  for (Case const& c : cases) {
    std::string const file = Saved(setup, c.option);
    EXPECT_EQ(file.substr(0, kBanner.size()), kBanner) << c.option;
    for (std::size_t at : Heads(file, c.heads)) EXPECT_NE(at, std::string::npos) << c.option << "\n" << file;
    // Sizes are unsigned: for a file shorter than the trailer the subtraction below would wrap and
    // substr would throw.
    ASSERT_GE(file.size(), kTrailer.size());
    EXPECT_EQ(file.substr(file.size() - kTrailer.size()), kTrailer) << c.option;
    for (std::string const& a : c.absent) EXPECT_EQ(file.find(a), std::string::npos) << c.option << ": " << a;
  }
}

TEST(Save, VariablesLeaveOutTheEnginesOwn) {
  std::string file;
  // Scripts cannot define these names; the engine's own code can.
  auto const r = RunEngine([&] {
    for (char const* name : {"MOUSE_X", "GPVAL_MINE"}) {
      zplot::udv_entry* const v = zplot::add_udv_by_name(name);
      v->udv_undef = false;
      v->udv_value.type = zplot::INT;
      v->udv_value.v.int_val = 5;
    }
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // NaNx begins like the engine's NaN but is the user's, so a filter on that prefix would lose it.
  file = Saved({"NaNx = 1.5", "u = {1,2}"}, "variables");
  EXPECT_NE(file.find("\nNaNx = 1.5\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\nu = {1.0, 2.0}\n"), std::string::npos) << file;
  for (char const* never : {"\npi = ", "GPVAL_", "MOUSE_", "\nNaN = "})
    EXPECT_EQ(file.find(never), std::string::npos) << never << "\n" << file;
  // Marked undefined again, because the entries stay in the variable table after the run.
  RunEngine([] {
    for (char const* name : {"MOUSE_X", "GPVAL_MINE"})
      if (zplot::udv_entry* const v = zplot::get_udv_by_name(name)) v->udv_undef = true;
  });
}

TEST(Save, TheFitLineOnlyAfterAFit) {
  EXPECT_EQ(Saved({}).find("\n## "), std::string::npos);
  zplot::remember_fit_command("fit a*x 'data' via a");
  std::string const after = Saved({});
  // Cleared ahead of the assertions: the ASSERT below can leave the test early, and later saves
  // would then carry the line.
  zplot::remember_fit_command(nullptr);
  std::string const tail = "\n## fit a*x 'data' via a\n" + kTrailer;
  ASSERT_GT(after.size(), tail.size());
  EXPECT_EQ(after.substr(after.size() - tail.size()), tail) << after;
}

TEST(Save, TheLastPlotCommandOnOneLine) {
  // The old text is freed and the new one is a heap copy, so replot_line keeps owning its memory;
  // a null text clears it.
  auto put = [](char const* text) {
    RunEngine([&] {
      std::free(zplot::replot_line);
      zplot::replot_line = text ? zplot::gp_strdup(text) : nullptr;
    });
  };
  // Both titles hold a real newline. Double quotes can carry it as an escape; single quotes have
  // no such escape, so it becomes a blank. The blank expected after the final backslash keeps that
  // from joining the next line.
  put("plot sin(x) title \"a\nb\", 'f' title 'c\nd' \\");
  std::string const file = Saved({});
  put(nullptr);
  EXPECT_NE(file.find("\nplot sin(x) title \"a\\nb\", 'f' title 'c d' \\ \n" + kTrailer), std::string::npos) << file;
}

TEST(Save, CommentLinesCannotEndEarly) {
  RunEngine([] {
    std::free(zplot::outstr);
    // Written raw, the newline would end the comment and turn the rest of the name into a live set
    // print statement; the file has to show it, and the final backslash, as escapes.
    zplot::outstr = zplot::gp_strdup("out\nset print 'x'\\");
  });
  std::string const file = Saved({}, "set");
  RunEngine([] {
    std::free(zplot::outstr);
    zplot::outstr = nullptr;
  });
  EXPECT_NE(file.find("\n# set output 'out\\nset print 'x'\\\\'\n"), std::string::npos) << file;
}

TEST(Save, NumbersInTheCLocaleUnderAGermanEnvironment) {
  char const* old = std::getenv("LC_ALL");
  // Copied, because the setenv below may invalidate the pointer from getenv.
  std::string const had = old ? old : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  std::string const file = Saved({"set boxwidth 0.25 relative", "set xrange [-1.5:2.5]", "x = 0.5"});
  // A control run: print follows the environment and gives 2,5, so the points in the saved file
  // cannot come from a missing locale.
  auto const r = RunScript({"print sprintf('%.1f', 2.5)"});
  if (old)
    setenv("LC_ALL", had.c_str(), 1);
  else
    unsetenv("LC_ALL");
  RunScript({"set boxwidth", "set xrange [*:*]"});
  EXPECT_EQ(r.diagnostics, "2,5\n") << "the run did not have the German locale";
  for (char const* line : {"\nset boxwidth 0.25 relative\n", "\nset xrange [ -1.50000 : 2.50000 ] noreverse nowriteback\n",
                           "\nx = 0.5\n", "\nset bar 1.000000 front\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

TEST(Save, SettingLines) {
  struct Case {
    std::vector<std::string> lines;
    // A fragment to be found anywhere in the file; where it runs on into the next setting, nothing
    // may stand between the two. Palette positions are scaled to end at 1: with 7 as the last,
    // position 3 becomes 3/7 = 0.4286.
    std::string expected;
  } const cases[] = {
      {{"set cntrparam levels incremental 0, 2, 8"}, "\nset cntrparam levels incremental 0,2,8\n"},
      {{"set palette defined (0 0 0 0, 1 1 1 1, 2 0 0 1, 3 0 1 0, 4 1 0 0, 5 1 1 0, 6 0 1 1, 7 1 0 1)"},
       "\nset palette defined ( 0 0 0 0, 0.1429 1 1 1, 0.2857 0 0 1,\\\n    "
       " 0.4286 0 1 0, 0.5714 1 0 0, 0.7143 1 1 0, 0.8571 0 1 1,\\\n     1 1 0 1 )\n"},
      {{}, "\nunset grid\nset key title"},
      {{"set grid"}, "\nset grid nopolar\nset grid xtics nomxtics ytics nomytics noztics nomztics \\\n"
                     " nox2tics nomx2tics noy2tics nomy2tics nocbtics nomcbtics\n"},
      {{"set view map"}, "\nset view map  \nset samples"},
      {{"set datafile missing \"it's\"", "set datafile commentschars '#%'"},
       "\nset datafile missing \"it's\"\nset datafile separator whitespace\nset datafile commentschars '#%'\n"},
      {{"set decimalsign locale 'de_DE.UTF-8'"}, "\nset decimalsign locale \"de_DE.UTF-8\"\nset decimalsign ','\n"},
      {{"set xrange [1:2]", "set view map", "set yrange [3:4]"}, "\nset yrange [ 3.00000 : 4.00000 ] noreverse"},
      {{"set style data filledcurves above x1=2", "set style function filledcurves closed"},
       "\nset style data filledcurves above x1=2\nset style function filledcurves closed\n"},
      {{"set timestamp top rotate"}, "\nset timestamp top \nset timestamp \"%a %b %d %H:%M:%S %Y\" \n"
                                     "set timestamp  offset character 0, 0, 0 font \"\" rotate\n"},
      {{"set view 10,20", "set view equal xyz"}, "\nset view 10, 20, 1, 1  \nset view equal xyz\nset samples"},
  };
  for (Case const& c : cases) {
    std::vector<std::string> lines = {"reset"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    std::string const file = Saved(lines, "set");
    EXPECT_NE(file.find(c.expected), std::string::npos) << c.expected << "\n" << file;
  }
  RunScript({"reset"});
}

TEST(Save, TheBannerTakesItsFormFromTheCaller) {
  unsetenv("ZPLOTHELP");
  auto const r = RunScript({"show version long", "print GPVAL_COMPILE_OPTIONS"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::string const options =
      "-READLINE  -LIBREADLINE  -HISTORY  \n+BACKWARDS_COMPATIBILITY  +BINARY_DATA  \n-LIBGD  \n"
      "-NOCWDRC  +X11_POLYGON  +HIDDEN3D_QUADTREE  \n+DATASTRINGS  +HISTOGRAMS  +OBJECTS  +STRINGVARS  +MACROS  +IMAGE  \n";
  // The show form has no comment marks: newline, tab, the nine characters of the spaced name and a
  // newline make 12.
  EXPECT_EQ(r.diagnostics.substr(0, 12), "\n\tZ P L O T\n");
  EXPECT_NE(r.diagnostics.find("\n\tSystem:  \n"), std::string::npos) << r.diagnostics;
  EXPECT_NE(r.diagnostics.find("\tplot window:      hit 'h'\nCompile options:\n" + options +
                               "\nHELPFILE           = \"docs/zplot.gih\"\n\n" + options + "\n"),
            std::string::npos)
      << r.diagnostics;
  // Diagnostics routed to a file of the host still get the show form.
  char* data = nullptr;
  std::size_t size = 0;
  FILE* routed = open_memstream(&data, &size);
  zplot::session_options o;
  o.diagnostics = routed;
  auto const shown = RunScript({"show version", "save functions '-'"}, o);
  // Closing the stream settles its buffer and size, so the text is built after it; the buffer then
  // belongs to the test and is freed.
  std::fclose(routed);
  std::string const text(data, size);
  std::free(data);
  EXPECT_EQ(text.substr(0, 12), "\n\tZ P L O T\n");
  EXPECT_EQ(shown.output.substr(0, kBanner.size()), kBanner);
}

TEST(Save, NoFileNameAndClosedGate) {
  auto const none = RunScript({"save set"});
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.diagnostics.find("expecting filename"), std::string::npos) << none.diagnostics;
  // This test opens no folder for writing, so a real file name is refused, whereas the saves to
  // '-' above work without one.
  auto const closed = RunScript({"save 'x.gp'"});
  EXPECT_FALSE(closed.ok);
  EXPECT_NE(closed.diagnostics.find("Cannot open save file"), std::string::npos) << closed.diagnostics;
}

}  // namespace
