/*
 * Projects 3D corners to terminal coordinates and passes them to the terminal's filled_polygon,
 * with the fill style stored in the first corner only. Quadrangles go on through
 * ifilled_quadrangle, which may add an outline; polygons of other sizes go through FillProjected
 * and get none.
 */
#include "plot/render/filled3d.h"

#include <vector>

#include "plot/data/plot_records.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

int FirstCornerStyle() {
  int const style = style_from_fill(&default_fillstyle);
  // Zero is replaced, so the first corner never carries style 0.
  return style == 0 ? 1601 : style;
}

void FillProjected(int count, coordinate const* points, double const* fixed_z) {
  // An empty polygon must stop here, as corners[0] is written below.
  if (count < 1 || !term->filled_polygon) return;
  std::vector<corner_point> corners(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    coordinate const& p = points[i];
    map3d_xy(p.x, p.y, fixed_z ? *fixed_z : p.z, &corners[static_cast<std::size_t>(i)].x,
             &corners[static_cast<std::size_t>(i)].y);
  }
  corners[0].style = FirstCornerStyle();
  term->filled_polygon(count, corners.data());
}

}  // namespace

void filled_quadrangle(quad_corner const* corners) {
  corner_point screen[4];
  for (int i = 0; i < 4; ++i) map3d_xy(corners[i].x, corners[i].y, corners[i].z, &screen[i].x, &screen[i].y);
  ifilled_quadrangle(screen);
}

// Writes the style into the caller's first corner. A terminal that cannot fill gets no outline
// either.
void ifilled_quadrangle(corner_point* corners) {
  if (!term->filled_polygon) return;
  corners[0].style = FirstCornerStyle();
  term->filled_polygon(4, corners);
  if (pm3d.hidden3d_style == 0) return;
  lp_style_type outline;
  lp_use_properties(&outline, pm3d.hidden3d_style);
  term_apply_lp_properties(&outline);
  // The clipped pen: a projected corner may lie off the page, where the
  // terminal's unsigned move and vector cannot go.
  clip_move(corners[0].x, corners[0].y);
  // Starting at corner 0 and running 3, 2, 1, 0 draws all four sides and ends where it began.
  for (int const i : {3, 2, 1, 0}) clip_vector(corners[i].x, corners[i].y);
}

void filled_polygon_3dcoords(int count, coordinate const* points) { FillProjected(count, points, nullptr); }

void filled_polygon_3dcoords_zfixed(int count, coordinate const* points, double z) {
  FillProjected(count, points, &z);
}

}  // namespace zplot
