/*
 * Removes hidden lines from 3D surfaces by testing each edge against the triangles of a mesh.
 * plot3d_hidden turns the plots into shared arrays of projected vertices, edges and triangles,
 * sorts them, indexes the triangles by screen cell, and then passes the edges to in_front, which
 * cuts away what HideBehind finds covered and draws the rest. The triangles stay in place
 * afterwards so that draw_line_hidden can test further lines and points against them, which makes
 * plot3d_hidden a step that has to come first. The arrays refer to each other by index, and
 * building depends on a vertex's index following from its grid position. The option variables at
 * the top steer which points, edges and diagonals enter the mesh and in what style.
 */
#include "plot/render/hidden3d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plot/data/surface_records.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/color_mapping.h"
#include "plot/render/placed_items.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"

namespace zplot {

bool hidden3d = false;

namespace {

reset_default const hidden3d_default(hidden3d, reset_kind::settings, reset_rank::geometry);

}  // namespace
// Added to a surface's line type to get the style of its back side: line type 2 with offset 1
// shows the back in 3, and offset 0 makes both sides alike.
int hiddenBacksideLinetypeOffset = 1;
// Bit mask read by store_edge: 1 for edges along a curve, 2 for edges between neighbouring curves,
// 4 for diagonals. The default 3 is 1 + 2, so diagonals are stored but not drawn.
long hiddenTriangleLinesdrawnPattern = 3;
// Threshold for store_vertex, which leaves out a point whose type value is at or above it. A
// larger value therefore keeps more points.
int hiddenHandleUndefinedPoints = 1;
// Inverted, like the flag below it: 0 switches the feature on and 1 switches it off, so the "no"
// forms of the options store 1.
signed char hiddenShowAlternativeDiagonal = 0;
signed char hiddenHandleBentoverQuadrangles = 0;
int hidden3d_layer = 0;

namespace {

enum { H_DEFAULTS = 1, H_OFFSET, H_NOOFFSET, H_PATTERN, H_UNDEFINED, H_NOUNDEFINED, H_ALTDIAGONAL,
       H_NOALTDIAGONAL, H_BENTOVER, H_NOBENTOVER, H_FRONT, H_BACK, H_INVALID };

keyword_table const set_hidden3d_tbl[] = {
    {"def$aults", H_DEFAULTS},        {"off$set", H_OFFSET},           {"nooff$set", H_NOOFFSET},
    {"tri$anglepattern", H_PATTERN},  {"undef$ined", H_UNDEFINED},     {"nound$efined", H_NOUNDEFINED},
    {"alt$diagonal", H_ALTDIAGONAL},  {"noalt$diagonal", H_NOALTDIAGONAL}, {"bent$over", H_BENTOVER},
    {"nobent$over", H_NOBENTOVER},    {"front", H_FRONT},              {"back", H_BACK},
    {nullptr, H_INVALID},
};

}  // namespace

// Restores the options only; whether hidden-line removal is switched on, held in hidden3d, is left
// as it was.
void reset_hidden3doptions() {
  hiddenBacksideLinetypeOffset = 1;
  hiddenTriangleLinesdrawnPattern = 3;
  hiddenHandleUndefinedPoints = 1;
  hiddenShowAlternativeDiagonal = 0;
  hiddenHandleBentoverQuadrangles = 0;
  hidden3d_layer = 0;
}

// Each option is stored as soon as it is parsed, so the ones ahead of a faulty word have already
// taken effect when the error is raised.
void set_hidden3doptions() {
  while (!END_OF_COMMAND()) {
    switch (lookup_table(set_hidden3d_tbl, c_token)) {
      case H_DEFAULTS:
        reset_hidden3doptions();
        ++c_token;
        if (!END_OF_COMMAND()) int_error(c_token, "No further options allowed after 'defaults'");
        return;
      case H_OFFSET:
        ++c_token;
        hiddenBacksideLinetypeOffset = int_expression();
        // An option with a value skips the common ++c_token below, since int_expression has
        // already moved past the value; breaking here instead would swallow the next option.
        continue;
      case H_NOOFFSET: hiddenBacksideLinetypeOffset = 0; break;
      case H_PATTERN:
        ++c_token;
        hiddenTriangleLinesdrawnPattern = int_expression();
        continue;
      case H_UNDEFINED: {
        ++c_token;
        int const n = int_expression();
        // Out-of-range values are not refused but become 3: both 0 and 7 end up as 3.
        hiddenHandleUndefinedPoints = n >= 1 && n <= 3 ? n : 3;
        continue;
      }
      case H_NOUNDEFINED: hiddenHandleUndefinedPoints = 3; break;
      case H_ALTDIAGONAL: hiddenShowAlternativeDiagonal = 0; break;
      case H_NOALTDIAGONAL: hiddenShowAlternativeDiagonal = 1; break;
      case H_BENTOVER: hiddenHandleBentoverQuadrangles = 0; break;
      case H_NOBENTOVER: hiddenHandleBentoverQuadrangles = 1; break;
      case H_FRONT: hidden3d_layer = 1; break;
      case H_BACK: hidden3d_layer = 0; break;
      default: int_error(c_token, "No such option to hidden3d (or wrong order)");
    }
    ++c_token;
  }
}

void show_hidden3doptions() {
  diag_printf("\t  Hidden3d elements will be drawn in %s of non-hidden3d elements\n",
              hidden3d_layer ? "front" : "back");
  diag_printf("\t  Back side of surfaces has linestyle offset of %d\n\t  Bit-Mask of Lines to draw in each triangle is "
              "%ld\n\t  %d: ",
              hiddenBacksideLinetypeOffset, hiddenTriangleLinesdrawnPattern, hiddenHandleUndefinedPoints);
  switch (hiddenHandleUndefinedPoints) {
    case 3: diag_puts("Will not check for undefined datapoints (may cause crashes).\n"); break;
    case 2: diag_puts("Only undefined datapoints are omitted from the surface.\n"); break;
    case 1: diag_puts("Outranged and undefined datapoints are omitted from the surface.\n"); break;
    default: diag_puts("Value stored for undefined datapoint handling is illegal!!!\n");
  }
  diag_printf("\t  Will %suse other diagonal if it gives a less jaggy outline\n\t  Will %sdraw diagonal visibly if "
              "quadrangle is 'bent over'\n",
              hiddenShowAlternativeDiagonal ? "not " : "", hiddenHandleBentoverQuadrangles ? "not " : "");
}

// Writes each option explicitly, in words that set_hidden3doptions accepts, so that reading the
// line back does not depend on the settings then in force. The two inverted flags print "no" when
// they are 1.
void save_hidden3doptions(FILE* fp) {
  if (!hidden3d) {
    std::fputs("unset hidden3d\n", fp);
    return;
  }
  std::fprintf(fp, "set hidden3d %s offset %d trianglepattern %ld undefined %d %saltdiagonal %sbentover\n",
               hidden3d_layer ? "front" : "back", hiddenBacksideLinetypeOffset, hiddenTriangleLinesdrawnPattern,
               hiddenHandleUndefinedPoints, hiddenShowAlternativeDiagonal ? "no" : "",
               hiddenHandleBentoverQuadrangles ? "no" : "");
}

}  // namespace zplot

namespace zplot {

namespace {

// Sum of the absolute coordinate differences below which two points are one.
constexpr double kEqualTolerance = 1e-5;
// Depth that marks a vertex as left out. The slot still exists, which keeps the grid arithmetic
// intact, but store_edge and store_polygon refuse to use it. LeftOut compares exactly, so the
// value must be stored unchanged.
constexpr double kLeftOut = -2.0;
// Refused before anything is allocated: past this the mesh, its sort and the
// covering tests outgrow any chart.
constexpr std::int64_t kMaxTriangles = 2000000;
// Both markers are negative, so a single test for >= 0 tells a real index from either of them.
constexpr int kNoIndex = -2;   // an edge or triangle that was not made
constexpr int kRowEmpty = -3;  // a work-row slot before its point is seen

// An edge between two vertices given by index. A point is an edge whose two ends are the same
// vertex. The style is settled while the mesh is built, and lp is borrowed from the plot.
struct mesh_edge {
  int upper = 0, lower = 0;  // upper: the end nearer the viewer
  int style = LT_NODRAW;     // LT_NODRAW: never drawn
  lp_style_type* lp = nullptr;
};

// A triangle with its bounding box and its plane a*x + b*y + c*z + d = 0. As c is not negative, a
// point for which the sum is positive lies on the viewer's side. frontfacing keeps the orientation
// found before the normal was turned that way.
struct mesh_polygon {
  int vertex[3] = {};
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  double a = 0, b = 0, c = 0, d = 0;  // unit normal with c >= 0, and offset
  bool frontfacing = false;
};

// Holds the mesh vertices and, past them, short-lived ones made while lines are cut. Growing it
// can move the storage, so references from V must not be used after an append.
std::vector<mesh_vertex> vertices;
std::vector<mesh_edge> edges;
std::vector<mesh_polygon> polygons;
// The triangles by cell, each cell's run in ascending zmax (offsets into
// cell_polys, cells+1 of them), over the square [-s, s]^2.
std::vector<int> cell_start;
// A triangle is listed in each cell that its bounding box touches, so it can occur here several
// times.
std::vector<int> cell_polys;
// Cells per side of the square grid, chosen by SortAndIndex. Cell depends on it, so the index is
// valid only for the value it was built with.
int cells = 10;

// Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
void FreeArrays() {
  std::vector<mesh_vertex>().swap(vertices);
  std::vector<mesh_edge>().swap(edges);
  std::vector<mesh_polygon>().swap(polygons);
  std::vector<int>().swap(cell_start);
  std::vector<int>().swap(cell_polys);
}

reset_step const arrays_freed(reset_kind::run_end, reset_rank::plain, FreeArrays);

bool LeftOut(int v) { return vertices[static_cast<std::size_t>(v)].z == kLeftOut; }
mesh_vertex& V(int v) { return vertices[static_cast<std::size_t>(v)]; }
mesh_edge& E(int e) { return edges[static_cast<std::size_t>(e)]; }
mesh_polygon& P(int p) { return polygons[static_cast<std::size_t>(p)]; }

double Distance(mesh_vertex const& a, mesh_vertex const& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

// Maps a coordinate from [-s, s] to a cell number and clamps what lies outside. With s = 1 and 10
// cells, 0 gives cell 5, 0.95 gives 9 and -3 gives 0. Triangles and lines are clamped alike, so
// those beyond the square still meet in the border cells.
int Cell(double c) {
  double const s = surface_scale;
  double const f = (c / s + 1) * 0.5 * cells;
  // Written as a negation so that a NaN also lands in cell 0 and is never converted to int.
  if (!(f > 0)) return 0;
  if (f >= cells - 1) return cells - 1;
  return static_cast<int>(f);
}

// The axis minimum stands in for a coordinate an undefined point never got.
double Stored(double value, int axis_index) {
  return std::isfinite(value) ? value : axis_array[axis_index].min;
}

// Always appends, so that grid neighbours keep their index arithmetic.
int store_vertex(coordinate* point, lp_style_type* lp, bool color_from_column) {
  int const index = static_cast<int>(vertices.size());
  vertices.emplace_back();
  mesh_vertex& v = vertices.back();
  if (static_cast<int>(point->type) >= hiddenHandleUndefinedPoints) {
    v = mesh_vertex{};
    v.z = kLeftOut;
    return index;
  }
  map3d_xyz(Stored(point->x, FIRST_X_AXIS), Stored(point->y, FIRST_Y_AXIS), Stored(point->z, FIRST_Z_AXIS), &v);
  if (color_from_column) {
    // real_z carries the colour value instead of the height in this case; the marker set on lp
    // tells draw_vertex to read it as a line style or an RGB value.
    v.real_z = point_colour(*point);
    lp->pm3d_color.lt = LT_COLORFROMCOLUMN;
  } else {
    v.real_z = point->z;
  }
  v.lp = lp;
  // Only the address is kept, so a caller that passes a local point has to replace source
  // afterwards, as StoreBased and the label branch do.
  v.source = point;
  return index;
}

int make_edge(int v1, int v2, lp_style_type* lp, int style) {
  int const index = static_cast<int>(edges.size());
  mesh_edge e;
  // With equal depths the first vertex given becomes the upper end.
  bool const second_nearer = V(v2).z > V(v1).z;
  e.upper = second_nearer ? v2 : v1;
  e.lower = second_nearer ? v1 : v2;
  e.style = style;
  e.lp = lp;
  edges.push_back(e);
  return index;
}

enum edge_kind { EDGE_ALONG = 0, EDGE_ACROSS, EDGE_DIAGONAL, EDGE_OTHER_DIAGONAL, EDGE_IMPULSE, EDGE_POINT,
                 EDGE_VECTOR };

// Joins vertex v to a neighbour found by index arithmetic, n being the row length. With n = 5 and
// v = 7, the neighbours are 6 along the curve, 2 across and 1 on the diagonal, and the other
// diagonal runs from 6 to 2. The caller must ensure that v is not in the first column when the
// kind uses v - 1.
int store_edge(int v, int kind, int n, lp_style_type* lp, int line_type) {
  int a = v, b = v;
  long bit = 0;
  switch (kind) {
    case EDGE_ALONG: b = v - 1; bit = 1; break;
    case EDGE_ACROSS: b = v - n; bit = 2; break;
    case EDGE_DIAGONAL: b = v - n - 1; bit = 4; break;
    case EDGE_OTHER_DIAGONAL: a = v - 1; b = v - n; bit = 4; break;
    case EDGE_IMPULSE: b = v - 1; break;
    case EDGE_POINT: break;
    case EDGE_VECTOR: b = v + 1; break;
    default: break;
  }
  // In the first row v - n is negative, which yields no edge; the same result covers a left-out
  // end.
  if (a < 0 || b < 0 || LeftOut(a) || LeftOut(b)) return kNoIndex;
  // An edge masked out by the pattern is still stored, because the neighbour bookkeeping needs its
  // index and color_edges may yet make a diagonal visible.
  int const style = bit == 0 || (hiddenTriangleLinesdrawnPattern & bit) ? line_type : LT_NODRAW;
  return make_edge(a, b, lp, style);
}

// Makes one triangle of the grid cell whose last corner is v. With n = 5 and v = 7 the kinds give
// 7-1-2, 7-6-2, 7-6-1 and 6-1-2. The four corner orders turn the same way round the cell, which
// makes frontfacing comparable between neighbours; reordering corners would swap the colours of
// front and back.
int store_polygon(int v, int kind, int n) {
  int c[3];
  switch (kind) {
    case 0: c[0] = v; c[1] = v - n - 1; c[2] = v - n; break;
    case 1: c[0] = v; c[1] = v - 1; c[2] = v - n; break;
    case 2: c[0] = v; c[1] = v - 1; c[2] = v - n - 1; break;
    default: c[0] = v - 1; c[1] = v - n - 1; c[2] = v - n; break;
  }
  for (int i : c)
    if (i < 0 || LeftOut(i)) return kNoIndex;
  mesh_vertex const& v0 = V(c[0]);
  mesh_vertex const& v1 = V(c[1]);
  mesh_vertex const& v2 = V(c[2]);
  // Two coinciding corners leave no area that could hide something, so no triangle is made.
  if (Distance(v0, v1) < kEqualTolerance || Distance(v1, v2) < kEqualTolerance ||
      Distance(v2, v0) < kEqualTolerance)
    return kNoIndex;
  mesh_polygon p;
  std::copy(c, c + 3, p.vertex);
  p.xmin = std::min({v0.x, v1.x, v2.x});
  p.xmax = std::max({v0.x, v1.x, v2.x});
  p.ymin = std::min({v0.y, v1.y, v2.y});
  p.ymax = std::max({v0.y, v1.y, v2.y});
  p.zmin = std::min({v0.z, v1.z, v2.z});
  p.zmax = std::max({v0.z, v1.z, v2.z});
  // Newell's rule over the cycle 2->0, 0->1, 1->2.
  mesh_vertex const* ring[4] = {&v2, &v0, &v1, &v2};
  double a = 0, b = 0, cc = 0;
  for (int k = 0; k < 3; ++k) {
    mesh_vertex const& i = *ring[k];
    mesh_vertex const& j = *ring[k + 1];
    a += (i.y - j.y) * (i.z + j.z);
    b += (i.z - j.z) * (i.x + j.x);
    cc += (i.x - j.x) * (i.y + j.y);
  }
  // The length of this vector is twice the triangle's area, so the test below catches slivers
  // whose corners lie nearly on one line.
  double length = std::sqrt(a * a + b * b + cc * cc);
  if (length <= kEqualTolerance) {
    // Degenerate: a plane through corner 0, the next distinct corner and a
    // point one unit beside corner 0 at its height.
    mesh_vertex const& o = Distance(v1, v0) > kEqualTolerance ? v1 : v2;
    // The helper point steps along y when the other corner has the same y, and along x otherwise.
    // Either way it cannot fall on the line through the two corners, which would leave the plane
    // undefined.
    double ax = v0.x, ay = v0.y;
    if (std::fabs(o.y - v0.y) < kEqualTolerance)
      ay += 1;
    else
      ax += 1;
    double const ux = o.x - v0.x, uy = o.y - v0.y, uz = o.z - v0.z;
    double const wx = ax - v0.x, wy = ay - v0.y, wz = 0;
    a = uy * wz - uz * wy;
    b = uz * wx - ux * wz;
    cc = ux * wy - uy * wx;
    length = std::sqrt(a * a + b * b + cc * cc);
  }
  // Taken before the sign is turned, as the orientation is lost afterwards. A triangle seen
  // exactly edge-on counts as front.
  p.frontfacing = !(cc < 0);
  if (cc < 0) {
    a = -a;
    b = -b;
    cc = -cc;
  }
  if (length > 0) {
    a /= length;
    b /= length;
    cc /= length;
  }
  p.a = a;
  p.b = b;
  p.c = cc;
  // Chosen so that corner 0 satisfies the plane equation.
  p.d = -(a * v0.x + b * v0.y + cc * v0.z);
  int const index = static_cast<int>(polygons.size());
  polygons.push_back(p);
  return index;
}

// Ignores missing edges and leaves undrawn ones undrawn, so recolouring does not override the line
// pattern.
void SetStyle(int e, int style) {
  if (e >= 0 && E(e).style != LT_NODRAW) E(e).style = style;
}

// Edge e2 is shared by the new triangle p and its neighbour p2; e is another
// side of p.
void color_edges(int e, int e2, int p, int p2, int above, int below) {
  // Edges start out in the front style, so only triangles that show their back need work. Where
  // both show it, both edges turn to the back style; where the facings differ, the shared edge
  // lies on a fold and the geometry decides below.
  if (p < 0) return;
  // At the border of the surface the triangle stands in for its own neighbour, so its facing alone
  // decides.
  if (p2 < 0) p2 = p;
  bool const pf = P(p).frontfacing;
  bool const p2f = P(p2).frontfacing;
  if (pf && p2f) return;
  if (!pf && !p2f) {
    SetStyle(e, below);
    SetStyle(e2, below);
    return;
  }
  if (!pf) SetStyle(e, below);
  if (e2 < 0) return;
  // An undrawn shared edge stays undrawn, with one exception: the cell's own diagonal, passed as
  // both e and e2, becomes visible when the cell is bent over and that option is on.
  if (E(e2).style == LT_NODRAW && !(e == e2 && hiddenHandleBentoverQuadrangles == 0)) return;
  mesh_edge const& shared = E(e2);
  // Finds the corner of p that is not on the shared edge; its position relative to the neighbour's
  // plane tells which triangle is in front at the fold.
  int corner = P(p).vertex[0];
  for (int v : P(p).vertex)
    if (v != shared.upper && v != shared.lower) corner = v;
  mesh_polygon const& q = P(p2);
  mesh_vertex const& cv = V(corner);
  double const side = q.a * cv.x + q.b * cv.y + q.c * cv.z + q.d;
  // A positive side means that p's free corner is nearer the viewer than the neighbour's plane, so
  // p's facing picks the style; otherwise the neighbour's does. With p front, the neighbour back
  // and side 0.2, the edge gets the front style.
  E(e2).style = (side > 0 ? pf : p2f) ? above : below;
}

bool SurfaceStyle(int style) {
  return style == LINES || style == LINESPOINTS || style == STEPS || style == FSTEPS || style == HISTEPS;
}

bool BasedStyle(int style) { return style == IMPULSES || style == BOXES || style == FILLEDCURVES; }

bool Skipped(surface_points const* sp) { return sp->plot_type == NODATA || sp->no_hidden3d; }

int CurveCount(surface_points const* sp) {
  int m = 0;
  for (iso_curve const* c = sp->iso_curves; c; c = c->next) ++m;
  // For a grid, iso_count limits how much of the curve list is used, and a negative count is taken
  // as 0.
  if (sp->grid_topology || sp->plot_type == FUNC3D) m = std::min(m, std::max(sp->iso_count, 0));
  return m;
}

bool Grid(surface_points const* sp) { return sp->plot_type == FUNC3D || sp->grid_topology; }

// A base vertex below the point and the impulse edge up to it.
void StoreBased(coordinate* point, int style, lp_style_type* lp, int line_type, bool ccfc) {
  coordinate base = *point;
  // Impulses start from z = 0, the other based styles from the minimum of the z axis.
  base.z = style == IMPULSES ? 0.0 : axis_array[FIRST_Z_AXIS].min;
  // The base vertex points at its own copy only while it is stored.
  int const b = store_vertex(&base, nullptr, ccfc);
  V(b).source = point;
  V(b).lp = nullptr;
  // EDGE_IMPULSE joins b to b - 1, so the base must be stored directly after its point, with
  // nothing appended between them.
  store_edge(b, EDGE_IMPULSE, 0, lp, line_type);
}

void BuildFreeform(surface_points* sp, lp_style_type* lp, int line_type) {
  int const style = sp->plot_style;
  bool const ccfc = sp->color_from_column;
  if (style == LABELPOINTS) {
    lp->pointflag = 1;
    if (!sp->labels) return;
    // The walk starts at the second entry; the head of the list is not drawn.
    for (text_label* label = sp->labels->next; label; label = label->next) {
      coordinate point;
      point.x = label->place.x;
      point.y = label->place.y;
      point.z = label->place.z;
      int const v = store_vertex(&point, lp, false);
      // The point is a local copy, so its address must not outlive this pass.
      V(v).source = nullptr;
      if (LeftOut(v)) continue;
      V(v).label = label;
      store_edge(v, EDGE_POINT, 0, lp, line_type);
    }
    return;
  }
  // For vectors only the first curve is walked, because its successor holds the heads that belong
  // to its points.
  iso_curve* const last = style == VECTOR ? sp->iso_curves : nullptr;
  for (iso_curve* c = sp->iso_curves; c; c = c == last ? nullptr : c->next) {
    iso_curve* const heads = style == VECTOR ? c->next : nullptr;
    int previous = kNoIndex;
    for (int i = 0; i < c->p_count; ++i) {
      coordinate* point = &c->points[i];
      int const v = store_vertex(point, lp, ccfc);
      if (style == VECTOR) {
        // A tail without a matching head becomes an arrow of zero length.
        coordinate* head = heads && i < heads->p_count ? &heads->points[i] : point;
        // Stored even when the tail is left out, so tail and head stay at v and v + 1, as
        // EDGE_VECTOR expects.
        int const h = store_vertex(head, nullptr, ccfc);
        V(h).lp = nullptr;
      }
      if (LeftOut(v)) {
        // Breaks the line here: the next usable point starts a new stretch instead of being joined
        // across the gap.
        previous = kNoIndex;
        continue;
      }
      if (SurfaceStyle(style)) {
        if (previous >= 0) store_edge(v, EDGE_ALONG, 0, lp, line_type);
      } else if (BasedStyle(style)) {
        StoreBased(point, style, lp, line_type, ccfc);
      } else if (style == VECTOR) {
        store_edge(v, EDGE_VECTOR, 0, lp, line_type);
      } else {
        store_edge(v, EDGE_POINT, 0, lp, line_type);
      }
      previous = v;
    }
  }
}

// Edges and triangles of the current row and the one before it, by column i. Edge slots 3i, 3i + 1
// and 3i + 2 hold the edges to the west, to the north and along the diagonal. Slots 2i and 2i + 1
// hold the triangles on the west and north sides of the diagonal. The vectors are reused from
// surface to surface.
struct work_rows {
  std::vector<int> north_polys, these_polys, north_edges, these_edges;
};

void BuildGrid(surface_points* sp, lp_style_type* lp, int above, int below, int n, int m, work_rows& rows) {
  int const style = sp->plot_style;
  bool const ccfc = sp->color_from_column;
  std::size_t const un = static_cast<std::size_t>(n);
  rows.north_polys.assign(2 * un, kRowEmpty);
  rows.north_edges.assign(3 * un, kRowEmpty);
  coordinate missing;
  missing.type = UNDEFINED;
  iso_curve* c = sp->iso_curves;
  for (int j = 0; j < m && c; ++j, c = c->next) {
    rows.these_polys.assign(2 * un, kRowEmpty);
    rows.these_edges.assign(3 * un, kRowEmpty);
    for (int i = 0; i < n; ++i) {
      std::size_t const ui = static_cast<std::size_t>(i);
      // A curve shorter than the first stands for left-out points, which
      // keeps every later vertex at its grid index.
      coordinate* point = i < c->p_count ? &c->points[i] : nullptr;
      int const v = point ? store_vertex(point, lp, ccfc) : store_vertex(&missing, lp, ccfc);
      if (!SurfaceStyle(style)) {
        if (!point || LeftOut(v)) continue;
        if (BasedStyle(style))
          StoreBased(point, style, lp, above, ccfc);
        else
          store_edge(v, EDGE_POINT, n, lp, above);
        continue;
      }
      // A based style's extra vertices would break the index arithmetic, so
      // only the surface styles reach here.
      if (!LeftOut(v)) {
        if (i == 0) {
          // The first column has no cell to its west, but its north edge is recorded because
          // column 1 shares it.
          if (j > 0) rows.these_edges[1] = store_edge(v, EDGE_ACROSS, n, lp, above);
          continue;
        }
        int const west = store_edge(v, EDGE_ALONG, n, lp, above);
        int north = kNoIndex, diagonal = kNoIndex;
        if (j > 0) {
          north = store_edge(v, EDGE_ACROSS, n, lp, above);
          diagonal = store_edge(v, EDGE_DIAGONAL, n, lp, above);
        }
        rows.these_edges[3 * ui] = west;
        rows.these_edges[3 * ui + 1] = north;
        rows.these_edges[3 * ui + 2] = diagonal;
        // With west and north present, a missing diagonal means that the corner between them was
        // left out. The remaining three corners still make a triangle, closed by the other
        // diagonal.
        if (diagonal < 0 && west >= 0 && north >= 0 && hiddenShowAlternativeDiagonal == 0) {
          int const other = store_edge(v, EDGE_OTHER_DIAGONAL, n, lp, above);
          int const p = store_polygon(v, 1, n);
          if (p >= 0 && !P(p).frontfacing)
            for (int e : {other, north, west})
              if (e >= 0) E(e).style = below;
          // The one triangle fills both slots, so the neighbours to the east and in the next row
          // find it whichever slot they read.
          rows.these_polys[2 * ui] = rows.these_polys[2 * ui + 1] = p;
        } else if (diagonal >= 0) {
          int first = kNoIndex, second = kNoIndex;
          if (west >= 0) {
            // This triangle touches the cell to the west along that column's north edge, so it is
            // compared with the triangle in slot 2(i - 1) + 1.
            first = store_polygon(v, 2, n);
            color_edges(west, rows.these_edges[3 * (ui - 1) + 1], first, rows.these_polys[2 * (ui - 1) + 1], above,
                        below);
          }
          if (north >= 0) {
            // This triangle touches the previous row's cell along the west edge stored there for
            // the same column.
            second = store_polygon(v, 0, n);
            color_edges(north, rows.north_edges[3 * ui], second, rows.north_polys[2 * ui], above, below);
          }
          // Comes last because it needs both triangles of the cell; a fold along the diagonal is
          // detected here.
          color_edges(diagonal, diagonal, first, second, above, below);
          rows.these_polys[2 * ui] = first;
          rows.these_polys[2 * ui + 1] = second;
        }
      } else if (i > 0 && j > 0 && hiddenShowAlternativeDiagonal == 0) {
        // The current point is left out, but its three neighbours may still form a triangle, which
        // is matched with the cells to the west and north.
        int const other = store_edge(v, EDGE_OTHER_DIAGONAL, n, lp, above);
        int const p = store_polygon(v, 3, n);
        color_edges(other, rows.these_edges[3 * (ui - 1) + 1], p, rows.these_polys[2 * (ui - 1) + 1], above, below);
        color_edges(other, rows.north_edges[3 * ui], p, rows.north_polys[2 * ui], above, below);
      }
    }
    // The finished row becomes the north row; the old one is overwritten at the top of the loop.
    std::swap(rows.north_polys, rows.these_polys);
    std::swap(rows.north_edges, rows.these_edges);
  }
}

// Points of a record as the mesh counts them, in 64 bits.
std::int64_t PointCount(surface_points const* sp, int* first_length, int* curves) {
  iso_curve const* c = sp->iso_curves;
  int const n = c ? c->p_count : 0;
  int const m = CurveCount(sp);
  *first_length = n;
  *curves = m;
  // Uses the first curve's length for the whole grid, matching BuildGrid, which fills up shorter
  // curves with left-out points.
  if (Grid(sp)) return static_cast<std::int64_t>(n) * m;
  // Counts the tails only; the caller doubles the number for styles that store a second vertex.
  if (sp->plot_style == VECTOR) return n;
  std::int64_t total = 0;
  for (; c; c = c->next) total += c->p_count;
  if (sp->plot_style == LABELPOINTS && sp->labels)
    for (text_label const* l = sp->labels->next; l; l = l->next) ++total;
  return total;
}

void draw_vertex(mesh_vertex* v) {
  lp_style_type* lp = v->lp;
  // A vertex without lp has no symbol to show: it was already drawn, was made by a cut, or is the
  // base or head of another point.
  if (!lp || lp->p_type < -1) return;
  int const x = vertex_term_x(*v);
  int const y = vertex_term_y(*v);
  // The terminal's unsigned coordinates cannot hold a point off the page.
  if (clip_point(x, y) || x < 0 || y < 0) return;
  if (v->label) {
    write_label(x, y, v->label);
    // Clearing lp makes the symbol appear once, although several edges can end at this vertex.
    v->lp = nullptr;
    return;
  }
  colorspec const& color = lp->pm3d_color;
  switch (color.type) {
    case TC_LINESTYLE:
      if (color.lt == LT_COLORFROMCOLUMN) {
        // Works on a copy, so loading the line style for one point does not change the plot's own
        // properties.
        lp_style_type style = *lp;
        lp_use_properties(&style, static_cast<int>(v->real_z));
        apply_pm3dcolor(&style.pm3d_color);
      }
      break;
    case TC_RGB:
      set_rgbcolor(color.lt == LT_COLORFROMCOLUMN ? static_cast<int>(v->real_z) : color.lt);
      break;
    case TC_CB: set_color(cb2gray(v->real_z)); break;
    case TC_Z: set_color(cb2gray(z2cb(v->real_z))); break;
    default: break;
  }
  if (lp->p_size == PTSZ_VARIABLE && v->source) do_pointsize(pointsize * point_size(*v->source));
  if (term && term->point) term->point(static_cast<unsigned>(x), static_cast<unsigned>(y), lp->p_type);
  v->lp = nullptr;
}

// Where P = H + r (L - H) stands to T: 0 in front or beside, 1 covered, 2 on
// its surface.
int cover_point_poly(mesh_vertex const& h, mesh_vertex const& l, mesh_polygon const& t, double r) {
  // A triangle seen edge-on covers nothing, and leaving here also avoids dividing by c below.
  if (t.c == 0) return 0;
  double const px = h.x + r * (l.x - h.x);
  double const py = h.y + r * (l.y - h.y);
  double const pz = h.z + r * (l.z - h.z);
  // On the page, a point is inside when it lies on the same side of the three edges. Both signs
  // are accepted because the corners may turn either way, and the tolerance counts the outline as
  // inside.
  bool all_above = true, all_below = true;
  for (int k = 0; k < 3; ++k) {
    mesh_vertex const& a = V(t.vertex[k]);
    mesh_vertex const& b = V(t.vertex[(k + 1) % 3]);
    double const cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    all_above = all_above && cross >= -kEqualTolerance;
    all_below = all_below && cross <= kEqualTolerance;
  }
  if (!all_above && !all_below) return 0;
  // Depth of the triangle's plane at this spot. With a = b = 0, c = 1 and d = -0.5 it is 0.5: a
  // point at depth 0.2 is covered, one at 0.8 is in front and one at 0.5 lies on the surface.
  double const zt = -(t.a * px + t.b * py + t.d) / t.c;
  if (zt < pz - kEqualTolerance) return 0;
  if (pz >= zt - kEqualTolerance) return 2;
  return 1;
}

int split_line_at_ratio(int h, int l, double r) {
  mesh_vertex p;
  mesh_vertex const& hv = V(h);
  mesh_vertex const& lv = V(l);
  p.x = hv.x + r * (lv.x - hv.x);
  p.y = hv.y + r * (lv.y - hv.y);
  p.z = hv.z + r * (lv.z - hv.z);
  p.real_z = hv.real_z + r * (lv.real_z - hv.real_z);
  // A cut that falls on an end returns that end instead of a twin vertex, which lets callers
  // recognise a piece with no length by comparing indices.
  if (Distance(p, hv) < kEqualTolerance) return h;
  if (Distance(p, lv) < kEqualTolerance) return l;
  p.lp = nullptr;
  p.label = nullptr;
  p.source = nullptr;
  int const index = static_cast<int>(vertices.size());
  // The append may invalidate hv and lv, so they are not read after it.
  vertices.push_back(p);
  return index;
}

struct piece {
  int h, l;  // h: the end nearer the viewer
};

void Order(piece& s) {
  // On equal z the second end given leads.
  if (V(s.h).z > V(s.l).z) return;
  std::swap(s.h, s.l);
  if (V(s.h).z == V(s.l).z) std::swap(s.h, s.l);
}

struct box {
  double xmin, xmax, ymin, ymax;
};

box BoxOf(piece const& s) {
  mesh_vertex const& a = V(s.h);
  mesh_vertex const& b = V(s.l);
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// A point edge shows just its symbol. A line also shows the symbols at its ends when pointflag is
// set, but ends made by cutting have no lp and stay bare.
void DrawPiece(piece const& s, mesh_edge const& edge) {
  if (s.h != s.l) draw3d_line_unconditional(&V(s.h), &V(s.l), edge.lp, edge.style);
  if (edge.lp && (edge.lp->pointflag || s.h == s.l)) {
    draw_vertex(&V(s.h));
    if (s.l != s.h) draw_vertex(&V(s.l));
  }
}

// Hides a piece against one triangle; false when nothing of it is left.
// A middle stretch splits off the far piece onto `work`.
bool HideBehind(piece& s, mesh_polygon const& t, std::vector<piece>& work) {
  // The cover state can change only where the line meets the triangle's plane or, on the page, one
  // of its three sides. These up to four ratios plus both ends, six at most, are therefore enough
  // to test.
  mesh_vertex const& hv = V(s.h);
  mesh_vertex const& lv = V(s.l);
  double ratios[6];
  int count = 0;
  ratios[count++] = 0;
  double found[4];
  int nfound = 0;
  // The plane's value at the near end, from which the crossing follows. For the plane z = 0.5 and
  // ends at z = 0.8 and 0.2 it is 0.3, and 0.3 / 0.6 puts the crossing at ratio 0.5.
  double const s_plane = t.a * hv.x + t.b * hv.y + t.c * hv.z + t.d;
  found[nfound++] =
      s_plane == 0 ? 0 : s_plane / (t.a * (hv.x - lv.x) + t.b * (hv.y - lv.y) + t.c * (hv.z - lv.z));
  for (int k = 0; k < 3; ++k) {
    mesh_vertex const& pv = V(t.vertex[k]);
    mesh_vertex const& qv = V(t.vertex[(k + 1) % 3]);
    double const num = (hv.y - pv.y) * (qv.x - pv.x) - (hv.x - pv.x) * (qv.y - pv.y);
    found[nfound++] = num == 0 ? 0 : num / ((qv.y - pv.y) * (lv.x - hv.x) - (qv.x - pv.x) * (lv.y - hv.y));
  }
  // A parallel line can divide zero or a non-zero number by zero. The comparison puts NaN last to
  // remain a valid ordering, and the range test below drops NaN and infinity.
  std::sort(found, found + nfound, [](double a, double b) { return a < b || (a == a && b != b); });
  for (int k = 0; k < nfound; ++k)
    if (found[k] > 0 && found[k] < 1) ratios[count++] = found[k];
  ratios[count++] = 1;

  int start = -1;
  int start_kind = 0;
  // Runs one step past the last ratio with kind 0, so a covered run that reaches the far end is
  // closed as well.
  for (int k = 0; k <= count; ++k) {
    int const kind = k < count ? cover_point_poly(hv, lv, t, ratios[k]) : 0;
    if (start < 0) {
      if (kind) {
        start = k;
        start_kind = kind;
      }
      continue;
    }
    if (kind) continue;
    int const end = k - 1;
    int const end_kind = cover_point_poly(hv, lv, t, ratios[end]);
    // A run of a single ratio has no length, and a run with both ends on the surface is a line
    // drawn on the triangle; neither is hidden.
    if (end > start && !(start_kind == 2 && end_kind == 2)) {
      double const ra = ratios[start], rb = ratios[end];
      if (ra == 0 && rb == 1) return false;
      if (ra == 0) {
        s.h = split_line_at_ratio(s.h, s.l, rb);
      } else if (rb == 1) {
        s.l = split_line_at_ratio(s.h, s.l, ra);
      } else {
        // With the covered run from 0.3 to 0.7, the piece shrinks to 0 to 0.3, and 0.7 to 1 goes
        // onto the work list to be tested separately. Both cuts are made before s changes, since
        // the ratios refer to the uncut piece.
        int const a = split_line_at_ratio(s.h, s.l, ra);
        int const b = split_line_at_ratio(s.h, s.l, rb);
        if (b == s.h) return true;
        work.push_back({b, s.l});
        s.l = a;
      }
      // A piece shrunk to one vertex of a line has nothing left to show.
      if (s.h == s.l) return false;
      Order(s);
      return true;
    }
    start = -1;
  }
  return true;
}

// Draws what no triangle covers of the edge's piece `first`.
void in_front(mesh_edge const& edge, piece first) {
  // Cutting appends vertices that are needed only until the remaining pieces are drawn; the array
  // is cut back to this size at the end.
  std::size_t const kept = vertices.size();
  std::vector<piece> work{first};
  while (!work.empty()) {
    piece s = work.back();
    work.pop_back();
    Order(s);
    bool const point = s.h == s.l;
    box b = BoxOf(s);
    // The cell range and z0 are taken once. A piece only gets shorter, so they still enclose it
    // after a cut; the box b is narrowed to reject more triangles.
    int const cx0 = Cell(b.xmin), cx1 = Cell(b.xmax), cy0 = Cell(b.ymin), cy1 = Cell(b.ymax);
    double const z0 = std::min(V(s.h).z, V(s.l).z);
    bool visible = true;
    for (int cx = cx0; cx <= cx1 && visible; ++cx) {
      for (int cy = cy0; cy <= cy1 && visible; ++cy) {
        std::size_t const cell = static_cast<std::size_t>(cx * cells + cy);
        auto const from = cell_polys.begin() + cell_start[cell];
        auto const to = cell_polys.begin() + cell_start[cell + 1];
        // Each cell's run ascends in zmax: what lies wholly behind is skipped.
        auto it = std::lower_bound(from, to, z0, [](int p, double z) { return P(p).zmax < z; });
        for (; it != to && visible; ++it) {
          mesh_polygon const& t = P(*it);
          if (t.xmax < b.xmin || t.xmin > b.xmax || t.ymax < b.ymin || t.ymin > b.ymax) continue;
          int corners = 0;
          for (int v : t.vertex) corners += (v == edge.upper) + (v == edge.lower);
          // A triangle that has this edge as a side, or this point as a corner, must not hide it;
          // rounding could otherwise make a surface cover its own lines.
          if (corners >= 2 || (point && corners >= 1 && edge.upper == edge.lower)) continue;
          int const h = s.h, l = s.l;
          visible = HideBehind(s, t, work);
          if (visible && (s.h != h || s.l != l)) b = BoxOf(s);
        }
      }
    }
    if (visible) DrawPiece(s, edge);
  }
  vertices.resize(kept);
}

void SortAndIndex() {
  // Edges are drawn in order of their farther end, the most distant first, so nearer lines are
  // painted over farther ones. Sorting renumbers the edges and triangles, so indices taken while
  // building are useless from here on.
  std::vector<int> order(edges.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Exact depth order, stable among equals: a comparison with a tolerance
  // is no strict ordering and may break the sort.
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return V(E(a).lower).z < V(E(b).lower).z; });
  std::vector<mesh_edge> sorted;
  sorted.reserve(edges.size());
  for (int i : order) sorted.push_back(E(i));
  edges.swap(sorted);

  // Must precede the filling of the cells: triangles are entered in this order, so each cell's run
  // comes out ascending in zmax, which the binary search in in_front requires.
  std::stable_sort(polygons.begin(), polygons.end(),
                   [](mesh_polygon const& a, mesh_polygon const& b) { return a.zmax < b.zmax; });
  // More cells on large meshes keep the per-cell runs short.
  int const side = static_cast<int>(std::sqrt(static_cast<double>(polygons.size()) / 8.0));
  // The side is the root of an eighth of the triangle count: 20000 triangles give 50 cells per
  // side, while 800 or fewer give the minimum of 10.
  cells = std::clamp(side, 10, 512);
  std::size_t const ncells = static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells);
  std::vector<int> counts(ncells + 1, 0);
  auto each_cell = [](mesh_polygon const& p, auto&& fn) {
    for (int cx = Cell(p.xmin); cx <= Cell(p.xmax); ++cx)
      for (int cy = Cell(p.ymin); cy <= Cell(p.ymax); ++cy) fn(static_cast<std::size_t>(cx * cells + cy));
  };
  // Counts are stored one place further on, so that summing them gives the starts: cells with 2, 0
  // and 3 entries start at 0, 2 and 2, and the final offset is 5.
  for (mesh_polygon const& p : polygons) each_cell(p, [&](std::size_t c) { ++counts[c + 1]; });
  cell_start.assign(ncells + 1, 0);
  for (std::size_t c = 0; c < ncells; ++c) cell_start[c + 1] = cell_start[c] + counts[c + 1];
  cell_polys.assign(static_cast<std::size_t>(cell_start[ncells]), 0);
  // The next free place in each cell. The filling pass visits the same cells as the counting pass,
  // so the runs exactly fill their space.
  std::vector<int> fill(cell_start.begin(), cell_start.end() - 1);
  for (std::size_t i = 0; i < polygons.size(); ++i)
    each_cell(polygons[i], [&](std::size_t c) { cell_polys[static_cast<std::size_t>(fill[c]++)] = static_cast<int>(i); });
}

}  // namespace

void init_hidden_line_removal() {
  // A threshold of 0 would leave out points even when their type value is 0, so values under 1
  // fall back to 3.
  if (hiddenHandleUndefinedPoints < 1) hiddenHandleUndefinedPoints = 3;
  FreeArrays();
}

// Empties the mesh but keeps the allocated memory for the next one, unlike
// init_hidden_line_removal and term_hidden_line_removal.
void reset_hidden_line_removal() {
  vertices.clear();
  edges.clear();
  polygons.clear();
  cell_start.clear();
  cell_polys.clear();
}

void term_hidden_line_removal() { FreeArrays(); }

// Works in two passes over the plots: the first estimates the sizes and refuses a mesh that is too
// large, the second builds it. The finished mesh is left in place for draw_line_hidden.
void plot3d_hidden(surface_points* plots, int pcount) {
  std::int64_t points = 0, vertex_estimate = 0, edge_estimate = 0, triangles = 0;
  int longest = 0;
  surface_points* sp = plots;
  for (int k = 0; sp && k < pcount; sp = sp->next, ++k) {
    if (Skipped(sp)) continue;
    if (sp->plot_type != FUNC3D && sp->plot_type != DATA3D) graph_error("Plot type is neither function nor data");
    int n = 0, m = 0;
    std::int64_t const count = PointCount(sp, &n, &m);
    points += count;
    longest = std::max(longest, n);
    if (SurfaceStyle(sp->plot_style)) {
      vertex_estimate += count;
      if (Grid(sp)) {
        edge_estimate += 3 * count;
        // Two triangles for each grid cell: 100 points on 50 curves give 2 * 99 * 49 = 9702.
        if (n > 1 && m > 1) triangles += 2 * static_cast<std::int64_t>(n - 1) * (m - 1);
      } else {
        edge_estimate += count;
      }
    } else {
      // Leaves room for a second vertex per point, the base of an impulse or the head of a vector.
      vertex_estimate += 2 * count;
      edge_estimate += count;
    }
  }
  // The limits hold for the plots together. The sums are kept in 64 bits so they can be compared
  // before being used as int indices.
  if (triangles > kMaxTriangles || vertex_estimate > INT32_MAX / 4 || edge_estimate > INT32_MAX / 4)
    int_error(NO_CARET, "surface too large for hidden3d");
  vertices.reserve(vertices.size() + static_cast<std::size_t>(vertex_estimate));
  edges.reserve(edges.size() + static_cast<std::size_t>(edge_estimate));
  polygons.reserve(polygons.size() + static_cast<std::size_t>(triangles));

  work_rows rows;
  sp = plots;
  for (int k = 0; sp && k < pcount; sp = sp->next, ++k) {
    if (Skipped(sp)) continue;
    lp_style_type* lp = &sp->lp_properties;
    int const above = lp->l_type;
    int const below = above + hiddenBacksideLinetypeOffset;
    int n = 0, m = 0;
    PointCount(sp, &n, &m);
    // Labels and vectors take the other path even on a grid, because they do not follow the
    // one-vertex-per-point layout.
    if (Grid(sp) && sp->plot_style != LABELPOINTS && sp->plot_style != VECTOR)
      BuildGrid(sp, lp, above, below, n, m, rows);
    else
      BuildFreeform(sp, lp, above);
  }
  // Releases the row buffers before the drawing, which no longer needs them.
  rows = work_rows{};
  (void)points;
  (void)longest;

  // Undrawn edges count here too, so the error means that not even two neighbouring points, or one
  // single point, could be used.
  if (edges.empty()) {
    term_hidden_line_removal();
    graph_error("*All* edges undefined or out of range, thus no plot.");
  }
  SortAndIndex();
  for (mesh_edge const& edge : edges) {
    if (edge.style < -2) continue;
    // With no triangles nothing can be hidden, so the cover search is skipped.
    if (polygons.empty()) {
      DrawPiece({edge.upper, edge.lower}, edge);
      continue;
    }
    check_deadline();
    in_front(edge, {edge.upper, edge.lower});
  }
}

// Replaces the projection's stand-in: lines and points hidden by the stored
// triangles.
void draw_line_hidden(mesh_vertex* p1, mesh_vertex* p2, lp_style_type* lp) {
  // Without triangles, because none were built or they were released, the line is drawn uncut.
  if (polygons.empty()) {
    draw3d_line_unconditional(p1, p2, lp, lp->l_type);
    return;
  }
  std::size_t const kept = vertices.size();
  int const a = static_cast<int>(vertices.size());
  // Works on copies placed behind the mesh vertices, so the caller's own are not changed by
  // drawing. Their indices match no triangle corner, so no triangle is exempt from hiding this
  // line.
  vertices.push_back(*p1);
  int b = a;
  if (p2) {
    vertices.push_back(*p2);
    b = a + 1;
    // A line is drawn without symbols at its ends; a single point keeps lp, since its symbol is
    // all there is to draw.
    V(a).lp = nullptr;
    V(b).lp = nullptr;
  } else {
    V(a).lp = lp;
  }
  mesh_edge edge;
  edge.upper = b;
  edge.lower = a;
  edge.style = lp->l_type;
  edge.lp = lp;
  // Needs the cell index that SortAndIndex builds; in_front puts the nearer end first, so the
  // order of a and b does not matter here.
  in_front(edge, {a, b});
  vertices.resize(kept);
}

}  // namespace zplot
