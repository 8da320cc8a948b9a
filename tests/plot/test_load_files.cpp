// Script files read by load and call: arguments, continuation lines, exit,
// nesting, the file name in errors, and the load path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/iteration.h"
#include "plot/language/paths.h"

namespace {

using zptest::RunScript;

// Runs small script files through load and call and compares the resulting diagnostics, where
// print output appears beside error messages. Write puts each file in the fixture's folder mDir,
// and RunScript takes the outer command lines. Several tests start a second run after a failed
// one, to show that nesting and path state do not carry over. The iteration tests at the end need
// no folder: they scan a line, let check_for_iteration parse the clause, then step with
// next_iteration and read iteration_udv.
class LoadFiles : public zrtest::FolderTest {};

TEST_F(LoadFiles, CallArguments) {
  // With three arguments $# gives 3 and the unset $5 gives nothing. $$ becomes one dollar, $x
  // loses its dollar and leaves x, and a dollar at the end disappears.
  std::string const f = Write("args.gp", "print '$0|$1|$2|$#|$5|$$|$x|$'\n");
  auto const r = RunScript({"call '" + f + "' a \"b c\" 3"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "a|b c|3|3||$|x|\n");
  auto const ten = RunScript({"call '" + f + "' 0 1 2 3 4 5 6 7 8 9"});
  EXPECT_EQ(ten.diagnostics, "0|1|2|10|5|$|x|\n");
  // Ten arguments fill $0 to $9, so the eleventh makes the call fail.
  auto const eleven = RunScript({"call '" + f + "' 0 1 2 3 4 5 6 7 8 9 10"});
  EXPECT_FALSE(eleven.ok);
  EXPECT_NE(eleven.diagnostics.find("line 0: too many arguments for 'call <file>'\n"), std::string::npos)
      << eleven.diagnostics;
  // A file started by load keeps its dollars.
  auto const loaded = RunScript({"load '" + f + "'"});
  EXPECT_EQ(loaded.diagnostics, "$0|$1|$2|$#|$5|$$|$x|$\n");
}

TEST_F(LoadFiles, NestedCallsSeeOnlyTheirOwnArguments) {
  std::string const inner = Write("inner.gp", "print '[$0][$#]'\n");
  // The outer file prints after the nested call, so [a][2] proves its own arguments came back. The
  // load that follows gives the inner file no arguments, even though a call is still active around
  // it.
  std::string const outer = Write("outer.gp", "call '" + inner + "' x\nprint '[$0][$#]'\nload '" + inner + "'\n");
  auto const r = RunScript({"call '" + outer + "' a b"});
  EXPECT_EQ(r.diagnostics, "[x][1]\n[a][2]\n[$0][$#]\n");
}

TEST_F(LoadFiles, LinesOfAFile) {
  // The backslash joins the first two lines into 1 + 2. The other cases are a carriage return
  // before the newline, an empty line, leading blanks and a last line without a newline.
  std::string const f = Write("lines.gp", "print 1 + \\\n  2\r\n\n  print 4\nprint 5");
  auto const r = RunScript({"load '" + f + "'"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "3\n4\n5\n");
}

TEST_F(LoadFiles, ExitStopsOnlyTheFile) {
  std::string const f = Write("exit.gp", "print 1\nexit\nprint 2\n");
  auto const r = RunScript({"load '" + f + "'; print 3", "print 4"});
  EXPECT_EQ(r.diagnostics, "1\n3\n4\n");
}

TEST_F(LoadFiles, NestedLoadRestoresTheCallersTokens) {
  // The inner line is scanned while the rest of the outer line still waits to be parsed. Unless
  // the caller's tokens are put back, print 7 and print 8 would be lost or misread.
  std::string const inner = Write("one.gp", "a = 1; b = 2; print a + b, 'x'\n");
  std::string const outer = Write("two.gp", "load '" + inner + "'; print 7\n");
  auto const r = RunScript({"load '" + outer + "'; print 8; print 9"});
  EXPECT_EQ(r.diagnostics, "3x\n7\n8\n9\n");
}

TEST_F(LoadFiles, ErrorsNameTheFileAndLine) {
  std::string const f = Write("bad.gp", "print 1\nxyzzy\nprint 3\n");
  auto const r = RunScript({"load '" + f + "'", "print 4"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "1\n\nxyzzy\n^\n\"" + f + "\", line 2: invalid command\n\n");
  // The next run starts at the outer level again.
  auto const next = RunScript({"xyzzy"});
  EXPECT_EQ(next.diagnostics, "\nxyzzy;\n^\nline 0: invalid command\n\n");
}

TEST_F(LoadFiles, SelfLoadingFileEndsWithTheNestingError) {
  // The path is built before Write is called, since the file's text has to contain its own name.
  std::string const f = mDir + "/self.gp";
  Write("self.gp", "load '" + f + "'\n");
  auto const r = RunScript({"load '" + f + "'"});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("load/call nesting too deep"), std::string::npos) << r.diagnostics;
  auto const reread = RunScript({"print 1"});
  EXPECT_EQ(reread.diagnostics, "1\n");
}

TEST_F(LoadFiles, MissingFilesAndThingsThatAreNotFiles) {
  auto const missing = RunScript({"load '" + mDir + "/none.gp'"});
  EXPECT_FALSE(missing.ok);
  // The caret stands under the semicolon: 6 characters for load and the opening quote, then the
  // folder, then 9 for /none.gp and the closing quote, which makes 15 blanks plus mDir.size().
  EXPECT_EQ(missing.diagnostics,
            "\nload '" + mDir + "/none.gp';\n               " + std::string(mDir.size(), ' ') +
                "^\nCannot open load file '" + mDir + "/none.gp'\nline 0: util: No such file or directory\n\n");
  // /dev/zero has no end, so opening it as a script would hang the test instead of failing it.
  for (std::string const& name : std::vector<std::string>{"/dev/zero", "/dev/stdin", mDir}) {
    auto const r = RunScript({"load '" + name + "'"});
    EXPECT_FALSE(r.ok) << name;
    EXPECT_NE(r.diagnostics.find("util: Permission denied"), std::string::npos) << r.diagnostics;
  }
  // "-" would be the console: nothing is read.
  EXPECT_TRUE(RunScript({"load '-'"}).ok);
}

TEST_F(LoadFiles, LoadPathFromTheEnvironment) {
  Write("found.gp", "print 'found'\n");
  setenv("ZPLOT_LIB", ("/nonexistent:" + mDir).c_str(), 1);
  zplot::reread_path_environment();
  auto const r = RunScript({"set loadpath", "load 'found.gp'"});
  // The environment and path are put back before the checks, so a failed expectation cannot leave
  // the folder on the path for later tests.
  unsetenv("ZPLOT_LIB");
  zplot::reread_path_environment();
  RunScript({"set loadpath"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "found\n");
  auto const gone = RunScript({"load 'found.gp'"});
  EXPECT_FALSE(gone.ok);
}

struct IterationCase {
  std::string clause;
  // What empty_iteration reports before the first pass. An empty clause still lists one pass,
  // because the loop below runs its body before it asks for the next value.
  bool empty;
  std::vector<std::string> passes;
};

TEST(Iteration, Passes) {
  // With 1:10:4 the value after 9 would be 13, past the end. A zero step gives a single pass, and
  // so do the two ranges at the integer limits, where adding the step would overflow.
  std::vector<IterationCase> const cases = {
      {"for [i=1:3]", false, {"1", "2", "3"}},
      {"for [i=3:1]", true, {"3"}},
      {"for [i=1:10:4]", false, {"1", "5", "9"}},
      {"for [i=1:3:0]", false, {"1"}},
      {"for [i=3:1:-1]", false, {"3", "2", "1"}},
      {"for [i=2147483640:2147483647:10]", false, {"2147483640"}},
      {"for [i=-2147483647:-2147483648:-5]", false, {"-2147483647"}},
      {"for [w in \"a b\"]", false, {"a", "b"}},
      {"for [w in \"\"]", true, {""}},
      {"print 1", false, {"none"}},
  };
  for (IterationCase const& c : cases) {
    std::vector<std::string> seen;
    bool empty = false;
    auto const r = zptest::RunEngine([&] {
      zptest::ScanLine(c.clause);
      zplot::check_for_iteration();
      empty = zplot::empty_iteration();
      // Bounds the loop at 100 passes, so a next_iteration that keeps returning true gives a
      // mismatch instead of a hang.
      int guard = 0;
      do {
        zplot::udv_entry const* v = zplot::iteration_udv;
        if (!v)
          seen.push_back("none");
        else if (v->udv_value.type == zplot::STRING)
          seen.push_back(v->udv_value.v.string_val);
        else
          seen.push_back(std::to_string(v->udv_value.v.int_val));
      } while (zplot::next_iteration() && ++guard < 100);
    });
    EXPECT_TRUE(r.ok) << c.clause << r.diagnostics;
    EXPECT_EQ(empty, c.empty) << c.clause;
    EXPECT_EQ(seen, c.passes) << c.clause;
  }
}

TEST(Iteration, MalformedClauses) {
  std::string const message =
      "Expecting iterator \tfor [<var> = <start> : <end>]\n\t\t\tor\tfor [<var> in \"string of words\"]";
  for (std::string const clause : {"for i=1:3", "for [1=1:3]", "for [i=1:3", "for [i 1]", "for [i=1,3]"}) {
    auto const r = zptest::RunEngine([&] {
      zptest::ScanLine(clause);
      zplot::check_for_iteration();
    });
    EXPECT_FALSE(r.ok) << clause;
    // The first 60 characters cover the whole numeric form and reach just into the second one.
    EXPECT_NE(r.diagnostics.find(message.substr(0, 60)), std::string::npos) << clause << r.diagnostics;
  }
}

}  // namespace
