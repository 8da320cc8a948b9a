// Start-up, the terminal table and the terminal layer: names, the start-up
// terminal from the environment (in child processes: start-up is once per
// process), multiplot layouts, multi-line texts, line properties, packed
// fills, the output file, and what the end of a script run puts back.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TerminalTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/eval.h"
#include "plot/language/set_geometry.h"
#include "plot/language/style.h"
#include "plot/render/dumb.h"
#include "plot/render/startup.h"

namespace {

using zptest::ErrorOf;

// Runs scripts and direct engine calls in a session, then reads the outcome from the run's result
// and from process-wide state such as the current terminal, the panel layout and the page size.
// Since that state outlives a session, tests that leave a terminal or multiplot open finish with
// an empty script, whose end puts things back. Start-up happens once per process, so its cases run
// this same executable again as a child and parse a line it prints. The layer tests replace the
// terminal row by a recorder.
TEST(Terminal, NamesChooseRows) {
  struct Case {
    std::vector<std::string> lines;
    std::string chosen;  // the row, or "error: ..."
  };
  std::string const unknown = "error: unknown or ambiguous terminal type; type just 'set terminal' for a list";
  // One letter is enough because the three names begin with different letters. The last rows show
  // that the name may also come from a string variable or a quoted string, and that a quoted
  // string may be shortened too.
  Case const cases[] = {
      {{"set terminal c"}, "cairo"},       {{"set terminal ca"}, "cairo"}, {{"set terminal cairo"}, "cairo"},
      {{"set terminal d"}, "dumb"},        {{"set terminal du"}, "dumb"},  {{"set terminal u"}, "unknown"},
      {{"set terminal ''"}, unknown},      {{"set terminal dumbx"}, unknown},
      {{"t = 'dumb'", "set terminal t"}, "dumb"}, {{"set terminal 'du'"}, "dumb"},
  };
  for (Case const& c : cases) {
    zplot::engine_session session;
    // Starts each case on a known terminal, so the check for a refused name can tell that nothing
    // was changed.
    ASSERT_TRUE(session.do_string("set terminal unknown").ok);
    // run_lines leaves the chosen terminal in place for the checks that follow. The end of a
    // run_script would already have switched it back.
    zplot::run_result const r = session.run_lines(c.lines);
    EXPECT_EQ(r.ok ? std::string(zplot::term_name()) : "error: " + r.error, c.chosen) << c.lines.back();
    if (!r.ok) {
      EXPECT_STREQ(zplot::term_name(), "unknown") << "an unknown name leaves the terminal";
    }
    // The empty script is run for what its end does: it puts back the terminal before the next
    // case.
    session.run_script({});
  }
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("GPVAL_TERMINALS")), "STRING  cairo dumb unknown ");
  auto const listed = zptest::RunScript({"set terminal"});
  EXPECT_NE(listed.diagnostics.find("\nAvailable terminal types:\n"
                                    "            cairo  png terminal based on cairo\n"
                                    "             dumb  ascii art for anything that prints text\n"
                                    "          unknown  Unknown terminal type - not a plotting device\n"),
            std::string::npos)
      << listed.diagnostics;
}

TEST(Terminal, RowsAreCompleteAndUnknownDrawsNothing) {
  zplot::engine_session session;
  ASSERT_TRUE(session.do_string("set terminal unknown").ok);
  zplot::term_entry const* t = zplot::term;
  // The slots have different function types, so each is cast to one common pointer type to fit
  // into a single list. The pointers are only compared with null.
  for (auto* op : {reinterpret_cast<void const*>(t->text_angle), reinterpret_cast<void const*>(t->justify_text),
                   reinterpret_cast<void const*>(t->point), reinterpret_cast<void const*>(t->arrow),
                   reinterpret_cast<void const*>(t->pointsize), reinterpret_cast<void const*>(t->linewidth)})
    EXPECT_NE(op, nullptr);
  // The return value tells a caller whether the terminal can do what was asked. This one accepts
  // horizontal, left-justified text only.
  EXPECT_TRUE(t->text_angle(0));
  EXPECT_FALSE(t->text_angle(90));
  EXPECT_TRUE(t->justify_text(0));
  EXPECT_FALSE(t->justify_text(1));
  // Drawing needs an open page, so the moves stand between the start and the end of a plot.
  auto const r = session.run([] {
    zplot::term_start_plot();
    zplot::term->move(1, 1);
    zplot::term->vector(50, 50);
    zplot::term->put_text(3, 3, "x");
    zplot::term_end_plot();
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, "");
  session.run_script({});
}

// The child half of StartUp.TerminalFromTheEnvironment: reports what the
// first run of a fresh process found.
TEST(StartUpChild, Report) {
  // In an ordinary run of the whole test program the variable is missing and this test skips
  // itself.
  if (!std::getenv("ZR_STARTUP_CHILD")) GTEST_SKIP() << "run by StartUp.TerminalFromTheEnvironment";
  // It must be the first session of the process, because start-up reads the environment just once.
  zplot::engine_session session;
  zplot::run_result const r = session.do_string("print 1");
  zplot::udv_entry const* v = zplot::get_udv_by_name("ZPLOTTERM");
  // The dash stands for a variable that does not exist or has no value, so the parent can tell
  // this from an empty text.
  std::string const variable = v && !v->udv_undef ? v->udv_value.v.string_val : "-";
  // The parent searches for this exact frame, so both sides have to change together. The
  // diagnostics come last and may contain newlines.
  std::printf("REPORT[%s|%s|%s|%s]\n", zplot::term_name(), zplot::term_options, variable.c_str(),
              r.diagnostics.c_str());
}

TEST(StartUp, TerminalFromTheEnvironment) {
  char exe[4096];
  // readlink does not write a NUL. One byte is therefore held back from the size, and the
  // terminator is set by hand after the check, which also catches a result of -1.
  ssize_t const n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  struct Case {
    char const* value;  // null: unset
    std::string report;
  };
  // An unset variable gives cairo and defines the variable as such, while an empty one gives
  // unknown and defines nothing. In the third row only the name takes effect: the options still
  // say 79, 24 although the variable keeps the whole text. An unknown name prints a message, and
  // the script still runs.
  Case const cases[] = {
      {nullptr, "cairo||cairo|1\n"},
      {"", "unknown||-|1\n"},
      {"dumb size 40,10", "dumb|feed  size 79, 24|dumb size 40,10|1\n"},
      {"nosuch", "unknown||nosuch|Unknown or ambiguous terminal name 'nosuch'\n1\n"},
  };
  for (Case const& c : cases) {
    char const* const old = std::getenv("ZPLOTTERM");
    // The text is copied before setenv can invalidate the pointer. After that, old serves only to
    // tell whether the variable was set at all, since an empty value and a missing one are
    // different cases here.
    std::string const saved = old ? old : "";
    if (c.value)
      setenv("ZPLOTTERM", c.value, 1);
    else
      unsetenv("ZPLOTTERM");
    zptest::ScopedEnvironment const child("ZR_STARTUP_CHILD", "1");
    // The filter limits the child to the report test. Its error stream is dropped, as only the
    // report on standard output matters.
    std::string const command = std::string(exe) + " --gtest_filter=StartUpChild.Report 2>/dev/null";
    // The child inherits the environment at this moment, so both variables must have been set
    // before.
    FILE* const p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[4096];
    // One read may return only part of the output, so the loop collects pieces until nothing more
    // comes.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, got);
    pclose(p);
    if (old)
      setenv("ZPLOTTERM", saved.c_str(), 1);
    else
      unsetenv("ZPLOTTERM");
    // The child also prints the test library's own lines, so the report has to be cut out of them.
    std::size_t const at = out.find("REPORT[");
    ASSERT_NE(at, std::string::npos) << out;
    std::size_t const end = out.find("]\n", at);
    // "REPORT[" is seven characters long, hence the 7 in both the start and the length.
    EXPECT_EQ(out.substr(at + 7, end - at - 7), c.report) << (c.value ? c.value : "(unset)");
  }
}

TEST(StartUp, LatofReadsInTheCLocaleOnAnyThread) {
  // A copy is needed, because a later setlocale call may overwrite the string it returned.
  std::string const before = std::setlocale(LC_ALL, nullptr);
  locale_t const german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  double read = 0, plain = 0, comma = 0, none = -1;
  // uselocale changes the calling thread alone, so the comma locale stays away from the rest of
  // the process.
  std::thread([&] {
    locale_t const previous = uselocale(german);
    read = zplot::latof("2.5");
    comma = zplot::latof("2,5");
    none = zplot::latof("x2");
    plain = std::strtod("2,5", nullptr);  // the thread really reads commas
    // The thread must let go of the locale before it is freed; together with the join this makes
    // freelocale below valid.
    uselocale(previous);
  }).join();
  freelocale(german);
  EXPECT_EQ(read, 2.5);
  // Reading stops at the comma, which leaves the 2. The plain strtod on the same thread gives 2.5
  // for the same text, which proves that the German locale was in force.
  EXPECT_EQ(comma, 2.0);
  // The variable started at -1, so the 0 must have come from the call.
  EXPECT_EQ(none, 0.0);
  EXPECT_EQ(plain, 2.5);
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

// Panels in the order a layout visits them, with their sizes and offsets.
std::vector<std::string> Panels(std::string const& options, int count) {
  std::vector<std::string> out;
  zplot::engine_session session;
  // The fresh state: rows first, downwards (later multiplots keep them).
  session.fresh_state();
  zplot::run_result const r = session.run_lines({"set terminal dumb size 40, 20", "set multiplot " + options});
  if (!r.ok) {
    session.run_script({});
    // A refused option comes back as a list of one text, so layouts and errors can be checked by
    // the same comparison.
    return {"error: " + r.error};
  }
  session.run([&] {
    // Each turn notes the current panel and then ends a plot, which moves the layout on to the
    // next panel. The values must be read before that call.
    for (int i = 0; i < count; ++i) {
      char line[160];
      // Four significant digits keep the hand tables short: a third is written 0.3333 and two
      // thirds 0.6667.
      std::snprintf(line, sizeof line, "%d,%d %.4g x %.4g at %.4g,%.4g", zplot::mp_layout.act_row,
                    zplot::mp_layout.act_col, zplot::xsize, zplot::ysize, zplot::xoffset, zplot::yoffset);
      out.push_back(line);
      zplot::term_end_plot();
    }
  });
  session.run_script({});
  return out;
}

TEST(Multiplot, LayoutsMatchHandTables) {
  using V = std::vector<std::string>;
  // Two rows by three columns give panels of 1/3 by 1/2. The first row is the upper one, so it
  // starts at y = 0.5. The seventh entry shows that the layout returns to the first panel after
  // the sixth.
  EXPECT_EQ(Panels("layout 2,3 rowsfirst", 7),
            (V{"0,0 0.3333 x 0.5 at 0,0.5", "0,1 0.3333 x 0.5 at 0.3333,0.5", "0,2 0.3333 x 0.5 at 0.6667,0.5",
               "1,0 0.3333 x 0.5 at 0,0", "1,1 0.3333 x 0.5 at 0.3333,0", "1,2 0.3333 x 0.5 at 0.6667,0",
               "0,0 0.3333 x 0.5 at 0,0.5"}));
  // The panels are the same as before, but the row number changes fastest.
  EXPECT_EQ(Panels("layout 2,3 columnsfirst", 7),
            (V{"0,0 0.3333 x 0.5 at 0,0.5", "1,0 0.3333 x 0.5 at 0,0", "0,1 0.3333 x 0.5 at 0.3333,0.5",
               "1,1 0.3333 x 0.5 at 0.3333,0", "0,2 0.3333 x 0.5 at 0.6667,0.5", "1,2 0.3333 x 0.5 at 0.6667,0",
               "0,0 0.3333 x 0.5 at 0,0.5"}));
  // Upwards puts row 0 at the bottom, so its y offset is 0 and row 1 starts at 0.5.
  EXPECT_EQ(Panels("layout 2,2 upwards", 3),
            (V{"0,0 0.5 x 0.5 at 0,0", "0,1 0.5 x 0.5 at 0.5,0", "1,0 0.5 x 0.5 at 0,0.5"}));
  // Each panel 0.8 of its share, centred in it.
  EXPECT_EQ(Panels("layout 2,2 scale 0.8", 2), (V{"0,0 0.4 x 0.4 at 0.05,0.55", "0,1 0.4 x 0.4 at 0.55,0.55"}));
  // The height is 0.5 × 0.6 = 0.3, which leaves a margin of 0.1 above and below. With the offsets,
  // x = 0.05 + 0.1 and y = 0.5 + 0.1 - 0.1.
  EXPECT_EQ(Panels("layout 2,2 scale 0.8, 0.6 offset 0.1, -0.1", 1), (V{"0,0 0.4 x 0.3 at 0.15,0.5"}));
  // A one-line title on a page of 20 rows keeps a tenth of it.
  EXPECT_EQ(Panels("layout 2,2 title 'T'", 2), (V{"0,0 0.5 x 0.45 at 0,0.45", "0,1 0.5 x 0.45 at 0.5,0.45"}));
  // A title taller than 0.9 of the page keeps 0.05, as laid down.
  EXPECT_EQ(Panels("layout 1,1 title \"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10\\n11\\n12\\n13\\n14\\n15\\n16\\n17\\n18\"", 1),
            (V{"0,0 1 x 0.95 at 0,0"}));
  struct Error {
    std::string options, message;
  };
  // Each row breaks the option list at a different place, and the message shows how far the parser
  // had come. A missing second number has its own message for the comma and for the value after
  // it.
  Error const errors[] = {
      {"layout 0,2", "expecting '<num_cols>,<num_rows>'"},
      {"layout 2,-1", "expecting '<num_cols>,<num_rows>'"},
      {"layout", "expecting '<num_cols>,<num_rows>'"},
      {"layout 2", "expecting ', <num_cols>'"},
      {"layout 2,", "expecting <num_cols>"},
      {"layout 2,2 layout 1,1", "too many layout commands"},
      {"rowsfirst", "only valid as part of an auto-layout command"},
      {"layout 2,2 sideways", "invalid or duplicate option"},
      {"layout 2,2 scale 1,", "expecting <yscale>"},
      {"layout 2,2 offset 1,", "expecting <yoffset>"},
  };
  for (Error const& e : errors) EXPECT_EQ(Panels(e.options, 1), (V{"error: " + e.message})) << e.options;
}

TEST(Multiplot, TitleIsDrawnAndEndingPrintsThePage) {
  auto const r = zptest::RunScript({"set terminal dumb size 10, 3", "set multiplot title 'Hi'", "show multiplot",
                                    "unset multiplot", "show multiplot"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The title is centred in the ten columns: (10 - 2) / 2 = 4 blanks stand before "Hi". The page
  // comes out when multiplot ends.
  EXPECT_EQ(r.output, "\f    Hi\n\n\n");
  EXPECT_EQ(r.diagnostics, "multiplot mode is on\n\nmultiplot mode is off\n\n");
  zplot::engine_session().run_script({});
}

TEST(EndOfRun, PutsBackWhatTheScriptLeftOpen) {
  zplot::engine_session session;
  // These settings outlive their script, so the next run has something to put back after its
  // layout has replaced the size and origin by those of a panel.
  ASSERT_TRUE(session.run_script({"set size 0.7, 0.6", "set origin 0.1, 0.2"}).ok);
  // The script ends without "unset multiplot", so closing the page is left to the end of the run.
  zplot::run_result const left = session.run_script(
      {"set terminal dumb size 10, 3", "set multiplot layout 2,2 title 'Hi'", "show multiplot"});
  ASSERT_TRUE(left.ok) << left.diagnostics;
  // The open page was ended on the run's own output.
  EXPECT_EQ(left.output, "\f    Hi\n\n\n");
  EXPECT_FALSE(zplot::multiplot);
  EXPECT_STREQ(zplot::term_name(), "cairo");
  // The fields are compared with float literals, because the float nearest to 0.7 is not equal to
  // the double 0.7.
  EXPECT_EQ(zplot::xsize, 0.7f);
  EXPECT_EQ(zplot::ysize, 0.6f);
  EXPECT_EQ(zplot::xoffset, 0.1f);
  EXPECT_EQ(zplot::yoffset, 0.2f);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("GPVAL_MULTIPLOT")), "INT 0");
  ASSERT_TRUE(session.run_script({"reset"}).ok);
}

TEST(EndOfRun, AnErrorSkipsTheRestAndTheNextRunDraws) {
  zplot::engine_session session;
  // The second line fails, so the third must not print. The word "three" appears nowhere else,
  // which makes its absence from the diagnostics conclusive.
  zplot::run_result const failed =
      session.run_script({"set terminal dumb size 10, 3", "set multiplot layout 0,2", "print 'three'"});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "expecting '<num_cols>,<num_rows>'");
  EXPECT_EQ(failed.diagnostics.find("three"), std::string::npos);
  EXPECT_FALSE(zplot::multiplot);
  // The same session is used again, to show that the error left neither an open multiplot nor a
  // broken page behind.
  zplot::run_result const next =
      session.run_script({"set terminal dumb size 10, 3", "set multiplot title 'Hi'", "unset multiplot"});
  EXPECT_TRUE(next.ok) << next.diagnostics;
  EXPECT_EQ(next.output, "\f    Hi\n\n\n");
}

TEST(EndOfRun, ForgetsTheDrawingContext) {
  zplot::session_options options;
  // Stands in for a drawing context. Only its address is compared and nothing is drawn on it.
  int target = 0;
  options.terminal.cairo = &target;
  options.terminal.width = 300;
  options.terminal.height = 200;
  zplot::engine_session session(options);
  void* seen = nullptr;
  int width = 0;
  // The target can be seen while a run is going on, so the values are copied out here and checked
  // afterwards. After the run the pointer is null, so the engine does not hold on to a context
  // that its owner may destroy.
  session.run([&] {
    seen = zplot::current_plot_target().cairo;
    width = zplot::current_plot_target().width;
  });
  EXPECT_EQ(seen, &target);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(zplot::current_plot_target().cairo, nullptr);
}

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  std::string mDir;
};

TEST_F(OutputFile, OnlyInsideTheAllowedFolder) {
  {
    // This session names no writable folder, so even a full path to an existing folder is refused.
    // The check with stat below shows that no empty file was left behind either.
    zplot::engine_session closed;
    auto const r = closed.run_script({"set terminal dumb size 10, 3", "set output '" + mDir + "/page.txt'"});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot open file; output not changed"), std::string::npos) << r.error;
  }
  struct stat st;
  EXPECT_NE(stat((mDir + "/page.txt").c_str(), &st), 0);

  zplot::session_options options;
  options.writable_folder = mDir;
  zplot::engine_session open(options);
  // The relative name is resolved inside the writable folder, as the read at the end of the test
  // shows. The page goes to the file, so the run's own output stays empty.
  auto const r = open.run_script({"set terminal dumb size 10, 3", "set output 'page.txt'", "set multiplot title 'Hi'",
                                  "unset multiplot"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.output, "");
  // The end of the run closed the file.
  EXPECT_EQ(zplot::outstr, nullptr);
  EXPECT_EQ(zrtest::ReadFile(mDir + "/page.txt"), "\f    Hi\n\n\n");
  // A multiplot page belongs to one output, so the output cannot be changed while it is open.
  EXPECT_EQ(ErrorOf(zptest::RunScript({"set multiplot", "set output 'x'"})),
            "you can't change the output in multiplot mode");
  open.run_script({});
}

TEST(Layer, WriteMultiline) {
  // Declared before the session and so destroyed after it. The engine's terminal pointer refers to
  // this local row until the last run_script puts the terminal back.
  zplot::term_entry recorder = zptest::RecordingRow();
  struct Case {
    unsigned x, y;
    char const* text;
    int hor, vert, angle;
    std::vector<std::string> calls;
  };
  // Lines are 10 units apart and a character is 4 wide. Centring "ab" moves it left by 2 × 4 / 2 =
  // 4, and centring two lines raises the first by 5, giving 96,105 and then 96,95. At 90 degrees
  // the lines advance in x instead, and right justification takes the full 8 off y. In the last
  // row the second line would fall to y = -5 and is left out.
  Case const cases[] = {
      {100, 100, "ab\ncd", 1, 1, 0, {"text 96,105 ab", "text 96,95 cd"}},
      {100, 100, "ab\ncd", 0, 0, 0, {"text 100,100 ab", "text 100,90 cd"}},
      {100, 100, "ab\ncd", 2, 2, 90, {"text 90,92 ab", "text 100,92 cd"}},
      {100, 100, "ab\ncd", 0, 0, -90, {"text 100,100 ab", "text 90,100 cd"}},
      {0, 50, "a", 0, 0, 0, {}},  // not strictly inside the page
      {100, 5, "a\nb", 0, 0, 0, {"text 100,5 a"}},
  };
  zplot::engine_session session;
  for (Case const& c : cases) {
    zptest::gRecorded.clear();
    session.run([&] {
      // The row is swapped in within each run, just before the call that is to be recorded.
      zplot::term = &recorder;
      zplot::write_multiline(c.x, c.y, c.text, c.hor, c.vert, c.angle, nullptr);
    });
    EXPECT_EQ(zptest::gRecorded, c.calls) << c.text << " " << c.hor << c.vert << c.angle;
  }
  // A terminal that clips for itself is given the text even when its position lies on the edge of
  // the page, where the table above expects no call.
  recorder.flags = zplot::TERM_CAN_CLIP;
  zptest::gRecorded.clear();
  session.run([&] {
    zplot::term = &recorder;
    zplot::write_multiline(0, 50, "a", 0, 0, 0, nullptr);
  });
  EXPECT_EQ(zptest::gRecorded, std::vector<std::string>{"text 0,50 a"});
  session.run_script({});
}

TEST(Layer, LineStylesAndPackedFills) {
  zplot::engine_session session;
  ASSERT_TRUE(session.do_string("set style line 5 lt 7 pt 9 lw 2").ok);
  session.run([] {
    zplot::lp_style_type lp;
    lp.pointflag = 1;
    // No line style 3 is defined, so the number itself is used. User numbers count from 1 and the
    // stored ones from 0, hence 2.
    zplot::lp_use_properties(&lp, 3);
    EXPECT_EQ(lp.l_type, 2);
    EXPECT_EQ(lp.p_type, 2);
    EXPECT_EQ(lp.pm3d_color.type, zplot::TC_LT);
    EXPECT_EQ(lp.pm3d_color.lt, 2);
    zplot::lp_style_type styled;
    // Style 5 exists, so its own settings are taken: lt 7 and pt 9 are stored as 6 and 8, and the
    // colour follows the line type.
    zplot::lp_use_properties(&styled, 5);
    EXPECT_EQ(styled.pointflag, 0);
    EXPECT_EQ(styled.l_type, 6);
    EXPECT_EQ(styled.p_type, 8);
    EXPECT_EQ(styled.l_width, 2.0);
    EXPECT_EQ(styled.pm3d_color.lt, 6);
  });
  struct Fill {
    int kind, density, pattern, packed;
  };
  // The density or the pattern is shifted left by four bits and the kind of fill sits below it:
  // 100 × 16 + 1 = 1601 and 3 × 16 + 2 = 50. A density of -1 gives -16 + 1 = -15, which is 65521
  // in 16 bits, and 5000 gives 80001 - 65536 = 14465. The empty fill ignores both numbers.
  Fill const fills[] = {
      {zplot::FS_SOLID, 100, 0, 1601}, {zplot::FS_EMPTY, 100, 3, 0},   {zplot::FS_PATTERN, 100, 3, 50},
      {zplot::FS_TRANSPARENT_SOLID, 50, 0, 804}, {zplot::FS_DEFAULT, 100, 3, 0},
      {zplot::FS_SOLID, -1, 0, 65521},  // shifted unsigned, cut to 16 bits
      {zplot::FS_SOLID, 5000, 0, 14465},
  };
  for (Fill const& f : fills) {
    zplot::fill_style_type fs;
    fs.fillstyle = f.kind;
    fs.filldensity = f.density;
    fs.fillpattern = f.pattern;
    EXPECT_EQ(zplot::style_from_fill(&fs), f.packed) << f.kind << " " << f.density;
  }
  session.run_script({"reset"});
}

}  // namespace
