#pragma once

// Small helpers shared by the test programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zrtest {

// Folder of committed fixtures (tests/fixtures).
inline std::string FixturePath(std::string const& name) {
  char const* dir = std::getenv("ZR_FIXTURES");
  return std::string(dir ? dir : "tests/fixtures") + "/" + name;
}

// A fresh folder under the build tree for one test's files.
inline std::string TempDir() {
  char const* base = std::getenv("ZR_TEST_TMP");
  std::string tmpl = std::string(base ? base : "/tmp") + "/zrtest-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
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

}  // namespace zrtest
