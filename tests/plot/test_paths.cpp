// The load path and the font path: user and system parts, show, iteration,
// the save preparation and clearing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/paths.h"
#include "plot/language/util.h"

namespace {

using zptest::RunEngine;

// Walks a handler's entries until it returns null. The calls pass no position, so the handler
// keeps it between them, and stopping early would leave a walk half done. Each entry is copied at
// once, so the result does not depend on the handler's storage.
std::vector<std::string> Entries(char* (*handler)(int, char const*)) {
  std::vector<std::string> out;
  for (char const* e = handler(zplot::ACTION_GET, nullptr); e; e = handler(zplot::ACTION_GET, nullptr)) out.push_back(e);
  return out;
}

class Paths : public ::testing::Test {
 protected:
  // The environment is set before the reset, because the reset is what makes the engine read it.
  void SetUp() override {
    setenv("ZPLOT_LIB", "/a:/b", 1);
    setenv("ZPLOT_FONTPATH", "/f1:/f2", 1);
    Reset();
  }
  // Environment variables belong to the whole process, so they are removed and the paths read
  // again; otherwise later tests would still see these directories.
  void TearDown() override {
    unsetenv("ZPLOT_LIB");
    unsetenv("ZPLOT_FONTPATH");
    Reset();
  }
  // Rereading renews the system part and clearing drops the user part. Both are needed for a known
  // start, since clearing alone leaves the system directories in place.
  static void Reset() {
    zplot::reread_path_environment();
    RunEngine([] {
      zplot::loadpath_handler(zplot::ACTION_CLEAR, nullptr);
      zplot::fontpath_handler(zplot::ACTION_CLEAR, nullptr);
    });
  }
};

TEST_F(Paths, UserPartBeforeTheSystemPart) {
  std::vector<std::string> all, saved, twice;
  auto const r = RunEngine([&] {
    zplot::loadpath_handler(zplot::ACTION_SET, "/c");
    zplot::loadpath_handler(zplot::ACTION_SHOW, nullptr);
    all = Entries(zplot::loadpath_handler);
    // Preparing a save limits the walk that follows to the user part, so directories from the
    // environment are left out: /c alone comes back.
    zplot::loadpath_handler(zplot::ACTION_SAVE, nullptr);
    saved = Entries(zplot::loadpath_handler);
    // The new value replaces /c instead of adding to it and is split at the colon. The system
    // entries are back in the walk after the save.
    zplot::loadpath_handler(zplot::ACTION_SET, "/d:/e");
    twice = Entries(zplot::loadpath_handler);
    zplot::loadpath_handler(zplot::ACTION_CLEAR, nullptr);
    zplot::loadpath_handler(zplot::ACTION_SHOW, nullptr);
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.diagnostics,
            "\tloadpath is \"/c\" \n\tsystem loadpath is \"/a\" \"/b\" \n"
            "\tloadpath is \n\tsystem loadpath is \"/a\" \"/b\" \n");
  EXPECT_EQ(all, (std::vector<std::string>{"/c", "/a", "/b"}));
  EXPECT_EQ(saved, (std::vector<std::string>{"/c"}));
  EXPECT_EQ(twice, (std::vector<std::string>{"/d", "/e", "/a", "/b"}));
}

TEST_F(Paths, SetAndShowCommands) {
  // In double quotes the script's backslash and t become a tab, as the expected text shows.
  // Several strings make several entries, and a set without strings clears the user part.
  auto const r = zptest::RunScript({"set loadpath 'x' \"y\\tz\"", "show loadpath", "set fontpath 'g'", "show fontpath",
                                    "set loadpath", "show loadpath"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  // Each show starts with a newline and ends with an empty line.
  EXPECT_EQ(r.diagnostics,
            "\n\tloadpath is \"x\" \"y\tz\" \n\tsystem loadpath is \"/a\" \"/b\" \n\n"
            "\n\tfontpath is \"g\" \n\tsystem fontpath is \"/f1\" \"/f2\" \n\n"
            "\n\tloadpath is \n\tsystem loadpath is \"/a\" \"/b\" \n\n");
  // The bare word is not a string, so the command must fail.
  auto const bad = zptest::RunScript({"set loadpath a"});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.diagnostics.find("line 0: expected string\n"), std::string::npos);
}

// Does not use the fixture, whose setup would define the two variables, and so it clears them and
// rereads by itself.
TEST(PathsDefault, EmptyWithoutEnvironment) {
  unsetenv("ZPLOT_LIB");
  unsetenv("ZPLOT_FONTPATH");
  zplot::reread_path_environment();
  // The default font directories depend on the machine, so the expected text is built from those
  // that exist here.
  std::string expected_fonts;
  for (char const* dir : {"/usr/X11R6/lib/X11/fonts/Type1", "/usr/X11R6/lib/X11/fonts/truetype", "/usr/lib/X11/fonts!",
                          "/usr/share/ghostscript/fonts", "/usr/local/share/ghostscript/fonts"}) {
    std::string tested(dir);
    // The exclamation mark is not part of the directory's name and is dropped for the test of
    // existence, but it stays in the text shown.
    if (tested.back() == '!') tested.pop_back();
    if (zplot::existdir(tested.c_str())) expected_fonts += std::string("\"") + dir + "\" ";
  }
  auto const r = RunEngine([] {
    zplot::loadpath_handler(zplot::ACTION_CLEAR, nullptr);
    zplot::fontpath_handler(zplot::ACTION_CLEAR, nullptr);
    zplot::loadpath_handler(zplot::ACTION_SHOW, nullptr);
    zplot::fontpath_handler(zplot::ACTION_SHOW, nullptr);
  });
  // With no directory found the path is reported as empty; otherwise the empty user part gets its
  // own line before the system part.
  std::string const fonts =
      expected_fonts.empty() ? "\tfontpath is empty\n" : "\tfontpath is \n\tsystem fontpath is " + expected_fonts + "\n";
  EXPECT_EQ(r.diagnostics, "\tloadpath is empty\n" + fonts);
}

}  // namespace
