// The engine reads script numbers in the C locale, switches only the running
// thread's locale, and never the process's.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "PlotTestSupport.h"
#include "plot/render/startup.h"

namespace {

using zptest::RunEngine;

// Runs the engine with LC_ALL naming a German locale, whose decimal sign is a comma. Inside a run
// latof must still read a point, while snprintf on the same thread writes a comma; after the run
// the calling thread formats with a point again. A second test polls the process locale from
// another thread during many runs.
class GermanEnvironment : public ::testing::Test {
 private:
  zptest::ScopedEnvironment const mEnvironment{"LC_ALL", "de_DE.UTF-8"};
};

TEST_F(GermanEnvironment, NumbersReadWithAPoint) {
  std::string printed;
  double a = 0, b = 0, c = 1, d = 0;
  auto const r = RunEngine([&] {
    a = zplot::latof("2.5");
    b = zplot::latof("2,5");
    c = zplot::latof("no number");
    // Reading stops at the first character that does not fit, so this gives -125 and "2,5" gives
    // 2.
    d = zplot::latof("  -1.25e2xyz");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    printed = text;
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(d, -125.0);
  // The run's thread has the environment's locale ...
  EXPECT_EQ(printed, "2,5");
  // ... and has its own back afterwards.
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  EXPECT_STREQ(text, "2.5");
}

TEST_F(GermanEnvironment, TheProcessLocaleNeverChanges) {
  // Kept as a copy, since a later setlocale call may overwrite the returned text.
  std::string const before = std::setlocale(LC_ALL, nullptr);
  std::atomic<bool> running{true};
  std::atomic<bool> changed{false};
  std::atomic<int> reads{0};
  std::thread watcher([&] {
    while (running) {
      if (before != std::setlocale(LC_ALL, nullptr)) changed = true;
      ++reads;
    }
  });
  for (int i = 0; i < 200; ++i) {
    RunEngine([&] {
      zplot::latof("1.5");
      std::this_thread::yield();
    });
  }
  while (reads < 1000) std::this_thread::yield();
  // Must come before join, or the watcher would loop forever.
  running = false;
  watcher.join();
  EXPECT_FALSE(changed);
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

TEST(Latof, OutsideARun) {
  EXPECT_EQ(zplot::latof("0.5"), 0.5);
  EXPECT_EQ(zplot::latof(nullptr), 0.0);
  EXPECT_TRUE(std::isnan(zplot::latof("NaN")));
}

}  // namespace
