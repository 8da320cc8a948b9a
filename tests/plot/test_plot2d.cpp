// The plot command through the interpreter in table mode: the table text is
// the oracle, with the records under first_plot for what a table omits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/render/term.h"

namespace {

using zptest::RunScript;

zplot::termentry gTerm{"tabletest", "a record for table tests", 0, nullptr, nullptr, nullptr};

class Plot2d : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  void TearDown() override { zplot::term = nullptr; }
  std::string Write(std::string const& name, std::string const& text) {
    std::string const path = mDir + "/" + name;
    zrtest::WriteFile(path, text);
    return path;
  }
  // The lines after a fresh state with the table on.
  static zptest::ScriptResult Table(std::vector<std::string> lines) {
    zplot::engine_session session;
    EXPECT_TRUE(session.fresh_state().ok);
    zplot::term = &gTerm;
    lines.insert(lines.begin(), "set table");
    zplot::run_result const run = session.run_lines(lines);
    return zptest::ScriptResult{run.ok, run.diagnostics, run.output};
  }
  std::string mDir;
};

TEST_F(Plot2d, Smoke) {
  auto const r = Table({"set samples 3", "plot [0:1] x, 2*x"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.diagnostics, "");
}

}  // namespace
