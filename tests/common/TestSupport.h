#pragma once

// Small helpers shared by the test programs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace zrtest {

// Folder of committed fixtures (tests/fixtures).
inline std::string FixturePath(std::string const& name) {
  char const* dir = std::getenv("ZR_FIXTURES");
  return std::string(dir ? dir : "tests/fixtures") + "/" + name;
}

// Removes a file or a folder with all it holds, whatever rights a test
// left on it.
inline void RemoveTree(std::string const& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  chmod(path.c_str(), 0700);
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent const* entry = readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    closedir(dir);
  }
  for (std::string const& name : names) RemoveTree(path + "/" + name);
  rmdir(path.c_str());
}

namespace detail {

// Removes the folders TempDir made for a test when the test ends without a
// failure (those of a suite's set-up when the suite does, the rest at the
// end of the program); a failed test's folder stays to be looked at.
class TempDirSweeper final : public ::testing::EmptyTestEventListener {
 public:
  static TempDirSweeper& Instance() {
    static TempDirSweeper* const sweeper = [] {
      auto* made = new TempDirSweeper;
      ::testing::UnitTest::GetInstance()->listeners().Append(made);  // the listener list owns it
      return made;
    }();
    return *sweeper;
  }

  void Add(std::string const& folder) {
    ::testing::UnitTest* const unit = ::testing::UnitTest::GetInstance();
    std::lock_guard<std::mutex> lock(mMutex);
    (unit->current_test_info() ? mTest : unit->current_test_suite() ? mSuite : mProgram).push_back(folder);
  }

  void OnTestEnd(::testing::TestInfo const& info) override { Sweep(mTest, !info.result()->Failed()); }
  void OnTestSuiteEnd(::testing::TestSuite const& suite) override { Sweep(mSuite, !suite.Failed()); }
  void OnTestProgramEnd(::testing::UnitTest const& unit) override { Sweep(mProgram, !unit.Failed()); }

 private:
  void Sweep(std::vector<std::string>& folders, bool remove) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (remove)
      for (std::string const& folder : folders) RemoveTree(folder);
    folders.clear();
  }

  std::mutex mMutex;
  std::vector<std::string> mTest, mSuite, mProgram;
};

}  // namespace detail

// A fresh folder under the build tree for one test's files, removed when
// the test passes.
inline std::string TempDir() {
  char const* base = std::getenv("ZR_TEST_TMP");
  std::string tmpl = std::string(base ? base : "/tmp") + "/zrtest-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  if (!made) return std::string();
  detail::TempDirSweeper::Instance().Add(made);
  return made;
}

struct CommandResult {
  int status = -1;     // exit status, -1 when it could not run
  std::string output;  // standard output (and error when merged by the caller)
};

// Runs a shell command (tests only; the library never runs programs).
inline CommandResult Run(std::string const& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// True when the tool is on PATH. Checker tools are installed by
// scripts/install-deps.sh, so a missing one is a failure, not a skip.
inline bool HaveTool(std::string const& tool) {
  return Run("command -v " + tool + " >/dev/null 2>&1").status == 0;
}

#define ZR_REQUIRE_TOOL(tool) \
  ASSERT_TRUE(::zrtest::HaveTool(tool)) << "checker tool missing from PATH: " << (tool)

// Rows of cells from a tool's output with the given row and cell
// separators.
inline std::vector<std::vector<std::string>> SplitRows(std::string const& text, char rowSep, char cellSep) {
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(rowSep, start);
    if (end == std::string::npos) end = text.size();
    std::string const line = text.substr(start, end - start);
    std::vector<std::string> cells;
    size_t s = 0;
    for (;;) {
      size_t const e = line.find(cellSep, s);
      cells.push_back(line.substr(s, e == std::string::npos ? std::string::npos : e - s));
      if (e == std::string::npos) break;
      s = e + 1;
    }
    rows.push_back(cells);
    start = end + 1;
  }
  return rows;
}

inline std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(std::string const& path, std::string const& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A test with a folder of its own, where it writes its input files.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override { mDir = TempDir(); }
  // Writes `text` to `name` in the folder; returns its path.
  std::string Write(std::string const& name, std::string const& text) {
    std::string const path = mDir + "/" + name;
    WriteFile(path, text);
    return path;
  }
  std::string mDir;
};

}  // namespace zrtest
