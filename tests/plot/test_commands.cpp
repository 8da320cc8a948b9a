// The statement level: the command table's abbreviations, statements and
// ";", macros, if and else, evaluate, exit, print and the quiet commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/command.h"
#include "plot/language/load_file.h"

namespace {

using zptest::RunScript;

// One script and its whole result. Printed values, warnings and errors land in the same text in
// the order they occur, so a single comparison also pins what ran before an error.
struct Case {
  std::vector<std::string> lines;
  bool ok;
  std::string diagnostics;  // the whole diagnostics text
};

// Uses EXPECT, so a failing case does not hide the ones after it; the joined lines tell which one
// it was. Variables and settings outlive a RunScript call, so cases can see what earlier ones
// left.
void Check(std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    auto const r = RunScript(c.lines);
    std::string joined;
    for (auto const& l : c.lines) joined += l + " | ";
    EXPECT_EQ(r.ok, c.ok) << joined;
    EXPECT_EQ(r.diagnostics, c.diagnostics) << joined;
  }
}

// The switch is a global that outlives a test. TearDown turns it off again so that the plain
// Commands tests see '@' unexpanded.
class Macros : public ::testing::Test {
 protected:
  void SetUp() override { zplot::expand_macros = true; }
  void TearDown() override { zplot::expand_macros = false; }
};

// "se" reaches set while "s" alone is invalid. The plot case ends on "set terminal cairo" because
// the terminal stays set after the run, and TerminalMemoryAndPrintStream expects that name.
TEST(Commands, AbbreviationsPickTheFirstMatchingRow) {
  Check({
      {{"se samples 5"}, true, ""},
      {{"se xyzzy"}, false, "\nse xyzzy;\n   ^\nline 0: Unrecognized option.  See 'help set'.\n\n"},
      {{"s x"}, false, "\ns x;\n^\nline 0: invalid command\n\n"},
      {{"re"}, true, ""},  // reread, with no file: nothing
      // A plot, drawn as a page of text.
      {{"set terminal dumb", "p sin(x)", "set terminal cairo"}, true, ""},
      {{"h anything at all"}, true, ""},
      {{"xyzzy"}, false, "\nxyzzy;\n^\nline 0: invalid command\n\n"},
  });
  auto const shown = RunScript({"sh ve"});
  EXPECT_NE(shown.diagnostics.find("\tZ P L O T\n"), std::string::npos) << shown.diagnostics;
}

// A statement takes effect before the text after it is checked: "print 1 2" writes 1 and only then
// reports the missing ';'. After an error the remaining lines do not run, so 3 is not printed.
TEST(Commands, StatementsAndSemicolons) {
  Check({
      {{"print 1; print 2"}, true, "1\n2\n"},
      {{"a = 1; b = a + 1; print a, b"}, true, "1 2\n"},
      {{"print 1 2"}, false, "1\n\nprint 1 2;\n        ^\nline 0: ';' expected\n\n"},
      {{";;;"}, true, ""},
      {{"print 1", "xyzzy", "print 3"}, false, "1\n\nxyzzy;\n^\nline 0: invalid command\n\n"},
  });
}

// A blank goes only between two numbers and not beside a string, so 1, 2, 'a', 3 gives "1 2a3". A
// complex value with zero imaginary part prints as a real: {3,0} gives 3.0.
TEST(Commands, PrintWritesValuesAsShown) {
  Check({
      {{"s = 'a'", "print 1, 2, s, 3"}, true, "1 2a3\n"},
      {{"print 1.5, {1,2}, {3,0}, 2.0, 1e20"}, true, "1.5 {1.0, 2.0} 3.0 2.0 1e+20\n"},
      {{"print 'x', 'y'"}, true, "xy\n"},
      {{"print 0/0"}, false, "\nprint 0/0;\n      ^\nline 0: undefined value\n\n"},
  });
}

// A false condition drops the rest of the line up to an else, not just the next statement: "if (0)
// print 1; print 3" prints nothing, while a true one runs both prints.
TEST(Commands, IfAndElse) {
  Check({
      {{"if (1) print 1; else print 2"}, true, "1\n"},
      {{"if (0) print 1; else print 2"}, true, "2\n"},
      {{"if (0) print 1"}, true, ""},
      {{"if (0) print 1; print 3"}, true, ""},
      {{"if (1) print 1; print 3"}, true, "1\n3\n"},
      {{"else print 2"}, false, "\nelse print 2;\n^\nline 0: else without if\n\n"},
      {{"evaluate 'if (1)' print 1"}, false, "\nevaluate 'if (1)' print 1;\n                  ^\nline 0: ';' expected\n\n"},
      {{"if 1 print 1"}, false, "\nif 1 print 1;\n   ^\nline 0: expecting (expression)\n\n"},
  });
}

TEST(Commands, EvaluateNestsFourDeep) {
  // Each level strips one layer of quotes and escapes. After C++ has removed its own, the texts
  // run in turn are evaluate "evaluate 'evaluate \"print 4\"'", evaluate 'evaluate "print 4"',
  // evaluate "print 4" and print 4.
  std::string const four = "evaluate \"evaluate \\\"evaluate 'evaluate \\\\\\\"print 4\\\\\\\"'\\\"\"";
  auto const ok = RunScript({four});
  EXPECT_TRUE(ok.ok) << ok.diagnostics;
  EXPECT_EQ(ok.diagnostics, "4\n");
  // Each text runs the next; the fifth evaluate is one too deep.
  auto const deep = RunScript({"e0 = 'print 5'", "e1 = 'evaluate e0'", "e2 = 'evaluate e1'", "e3 = 'evaluate e2'",
                               "e4 = 'evaluate e3'", "evaluate e3", "evaluate e4"});
  EXPECT_FALSE(deep.ok);
  // The leading 5 comes from "evaluate e3", which opens e3, e2, e1 and e0: exactly four levels.
  // Only "evaluate e4" adds a fifth.
  EXPECT_EQ(deep.diagnostics.substr(0, 2), "5\n");
  EXPECT_NE(deep.diagnostics.find("line 0: Deep recursion in evaluate\n\n"), std::string::npos) << deep.diagnostics;
  // The error put the depth back: the next run nests four deep again.
  auto const again = RunScript({"evaluate e3"});
  EXPECT_TRUE(again.ok) << again.diagnostics;
  EXPECT_EQ(again.diagnostics, "5\n");
  Check({{{"evaluate 3"}, false, "\nevaluate 3;\n         ^\nline 0: Expected command string\n\n"}});
}

// The name is replaced as text before the line is parsed. A variable that holds no string is
// dropped with a warning, so "print 1 @n" still prints 1. '@a' stays literal inside b and is
// expanded only when @b is used.
TEST_F(Macros, ExpandOutsideQuotesAndComments) {
  Check({
      {{"t = 'print 7'", "@t"}, true, "7\n"},
      {{"t = 'print 7'", "print '@t'"}, true, "@t\n"},
      {{"t = 'print 7'", "print \"@t\" # @t"}, true, "@t\n"},
      {{"n = 3", "print 1 @n"}, true, "line 0: warning: n is not a string variable\n1\n"},
      {{"a = 'print 8'", "b = '@a'", "@b"}, true, "8\n"},
  });
}

// Four passes expand m4 down to its text; m5 is still expanding in the fifth.
TEST_F(Macros, FifthPassStillExpandingFails) {
  // @m4 turns into @m3, @m2, @m1 and then print 1, which is four replacements; @m5 needs one more.
  // The 1 in the output belongs to @m4.
  auto const r = RunScript({"m1 = 'print 1'", "m2 = '@m1'", "m3 = '@m2'", "m4 = '@m3'", "m5 = '@m4'", "@m4", "@m5"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "1\nline 0: Too many levels of nested macros\n\n");
}

TEST_F(Macros, GrowthIsBounded) {
  // Each pass multiplies the line by 32: 16 * 32^4 bytes is past 1 MiB.
  auto const r = RunScript({"m1 = 'xxxxxxxxxxxxxxxx'", "m2 = '@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1@m1'",
                            "m2 = m2.m2", "m3 = '@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2@m2'", "m3 = m3.m3",
                            "m4 = '@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3@m3'", "m4 = m4.m4",
                            "print '@m4'", "print 1 @m4 @m4 @m4"});
  // Fully expanded, m4 is 16 * 32 * 32 * 32 = 524288 bytes, so the three references in the last
  // line come to about 1.5 MiB. The quoted '@m4' before it stays three characters long.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "@m4\nline 0: macro expansion too long\n\n");
}

// The shell commands only report and start nothing. Built-in GPVAL_ variables survive undefine,
// and unknown names in it are ignored. exit also drops the statements after it on the same line.
TEST(Commands, QuietCommands) {
  Check({
      {{"raise 1; print 2"}, true, "2\n"},
      {{"lower; raise -1; raise"}, true, ""},
      {{"raise x"}, false, "\nraise x;\n      ^\nline 0: usage: raise {x11_plot_n}\n\n"},
      {{"!ls > made_by_a_shell"}, true, "line 0: warning: system evaluation not supported by non-recognized OS\n"},
      {{"shell"}, true, "\n"},
      {{"screendump"}, true, "screendump not implemented\n"},
      {{"history"}, true,
       "line 0: warning: You have to compile zplot with builtin readline or GNU readline to enable history "
       "support.\n"},
      {{"a = 5; undefine a; print exists('a')"}, true, "0\n"},
      {{"undefine GPVAL_pi nothere; print GPVAL_pi"}, true, "3.14159265358979\n"},
      {{"exit; print 1"}, true, ""},
      {{"quit zplot"}, true, ""},
  });
}

// A negative time prints its text without a newline; zero and positive times add one. With a real
// wait, the 1000 case would stall the suite.
TEST(Commands, PauseNeverWaits) {
  Check({
      {{"pause -1"}, true, ""},
      {{"pause 0 'x'"}, true, "x\n"},
      {{"pause -1 'y'"}, true, "y"},
      {{"pause 1000 'z'"}, true, "z\n"},
      {{"pause 1 2"}, false, "\npause 1 2;\n        ^\nline 0: expecting string\n\n"},
  });
}

TEST(Commands, UpdateNeedsAParameterFile) {
  Check({
      {{"update"}, false, "\nupdate;\n      ^\nline 0: Parameter filename expected\n\n"},
  });
}

}  // namespace

namespace {

TEST(Commands, TerminalMemoryAndPrintStream) {
  auto const r = zptest::RunEngine([] {
    zplot::push_terminal(true);
    zplot::pop_terminal();
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.diagnostics, "   pushed terminal cairo \n");
  std::string shown;
  // The print target is set in one run and read in another, so it has to outlive the run. The
  // plain "set print" at the end returns it to stderr.
  zptest::RunScript({"set print '-'"});
  zptest::RunEngine([&] { shown = zplot::print_show_output(); });
  EXPECT_EQ(shown, "<stdout>");
  zptest::RunScript({"set print"});
  zptest::RunEngine([&] { shown = zplot::print_show_output(); });
  EXPECT_EQ(shown, "<stderr>");
}

}  // namespace
