// Whole 2D pages drawn by the plot command on the dumb terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

class Plot2dDraw : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  std::string Data(std::string const& text) {
    std::string const path = mDir + "/d" + std::to_string(mCount++) + ".dat";
    zrtest::WriteFile(path, text);
    return "'" + path + "'";
  }
  // The page of `plot` with `setup` before it.
  static zptest::ScriptResult Page(Lines setup, std::string const& plot, std::string const& size = "40,12") {
    Lines lines = {"set terminal dumb size " + size};
    lines.insert(lines.end(), setup.begin(), setup.end());
    lines.push_back(plot);
    return zptest::RunScript(lines);
  }
  std::string mDir;
  int mCount = 0;
};

TEST_F(Plot2dDraw, Probe) {
  std::string const f = Data("0 0\n1 1\n2 3\n3 2\n4 4\n");
  zptest::ScriptResult const r = Page({"unset key", "set xrange [0:4]", "set yrange [0:4]"}, "plot " + f + " with lines");
  std::printf("%s\n---\n%s\n", r.output.c_str(), r.diagnostics.c_str());
}

}  // namespace
