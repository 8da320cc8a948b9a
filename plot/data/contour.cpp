#include "plot/data/contour.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "plot/language/alloc.h"
#include "plot/language/dynarray.h"
#include "plot/language/functions.h"
#include "plot/language/run_scope.h"
#include "plot/language/set_geometry.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/tic_step.h"

namespace zplot {

namespace {

struct contour_polygon;

enum edge_position : unsigned char { EDGE_INNER = 1, EDGE_BOUNDARY = 2, EDGE_DIAGONAL = 3 };

struct contour_edge {
  contour_polygon* poly[2];  // the triangles on either side; null where there is none
  coordinate* vertex[2];
  contour_edge* next;
  bool active;
  unsigned char position;
};

struct contour_polygon {
  contour_edge* edge[3];
};

struct cntr_point {
  double x, y;
};

// A grid's mesh is millions of small records: they come in blocks, one
// engine allocation each, and go all together.
template <class T>
class block_pool {
 public:
  explicit block_pool(char const* label) : mLabel(label) {}
  ~block_pool() {
    while (mBlocks) {
      block* const next = mBlocks->next;
      std::free(mBlocks);
      mBlocks = next;
    }
  }
  block_pool(block_pool const&) = delete;
  block_pool& operator=(block_pool const&) = delete;

  T* make(T const& value) {
    if (!mBlocks || mUsed == kPerBlock) {
      block* const b = new (gp_alloc(sizeof(block), mLabel)) block;
      b->next = mBlocks;
      mBlocks = b;
      mUsed = 0;
    }
    T* const item = &mBlocks->items[mUsed++];
    *item = value;
    return item;
  }

 private:
  static constexpr int kPerBlock = 2048;
  struct block {
    block* next;
    T items[kPerBlock];
  };
  char const* mLabel;
  block* mBlocks = nullptr;
  int mUsed = 0;
};

// A growing array of plain values from the engine's allocator.
template <class T>
class work_array {
 public:
  explicit work_array(char const* label) : mLabel(label) {}
  ~work_array() { std::free(mData); }
  work_array(work_array const&) = delete;
  work_array& operator=(work_array const&) = delete;

  // Room for count values; what was stored stays.
  T* reserve(std::size_t count) {
    if (count > mRoom) {
      mData = static_cast<T*>(gp_realloc_array(mData, count, sizeof(T), mLabel));
      mRoom = count;
    }
    return mData;
  }
  void push(T const& value) {
    if (mSize == mRoom) reserve(mRoom < 16 ? 16 : mRoom + mRoom / 2);
    mData[mSize++] = value;
  }
  void clear() { mSize = 0; }
  std::size_t size() const { return mSize; }
  T& operator[](std::size_t i) { return mData[i]; }
  T& back() { return mData[mSize - 1]; }

 private:
  char const* mLabel;
  T* mData = nullptr;
  std::size_t mRoom = 0;
  std::size_t mSize = 0;
};

constexpr int kRecordPoints = 99;
constexpr char kDefaultFormat[] = "%8.3g";

// True when the format converts exactly one double: any other text, "%%",
// and one e, f, g or a conversion with flags, a width and a precision of at
// most two digits each ('*' would read an int, 'L' a long double; longer
// widths only pad a label of 31 characters).
bool IsSingleFloatFormat(char const* format) {
  int conversions = 0;
  for (char const* c = format; *c; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    while (*c && std::strchr("-+ #0'", *c)) ++c;
    for (int digits = 0; std::isdigit(static_cast<unsigned char>(*c)); ++c)
      if (++digits > 2) return false;
    if (*c == '.') {
      ++c;
      for (int digits = 0; std::isdigit(static_cast<unsigned char>(*c)); ++c)
        if (++digits > 2) return false;
    }
    if (*c == 'l') ++c;
    if (!*c || !std::strchr("eEfFgGaA", *c)) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::int64_t SaturatedCount(double v) {
  if (!(v > 0)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(v);
}

// The levels `set cntrparam` asks for, in the z axis's internal scale.
class level_plan {
 public:
  level_plan(double z_min, double z_max) {
    mLog = axis_array[FIRST_Z_AXIS].log;
    mLnBase = axis_ln_base(FIRST_Z_AXIS);
    auto const* const list = static_cast<double const*>(dyn_contour_levels_list.v);
    std::int64_t const stored = list ? static_cast<std::int64_t>(dyn_contour_levels_list.end) : 0;
    switch (contour_levels_kind) {
      case 1:
        if (stored < 2) break;
        mStart = list[0];
        mStep = list[1];
        if (mLog) {
          // Non-positive data values have no logarithm: every level would be one.
          if (!(mStart > 0 && mStep > 0)) break;
          mStart = std::log(mStart) / mLnBase;
          mStep = std::log(mStep) / mLnBase;
        }
        mCount = contour_levels;
        break;
      case 2:
        mList = list;
        mCount = std::min<std::int64_t>(contour_levels, stored);
        break;
      default: {
        double const dz = std::fabs(z_max - z_min);
        if (!std::isfinite(dz) || dz == 0) break;
        mStep = quantize_normal_tics(dz, 2.0 * contour_levels + 2);
        mStart = std::floor(z_min / mStep) * mStep;
        mCount = SaturatedCount(std::floor((z_max - mStart) / mStep));
        mAutomatic = true;
        break;
      }
    }
    mCount = std::max<std::int64_t>(mCount, 0);
  }

  std::int64_t count() const { return mCount; }

  // Level k; false for a discrete level a log axis cannot show.
  bool level(std::int64_t k, double* value) const {
    if (mList) {
      double const v = mList[k];
      if (!mLog) {
        *value = v;
        return true;
      }
      if (!(v > 0)) return false;
      *value = std::log(v) / mLnBase;
      return true;
    }
    *value = mStart + static_cast<double>(mAutomatic ? k + 1 : k) * mStep;
    return true;
  }

  // The level as the label shows it.
  double data_value(double level) const { return mLog ? std::exp(mLnBase * level) : level; }

 private:
  bool mLog = false;
  double mLnBase = 0;
  double const* mList = nullptr;
  double mStart = 0, mStep = 0;
  bool mAutomatic = false;
  std::int64_t mCount = 0;
};

// The state of one contour call: the mesh, the level being traced, the
// point buffer and the chain built so far (freed on every road but the
// normal end, which hands it out).
class contour_tracer {
 public:
  contour_tracer()
      : mEdges("contour edge"), mPolygons("contour polygon"), mOpenStarts("contour edge"),
        mClosedStarts("contour edge"), mTrace("contour cntr_struct") {}
  ~contour_tracer() { contour_free(mList); }
  contour_tracer(contour_tracer const&) = delete;
  contour_tracer& operator=(contour_tracer const&) = delete;

  contour_line* run(int num_isolines, iso_curve* iso_lines);

 private:
  void WidenExtents(iso_curve* first, int rows, int g);
  void BuildMesh(iso_curve* first, int rows, int g);
  contour_edge* AddEdge(coordinate* a, coordinate* b, unsigned char position, contour_edge**& tail);
  void AddPoly(contour_edge* e0, contour_edge* e1, contour_edge* e2);
  void TraceLevel(double level, level_plan const& plan);
  bool TraceContour(contour_edge* start, std::int64_t& count, bool closed);
  cntr_point Crossing(contour_edge const* e) const;
  bool FuzzyEqual(cntr_point p, cntr_point q) const;
  void Smooth(bool closed);
  void CubicSpline(bool closed);
  void BSpline(bool closed);
  void AddCntrPoint(double x, double y);
  void EndCrntCntr();

  block_pool<contour_edge> mEdges;
  block_pool<contour_polygon> mPolygons;
  contour_edge* mEdgeList = nullptr;
  bool mAnyPolygon = false;
  work_array<contour_edge*> mOpenStarts;
  work_array<contour_edge*> mClosedStarts;
  work_array<cntr_point> mTrace;

  contour_line* mList = nullptr;
  int mInterpKind = 0;
  double mXMin = HUGE_COORD, mXMax = -HUGE_COORD;
  double mYMin = HUGE_COORD, mYMax = -HUGE_COORD;
  double mZMin = HUGE_COORD, mZMax = -HUGE_COORD;
  double mLevel = 0;
  cntr_point mCrnt[kRecordPoints + 1] = {};
  int mCrntCount = 0;
};

contour_line* contour_tracer::run(int num_isolines, iso_curve* iso_lines) {
  mInterpKind = contour_kind;
  if (!iso_lines || num_isolines < 1) return nullptr;
  // Every curve is read with the first one's length; a shorter curve further
  // on shortens the grid rather than being read past its end.
  int rows = 0;
  int g = iso_lines->points ? iso_lines->p_count : 0;
  for (iso_curve* c = iso_lines; c && rows < num_isolines; c = c->next, ++rows)
    g = std::min(g, c->points ? c->p_count : 0);
  if (g < 1) return nullptr;

  WidenExtents(iso_lines, rows, g);
  BuildMesh(iso_lines, rows, g);
  if (!mAnyPolygon) return nullptr;

  level_plan const plan(mZMin, mZMax);
  for (std::int64_t k = 0; k < plan.count(); ++k) {
    check_deadline();
    double level = 0;
    if (plan.level(k, &level)) TraceLevel(level, plan);
  }
  contour_line* const chain = mList;
  mList = nullptr;
  return chain;
}

void contour_tracer::WidenExtents(iso_curve* first, int rows, int g) {
  iso_curve* c = first;
  for (int i = 0; i < rows; ++i, c = c->next) {
    for (int j = 0; j < g; ++j) {
      coordinate const& p = c->points[j];
      if (p.type == UNDEFINED) continue;
      mXMin = std::min(mXMin, p.x);
      mXMax = std::max(mXMax, p.x);
      mYMin = std::min(mYMin, p.y);
      mYMax = std::max(mYMax, p.y);
      mZMin = std::min(mZMin, p.z);
      mZMax = std::max(mZMax, p.z);
    }
  }
}

contour_edge* contour_tracer::AddEdge(coordinate* a, coordinate* b, unsigned char position, contour_edge**& tail) {
  if (a->type != INRANGE || b->type != INRANGE) return nullptr;
  contour_edge* const e = mEdges.make(contour_edge{{nullptr, nullptr}, {a, b}, nullptr, false, position});
  *tail = e;
  tail = &e->next;
  return e;
}

void contour_tracer::AddPoly(contour_edge* e0, contour_edge* e1, contour_edge* e2) {
  if (!e0 || !e1 || !e2) return;
  contour_polygon* const p = mPolygons.make(contour_polygon{{e0, e1, e2}});
  for (contour_edge* e : p->edge) {
    if (!e->poly[0])
      e->poly[0] = p;
    else if (!e->poly[1])
      e->poly[1] = p;
  }
  mAnyPolygon = true;
}

// Two triangles per grid cell, split by the diagonal from the previous row's
// next point to this row's point. The list order (the first row, then per
// row its verticals and diagonals followed by its own row edges) decides
// which lines are traced first; the edges lie in memory in that order, so
// each level's scan runs straight through.
void contour_tracer::BuildMesh(iso_curve* first, int rows, int g) {
  std::size_t const cells = static_cast<std::size_t>(g) - 1;
  work_array<contour_edge*> row_edges("contour edge");
  contour_edge** const below = row_edges.reserve(4 * cells + 2);
  contour_edge** const row = below + cells;
  contour_edge** const diagonal = row + cells;
  contour_edge** const vertical = diagonal + cells;  // g of them

  contour_edge** tail = &mEdgeList;
  coordinate* p = first->points;
  for (std::size_t j = 0; j < cells; ++j) below[j] = AddEdge(&p[j], &p[j + 1], EDGE_INNER, tail);
  iso_curve* curve = first->next;
  for (int i = 1; i < rows; ++i, curve = curve->next) {
    coordinate* const q = curve->points;
    vertical[0] = AddEdge(&p[0], &q[0], EDGE_INNER, tail);
    for (std::size_t j = 0; j < cells; ++j) {
      diagonal[j] = AddEdge(&p[j + 1], &q[j], EDGE_DIAGONAL, tail);
      vertical[j + 1] = AddEdge(&p[j + 1], &q[j + 1], EDGE_INNER, tail);
    }
    for (std::size_t j = 0; j < cells; ++j) row[j] = AddEdge(&q[j], &q[j + 1], EDGE_INNER, tail);
    // Cell by cell, so each edge meets its triangles in the same order as
    // when they are made alongside the edges.
    for (std::size_t j = 0; j < cells; ++j) {
      AddPoly(vertical[j], diagonal[j], below[j]);
      AddPoly(diagonal[j], row[j], vertical[j + 1]);
    }
    std::copy(row, row + cells, below);
    p = q;
  }

  for (contour_edge* e = mEdgeList; e; e = e->next)
    if (!e->poly[1]) e->position = EDGE_BOUNDARY;
}

void contour_tracer::TraceLevel(double level, level_plan const& plan) {
  mLevel = level;
  // The active edges in list order, where lines may start: those on the
  // boundary (open lines) and the others (closed lines).
  mOpenStarts.clear();
  mClosedStarts.clear();
  std::int64_t count = 0;
  for (contour_edge* e = mEdgeList; e; e = e->next) {
    e->active = (e->vertex[0]->z >= level) != (e->vertex[1]->z >= level);
    if (!e->active) continue;
    ++count;
    (e->position == EDGE_BOUNDARY ? mOpenStarts : mClosedStarts).push(e);
  }
  if (count == 0) return;

  contour_line* const before = mList;
  std::size_t open = 0, closed = 0;
  while (count > 0) {
    while (open < mOpenStarts.size() && !mOpenStarts[open]->active) ++open;
    bool const open_mode = open < mOpenStarts.size();
    contour_edge* start = nullptr;
    if (open_mode) {
      start = mOpenStarts[open];
    } else {
      while (closed < mClosedStarts.size() && !mClosedStarts[closed]->active) ++closed;
      if (closed == mClosedStarts.size()) {
        diag_puts("gen_one_contour: no contour found\n");
        break;
      }
      start = mClosedStarts[closed];
    }
    if (TraceContour(start, count, !open_mode)) Smooth(!open_mode);
  }

  if (mList == before) return;
  mList->new_level = true;
  mList->level = level;
  char text[512];
  char const* const format = IsSingleFloatFormat(contour_format) ? contour_format : kDefaultFormat;
  std::snprintf(text, sizeof text, format, plan.data_value(level));
  copy_utf8_cut(mList->label, sizeof mList->label, text);
}

cntr_point contour_tracer::Crossing(contour_edge const* e) const {
  coordinate const& a = *e->vertex[0];
  coordinate const& b = *e->vertex[1];
  double const t = std::clamp((mLevel - a.z) / (b.z - a.z), 0.0, 1.0);
  return cntr_point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

bool contour_tracer::FuzzyEqual(cntr_point p, cntr_point q) const {
  return std::fabs(p.x - q.x) < 1e-05 * std::fabs(mXMax - mXMin) &&
         std::fabs(p.y - q.y) < 1e-05 * std::fabs(mYMax - mYMin);
}

// One line of the level from `start` into mTrace; false when there is none.
bool contour_tracer::TraceContour(contour_edge* start, std::int64_t& count, bool closed) {
  mTrace.clear();
  if (!closed) {
    start->active = false;
    --count;
  }
  if (!start->poly[0] && !start->poly[1]) return false;
  mTrace.push(Crossing(start));
  contour_edge* e = start;
  contour_polygon* left = nullptr;
  for (;;) {
    contour_polygon* const poly = e->poly[0] && e->poly[0] != left ? e->poly[0] : e->poly[1];
    contour_edge* next = nullptr;
    if (poly && poly != left)
      for (contour_edge* candidate : poly->edge)
        if (candidate != e && candidate->active) next = candidate;
    if (!next) {
      mTrace.clear();
      diag_puts("trace_contour: unexpected end of contour\n");
      // A closed start left active would be chosen again for ever.
      if (start->active) {
        start->active = false;
        --count;
      }
      return false;
    }
    next->active = false;
    --count;
    if (next->position != EDGE_DIAGONAL) {
      cntr_point const p = Crossing(next);
      if (!FuzzyEqual(p, mTrace.back())) mTrace.push(p);
    }
    if (next == start) {
      mTrace[0] = mTrace.back();
      return true;
    }
    if (next->position == EDGE_BOUNDARY) return true;
    left = poly;
    e = next;
  }
}

void contour_tracer::Smooth(bool closed) {
  switch (mInterpKind) {
    case 1: CubicSpline(closed); break;
    case 2: BSpline(closed); break;
    default:
      for (std::size_t i = 0; i < mTrace.size(); ++i) AddCntrPoint(mTrace[i].x, mTrace[i].y);
      EndCrntCntr();
      break;
  }
}

int PointsPerStep() { return std::max(contour_pts, 1); }

// Solves the symmetric cyclic tridiagonal system of k rows for both
// right-hand sides by L·D·Lᵀ without pivoting. Row i of m holds the diagonal,
// the coupling to row i+1 (for the last row: the coupling of the last row
// and row 0) and takes the factors: D, the sub-diagonal of L and the last
// row of L. rx and ry become the solutions. False when a pivot is not above 0.
bool SolveCubic2(double (*m)[4], std::size_t k, double* rx, double* ry) {
  if (k < 1) return false;
  enum { DIAG = 0, COUPLING = 1, SUB = 2, LAST = 3 };
  double const corner = m[k - 1][COUPLING];
  if (!(m[0][DIAG] > 0)) return false;
  for (std::size_t i = 1; i + 1 < k; ++i) {
    m[i][SUB] = m[i - 1][COUPLING] / m[i - 1][DIAG];
    m[i][DIAG] -= m[i][SUB] * m[i - 1][COUPLING];
    if (!(m[i][DIAG] > 0)) return false;
  }
  if (k > 1) {
    double last = m[k - 1][DIAG];
    for (std::size_t j = 0; j + 1 < k; ++j) {
      double coupling = (j == 0 ? corner : 0) + (j == k - 2 ? m[k - 2][COUPLING] : 0);
      if (j > 0) coupling -= m[j - 1][LAST] * m[j - 1][DIAG] * m[j][SUB];
      m[j][LAST] = coupling / m[j][DIAG];
      last -= m[j][LAST] * m[j][LAST] * m[j][DIAG];
    }
    m[k - 1][DIAG] = last;
    if (!(last > 0)) return false;
  }
  for (double* r : {rx, ry}) {
    for (std::size_t i = 1; i + 1 < k; ++i) r[i] -= m[i][SUB] * r[i - 1];
    for (std::size_t j = 0; j + 1 < k; ++j) r[k - 1] -= m[j][LAST] * r[j];
    for (std::size_t i = 0; i < k; ++i) r[i] /= m[i][DIAG];
    for (std::size_t i = k - 1; i-- > 0;) {
      r[i] -= m[i][LAST] * r[k - 1];
      if (i + 2 < k) r[i] -= m[i + 1][SUB] * r[i + 1];
    }
  }
  return true;
}

void contour_tracer::CubicSpline(bool closed_mode) {
  std::size_t n = mTrace.size();
  if (n < 1) return;
  bool const ends_meet = FuzzyEqual(mTrace[n - 1], mTrace[0]);
  bool const closed = closed_mode || ends_meet;
  if (closed && !ends_meet) {
    mTrace.push(mTrace[0]);
    ++n;
  }
  if (n < 2) return;

  work_array<double> delta_t("contour delta_t");
  work_array<double> d2x("contour d2x");
  work_array<double> d2y("contour d2y");
  double* const h = delta_t.reserve(3 * n);
  double* const sx = h + n;
  double* const sy = sx + n;
  double* const mx = d2x.reserve(n);
  double* const my = d2y.reserve(n);
  std::fill(mx, mx + n, 0.0);
  std::fill(my, my + n, 0.0);
  cntr_point const* const P = &mTrace[0];

  if (n == 2) {
    h[0] = 1;
  } else {
    double const unit_x = std::max(mXMax - mXMin, zero);
    double const unit_y = std::max(mYMax - mYMin, zero);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      double const dx = P[i + 1].x - P[i].x;
      double const dy = P[i + 1].y - P[i].y;
      h[i] = std::sqrt((dx / unit_x) * (dx / unit_x) + (dy / unit_y) * (dy / unit_y));
      // Repeated points would divide by zero: the line has no spline.
      if (!(h[i] > 0) || !std::isfinite(h[i])) return;
      sx[i] = dx / h[i];
      sy[i] = dy / h[i];
    }
    if (closed) {
      h[n - 1] = h[0];
      sx[n - 1] = sx[0];
      sy[n - 1] = sy[0];
    }
    std::size_t const k = closed ? n - 1 : n - 2;
    work_array<double[4]> rows("contour tridiag m");
    double (*const m)[4] = rows.reserve(k);
    double* const rx = mx + 1;  // the solution lands on M(1)..M(k)
    double* const ry = my + 1;
    for (std::size_t i = 0; i < k; ++i) {
      m[i][0] = 2 * (h[i] + h[i + 1]);
      m[i][1] = h[i + 1];
      m[i][2] = m[i][3] = 0;
      rx[i] = 6 * (sx[i + 1] - sx[i]);
      ry[i] = 6 * (sy[i + 1] - sy[i]);
      // Curvature limit.
      double const c = std::sqrt((rx[i] / unit_x) * (rx[i] / unit_x) + (ry[i] / unit_y) * (ry[i] / unit_y)) / 8.5;
      if (c > 1) {
        rx[i] /= c;
        ry[i] /= c;
      }
    }
    if (closed) {
      m[k - 1][1] = h[0];  // the coupling of the last row and row 0
    } else {
      m[0][0] += h[0];
      m[k - 1][0] += h[k];
      m[k - 1][1] = 0;
    }
    if (!SolveCubic2(m, k, rx, ry)) return;
    if (closed) {
      mx[0] = mx[k];
      my[0] = my[k];
    } else {
      mx[0] = mx[1];
      my[0] = my[1];
      mx[k + 1] = mx[k];
      my[k + 1] = my[k];
    }
  }

  double total = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) total += h[i];
  total *= 0.9999999;
  double const step = total / (static_cast<double>(PointsPerStep()) * static_cast<double>(n - 1));
  AddCntrPoint(P[0].x, P[0].y);
  double t = step;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    double const hi = h[i];
    while (t <= hi) {
      double const x = P[i].x + t * ((P[i + 1].x - P[i].x) / hi +
                                     (t - hi) * ((mx[i + 1] - mx[i]) / (6 * hi) * t + (2 * mx[i] + mx[i + 1]) / 6));
      double const y = P[i].y + t * ((P[i + 1].y - P[i].y) / hi +
                                     (t - hi) * ((my[i + 1] - my[i]) / (6 * hi) * t + (2 * my[i] + my[i + 1]) / 6));
      AddCntrPoint(x, y);
      t += step;
    }
    t -= hi;
  }
  EndCrntCntr();
}

void contour_tracer::BSpline(bool closed_mode) {
  std::size_t const n = mTrace.size();
  if (n < 2) return;
  std::size_t const order = static_cast<std::size_t>(std::max(contour_order, 1));
  std::size_t const o = std::min(order - 1, n - 1);
  bool const ends_meet = FuzzyEqual(mTrace[n - 1], mTrace[0]);
  bool const closed = closed_mode || ends_meet;

  // The control points: a closed line runs on past its end by o points.
  std::size_t const cycle = closed && ends_meet ? n - 1 : n;
  std::size_t const controls = closed ? cycle + o : n;
  work_array<cntr_point> q_array("contour b_spline");
  cntr_point* const Q = q_array.reserve(controls);
  for (std::size_t i = 0; i < controls; ++i) Q[i] = mTrace[i < n ? i : i % cycle];
  work_array<cntr_point> d_array("contour b_spline");
  cntr_point* const D = d_array.reserve(o + 1);

  double const last_knot = static_cast<double>(n - o);
  auto knot = [&](std::size_t i) {
    if (closed) return static_cast<double>(i);
    return i <= o ? 0.0 : std::min(static_cast<double>(i - o), last_knot);
  };
  // de Boor over the o + 1 control points from s, in span j.
  auto eval = [&](double t, std::size_t s, std::size_t j) {
    for (std::size_t m = 0; m <= o; ++m) D[m] = Q[s + m];
    for (std::size_t p = 1; p <= o; ++p) {
      for (std::size_t i = j; i >= j - o + p; --i) {
        double const a = knot(i), b = knot(i + o - p + 1);
        if (a != b) {
          std::size_t const m = i + o - j;
          D[m].x = ((t - a) * D[m].x + (b - t) * D[m - 1].x) / (b - a);
          D[m].y = ((t - a) * D[m].y + (b - t) * D[m - 1].y) / (b - a);
        }
      }
    }
    AddCntrPoint(D[o].x, D[o].y);
  };

  std::size_t const span = closed ? cycle : n - o;
  double t = closed ? static_cast<double>(o) : 0.0;
  double const end = t + static_cast<double>(span);
  double next_knot = t + 1;
  double const step = 1.0 / PointsPerStep();
  std::int64_t const steps = static_cast<std::int64_t>(PointsPerStep()) * static_cast<std::int64_t>(span);
  std::size_t s = 0;
  std::size_t j = o;
  for (std::int64_t c = 1;; ++c) {
    if (t > next_knot && s + 1 < span) {
      ++s;
      ++j;
      next_knot += 1;
    }
    eval(t, s, j);
    if (c >= steps) break;
    t += step;
    if (!(t < end)) break;
  }
  eval(end - 1e-05, s, j);
  EndCrntCntr();
}

void contour_tracer::AddCntrPoint(double x, double y) {
  if (mCrntCount == kRecordPoints) {
    cntr_point const last = mCrnt[mCrntCount - 1];
    EndCrntCntr();
    mCrnt[mCrntCount++] = last;
  }
  mCrnt[mCrntCount++] = cntr_point{x, y};
}

void contour_tracer::EndCrntCntr() {
  if (mCrntCount == 0) return;
  // A huge points setting emits without end: the deadline holds it.
  check_deadline();
  int const count = mCrntCount;
  mCrntCount = 0;
  auto* const coords = static_cast<coordinate*>(gp_alloc_array(static_cast<std::size_t>(count), sizeof(coordinate), "contour coords"));
  void* record = nullptr;
  try {
    record = gp_alloc(sizeof(contour_line), "zplot_contour");
  } catch (...) {
    std::free(coords);
    throw;
  }
  auto* const line = new (record) contour_line();
  for (int i = 0; i < count; ++i) {
    new (&coords[i]) coordinate();
    coords[i].x = mCrnt[i].x;
    coords[i].y = mCrnt[i].y;
    coords[i].z = mLevel;
  }
  line->coords = coords;
  line->num_pts = count;
  line->next = mList;
  mList = line;
}

}  // namespace

contour_line* contour(int num_isolines, iso_curve* iso_lines) {
  contour_tracer tracer;
  return tracer.run(num_isolines, iso_lines);
}

void contour_free(contour_line* chain) {
  while (chain) {
    contour_line* const next = chain->next;
    std::free(chain->coords);
    chain->~contour_line();
    std::free(chain);
    chain = next;
  }
}

}  // namespace zplot
