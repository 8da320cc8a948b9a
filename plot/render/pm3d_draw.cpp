#include "plot/render/pm3d_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plot/data/contour.h"
#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/filled3d.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// One quadrangle waiting in the depth queue: its palette fraction and its
// corners in drawing order (axis units; the colour value is spent on gray).
struct pm3d_quadrangle {
  double gray = 0;
  double x[4] = {}, y[4] = {}, z[4] = {};
};

// Any pass above this many quadrangles is refused before it allocates or
// draws: the sizes a script can ask for through interpolation are
// otherwise unbounded in memory and time.
constexpr std::int64_t kMaxQuadranglesPerPass = 4000000;

pm3d_quadrangle* quadrangles = nullptr;
std::int64_t allocated_quadrangles = 0;
std::int64_t current_quadrangle = 0;

void FreeQueue() {
  std::free(quadrangles);
  quadrangles = nullptr;
  allocated_quadrangles = current_quadrangle = 0;
}

// Nothing queued survives a run, also one ended by an error.
reset_step const queue_freed(reset_kind::run_end, reset_rank::plain, FreeQueue);

// An engine allocation released when the scope ends, however it ends.
template <typename T>
struct engine_array {
  T* data = nullptr;
  engine_array(std::size_t count, char const* label)
      : data(count ? static_cast<T*>(gp_alloc_array(count, sizeof(T), label)) : nullptr) {}
  ~engine_array() { std::free(data); }
  engine_array(engine_array const&) = delete;
  engine_array& operator=(engine_array const&) = delete;
  T& operator[](std::size_t i) { return data[i]; }
};

bool Defined(coordinate const& p) { return p.type != UNDEFINED; }

double DepthAtZeroHeight(coordinate const& p) {
  mesh_vertex v;
  map3d_xyz(p.x, p.y, 0.0, &v);
  return v.z;
}

// Lowest index at or above `from` of a defined point, or -1.
int FirstDefined(iso_curve const* c, int from) {
  for (int i = std::max(from, 0); i < c->p_count; ++i)
    if (Defined(c->points[i])) return i;
  return -1;
}

}  // namespace

pm3d_scan_order pm3d_rearrange_part(iso_curve const* list, int n) {
  std::vector<iso_curve const*> curves;
  curves.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (iso_curve const* c = list; c && static_cast<int>(curves.size()) < n; c = c->next) curves.push_back(c);
  int const count = static_cast<int>(curves.size());
  pm3d_scan_order out;
  bool reversed_scans = false;
  if (pm3d.direction == 'a') {
    bool far_found = false;
    int remaining = count;
    for (int k = 0; k < count && !far_found; ++k, --remaining) {
      iso_curve const* c = curves[static_cast<std::size_t>(k)];
      if (c->p_count < 2) continue;
      int const first = FirstDefined(c, 0);
      if (first < 0) continue;
      int last = first;
      for (int i = c->p_count - 1; i > first; --i)
        if (Defined(c->points[i])) {
          last = i;
          break;
        }
      double const p_depth = DepthAtZeroHeight(c->points[first]);
      if (last - first <= (c->p_count - 1) * 0.1) continue;
      out.invert = DepthAtZeroHeight(c->points[last]) <= p_depth;
      for (; remaining >= 3 && !far_found; --remaining) {
        int const at = k + remaining - 1;
        if (at >= count) continue;
        iso_curve const* far = curves[static_cast<std::size_t>(at)];
        if (far->p_count <= first) continue;
        int const r = FirstDefined(far, first);
        if (r < 0) continue;
        reversed_scans = DepthAtZeroHeight(far->points[r]) <= p_depth;
        far_found = true;
      }
    }
  }
  // The list holds the newest curve first.
  if (pm3d.direction == 'f' || (pm3d.direction == 'a' && reversed_scans)) std::reverse(curves.begin(), curves.end());
  out.scans = std::move(curves);
  return out;
}

void pm3d_rearrange_scan_array(surface_points const* plot, pm3d_scan_order* first, pm3d_scan_order* second) {
  if (first) *first = pm3d_rearrange_part(plot->iso_curves, plot->iso_count);
  if (!second) return;
  iso_curve const* rest = plot->iso_curves;
  for (int k = 0; rest && k < plot->iso_count; ++k) rest = rest->next;
  int count = 0;
  for (iso_curve const* c = rest; c; c = c->next) ++count;
  *second = pm3d_rearrange_part(rest, count);
}

namespace {

double CornerRule(double c1, double c2, double c3, double c4) {
  switch (pm3d.corners2color) {
    case PM3D_C1: return c1;
    case PM3D_C2: return c2;
    case PM3D_C3: return c3;
    case PM3D_C4: return c4;
    case PM3D_MEAN: return (c1 + c2 + c3 + c4) * 0.25;
    case PM3D_GEOMEAN: {
      double const product = c1 * c2 * c3 * c4;
      if (product == 0) return 0;
      int const negatives = (c1 < 0) + (c2 < 0) + (c3 < 0) + (c4 < 0);
      double const root = std::sqrt(std::sqrt(std::fabs(product)));
      return negatives >= 3 ? -root : root;
    }
    case PM3D_MEDIAN: {
      // The two middle values of four: drop the smallest and the largest.
      double const lo1 = std::min(c1, c2), hi1 = std::max(c1, c2);
      double const lo2 = std::min(c3, c4), hi2 = std::max(c3, c4);
      return (std::max(lo1, lo2) + std::min(hi1, hi2)) * 0.5;
    }
    case PM3D_MIN: return std::min(std::min(c1, c2), std::min(c3, c4));
    case PM3D_MAX: return std::max(std::max(c1, c2), std::max(c3, c4));
    default: int_error(NO_CARET, "cannot be here");
  }
}

// Interpolation steps of one pass: `along` points of a scan, `between`
// scans. Automatic counts (0 or less) share their budget over the in-range
// points of the scans but the last.
struct steps {
  std::int64_t along = 1;
  std::int64_t between = 1;
};

std::int64_t AutomaticSteps(int setting, std::int64_t divisor) {
  if (setting > 0) return setting;
  // No scan with a point in range: nothing to share the budget over.
  if (divisor <= 0) return 1;
  std::int64_t const budget = setting == 0 ? 200 : -static_cast<std::int64_t>(setting);
  return budget / divisor + 1;
}

steps InterpolationSteps(std::vector<iso_curve const*> const& scans) {
  int const along = pm3d.interp_along_scan, between = pm3d.interp_between_scans;
  std::int64_t most = 0, holding = 0;
  if (along <= 0 || between <= 0) {
    for (std::size_t k = 0; k + 1 < scans.size(); ++k) {
      std::int64_t in = 0;
      for (int i = 0; i < scans[k]->p_count; ++i) in += scans[k]->points[i].type == INRANGE;
      most = std::max(most, in);
      holding += in > 0;
    }
  }
  return {AutomaticSteps(along, most), AutomaticSteps(between, holding)};
}

// The quadrangles a pair of scans of n and m points gives.
std::int64_t PairQuadrangles(int n, int m) {
  int const small = std::min(n, m), large = std::max(n, m);
  if (small < 1) return 0;
  return std::max((pm3d.ftriangles && n != m ? large : small) - 1, 0);
}

// All quadrangles of one pass, interpolation included; a refused size is
// the command's error.
std::int64_t PassQuadrangles(std::vector<iso_curve const*> const& scans, steps const& s) {
  std::int64_t pairs = 0;
  for (std::size_t k = 0; k + 1 < scans.size(); ++k) pairs += PairQuadrangles(scans[k]->p_count, scans[k + 1]->p_count);
  if (pairs == 0) return 0;
  std::int64_t const along = std::max<std::int64_t>(s.along, 1), between = std::max<std::int64_t>(s.between, 1);
  if (pairs > kMaxQuadranglesPerPass || along > kMaxQuadranglesPerPass || between > kMaxQuadranglesPerPass ||
      pairs * along > kMaxQuadranglesPerPass || pairs * along * between > kMaxQuadranglesPerPass)
    int_error(NO_CARET, "pm3d: too many quadrangles (reduce the interpolation)");
  return pairs * along * between;
}

void ReserveQueue(std::int64_t more) {
  std::int64_t const wanted = current_quadrangle + more;
  if (wanted <= allocated_quadrangles) return;
  quadrangles = static_cast<pm3d_quadrangle*>(gp_realloc_array(quadrangles, static_cast<std::size_t>(wanted),
                                                               sizeof(pm3d_quadrangle), "pm3d_plot->quadrangles"));
  allocated_quadrangles = wanted;
}

// What one pass of a letter draws with.
struct pass {
  surface_points const* plot = nullptr;
  double const* height = nullptr;  // every corner at this z; null: the points' own
  bool queue = false;              // depth order: stored, drawn by the flush
  std::int64_t drawn = 0;
};

void Emit(pass& ps, quad_corner const (&corners)[4], double gray) {
  if ((++ps.drawn & 4095) == 0) check_deadline();
  if (ps.queue) {
    // The pass reserved its room before it started.
    pm3d_quadrangle& q = quadrangles[current_quadrangle++];
    q.gray = gray;
    for (int i = 0; i < 4; ++i) {
      q.x[i] = corners[i].x;
      q.y[i] = corners[i].y;
      q.z[i] = corners[i].z;
    }
    return;
  }
  set_color(gray);
  filled_quadrangle(corners);
}

double CornerValue(surface_points const* plot, coordinate const& p) {
  return plot->color_from_column ? p.ylow : z2cb(p.z);
}

quad_corner Corner(pass const& ps, coordinate const& p, bool own_z) {
  quad_corner c;
  c.x = p.x;
  c.y = p.y;
  c.z = own_z || !ps.height ? p.z : *ps.height;
  c.c = ps.plot->color_from_column ? p.ylow : 0;
  return c;
}

// (to - from) / steps * step + from, in the order the steps are defined.
quad_corner Lerp(quad_corner const& from, quad_corner const& to, std::int64_t step, std::int64_t steps) {
  double const k = static_cast<double>(step), n = static_cast<double>(steps);
  return {(to.x - from.x) / n * k + from.x, (to.y - from.y) / n * k + from.y, (to.z - from.z) / n * k + from.z,
          (to.c - from.c) / n * k + from.c};
}

// The grid between the sides C1-C4 (along A) and C2-C3 (along B): its
// corner (r, k) is Lerp(side A at r, side B at r, k, J). Each is computed
// where a sub-quadrangle needs it, so the grid takes no memory however fine
// the interpolation.
void Interpolated(pass& ps, quad_corner const (&c)[4], steps const& s) {
  std::int64_t const I = std::max<std::int64_t>(s.along, 1), J = std::max<std::int64_t>(s.between, 1);
  auto value = [&](quad_corner const& q) { return ps.plot->color_from_column ? q.c : z2cb(q.z); };
  quad_corner a0 = c[0], b0 = c[1];  // row r at sides A and B
  for (std::int64_t r = 0; r < I; ++r) {
    quad_corner const a1 = Lerp(c[0], c[3], r + 1, I), b1 = Lerp(c[1], c[2], r + 1, I);
    quad_corner left0 = a0, left1 = a1;
    for (std::int64_t k = 0; k < J; ++k) {
      quad_corner const right0 = k + 1 == J ? b0 : Lerp(a0, b0, k + 1, J);
      quad_corner const right1 = k + 1 == J ? b1 : Lerp(a1, b1, k + 1, J);
      quad_corner sub[4] = {left0, left1, right1, right0};
      double const gray = cb2gray(CornerRule(value(sub[0]), value(sub[1]), value(sub[2]), value(sub[3])));
      if (ps.height)
        for (quad_corner& q : sub) q.z = *ps.height;
      Emit(ps, sub, gray);
      left0 = right0;
      left1 = right1;
    }
    a0 = a1;
    b0 = b1;
  }
}

bool Clipped(coordinate const* const (&p)[4]) {
  if (pm3d.clip == '4') return !std::all_of(std::begin(p), std::end(p), [](coordinate const* q) { return q->type == INRANGE; });
  if (std::any_of(std::begin(p), std::end(p), [](coordinate const* q) { return q->type == UNDEFINED; })) return true;
  return std::all_of(std::begin(p), std::end(p), [](coordinate const* q) { return q->type == OUTRANGE; });
}

// The quadrangles between scans A and B.
void BetweenScans(pass& ps, iso_curve const* A, iso_curve const* B, bool invert, steps const& s) {
  int const nA = A->p_count, nB = B->p_count;
  int const mn = std::min(nA, nB), mx = std::max(nA, nB);
  if (mn < 1) return;
  bool const a_short = nA <= nB;
  int const diff = mx - mn;
  int const from = pm3d.flush == 'c' ? diff / 2 : pm3d.flush == 'r' ? diff : 0;
  bool const triangles = pm3d.ftriangles && nA != nB;
  int const count = (triangles ? mx : mn) - 1;
  bool const interpolate = s.along > 1 || s.between > 1;
  for (int m = 0; m < count; ++m) {
    int s0 = 0, s1 = 0, l0 = 0, l1 = 0;  // short and long scan indices
    if (!triangles || (m >= from && m <= from + mn - 2)) {
      int const q = triangles ? m - from : m;
      int const p = pm3d.direction == 'a' && invert ? mn - 2 - q : q;
      s0 = p;
      s1 = p + 1;
      l0 = p + from;
      l1 = p + from + 1;
    } else {
      s0 = s1 = m < from ? 0 : mn - 1;
      l0 = m;
      l1 = m + 1;
    }
    int const a0 = a_short ? s0 : l0, a1 = a_short ? s1 : l1;
    int const b0 = a_short ? l0 : s0, b1 = a_short ? l1 : s1;
    coordinate const* const p[4] = {&A->points[a0], &B->points[b0], &B->points[b1], &A->points[a1]};
    if (Clipped(p)) continue;
    if (!interpolate) {
      quad_corner const corners[4] = {Corner(ps, *p[0], false), Corner(ps, *p[1], false), Corner(ps, *p[2], false),
                                      Corner(ps, *p[3], false)};
      // The rule reads c1 A[a0], c2 A[a1], c3 B[b0], c4 B[b1].
      double const rule = CornerRule(CornerValue(ps.plot, *p[0]), CornerValue(ps.plot, *p[3]),
                                     CornerValue(ps.plot, *p[1]), CornerValue(ps.plot, *p[2]));
      Emit(ps, corners, cb2gray(rule));
    } else {
      quad_corner const corners[4] = {Corner(ps, *p[0], true), Corner(ps, *p[1], true), Corner(ps, *p[2], true),
                                      Corner(ps, *p[3], true)};
      Interpolated(ps, corners, s);
    }
  }
}

void DrawPass(surface_points const* plot, char where) {
  pass ps;
  ps.plot = plot;
  if (where == 'b') ps.height = &base_z;
  if (where == 't') ps.height = &ceiling_z;
  ps.queue = pm3d.direction == 'd';
  pm3d_scan_order order;
  pm3d_rearrange_scan_array(plot, &order, nullptr);
  steps const s = InterpolationSteps(order.scans);
  std::int64_t const total = PassQuadrangles(order.scans, s);
  if (total == 0) return;
  if (ps.queue) ReserveQueue(total);
  for (std::size_t k = 0; k + 1 < order.scans.size(); ++k)
    BetweenScans(ps, order.scans[k], order.scans[k + 1], order.invert, s);
}

}  // namespace

void filled_color_contour_plot(surface_points const* plot, int where) {
  if (!plot || !plot->contours || (where != 1 && where != 2) || !term->filled_polygon) return;
  for (contour_line const* c = plot->contours; c; c = c->next) {
    if (c->num_pts < 1) continue;
    // A colour-from-column surface too: contouring fills no colour slot,
    // so the level's own z gives the colour.
    if (c->new_level) set_color(cb2gray(z2cb(c->coords[0].z)));
    if (where == 1)
      filled_polygon_3dcoords_zfixed(c->num_pts, c->coords, base_z);
    else
      filled_polygon_3dcoords(c->num_pts, c->coords);
  }
}

void pm3d_draw_one(surface_points* plot) {
  char const* where = plot->pm3d_where[0] ? plot->pm3d_where : pm3d.where;
  for (char const* w = where; *w; ++w)
    if ((*w == 'b' || *w == 's' || *w == 't') && term->filled_polygon) DrawPass(plot, *w);
  if (std::strchr(where, 'C')) {
    if (draw_contour & 2) filled_color_contour_plot(plot, 2);
    if (draw_contour & 1) filled_color_contour_plot(plot, 1);
  }
}

void pm3d_depth_queue_clear() {
  if (pm3d.direction == 'd') FreeQueue();
}

void pm3d_depth_queue_flush() {
  if (pm3d.direction != 'd') return;
  if (current_quadrangle > 0 && quadrangles) {
    std::size_t const n = static_cast<std::size_t>(current_quadrangle);
    struct keyed {
      double depth;
      std::size_t index;
    };
    engine_array<keyed> order(n, "pm3d depth order");
    engine_array<corner_point> screen(n * 4, "pm3d screen corners");
    double const w = trans_mat[3][3];
    for (std::size_t i = 0; i < n; ++i) {
      if ((i & 4095) == 4095) check_deadline();
      pm3d_quadrangle const& q = quadrangles[i];
      double depth = -HUGE_VAL;
      for (std::size_t c = 0; c < 4; ++c) {
        mesh_vertex v;
        map3d_xyz(q.x[c], q.y[c], q.z[c], &v);
        screen[i * 4 + c] = {term_coord(xmiddle + xscaler * v.x / w), term_coord(ymiddle + yscaler * v.y / w), 0};
        depth = std::max(depth, v.z);
      }
      order[i] = {depth, i};
    }
    std::sort(order.data, order.data + n, [](keyed const& a, keyed const& b) { return a.depth < b.depth; });
    for (std::size_t k = 0; k < n; ++k) {
      if ((k & 4095) == 4095) check_deadline();
      std::size_t const i = order[k].index;
      set_color(quadrangles[i].gray);
      ifilled_quadrangle(&screen[i * 4]);
    }
  }
  pm3d_depth_queue_clear();
}

void plot3d_lines_pm3d(surface_points* plot) {
  colorspec const& colour = plot->lp_properties.pm3d_color;
  if (colour.type == TC_LINESTYLE) return plot3d_lines(plot);
  if (colour.type == TC_RGB) {
    apply_pm3dcolor(&colour);
    return plot3d_lines(plot);
  }
  if (plot->grid_topology && hidden_lines_active()) return;
  pm3d_scan_order sets[2];
  pm3d_rearrange_scan_array(plot, &sets[0], &sets[1]);
  for (pm3d_scan_order const& set : sets)
    for (iso_curve const* scan : set.scans) {
      coordinate const* prev = nullptr;
      for (int k = 0; k < scan->p_count; ++k) {
        coordinate const& p = scan->points[set.invert ? scan->p_count - 1 - k : k];
        double gray = 0;
        if (prev)
          gray = cb2gray(plot->color_from_column ? (prev->ylow + p.ylow) * 0.5 : (z2cb(prev->z) + z2cb(p.z)) * 0.5);
        plot3d_line_step(prev, p, &gray);
        prev = &p;
      }
    }
}

}  // namespace zplot
