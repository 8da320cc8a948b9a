/*
 * Creates, resizes and frees plot records and scan lines along with their point arrays. A record
 * is a block from the C allocator with the object built in it by placement new, so freeing one
 * means running the destructor by hand and then calling free. Both extend functions share one
 * resize helper, which keeps the array pointer and the capacity in step and leaves the count of
 * stored points to the caller.
 */
#include "plot/data/plot_records.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "plot/language/alloc.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// Zero-filled, so points not yet stored read as 0 (the records are plain
// data: zero bits are the value-initialised state).
coordinate* NewPoints(int count, char const* label) {
  auto* const points = static_cast<coordinate*>(gp_alloc_array(static_cast<std::size_t>(count), sizeof(coordinate), label));
  std::memset(static_cast<void*>(points), 0, static_cast<std::size_t>(count) * sizeof(coordinate));
  return points;
}


// Keeps points up to the smaller size and zeroes the new ones.
void ResizePoints(coordinate*& points, int& p_max, int count, char const* new_label, char const* grow_label) {
  if (count == p_max) return;
  if (count < 1) {
    std::free(points);
    points = nullptr;
    p_max = 0;
    return;
  }
  if (!points) {
    points = NewPoints(count, new_label);
  } else {
    points = static_cast<coordinate*>(
        gp_realloc_array(points, static_cast<std::size_t>(count), sizeof(coordinate), grow_label));
    // Only the new tail is cleared: growing from 1000 to 3000 zeroes points 1000 to 2999. The test
    // needs the old capacity, so p_max changes last.
    if (count > p_max)
      std::memset(static_cast<void*>(points + p_max), 0, static_cast<std::size_t>(count - p_max) * sizeof(coordinate));
  }
  p_max = count;
}

}  // namespace

curve_points* cp_alloc(int count) {
  // The guard owns the raw block while the points are allocated, so an error thrown there does not
  // leak it. It lets go only when the object is constructed.
  std::unique_ptr<void, decltype(&std::free)> block(gp_alloc(sizeof(curve_points), "curve"), &std::free);
  coordinate* const points = count > 0 ? NewPoints(count, "curve points") : nullptr;
  auto* const plot = new (block.release()) curve_points();
  plot->p_max = count > 0 ? count : 0;
  plot->points = points;
  plot->lp_properties.l_type = -2;
  plot->lp_properties.p_size = PTSZ_DEFAULT;
  default_arrow_style(&plot->arrow_properties);
  plot->fill_properties = default_fillstyle;
  return plot;
}

// A caller that shrinks below p_count must lower p_count itself, or later loops run past the
// array.
void cp_extend(curve_points* plot, int count) { ResizePoints(plot->points, plot->p_max, count, "curve points", "expanding curve points"); }

void cp_free(curve_points* plot) {
  while (plot) {
    // The link is read first, because the record is gone by the end of the pass.
    curve_points* const next = plot->next;
    std::free(plot->title);
    std::free(plot->points);
    while (text_label* const l = plot->labels) {
      plot->labels = l->next;
      free_label(l);
    }
    plot->~curve_points();
    std::free(plot);
    plot = next;
  }
}

iso_curve* iso_alloc(int n) {
  std::unique_ptr<void, decltype(&std::free)> block(gp_alloc(sizeof(iso_curve), "iso curve"), &std::free);
  coordinate* const points = n > 0 ? NewPoints(n, "iso curve points") : nullptr;
  auto* const curve = new (block.release()) iso_curve();
  curve->p_max = n > 0 ? n : 0;
  curve->points = points;
  return curve;
}

void iso_extend(iso_curve* curve, int n) { ResizePoints(curve->points, curve->p_max, n, "iso curve points", "expanding curve points"); }

void iso_free(iso_curve* curve) {
  if (!curve) return;
  std::free(curve->points);
  curve->~iso_curve();
  std::free(curve);
}

}  // namespace zplot
