// Numbers in data files: a large generated file against numpy's reader, and
// the locale numbers are read in (the C locale whatever the process's, or
// the one set for numbers) without changing the process's or the thread's.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <random>
#include <string>

#include "DataFileSupport.h"

namespace {

using zptest::Outcome;
using zptest::Read;

// Checks number parsing by value and by locale. The first test writes random rows in mixed
// formats, sums two columns through df_open and df_readline, and compares count and sums with what
// numpy gets from the same file. The second puts process and environment into German and checks
// which decimal sign is accepted and that the locale is unchanged afterwards. Direct reads follow
// one order: ScanLine sets the columns, df_open, df_readline until DF_END, df_close.
TEST(DataFileNumbers, SumsAgreeWithNumpy) {
  std::string const path = zrtest::TempDir() + "/big.dat";
  {
    FILE* const f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> value(0.0, 1000.0);
    std::uniform_int_distribution<int> form(0, 4), exponent(-8, 8);
    char const* const formats[] = {"%.17g", "%.6e", "%g", "%+.3f", "%.0f"};
    std::fputs("# x y z\n", f);
    for (int line = 0; line < 100000; ++line) {
      // Rows 999, 1999 and so on get a blank line in front of them, 100 in all; the row itself is
      // still written, so 100000 rows remain.
      if (line % 1000 == 999) std::fputs("\n", f);
      for (int column = 0; column < 3; ++column) {
        double const v = value(random) * std::pow(10.0, exponent(random));
        std::fputs(column == 0 ? "" : column == 1 ? "\t" : "  ", f);
        std::fprintf(f, formats[form(random)], v);
      }
      std::fputc('\n', f);
    }
    std::fclose(f);
  }
  long count = 0;
  double sum1 = 0, sum3 = 0;
  zplot::engine_session session;
  session.fresh_state();
  zplot::run_result const run = session.run([&] {
    zptest::ScanLine("using 1:3");
    ASSERT_EQ(zplot::df_open(path.c_str(), 7, nullptr), 2);
    double v[zplot::MAXDATACOLS];
    for (int n; (n = zplot::df_readline(v, 7)) != zplot::DF_END;) {
      if (n == zplot::DF_FIRST_BLANK_LINE) continue;
      ASSERT_EQ(n, 2);
      ++count;
      sum1 += v[0];
      sum3 += v[1];
    }
    zplot::df_close();
  });
  ASSERT_TRUE(run.ok) << run.diagnostics;

  // The Debian python3, where python3-numpy is installed.
  zrtest::CommandResult const oracle = zrtest::Run(
      "/usr/bin/python3 -c \"import sys, numpy as np; a = np.loadtxt(sys.argv[1], usecols=(0, 2)); "
      "print(len(a), repr(float(a[:, 0].sum())), repr(float(a[:, 1].sum())))\" '" + path + "'");
  ASSERT_EQ(oracle.status, 0) << oracle.output;
  long expected_count = 0;
  double expected1 = 0, expected3 = 0;
  ASSERT_EQ(std::sscanf(oracle.output.c_str(), "%ld %lf %lf", &expected_count, &expected1, &expected3), 3)
      << oracle.output;
  EXPECT_EQ(count, expected_count);
  // The two sides may add in a different order and round differently, so the tolerance is
  // relative: a sum of 1e14 may be off by 1e5.
  EXPECT_NEAR(sum1, expected1, 1e-9 * std::fabs(expected1));
  EXPECT_NEAR(sum3, expected3, 1e-9 * std::fabs(expected3));
}

// The process in German: its global locale and the environment a run takes
// its locale from.
class GermanProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because the next setlocale call may overwrite the text the
    // pointer leads to.
    mPrevious = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locales-all is not installed";
    mDir = zrtest::TempDir();
  }
  void TearDown() override { std::setlocale(LC_ALL, mPrevious.c_str()); }
  std::string Write(std::string const& name, std::string const& text) {
    zrtest::WriteFile(mDir + "/" + name, text);
    return mDir + "/" + name;
  }
  std::string mPrevious;
  std::string mDir;
  // As a member it is set before SetUp runs and lasts until after TearDown.
  zptest::ScopedEnvironment mEnvironment{"LC_ALL", "de_DE.UTF-8"};
};

TEST_F(GermanProcess, NumbersReadInTheCLocaleUnlessOneIsSet) {
  locale_t const thread_before = uselocale(static_cast<locale_t>(nullptr));
  std::string const point = Write("point.dat", "1.5 2\n");
  EXPECT_EQ(Outcome(Read(point, "using 1:2")), "1.5 2");
  EXPECT_EQ(Outcome(Read(point, "using 1 '%lf'")), "1.5");

  std::string const comma = Write("comma.dat", "1,5;2,25\n");
  // The comma is now part of the numbers, so the columns are split at semicolons.
  zptest::ReadOptions const german =
      zptest::Setup({"set decimalsign locale 'de_DE.UTF-8'", "set datafile separator ';'"});
  EXPECT_EQ(Outcome(Read(comma, "using 1:2", german)), "1.5 2.25");
  EXPECT_EQ(Outcome(Read(comma, "using 1:2 '%lf;%lf'", german)), "1.5 2.25");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");

  // Inside a run the reader's locale lasts only while a line is read.
  std::string outside;
  zplot::engine_session session;
  session.fresh_state();
  session.run([&] {
    zptest::ScanLine("using 1");
    zplot::df_open(point.c_str(), 7, nullptr);
    double v[7];
    zplot::df_readline(v, 7);
    // Sampled between reading a line and closing the file. localeconv answers for the thread's
    // locale where one is set, otherwise for the process's, so either one left in the C locale
    // would give a point here.
    outside = localeconv()->decimal_point;
    zplot::df_close();
  });
  EXPECT_EQ(outside, ",");

  // An error in the middle of a file.
  std::string const broken = Write("broken.dat", "1,5;2\n3,5;x\n");
  zptest::Reading const r = Read(broken, "using 1:($2 > 1 ? nofunc($2) : 0)", german);
  EXPECT_EQ(r.error, "undefined function: nofunc");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), thread_before);
}

}  // namespace
