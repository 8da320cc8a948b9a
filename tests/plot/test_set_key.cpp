// The key: placement, regions and margins, box, spacing, title and font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/set_key.h"

namespace {

using zptest::RunScript;

// Set key lines run, and the global keyT is then checked, either as one compact line of its fields
// or field by field. Options stay in keyT from one script to the next, so reset_key runs before
// each table row and around the title test. The line lists the placement fields first, which lets
// a row state only the beginning it cares about.
std::string Key() {
  char text[200];
  std::snprintf(text, sizeof text, "vis%d reg%d mar%d v%d h%d just%d stack%d box%d sp%g at%g,%g tc%d/%g",
                zplot::keyT.visible, zplot::keyT.region, zplot::keyT.margin, zplot::keyT.vpos, zplot::keyT.hpos,
                zplot::keyT.just, zplot::keyT.stack_dir, zplot::keyT.box.l_type, zplot::keyT.vert_factor,
                zplot::keyT.user_pos.x, zplot::keyT.user_pos.y, zplot::keyT.textcolor.type, zplot::keyT.textcolor.value);
  return text;
}

TEST(SetKey, OptionsAsOneTable) {
  // The key text is a prefix of the expected line, or "error" if the script must fail. A warning
  // is searched for anywhere in the diagnostics, and an empty one demands that there are none.
  struct Case {
    std::string line, key, warning;
  };
  std::string const fresh = "vis1 reg0 mar3 v0 h2 just1 stack0 box-3 sp1 at0.9,0.9 tc1/0";
  // Conflicting words only warn: the script succeeds and the later word wins, so 'top bottom' ends
  // at v2 and 'at' followed by 'inside' at region 0. Outside, the margin follows from the
  // stacking: vertical gives mar3, while horizontal gives mar1 at the bottom and mar0 at the top.
  // Box types are stored one lower, so 3 becomes 2; -2 is a box without a number and -3 is no box.
  // A negative spacing becomes 0.
  std::vector<Case> const cases = {
      {"set key", fresh, ""},
      {"set key top left box", "vis1 reg0 mar3 v0 h0 just1 stack0 box-2", ""},
      {"set key top bottom", "vis1 reg0 mar3 v2 h2", "Multiple vertical position settings"},
      {"set key outside", "vis1 reg1 mar3 v0 h2 just1 stack0", ""},
      {"set key outside bottom horizontal", "vis1 reg1 mar1 v2 h2 just1 stack1", ""},
      {"set key outside top center horizontal", "vis1 reg1 mar0 v0 h1 just1 stack1", ""},
      {"set key lmargin left", "vis1 reg2 mar2 v0 h0", "ignoring left/center/right; incompatible with lmargin/tmargin."},
      {"set key tmargin top", "vis1 reg2 mar0 v0 h2", "ignoring top/center/bottom; incompatible with tmargin/bmargin."},
      {"set key tmargin left", "vis1 reg2 mar0 v0 h0", ""},
      {"set key below", "vis1 reg2 mar1 v0 h1 just1 stack1", ""},
      {"set key box 3", "vis1 reg0 mar3 v0 h2 just1 stack0 box2", ""},
      {"set key box 3 left", "vis1 reg0 mar3 v0 h0 just1 stack0 box2", ""},
      {"set key 0.5,0.25", "vis1 reg3 mar3 v0 h2 just1 stack0 box-3 sp1 at0.5,0.25", ""},
      {"set key at 0.5,0.25 inside", "vis1 reg0", "Multiple location region settings"},
      {"set key spacing -1", "vis1 reg0 mar3 v0 h2 just1 stack0 box-3 sp0", ""},
      {"set key tc variable", "vis1 reg0 mar3 v0 h2 just1 stack0 box-3 sp1 at0.9,0.9 tc3/-1", ""},
      {"set key off Left", "vis0 reg0 mar3 v0 h2 just0", ""},
      {"set key font 12", "error", "expected font"},
  };
  for (Case const& c : cases) {
    zplot::reset_key();
    auto const r = RunScript({c.line});
    std::string const got = r.ok ? Key() : "error";
    // The result is cut to the length of the expected text, so fields after it are not compared in
    // that row.
    EXPECT_EQ(got.substr(0, c.key.size()), c.key) << c.line << "\n  got: " << got;
    if (c.warning.empty())
      EXPECT_EQ(r.diagnostics, "") << c.line;
    else
      EXPECT_NE(r.diagnostics.find(c.warning), std::string::npos) << c.line << "\n" << r.diagnostics;
  }
  zplot::reset_key();
}

TEST(SetKey, TitlesAndFont) {
  zplot::reset_key();
  std::string const long_title(2000, 't');
  auto const r = RunScript({"set key title '" + long_title + "' font 'Sans,8' samplen 2 width 1 height -1 reverse"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(std::string(zplot::keyT.title), std::string(1024, 't'));
  EXPECT_EQ(std::string(zplot::keyT.font), "Sans,8");
  EXPECT_EQ(zplot::keyT.swidth, 2);
  EXPECT_EQ(zplot::keyT.height_fix, -1);
  EXPECT_TRUE(zplot::keyT.reverse);
  // The last character takes two bytes and would straddle the limit of 1024. It is dropped whole,
  // leaving 1023 bytes and no broken UTF-8.
  auto const utf8 = RunScript({"set keytitle '" + std::string(1023, 'a') + "\xc3\xa9'"});
  EXPECT_EQ(std::string(zplot::keyT.title), std::string(1023, 'a'));
  EXPECT_TRUE(RunScript({"set keytitle"}).ok);
  EXPECT_EQ(std::string(zplot::keyT.title), "");
  // Options apply from left to right, so the closing 'default' overrides the words before it and
  // also removes the font set earlier.
  EXPECT_TRUE(RunScript({"set key autotitles columnheader notitle default"}).ok);
  EXPECT_EQ(zplot::keyT.auto_titles, 1);
  EXPECT_EQ(zplot::keyT.font, nullptr);
  zplot::reset_key();
}

}  // namespace
