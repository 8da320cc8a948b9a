// Output, terminal and environment settings: terminal options, output and
// print files through the write gate, encoding, decimal sign, data-file and
// fit options, search paths.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/data/table.h"
#include "plot/language/gprintf.h"
#include "plot/language/paths.h"
#include "plot/language/reset.h"
#include "plot/language/util.h"
#include "plot/language/set_output.h"
#include "plot/language/write_gate.h"
#include "plot/render/term.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;
using zptest::SettingsAfter;

// The lines run in order, and expected is either the Environment text afterwards or "error: " with
// the message.
struct Case {
  std::vector<std::string> lines;
  std::string expected;
};

// A terminal whose options routine notes every word it is handed.
std::string gSeen;
// Consumes the tokens up to the end of the command, moving c_token past each, so nothing is left
// to raise "';' expected". It only appends to gSeen, which is why the rows clear it first.
void NoteOptions() {
  while (!zplot::END_OF_COMMAND()) gSeen += zptest::TokenText(zplot::c_token++) + " ";
  // snprintf cuts the text to the size of term_options, so a long option list cannot run past the
  // array.
  std::snprintf(zplot::term_options, sizeof zplot::term_options, "%s", gSeen.c_str());
}
// Has an empty body on purpose: the test needs a non-null enhanced_open on the able terminal, not
// any drawing.
void Present(char const*, double, double, bool, bool, int) {}
bool PresentFont(char const*) { return true; }

TEST(SetOutput, TerminalOptions) {
  zplot::term_entry plain{};
  plain.name = "plain";
  plain.options = NoteOptions;
  // A copy of plain, so both terminals share NoteOptions and differ in the name, the flags and the
  // two routines set below.
  zplot::term_entry able = plain;
  able.name = "able";
  able.flags = zplot::TERM_LINEWIDTH | zplot::TERM_CAN_DASH;
  able.enhanced_open = Present;
  able.set_font = PresentFont;
  struct Row {
    zplot::term_entry* term;
    std::string line;
    std::string seen;  // words the options routine read, or "error: ..."
  };
  // An option that the plain terminal cannot do is accepted and skipped, so its routine sees
  // nothing. The able terminal gets the same words through NoteOptions. A word left over after the
  // option is an error in the rows with 'extra', and an unlisted option such as size is refused by
  // name.
  std::vector<Row> const rows = {
      {&plain, "set termoptions lw 2; print 7", ""},
      {&plain, "set termoptions dashed", ""},
      {&plain, "set termoptions enhanced", ""},
      {&plain, "set termoptions font 'Sans,9'", ""},
      {&plain, "set termoptions size 3,4", "error: This option cannot be changed using 'set termoption'"},
      {&able, "set termoptions lw 2", "lw 2 "},
      {&able, "set termoptions dashed", "dashed "},
      {&able, "set termoptions noenhanced extra", "error: ';' expected"},
      {&able, "set termoptions font 'Sans,9' extra", "error: ';' expected"},
      {&able, "set termoptions enhanced", "enhanced "},
      // Without a terminal the option is left unread.
      {nullptr, "set termoptions size 3,4", "error: ';' expected"},
  };
  RunScript({});  // the engine's start-up first: it sets the terminal too
  for (Row const& r : rows) {
    gSeen.clear();
    // The entries live on this function's stack, so the global pointer is set back to null before
    // the test returns.
    zplot::term = r.term;
    auto const result = RunScript({r.line});
    // Folds both outcomes into one string: the words noted when the run succeeded, otherwise the
    // message behind "error: ".
    EXPECT_EQ(result.ok ? gSeen : "error: " + ErrorOf(result), r.seen) << r.line;
    // The plain terminal skips 'lw 2' unread, and the printed 7 shows that the skip ends at the
    // semicolon and does not swallow the next command.
    if (r.line.find("print 7") != std::string::npos) {
      EXPECT_EQ(result.diagnostics, "7\n");
    }
  }
  zplot::term = nullptr;
}

TEST(SetOutput, TerminalChoice) {
  auto const listed = RunScript({"reset", "set terminal"});
  EXPECT_TRUE(listed.ok);
  EXPECT_NE(listed.diagnostics.find("Available terminal types:"), std::string::npos);
  EXPECT_NE(listed.diagnostics.find("unknown"), std::string::npos);
  EXPECT_EQ(ErrorOf(RunScript({"set terminal nosuch"})),
            "unknown or ambiguous terminal type; type just 'set terminal' for a list");
  EXPECT_TRUE(RunScript({"set terminal unknown", "set terminal push", "set terminal pop"}).ok);
  EXPECT_STREQ(zplot::term_name(), "unknown");
  // Choosing a terminal also ends table mode, whereas 'set terminal table' below is another way
  // into it.
  EXPECT_TRUE(RunScript({"set table", "set terminal unknown"}).ok);
  EXPECT_FALSE(zplot::table_mode);
  EXPECT_TRUE(RunScript({"set terminal table"}).ok);
  EXPECT_TRUE(zplot::table_mode);
  // The flag is set directly, without starting a multiplot, to reach the refusals. It has to be
  // cleared again before other tests change the terminal or the output.
  zplot::multiplot = true;
  EXPECT_EQ(ErrorOf(RunScript({"set terminal unknown"})), "You can't change the terminal in multiplot mode");
  EXPECT_EQ(ErrorOf(RunScript({"set output 'a.txt'"})), "you can't change the output in multiplot mode");
  EXPECT_EQ(ErrorOf(RunScript({"unset output"})), "you can't change the output in multiplot mode");
  EXPECT_EQ(ErrorOf(RunScript({"unset terminal"})), "You can't change the terminal in multiplot mode");
  zplot::multiplot = false;
  zptest::FreshState();
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  void TearDown() override {
    // gtest calls TearDown before the fixture's members are destroyed, so the print, table and
    // output files are closed while mSession still exists.
    RunScript({"set print", "unset table", "set output"});
  }
  std::string mDir;
  zplot::engine_session mSession;  // holds the write folder for the test
};

TEST_F(Files, OutputPrintAndTableGoThroughTheWriteGate) {
  std::string const target = mDir + "/out.txt";
  // No write folder has been set yet, so even a full path into an existing directory is refused.
  // The refusal is looked for in the diagnostics, and the two checks after it make sure that no
  // file was created and that outstr stayed null.
  auto const closed = RunScript({"set output '" + target + "'"});
  EXPECT_NE(closed.diagnostics.find("cannot open file; output not changed"), std::string::npos) << closed.diagnostics;
  struct stat st;
  EXPECT_NE(stat(target.c_str(), &st), 0);
  EXPECT_EQ(zplot::outstr, nullptr);

  ASSERT_TRUE(mSession.set_writable_folder(mDir));
  // From here plain names are resolved inside mDir, so 'out.txt' must appear at target. 'p.txt' is
  // opened twice, and only the word append keeps "one" when the second opening adds "two".
  auto const r = RunScript({"set output 'out.txt'", "set print 'p.txt'", "print 'one'", "set print 'p.txt' append",
                            "print 'two'", "set table 't.txt'"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_STREQ(zplot::outstr, "out.txt");
  EXPECT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_TRUE(zplot::table_mode && zplot::table_outfile);
  // The files are closed before p.txt is read back, so that buffered lines have reached the disk.
  RunScript({"set print", "set output", "unset table"});
  EXPECT_EQ(zrtest::ReadFile(mDir + "/p.txt"), "one\ntwo\n");
  EXPECT_EQ(zplot::outstr, nullptr);
  EXPECT_FALSE(zplot::table_mode);
  EXPECT_EQ(ErrorOf(RunScript({"set print 'p.txt' extra"})), "expecting keyword 'append'");
  EXPECT_EQ(ErrorOf(RunScript({"set output 42"})), "expecting filename");
  // The write folder is still set, but this path lies outside it.
  auto const refused = RunScript({"set table '/nonexistent/x'"});
  EXPECT_NE(refused.diagnostics.find("cannot open table output file"), std::string::npos) << refused.diagnostics;
  // Without a name, table mode is turned on with no file of its own, so table_outfile must be
  // null.
  auto const entered = RunScript({"set table"});
  EXPECT_TRUE(entered.ok && zplot::table_mode && !zplot::table_outfile);
}

// Puts the settings under test on one line, so that a row also catches a change to a setting it
// did not mean to touch. Null strings are shown as "-", and the separator as its character code:
// 44 for a comma, 9 for a tab.
std::string Environment() {
  using namespace zplot;
  char text[300];
  std::snprintf(text, sizeof text, "enc %s sign %s locale %s sep %d missing %s comments %s fortran %d nofpe %d fit %s %d",
                encoding_names[encoding], decimalsign ? decimalsign : "-", numeric_locale ? numeric_locale : "-",
                df_separator, missing_val ? missing_val : "-", df_commentschars, df_fortran_constants, df_nofpe_trap,
                fitlogfile ? fitlogfile : "-", fit_errorvariables);
  return text;
}

TEST(SetOutput, EnvironmentAsOneTable) {
  std::string const fresh = "enc default sign - locale - sep 0 missing - comments # fortran 0 nofpe 0 fit - 0";
  // Most rows change one setting and expect the others as in fresh; rows expecting fresh itself
  // show that the bare or opposite form undoes the change. Short names are completed, so u gives
  // utf8 and cp4 gives cp437. The tab separator is accepted both as a real tab in double quotes
  // and as a backslash and t in single quotes. The locale row needs de_DE.UTF-8 installed on the
  // machine.
  std::vector<Case> const cases = {
      {{"set encoding utf8"}, "enc utf8 sign - locale - sep 0 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set encoding u"}, "enc utf8 sign - locale - sep 0 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set encoding koi8u", "set encoding cp4"}, "enc cp437 sign - locale - sep 0 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set encoding iso_8859_15", "set encoding"}, fresh},
      {{"set encoding latin1"}, "error: unrecognized encoding specification; see 'help encoding'."},
      {{"set decimalsign ','"}, "enc default sign , locale - sep 0 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set decimalsign ','", "set decimalsign"}, fresh},
      {{"set decimalsign locale 'de_DE.UTF-8'"},
       "enc default sign , locale de_DE.UTF-8 sep 0 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set decimalsign locale 'xx_YY'"}, "error: Could not find requested locale"},
      {{"set decimalsign 3"}, "error: expecting string"},
      {{"set datafile separator ','"}, "enc default sign - locale - sep 44 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set datafile separator \"\\t\""}, "enc default sign - locale - sep 9 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set datafile separator '\\t'"}, "enc default sign - locale - sep 9 missing - comments # fortran 0 nofpe 0 fit - 0"},
      {{"set datafile separator ';;'"}, "error: extra chars after <separation_char>"},
      {{"set datafile separator 5"}, "error: expected \"<separator_char>\""},
      {{"set datafile separator ','", "set datafile separator"}, fresh},
      {{"set datafile separator ','", "set datafile separator whitespace"}, fresh},
      {{"set datafile missing 'NaN'"}, "enc default sign - locale - sep 0 missing NaN comments # fortran 0 nofpe 0 fit - 0"},
      {{"set datafile missing 'NaN'", "set datafile missing"}, fresh},
      {{"set missing 'x'"}, "enc default sign - locale - sep 0 missing x comments # fortran 0 nofpe 0 fit - 0"},
      {{"set datafile missing 3"}, "error: expected missing-value string"},
      {{"set datafile commentschars '#!'", "set datafile fortran", "set datafile nofpe_trap"},
       "enc default sign - locale - sep 0 missing - comments #! fortran 1 nofpe 1 fit - 0"},
      {{"set datafile commentschars '%'", "set datafile commentschars", "set datafile fortran", "set datafile nofortran",
        "set datafile nofpe_trap", "set datafile fpe_trap"},
       fresh},
      {{"set datafile binary"}, "error: option expected"},
      {{"set datafile format"}, "error: expecting datafile modifier"},
      {{"set fit logfile 'f.log' errorvariables"}, "enc default sign - locale - sep 0 missing - comments # fortran 0 nofpe 0 fit f.log 1"},
      {{"set fit logfile 'f.log' errorvariables", "set fit noerrorvariables logfile"}, fresh},
      {{"set fit logfile 3"}, "error: expecting string"},
      {{"set fit quiet"}, "error: unknown --- expected 'logfile' or [no]errorvariables"},
      {{"set historysize 100"}, "error: Command 'set historysize' requires history support."},
      {{"unset historysize"}, "error: Command 'unset historysize' requires history support."},
  };
  // Encoding and decimal sign are put back explicitly here and after every row, so a ',' set by
  // one row does not show up in the next.
  RunScript({"set encoding", "set decimalsign"});
  for (Case const& c : cases) {
    EXPECT_EQ(SettingsAfter(c.lines, Environment), c.expected) << c.lines.back();
    RunScript({"set encoding", "set decimalsign"});
  }
}

TEST(SetOutput, LocaleFormsLeaveTheProcessLocaleAlone) {
  // A null second argument only asks for the current locale. The answer is copied into a
  // std::string because later setlocale calls may overwrite the returned buffer.
  std::string const before = std::setlocale(LC_ALL, nullptr);
  // 'set encoding locale' and the bare 'set decimalsign locale' name no locale, so they depend on
  // the environment, and LC_ALL overrides the other locale variables.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  auto const r = RunScript({"set decimalsign locale 'de_DE.UTF-8'", "set encoding locale", "print gprintf('%.2f', 1.5)",
                            "set decimalsign locale", "print 2.5"});
  unsetenv("LC_ALL");
  EXPECT_TRUE(r.ok) << r.diagnostics;
  // The comma reaches gprintf, which turns 1.5 into 1,50, but plain print still writes 2.5 with a
  // point.
  EXPECT_EQ(r.diagnostics, "decimal_sign in locale is ,\n1,50\ndecimal_sign in locale is ,\n2.5\n");
  EXPECT_EQ(zplot::encoding, zplot::S_ENC_UTF8);
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
  RunScript({"set encoding", "set decimalsign"});
}

// ACTION_SAVE comes first, then each ACTION_GET hands out one directory until null ends the list.
// The joined text is empty when no path is set.
std::string Paths() {
  std::string out;
  zplot::loadpath_handler(zplot::ACTION_SAVE, nullptr);
  for (char const* e = zplot::loadpath_handler(zplot::ACTION_GET, nullptr); e;
       e = zplot::loadpath_handler(zplot::ACTION_GET, nullptr))
    out += std::string(e) + ";";
  return out;
}

TEST(SetOutput, LoadPathAndMacros) {
  std::string got;
  auto const r = RunScript({"set loadpath 'a' 'b'"});
  EXPECT_TRUE(r.ok);
  // The handler is called inside RunEngine, and the result comes out through the captured string.
  zptest::RunEngine([&] { got = Paths(); });
  EXPECT_EQ(got, "a;b;");
  EXPECT_EQ(ErrorOf(RunScript({"set loadpath a"})), "expected string");
  RunScript({"set loadpath"});
  zptest::RunEngine([&] { got = Paths(); });
  EXPECT_EQ(got, "");
  RunScript({"set macros"});
  EXPECT_TRUE(zplot::expand_macros);
  RunScript({"unset macros"});
  EXPECT_FALSE(zplot::expand_macros);
}

}  // namespace
