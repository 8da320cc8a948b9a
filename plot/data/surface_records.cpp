/*
 * Builds, refills and frees surface records together with their iso-curves, contours and labels.
 * Creating and refilling share one path, which checks the total size before any curve is
 * allocated. Curves are linked into the record as soon as they exist, so an error halfway leaves
 * them where the record's owner can free them.
 */
#include "plot/data/surface_records.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "plot/data/contour.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/set_label.h"
#include "plot/render/term_layer.h"

namespace zplot {

namespace {

// All the points of one surface form one budget, counted in 64 bits, so no
// product of counts wraps and no script makes one surface unboundedly large.
void CheckSurfaceSize(int samples_1, int iso_1, int samples_2, int iso_2) {
  auto const Count = [](int n) { return n > 0 ? static_cast<std::uint64_t>(n) : 0; };
  // Two families of 10 curves with 100 points each count as 2000 points. Each product of two ints
  // stays below 2 to the 62nd, so the sum fits as well.
  std::uint64_t const points = Count(iso_1) * Count(samples_2) + Count(iso_2) * Count(samples_1);
  std::uint64_t const curves = Count(iso_1) + Count(iso_2);
  std::uint64_t const limit = kMaxAllocation;
  if (points > limit / sizeof(coordinate) || curves > limit / sizeof(iso_curve))
    int_error(NO_CARET, "out of memory for %s", "surface points");
}

void AddCurves(iso_curve** list, int curves, int points) {
  for (int i = 0; i < curves; ++i) {
    iso_curve* const curve = iso_alloc(points);
    curve->next = *list;
    *list = curve;
  }
}

void MakeCurves(surface_points* sp, int samples_1, int iso_1, int samples_2, int iso_2) {
  // Without a second family there are no curves at all, whereas iso_1 may be 0 and leaves just
  // that family.
  if (iso_2 < 1 || samples_1 < 1) return;
  CheckSurfaceSize(samples_1, iso_1, samples_2, iso_2);
  AddCurves(&sp->iso_curves, iso_1, samples_2);
  // Added last but linked at the front, so these curves come first in the list.
  AddCurves(&sp->iso_curves, iso_2, samples_1);
}

}  // namespace

void iso_free_list(iso_curve* curves) {
  while (curves) {
    iso_curve* const next = curves->next;
    iso_free(curves);
    curves = next;
  }
}

surface_points* sp_alloc(int samples_1, int iso_1, int samples_2, int iso_2) {
  std::unique_ptr<void, decltype(&std::free)> block(gp_alloc(sizeof(surface_points), "surface"), &std::free);
  auto* const sp = new (block.release()) surface_points();
  // From here an error must free the constructed record with its curves, not just the block.
  std::unique_ptr<surface_points, decltype(&sp_free)> owned(sp, &sp_free);
  sp->plot_type = NODATA;
  sp->lp_properties.l_type = -2;
  sp->lp_properties.p_size = PTSZ_DEFAULT;
  default_arrow_style(&sp->arrow_properties);
  MakeCurves(sp, samples_1, iso_1, samples_2, iso_2);
  return owned.release();
}

void sp_replace(surface_points* sp, int samples_1, int iso_1, int samples_2, int iso_2) {
  iso_free_list(sp->iso_curves);
  // Cleared before MakeCurves, whose size check may throw and would leave the record pointing at
  // freed curves.
  sp->iso_curves = nullptr;
  MakeCurves(sp, samples_1, iso_1, samples_2, iso_2);
}

// Frees the whole chain, so a record to be freed alone must have a null next.
void sp_free(surface_points* sp) {
  while (sp) {
    surface_points* const next = sp->next;
    std::free(sp->title);
    contour_free(sp->contours);
    iso_free_list(sp->iso_curves);
    while (text_label* const l = sp->labels) {
      sp->labels = l->next;
      free_label(l);
    }
    sp->~surface_points();
    std::free(sp);
    sp = next;
  }
}

}  // namespace zplot
