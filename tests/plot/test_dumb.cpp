// The text terminal "dumb" drawn through the terminal layer: golden pages
// worked out by hand, its options and their bounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TerminalTestSupport.h"
#include "plot/render/dumb.h"

namespace {

using zptest::DumbPage;

TEST(Dumb, LinesPointsAndTextOnOnePage) {
  auto const d = DumbPage("size 20, 6", [] {
    using namespace zplot;
    term->linetype(-1);  // axis: flat
    term->move(0, 1);
    term->vector(10, 1);
    term->linetype(-2);  // border: steep
    term->move(15, 0);
    term->vector(15, 4);
    term->linetype(0);  // data: diagonal, over the axis
    term->move(2, 5);
    term->vector(6, 1);
    term->linetype(1);  // data: flat with a rise of one
    term->move(11, 0);
    term->vector(14, 1);
    term->point(8, 3, 27);
    term->point(9, 3, -1);
    term->linetype(2);  // a data line does not cover points
    term->move(7, 3);
    term->vector(9, 3);
    term->put_text(0, 1, "ab");     // text over a line
    term->put_text(17, 4, "xyz12");  // moved left at the edge
    term->point(20, 0, 0);           // outside the page: nothing
    term->point(0, 6, 0);
  });
  ASSERT_TRUE(d.ok) << d.diagnostics;
  EXPECT_EQ(d.page,
            "\f"
            "  *\n"
            "   *           xyz12\n"
            "    *  $B.     |\n"
            "     *         |\n"
            "ab....*...+  ##|\n"
            "           ##  +\n");
}

TEST(Dumb, ArrowsErasersAndFarLines) {
  auto const d = DumbPage("size 8, 3", [] {
    using namespace zplot;
    term->linetype(-1);
    term->move(0, 2);
    term->vector(7, 2);
    term->linetype(-3);  // a blank pen erases lower-priority cells
    term->move(2, 2);
    term->vector(3, 2);
    term->linetype(-2);
    term->arrow(0, 0, 3, 0, 1);
    term->vector(7, 0);  // from (3, 2): the arrow left the pen where it was
    // Far outside the page in both directions: only the cells inside are
    // walked, so this is quick and draws the same picture.
    term->linetype(1);
    term->move(0, 1);
    term->vector(4000000000u, 1);
  });
  ASSERT_TRUE(d.ok) << d.diagnostics;
  EXPECT_EQ(d.page,
            "\f"
            "+.  --.+\n"
            "########\n"
            ">>>>   +\n");
}

TEST(Dumb, OptionsAndNofeed) {
  zplot::engine_session session;
  ASSERT_TRUE(session.do_string("set terminal dumb nofeed size 40, 10").ok);
  EXPECT_STREQ(zplot::term_options, "nofeed  size 40, 10");
  ASSERT_TRUE(session.do_string("set terminal dumb 12 4 feed enhanced").ok);
  EXPECT_STREQ(zplot::term_options, "feed enhanced size 12, 4");
  ASSERT_TRUE(session.do_string("set terminal dumb noenhanced size 30").ok);  // one number: no change
  EXPECT_STREQ(zplot::term_options, "feed  size 12, 4");
  session.run_script({});

  auto const d = DumbPage("nofeed size 4, 2", [] { zplot::term->put_text(0, 0, "ab"); });
  EXPECT_EQ(d.page, "\f\nab");
}

TEST(Dumb, SizesOutOfBoundsKeepTheOldSize) {
  zplot::engine_session session;
  ASSERT_TRUE(session.do_string("set terminal dumb size 30, 5").ok);
  for (char const* size : {"0, 5", "5, 0", "-3, 4", "100000, 10000", "10001, 1000"}) {
    auto const r = session.do_string(std::string("set terminal dumb size ") + size);
    EXPECT_FALSE(r.ok) << size;
    EXPECT_NE(r.error.find("dumb terminal size must be"), std::string::npos) << r.error;
    EXPECT_EQ(zplot::dumb_xmax, 30u);
    EXPECT_EQ(zplot::dumb_ymax, 5u);
  }
  EXPECT_TRUE(session.do_string("set terminal dumb size 10000, 1000").ok);
  session.run_script({});
  EXPECT_STREQ(zplot::term_name(), "cairo");
  EXPECT_EQ(zplot::dumb_xmax, 79u);
}

// Pages go to the engine's output stream, never to the process's standard
// output.
TEST(Dumb, PagesLeaveDescriptorOneAlone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(stdout);
  int const saved = dup(1);
  dup2(fds[1], 1);
  auto const d = DumbPage("size 10, 2", [] { zplot::term->put_text(1, 1, "hello"); });
  zplot::engine_session().run_script({"set terminal dumb size 6, 2", "set multiplot title 'T'", "unset multiplot"});
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fds[1]);
  char buffer[64];
  EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 0);
  close(fds[0]);
  EXPECT_EQ(d.page, "\f hello\n\n");
}

}  // namespace
