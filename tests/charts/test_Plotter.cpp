// The plotter bridge: each chart from a fresh state, errors that end a
// script and free the lock, the time limit, threads, the locale, and what
// the engine draws of a chart script today.
#include <gtest/gtest.h>

#include <cairo.h>

#include <clocale>
#include <fstream>
#include <locale>
#include <string>
#include <thread>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LFont.h"
#include "charts/LPlotter.h"
#include "common/TestSupport.h"

namespace {

// Runs short gnuplot scripts through LT::LPlotter and checks the error, diagnostics and output
// texts it leaves. Execute makes a new drawing context and plotter for each script, so whatever
// passes from one run to the next lives in the engine that all runs share. The time limit and the
// write folder are static settings of the plotter, and the tests that change them set them back
// before their first check, so that a failure does not disturb later tests.
struct Outcome {
  std::wstring error, diagnostics, output;
};

Outcome Execute(std::wstring const& script, int width = 200, int height = 100) {
  LT::LCairoDC dc(width, height);
  LT::LPlotter plotter(dc, width, height);
  plotter.Execute(LT::LString(script));
  // All three members are wide strings, so the compiler would not notice a swap; the order must
  // match the declaration in Outcome.
  return {plotter.get_LastError(), plotter.get_LastDiagnostics(), plotter.get_LastOutput()};
}

TEST(Plotter, AWrongLineSkipsTheRestAndFreesTheLock) {
  // The first print shows that lines before the error did run, and the missing 3 shows that the
  // rest was skipped.
  Outcome const r = Execute(L"print 1\nthis is no command\nprint 3\n");
  EXPECT_FALSE(r.error.empty());
  EXPECT_NE(r.diagnostics.find(L"1\n"), std::wstring::npos);
  EXPECT_EQ(r.diagnostics.find(L"3\n"), std::wstring::npos);
  // The next run on this thread and on another do not wait.
  EXPECT_EQ(Execute(L"print 7").diagnostics, L"7\n");
  // A lock still held by the first thread might let that same thread in again, so a second thread
  // has to get through too. If the lock were stuck, join would hang.
  std::thread other([] { EXPECT_EQ(Execute(L"print 8").diagnostics, L"8\n"); });
  other.join();
}

TEST(Plotter, UserVariablesCarryOverSettingsDoNot) {
  // The first run records the terminal and samples of a fresh state. The last run must repeat that
  // text after the 5 of chart_a, so no default value has to be written into the test.
  Outcome const first = Execute(L"print GPVAL_TERM\nshow samples");
  ASSERT_TRUE(first.error.empty()) << std::string(first.error.begin(), first.error.end());
  Outcome const set = Execute(L"chart_a = 5\nset terminal dumb\nset samples 17\nset table");
  EXPECT_TRUE(set.error.empty()) << std::string(set.error.begin(), set.error.end());
  Outcome const second = Execute(L"print chart_a\nprint GPVAL_TERM\nshow samples");
  EXPECT_TRUE(second.error.empty());
  EXPECT_EQ(second.diagnostics, L"5\n" + first.diagnostics);
}

TEST(Plotter, AnEndlessScriptStopsAtTheTimeLimit) {
  LT::LPlotter::SetTimeLimit(std::chrono::seconds(1));
  // In gnuplot, reread starts the file being loaded again from its top, so the endless loop needs
  // a real file and a load command.
  std::string const file = zrtest::TempDir() + "/again.gp";
  std::ofstream(file) << "a = 1\nreread\n";
  auto const start = std::chrono::steady_clock::now();
  Outcome const r = Execute(L"load '" + std::wstring(file.begin(), file.end()) + L"'");
  auto const took = std::chrono::steady_clock::now() - start;
  LT::LPlotter::SetTimeLimit(std::chrono::seconds(60));
  EXPECT_NE(r.error.find(L"time limit"), std::wstring::npos) << std::string(r.error.begin(), r.error.end());
  // The limit is 1 second; the 10 seconds leave room for a slow machine while still proving that
  // the script was stopped.
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_TRUE(Execute(L"print 1").error.empty());
}

TEST(Plotter, WritesAreRefusedUntilAFolderIsNamed) {
  // The refusal is looked for in the diagnostics, and the missing file shows that nothing was
  // created before it.
  Outcome const r = Execute(L"set print '/tmp/chart-print-refused'\nprint 1");
  EXPECT_NE(r.diagnostics.find(L"Permission denied"), std::wstring::npos);
  EXPECT_FALSE(std::ifstream("/tmp/chart-print-refused").good());
}

TEST(Plotter, AWriteFolderOpensTheGateThereOnly) {
  std::string const dir = zrtest::TempDir();
  std::wstring const wdir(dir.begin(), dir.end());
  LT::LPlotter::SetWriteFolder(wdir);
  // The unset print closes the file, so its line is on disk when the test reads it.
  Outcome const inside = Execute(L"set print '" + wdir + L"/printed'\nprint 'it''s'\nunset print");
  LT::LPlotter::SetWriteFolder(L"");
  EXPECT_TRUE(inside.error.empty()) << std::string(inside.error.begin(), inside.error.end());
  std::ifstream printed(dir + "/printed");
  std::string line;
  std::getline(printed, line);
  // A doubled quote inside a single-quoted string is one quote: the form
  // data-file names are written in.
  EXPECT_EQ(line, "it's");
  // The same folder as before, after the permission was taken back: no file may appear.
  Outcome const closed = Execute(L"set print '" + wdir + L"/again'\nprint 1");
  EXPECT_FALSE(std::ifstream(dir + "/again").good());
}

TEST(Plotter, ThreadsGetTheirOwnTexts) {
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start, and each thread writes only its own
  // element, so no lock is needed here.
  std::vector<std::wstring> seen(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &seen] {
      std::wstring all;
      // All threads set the same engine variable v. Setting and printing it stand in one script,
      // so a run that let another in between could print the wrong number. Thread 3 must collect
      // its 3 exactly 20 times.
      for (int i = 0; i < 20; ++i) all += Execute(L"v = " + std::to_wstring(t) + L"\nprint v").diagnostics;
      seen[static_cast<std::size_t>(t)] = all;
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 8; ++t) {
    std::wstring expected;
    for (int i = 0; i < 20; ++i) expected += std::to_wstring(t) + L"\n";
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], expected) << t;
  }
}

TEST(Plotter, TheProcessLocaleNeverChanges) {
  // With a null pointer setlocale only asks for the current name. It is copied at once, since a
  // later call may overwrite the returned text.
  std::string const before = std::setlocale(LC_ALL, nullptr);
  std::string const global = std::locale().name();
  // The script touches the locale setting and then fails, so the way out through an error is
  // covered as well.
  Execute(L"print 0.5\nset decimalsign locale\nprint 1.5\nthis fails");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(std::locale().name(), global);
}

TEST(Plotter, FontFamiliesAreCutOnACharacterBoundary) {
  std::wstring const family(150, L'\u00e9');  // 300 bytes of UTF-8
  // Each letter takes two bytes, so 255 would split the 128th one; the cut falls back to 127
  // letters, or 254 bytes.
  std::string const cut = LT::CutUtf8(family, 255);
  EXPECT_EQ(cut.size(), 254u);
  EXPECT_EQ(LT::CutUtf8(L"Sans", 255), "Sans");
  // A surface with such a font still runs.
  LT::LCairoDC dc(50, 50);
  dc.put_Font(LT::LFont(LT::LString(family), 10, false, false));
  LT::LPlotter plotter(dc, 50, 50);
  plotter.Execute(LT::LString(L"print 2"));
  EXPECT_EQ(plotter.get_LastDiagnostics(), L"2\n");
}

TEST(Plotter, TheHostContextComesBackAsItWasHandedIn) {
  LT::LCairoDC dc(100, 100);
  cairo_t* const cr = dc.get_Target();
  ASSERT_NE(cr, nullptr);
  cairo_matrix_t before, after;
  cairo_get_matrix(cr, &before);
  LT::LPlotter plotter(dc, LT::LRect(3, 4, 90, 90));
  // The script stops in the middle of a multiplot, with a rectangle that does not start at 0,0, so
  // a shift or scale left on the context would show in the matrix. A cairo context keeps an error
  // once it has one, so its status is checked too.
  plotter.Execute(LT::LString(L"set multiplot\nplot x\nthis fails"));
  cairo_get_matrix(cr, &after);
  EXPECT_EQ(before.x0, after.x0);
  EXPECT_EQ(before.y0, after.y0);
  EXPECT_EQ(before.xx, after.xx);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

// What the engine draws of a data chart on the text terminal.
TEST(Plotter, ACategoryChartOnTheTextTerminal) {
  std::string const file = zrtest::TempDir() + "/categories.dat";
  std::ofstream(file) << "3 \"alpha\"\n5 \"beta\"\n4 \"gamma\"\n";
  // Column 1 gives the heights and column 2 the tick labels, with the row number as x. The dumb
  // terminal draws with characters, so the category names can be searched for in the output.
  Outcome const r = Execute(L"set terminal dumb size 79,24\nplot '" + std::wstring(file.begin(), file.end()) +
                            L"' using 1:xticlabels(2) with lines title \"t\"");
  ASSERT_TRUE(r.error.empty()) << std::string(r.error.begin(), r.error.end());
  for (wchar_t const* category : {L"alpha", L"beta", L"gamma"})
    EXPECT_NE(r.output.find(category), std::wstring::npos) << std::string(r.output.begin(), r.output.end());
}

}  // namespace
