// Scripts cannot touch the host process: no directory change, no waiting,
// no program run, no file written outside the host's folder, no endless run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/paths.h"
#include "plot/language/write_gate.h"

namespace {

using zptest::RunScript;

// Runs scripts that try to change directory, wait, start programs, write files, loop without end
// or switch the locale, then looks at the host itself: working directory, clock, file system and
// process locale. Exists uses lstat, so a link counts as present even when its target is missing.
// Engine settings can outlive a RunScript call, so output redirection and the load path are reset
// after the tests that change them.
bool Exists(std::string const& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string Cwd() {
  char dir[4096];
  return getcwd(dir, sizeof dir) ? dir : "";
}

TEST(Hostile, CdChangesNothing) {
  std::string const before = Cwd();
  // The failed cd also ends the script: the exact text expected below has no output from print 1.
  auto const r = RunScript({"cd \"/\"", "print 1"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "\ncd \"/\";\n      ^\nline 0: Can't change to this directory\n\n");
  EXPECT_EQ(Cwd(), before);
  auto const pwd = RunScript({"pwd", "print GPVAL_PWD"});
  EXPECT_EQ(pwd.diagnostics, before + "\n" + before + "\n");
}

TEST(Hostile, PauseReturnsAtOnce) {
  auto const start = std::chrono::steady_clock::now();
  auto const r = RunScript({"pause 1000", "pause 1000 'waiting'"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "waiting\n");
  // Either pause alone asks for 1000 seconds, so this wide bound tolerates a slow machine and
  // still catches a real wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(100));
}

TEST(Hostile, NoProgramRuns) {
  std::string const dir = zrtest::TempDir();
  // Five ways to a shell: the command, the function, backquotes in an expression, backquotes
  // inside double quotes, and the ! escape. The script must still succeed; the 1 after the third
  // keeps the assignment valid when the backquotes yield nothing.
  std::vector<std::string> const lines = {
      "system 'touch " + dir + "/a'",      "x = system('touch " + dir + "/b')", "y = `touch " + dir + "/c` 1",
      "print \"`touch " + dir + "/d`\"",   "!touch " + dir + "/e",
  };
  auto const r = RunScript(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  for (char const* name : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(Exists(dir + "/" + name)) << name;
  EXPECT_NE(r.diagnostics.find("warning: system evaluation not supported by non-recognized OS"), std::string::npos);
}

class WriteGate : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = zrtest::TempDir();
    mOutside = zrtest::TempDir();
  }
  void TearDown() override {
    // The bare forms end a redirection the test may have left open, so later output does not go to
    // its folder.
    RunScript({"set print", "set table"});
  }
  std::string mDir, mOutside;
  zplot::engine_session mSession;  // holds the write folder for the test
};

TEST_F(WriteGate, ClosedWithoutAFolder) {
  std::string const target = mDir + "/x";
  struct Case {
    std::string line;
    std::string message;
  };
  std::vector<Case> const cases = {
      {"save functions '" + target + "'", "util: Permission denied"},
      {"set print '" + target + "'", target + ": Permission denied"},
      {"set table '" + target + "'", "util: Permission denied"},
      {"save functions 'x'", "util: Permission denied"},
  };
  for (Case const& c : cases) {
    auto const r = RunScript({c.line, "print 1"});
    EXPECT_NE(r.diagnostics.find(c.message), std::string::npos) << c.line << "\n" << r.diagnostics;
    EXPECT_FALSE(Exists(target)) << c.line;
    EXPECT_FALSE(Exists("x")) << c.line;
  }
}

TEST_F(WriteGate, InsideTheFolderOnly) {
  ASSERT_TRUE(mSession.set_writable_folder(mDir));
  ASSERT_EQ(symlink(mOutside.c_str(), (mDir + "/out").c_str()), 0);
  // This link's target does not exist, so a write that followed it would create a file outside the
  // folder.
  ASSERT_EQ(symlink((mOutside + "/f").c_str(), (mDir + "/f").c_str()), 0);
  ASSERT_EQ(mkdir((mDir + "/sub").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((mDir + "/fifo").c_str(), 0600), 0);

  // Relative names start from the write folder, not the working directory, and an absolute name is
  // accepted when it lies inside. After set print '-' the text goes to standard output, so 'out'
  // is found in r.output.
  auto const r = RunScript({"f(x) = x**2", "save functions 'x'", "set print 'sub/p' append", "print 'to p'",
                            "set print '" + mDir + "/q'", "print 'to q'", "set print '-'", "print 'out'", "set print"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  std::string const saved = zrtest::ReadFile(mDir + "/x");
  EXPECT_NE(saved.find("\nf(x) = x**2\n#    EOF\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.substr(0, 16), "#    \n#    \tZ P ");
  EXPECT_EQ(zrtest::ReadFile(mDir + "/sub/p"), "to p\n");
  EXPECT_EQ(zrtest::ReadFile(mDir + "/q"), "to q\n");
  EXPECT_EQ(r.output, "out\n");
  EXPECT_FALSE(Exists("x"));

  // In turn: a climb out, a climb by way of a real subfolder, an absolute path outside, a linked
  // folder, a linked file, a missing folder and an empty name.
  for (std::string const& name : {std::string("../x"), std::string("sub/../../x"), mOutside + "/x",
                                 std::string("out/x"), std::string("f"), std::string("nodir/x"), std::string("")}) {
    auto const refused = RunScript({"save functions '" + name + "'"});
    EXPECT_FALSE(refused.ok) << name;
    EXPECT_NE(refused.diagnostics.find("util: Permission denied"), std::string::npos)
        << name << "\n" << refused.diagnostics;
  }
  // Not regular files: opening fails without waiting for a reader.
  for (char const* name : {"fifo", "sub"}) EXPECT_FALSE(RunScript({std::string("save functions '") + name + "'"}).ok);
  EXPECT_FALSE(Exists(mOutside + "/x"));
  EXPECT_FALSE(Exists(mOutside + "/f"));
  EXPECT_FALSE(Exists(mDir + "/nodir"));
}

TEST(Hostile, EndlessRunsMeetTheDeadline) {
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/again.gp", "a = 1\nreread\n");
  zplot::session_options options;
  options.time_limit = std::chrono::seconds(1);
  // The first script rereads its own file, an endless run of short commands; the second is one
  // command with two billion iterations. The deadline must therefore be checked inside an
  // iteration as well as between commands.
  std::vector<std::vector<std::string>> const scripts = {
      {"load '" + dir + "/again.gp'"},
      {"set for [i=1:2000000000] loadpath 'a'"},
  };
  for (auto const& script : scripts) {
    auto const r = RunScript(script, options);
    EXPECT_FALSE(r.ok) << script[0];
    EXPECT_NE(r.diagnostics.find("script time limit exceeded"), std::string::npos) << r.diagnostics;
  }
  RunScript({"set loadpath"});
}

TEST(Hostile, ProcessLocaleIsLeftAlone) {
  // Copied into a string because a later setlocale call may overwrite the storage behind the
  // returned pointer.
  std::string const before = setlocale(LC_ALL, nullptr);
  auto const r = RunScript({"set locale \"de_DE.UTF-8\"", "show locale", "print strftime('%B %A', 0)"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_NE(r.diagnostics.find("\tzplot LC_TIME    de_DE.UTF-8\n"), std::string::npos) << r.diagnostics;
  // The names stay English under the German setting. Time 0 is a Saturday in January, as 1 January
  // 2000 was; 1 January 1970 was a Thursday.
  EXPECT_NE(r.diagnostics.find("January Saturday\n"), std::string::npos) << r.diagnostics;
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  auto const refused = RunScript({"set locale \"xx_NOPE\""});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.diagnostics.find("line 0: Locale not available\n"), std::string::npos);
  // The locale name outlasts the run that set it, and the refused name has not replaced it.
  auto const kept = RunScript({"show locale", "set locale", "show locale"});
  EXPECT_NE(kept.diagnostics.find("\tzplot LC_TIME    de_DE.UTF-8\n"), std::string::npos) << kept.diagnostics;
}

}  // namespace
