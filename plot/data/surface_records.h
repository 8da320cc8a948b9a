#pragma once

// The records of a 3D plot: one surface_points per splot element (or per
// block of a data file), each owning its iso-curves, contour lines and
// labels, chained under first_3dplot.
#include "LT/LExport.h"
#include "plot/data/plot_records.h"

namespace zplot {

struct contour_line;

// Slots of a surface point besides x, y and z.
inline double& point_colour(coordinate& p) { return p.ylow; }  // cb value, or alpha of rgbalpha
inline double& point_size(coordinate& p) { return p.xlow; }    // variable point size; green of rgb images

struct surface_points : plot_header {
  surface_points* next = nullptr;
  int image_mode = 0;  // 0 palette, 1 RGB, 2 RGB with alpha (set by the drawing)
  int image_failsafe = 0;
  bool no_hidden3d = false;
  bool no_contours = false;
  bool no_surface = false;
  bool color_from_column = false;
  bool grid_topology = false;
  int iteration = 0;
  int iso_count = 0;
  contour_line* contours = nullptr;  // owned chain
  // Owned. Functions: the curves along u (v constant) first, then those
  // along v; data: one per scan line, newest first, then crossing curves.
  // The vectors style keeps one curve of tails whose `next` holds the heads.
  iso_curve* iso_curves = nullptr;
  char pm3d_where[7] = {};
  surface_points() { is_surface = true; }
};

// A new record with its line and arrow properties at their defaults. With
// iso_2 and samples_1 both at least 1: iso_1 curves of samples_2 points
// pushed first, then iso_2 curves of samples_1 points (so these lead).
// Sizes are checked in 64 bits: an impossible one is "out of memory".
LT_HIDDEN surface_points* sp_alloc(int samples_1, int iso_1, int samples_2, int iso_2);
// The record's iso-curves freed and made again as sp_alloc makes them.
LT_HIDDEN void sp_replace(surface_points* sp, int samples_1, int iso_1, int samples_2, int iso_2);
// Frees the chain from `sp` on; null does nothing.
LT_HIDDEN void sp_free(surface_points* sp);
// Frees a list of iso-curves.
LT_HIDDEN void iso_free_list(iso_curve* curves);

}  // namespace zplot
