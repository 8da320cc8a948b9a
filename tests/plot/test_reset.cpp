// "reset" and the fresh engine state against the engine's own account of
// its settings: the saved settings file and "show all", compared before
// and after, over the settings list that the save round trip uses too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EverySetting.h"
#include "PlotTestSupport.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/streams.h"

namespace {

using namespace zplot;
using zptest::RunScript;

// Everything the engine tells of its settings.
std::string SettingsText() {
  auto const r = RunScript({"save set '-'", "show all"});
  EXPECT_TRUE(r.ok) << zptest::ErrorOf(r);
  return r.output + "\n---- show all\n" + r.diagnostics;
}

// The texts after a fresh state and the lines.
std::string TextAfter(std::vector<std::string> const& lines) {
  EXPECT_TRUE(zptest::FreshState());
  auto const r = RunScript(lines);
  EXPECT_TRUE(r.ok) << (lines.empty() ? "" : lines.back()) << ": " << zptest::ErrorOf(r);
  return SettingsText();
}

std::vector<std::string> With(std::vector<std::string> lines, std::vector<std::string> const& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// What reset keeps beyond the list's settings: terminal, outputs, paths.
std::vector<std::string> const kKeptExtras = {
    "set terminal dumb nofeed enhanced size 40, 10", "set terminal push", "set print '-'", "set table", "set loadpath '/a' '/b'",
};

// Lines that show nowhere alone: they set what is the default already.
std::vector<std::string> const kDefaultAlready = {"unset clip points", "set clip one", "set noy2tics"};

TEST(Reset, EachSettingShowsAndGoesBack) {
  std::string const start = TextAfter({});
  std::vector<std::string> unseen;
  for (std::string const& line : zptest::kEverySetting) {
    if (TextAfter({line}) == start) unseen.push_back(line);
    bool const kept = std::find(zptest::kKeptByReset.begin(), zptest::kKeptByReset.end(), line) !=
                      zptest::kKeptByReset.end();
    EXPECT_EQ(TextAfter({line, "reset"}), kept ? TextAfter({line}) : start) << line;
  }
  EXPECT_EQ(unseen, kDefaultAlready);
  EXPECT_TRUE(zptest::FreshState());
}

TEST(Reset, AllSettingsTogether) {
  ASSERT_TRUE(engine_session().clear_user_variables().ok);
  std::string const start = TextAfter({});
  std::vector<std::string> const all = With(zptest::kEverySetting, kKeptExtras);
  // Variables stay through both.
  std::string const after_reset = TextAfter(With(all, {"a = 42", "reset"}));
  EXPECT_EQ(after_reset, TextAfter(With(With(zptest::kKeptByReset, kKeptExtras), {"a = 42"})));
  TextAfter(all);
  std::string const fresh = TextAfter({});
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("a")), "INT 42");
  ASSERT_TRUE(RunScript({"undefine a"}).ok);
  EXPECT_EQ(TextAfter({}), start);
  ASSERT_TRUE(RunScript({"a = 42"}).ok);
  EXPECT_EQ(TextAfter({}), fresh);

  ASSERT_TRUE(RunScript({"pi = 3"}).ok);
  ASSERT_TRUE(engine_session().clear_user_variables().ok);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("exists('a')")), "INT 0");
  EXPECT_FALSE(zptest::Evaluate("a").ok);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("pi")), "CMPLX 3.1415926535897931 0");
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("GPVAL_TERM")), "STRING cairo");
}

TEST(Reset, FreshStateEndsWhatARunLeftOpen) {
  auto const r = zptest::RunScript({"set print '-'", "print 'left'", "f(x) = x * 2", "set macros"});
  ASSERT_TRUE(r.ok);
  zptest::RunEngine([] { zplot::diag_puts(""); });
  {
    zplot::run_result const fresh = zplot::engine_session().fresh_state();
    ASSERT_TRUE(fresh.ok);
    EXPECT_EQ(fresh.output, "");
  }
  EXPECT_FALSE(expand_macros);
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("f(3)")), "INT 6");
  ASSERT_TRUE(zplot::engine_session().clear_user_variables().ok);
  EXPECT_FALSE(zptest::Evaluate("f(3)").ok);
  // A palette function that calls a user function keeps a valid, undefined
  // entry behind it.
  ASSERT_TRUE(zptest::RunScript({"g(x) = x", "set palette functions g(gray), gray, gray"}).ok);
  ASSERT_TRUE(zplot::engine_session().clear_user_variables().ok);
  EXPECT_FALSE(zptest::Evaluate("g(1)").ok);
  EXPECT_TRUE(zptest::FreshState());
}

}  // namespace
