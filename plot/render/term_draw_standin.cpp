// STAND-IN, remove at merge (see term_draw_standin.h).
#include "plot/render/term_draw_standin.h"

#include <cmath>
#include <cstdint>

#include "plot/language/reset_steps.h"
#include "plot/render/term.h"

namespace zplot {

bounding_box plot_bounds;
bounding_box* clip_area = &plot_bounds;
int curr_arrow_headfilled = 0;
int curr_arrow_headlength = 0;
double curr_arrow_headangle = 15.0;
double curr_arrow_headbackangle = 90.0;
reset_default const clip_area_default(clip_area, reset_kind::fresh);

// Points on the border count as inside, and a null clip_area puts every point inside.
int clip_point(int x, int y) {
  if (!clip_area) return 0;
  int code = 0;
  if (x < clip_area->xleft) code |= 1;
  if (x > clip_area->xright) code |= 2;
  if (y < clip_area->ybot) code |= 4;
  if (y > clip_area->ytop) code |= 8;
  return code;
}

int clip_line(int* x1, int* y1, int* x2, int* y2) {
  int const c1 = clip_point(*x1, *y1), c2 = clip_point(*x2, *y2);
  if (!c1 && !c2) return 1;
  if (c1 & c2) return 0;
  // A null clip_area gives two zero codes and has returned by now.
  bounding_box const& b = *clip_area;
  std::int64_t const dx = std::int64_t{*x2} - *x1, dy = std::int64_t{*y2} - *y1;
  std::int64_t cx[4], cy[4];
  int n = 0;
  // Keeps a crossing only if it lies on the box itself, border included, not merely on the
  // extension of a side.
  auto const add = [&](std::int64_t x, std::int64_t y) {
    if (n < 4 && x >= b.xleft && x <= b.xright && y >= b.ybot && y <= b.ytop) {
      cx[n] = x;
      cy[n] = y;
      ++n;
    }
  };
  if (dy != 0) {
    // For (0,-5)-(10,5) and a bottom at 0 this is (0 - 5) * 10 / 10 + 10 = 5, so the line enters
    // at (5,0). The test above keeps the divisor from being 0.
    add((b.ybot - std::int64_t{*y2}) * dx / dy + *x2, b.ybot);
    add((b.ytop - std::int64_t{*y2}) * dx / dy + *x2, b.ytop);
  }
  if (dx != 0) {
    add(b.xleft, (b.xleft - std::int64_t{*x2}) * dy / dx + *y2);
    add(b.xright, (b.xright - std::int64_t{*x2}) * dy / dx + *y2);
  }
  if (n < 2) return 0;
  std::int64_t const ox1 = *x1, oy1 = *y1, ox2 = *x2, oy2 = *y2;
  std::int64_t nx1 = ox1, ny1 = oy1, nx2 = ox2, ny2 = oy2;
  if (c1 && c2) {
    // Orders the two crossings along the segment, so a line drawn right to left stays that way.
    bool const b_first = (cx[1] - cx[0]) * dx < 0 || (cy[1] - cy[0]) * dy < 0;
    nx1 = cx[b_first ? 1 : 0];
    ny1 = cy[b_first ? 1 : 0];
    nx2 = cx[b_first ? 0 : 1];
    ny2 = cy[b_first ? 0 : 1];
  } else if (c1) {
    // Takes the crossing before the inside end: a negative product means the first one lies past
    // it.
    int const i = (ox2 - cx[0]) * dx + (oy2 - cy[0]) * dy < 0 ? 1 : 0;
    nx1 = cx[i];
    ny1 = cy[i];
  } else {
    // Here the start is inside, so the crossing must lie ahead of it.
    int const i = (cx[0] - ox1) * dx + (cy[0] - oy1) * dy < 0 ? 1 : 0;
    nx2 = cx[i];
    ny2 = cy[i];
  }
  *x1 = static_cast<int>(nx1);
  *y1 = static_cast<int>(ny1);
  *x2 = static_cast<int>(nx2);
  *y2 = static_cast<int>(ny2);
  auto const within = [&](std::int64_t x, std::int64_t y) {
    return x >= std::min(ox1, ox2) && x <= std::max(ox1, ox2) && y >= std::min(oy1, oy2) && y <= std::max(oy1, oy2);
  };
  // The crossings were computed on the endless line; they count only within the segment's own
  // extent.
  return within(nx1, ny1) && within(nx2, ny2) ? -1 : 0;
}

void draw_clip_line(int x1, int y1, int x2, int y2) {
  if (!clip_line(&x1, &y1, &x2, &y2)) return;
  // A negative coordinate would wrap to a huge unsigned one, so the line is dropped whole.
  if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) return;
  term->move(static_cast<unsigned>(x1), static_cast<unsigned>(y1));
  term->vector(static_cast<unsigned>(x2), static_cast<unsigned>(y2));
}

void draw_clip_arrow(int sx, int sy, int ex, int ey, int head) {
  // Heads are dropped by the original ends, before clip_line moves them onto the border.
  if (clip_point(sx, sy)) head &= ~2;
  if (clip_point(ex, ey)) head &= ~1;
  if (!clip_line(&sx, &sy, &ex, &ey)) return;
  if (sx < 0 || sy < 0 || ex < 0 || ey < 0) return;
  term->arrow(static_cast<unsigned>(sx), static_cast<unsigned>(sy), static_cast<unsigned>(ex),
              static_cast<unsigned>(ey), head);
}

void do_arc(unsigned cx, unsigned cy, double radius, double start, double end, int style) {
  // The limit keeps the loops below to under 2800 turns each and also rejects NaN; h_tic is a
  // divisor further down.
  if (!(std::fabs(start) < 1e6 && std::fabs(end) < 1e6 && std::isfinite(radius)) || term->h_tic == 0) return;
  while (start < 0) start += 360;
  while (end > 360) end -= 360;
  while (start > end) end += 360;
  // One chord per 5 degrees; the vertex at end takes up the remainder, so a span of 12 gives
  // vertices at 0, 5 and 12.
  int n = static_cast<int>((end - start) / 5);
  double const aspect = static_cast<double>(term->v_tic) / term->h_tic;
  corner_point v[76];
  auto const at = [&](double degrees) {
    double const a = degrees * M_PI / 180;
    return corner_point{static_cast<int>(std::cos(a) * radius + cx), static_cast<int>(std::sin(a) * radius * aspect + cy),
                        0};
  };
  for (int i = 0; i < n; ++i) v[i] = at(5.0 * i + start);
  v[n] = at(end);
  // Partial arcs are closed through the centre, which adds both radii; a full circle stays a plain
  // ring.
  if (end - start > 0.1 && end - start < 359.9) {
    v[n + 1] = corner_point{static_cast<int>(cx), static_cast<int>(cy), 0};
    v[n + 2] = v[0];
    n += 2;
  }
  if (style) {
    v[0].style = style;
    if (term->filled_polygon) term->filled_polygon(n + 1, v);
  } else {
    for (int i = 0; i < n; ++i) draw_clip_line(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y);
  }
}

}  // namespace zplot
