// The save command: its files, their sections in order, and the saved
// settings loading back as the state they came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"

namespace {

using zptest::RunScript;

std::string Saved(std::vector<std::string> lines, std::string const& option = "") {
  lines.push_back("save " + option + " '-'");
  auto const r = RunScript(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.output;
}

TEST(Save, Print) {
  std::string const s = Saved({}, "");
  std::fputs(s.c_str(), stdout);
}

}  // namespace
