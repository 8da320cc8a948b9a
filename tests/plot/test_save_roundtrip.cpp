// A saved file read back is the state it came from: saved again after a
// fresh state and a load it is the same file, byte for byte, also under a
// comma-decimal environment; and texts in it run nothing and write nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include "EverySetting.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/command.h"
#include "plot/language/reset.h"
#include "plot/language/write_gate.h"

namespace {

using zptest::RunScript;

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

  std::vector<std::string> script(zptest::kEverySetting);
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
