// The records of a 2D plot: allocation with the plot defaults, resizing that
// keeps points and zero-fills new ones, and freeing whole chains (the leak
// checker of the sanitizer build watches the frees).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "PlotTestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/language/set_styles.h"
#include "plot/language/util.h"
#include "plot/render/term.h"

namespace {

using zplot::coordinate;
using zplot::curve_points;

// Checks the half-open range [from, to), so an empty range passes. A zero-filled point must also
// read as INRANGE, which is why the type is compared along with the seven numbers.
bool AllZero(coordinate const* points, int from, int to) {
  for (int i = from; i < to; ++i) {
    coordinate const& c = points[i];
    if (c.type != zplot::INRANGE || c.x || c.y || c.z || c.ylow || c.yhigh || c.xlow || c.xhigh) return false;
  }
  return true;
}

TEST(PlotRecords, AllocateWithPlotDefaults) {
  auto const r = zptest::RunEngine([] {
    // Zero and negative sizes both give a usable record with capacity 0 and no array, which still
    // has to be freed.
    for (int n : {0, -5}) {
      curve_points* const p = zplot::cp_alloc(n);
      EXPECT_EQ(p->p_max, 0);
      EXPECT_EQ(p->points, nullptr);
      zplot::cp_free(p);
    }
    curve_points* const p = zplot::cp_alloc(3);
    EXPECT_EQ(p->p_max, 3);
    EXPECT_EQ(p->p_count, 0);
    EXPECT_TRUE(AllZero(p->points, 0, 3));
    EXPECT_EQ(p->lp_properties.l_type, -2);
    EXPECT_EQ(p->lp_properties.p_type, 0);
    EXPECT_EQ(p->lp_properties.l_width, 1.0);
    EXPECT_EQ(p->lp_properties.p_size, -2.0);
    EXPECT_EQ(p->lp_properties.pointflag, 0);
    // The expected arrow style is built by the engine's own initialiser, so this check follows any
    // change of the defaults, unlike the literal line and point values above.
    zplot::arrow_style_type arrow;
    zplot::default_arrow_style(&arrow);
    EXPECT_EQ(p->arrow_properties, arrow);
    EXPECT_EQ(p->fill_properties, zplot::default_fillstyle);
    EXPECT_EQ(p->plot_type, zplot::FUNC);
    EXPECT_EQ(p->plot_style, 0);
    EXPECT_EQ(p->x_axis, 0);
    EXPECT_EQ(p->title, nullptr);
    EXPECT_EQ(p->next, nullptr);
    zplot::cp_free(p);
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
}

TEST(PlotRecords, ExtendKeepsPointsAndZeroFills) {
  auto const r = zptest::RunEngine([] {
    curve_points* const p = zplot::cp_alloc(3);
    p->points[1].y = 5;
    p->p_count = 2;
    coordinate* const before = p->points;
    // Asking for the present capacity must leave the array where it is, so pointers into it stay
    // valid.
    zplot::cp_extend(p, 3);
    EXPECT_EQ(p->points, before);
    EXPECT_EQ(p->points[1].y, 5);
    // A data plot's growth step: 100 stored points make room for 1200.
    EXPECT_EQ(zplot::cp_next_capacity(100), 1200);
    zplot::cp_extend(p, zplot::cp_next_capacity(100));
    EXPECT_EQ(p->p_max, 1200);
    EXPECT_EQ(p->points[1].y, 5);
    // The check starts at the old capacity 3, not at p_count 2, because only the slots from 3 to
    // 1199 are new.
    EXPECT_TRUE(AllZero(p->points, 3, 1200));
    // Shrinking to 2 keeps indices 0 and 1, so the marked point is the last survivor.
    zplot::cp_extend(p, 2);
    EXPECT_EQ(p->points[1].y, 5);
    // Size 0 drops the array but leaves p_count at 2, so the count can exceed the capacity until
    // the caller resets it.
    zplot::cp_extend(p, 0);
    EXPECT_EQ(p->points, nullptr);
    EXPECT_EQ(p->p_max, 0);
    EXPECT_EQ(p->p_count, 2);
    // Growing again from no array must zero every slot; the earlier y of 5 must not come back.
    zplot::cp_extend(p, 50);
    EXPECT_EQ(p->p_max, 50);
    EXPECT_TRUE(AllZero(p->points, 0, 50));
    zplot::cp_free(p);
    // Growth stops at INT_MAX instead of overflowing int.
    EXPECT_EQ(zplot::cp_next_capacity(INT_MAX / 2), INT_MAX);
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
}

TEST(PlotRecords, IsoCurvesGrowLikeCurves) {
  auto const r = zptest::RunEngine([] {
    zplot::iso_curve* const c = zplot::iso_alloc(4);
    EXPECT_EQ(c->p_max, 4);
    EXPECT_EQ(c->next, nullptr);
    c->points[3].z = 7;
    c->p_count = 4;
    zplot::iso_extend(c, 100);
    EXPECT_EQ(c->points[3].z, 7);
    EXPECT_TRUE(AllZero(c->points, 4, 100));
    EXPECT_EQ(c->p_count, 4);
    // A negative size acts like 0 and drops the points.
    zplot::iso_extend(c, -1);
    EXPECT_EQ(c->points, nullptr);
    zplot::iso_free(c);
    zplot::iso_curve* const empty = zplot::iso_alloc(-3);
    EXPECT_EQ(empty->p_max, 0);
    EXPECT_EQ(empty->points, nullptr);
    zplot::iso_free(empty);
    zplot::iso_free(nullptr);
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
}

// The chain mixes capacities 10, 0 and 1, so freeing also passes a record without points. Each
// record owns a title and a two-label list, and one call on the head has to release them all.
TEST(PlotRecords, FreeWholeChains) {
  auto const r = zptest::RunEngine([] {
    curve_points* const head = zplot::cp_alloc(10);
    head->next = zplot::cp_alloc(0);
    head->next->next = zplot::cp_alloc(1);
    for (curve_points* p = head; p; p = p->next) {
      p->title = zplot::gp_strdup("title");
      p->labels = zplot::new_text_label(-1);
      p->labels->next = zplot::new_text_label(3);
      p->labels->next->text = zplot::gp_strdup("label");
    }
    zplot::cp_free(head);
    zplot::cp_free(nullptr);
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
}

// A failed allocation ends the run early and comes back as the result's error text. The pointer is
// declared outside the lambda so that the record can still be inspected and freed afterwards.
TEST(PlotRecords, SizesBeyondTheAllocationLimitFail) {
  curve_points* p = nullptr;
  zplot::engine_session session;
  EXPECT_EQ(session.run([] { zplot::cp_alloc(INT_MAX); }).error, "out of memory for curve points");
  zplot::run_result const grow = session.run([&] {
    p = zplot::cp_alloc(4);
    p->points[3].x = 7;
    zplot::cp_extend(p, INT_MAX);
  });
  EXPECT_EQ(grow.error, "out of memory for expanding curve points");
  // The record keeps its points.
  ASSERT_NE(p, nullptr);
  // Capacity stays at 4 after the failure, still matching the array that was kept.
  EXPECT_EQ(p->p_max, 4);
  EXPECT_EQ(p->points[3].x, 7);
  // The failed run never got past cp_extend, so the record is freed in a run of its own.
  session.run([&] { zplot::cp_free(p); });
}

}  // namespace
