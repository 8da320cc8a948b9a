#include "plot/render/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/language/set_geometry.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/streams.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// N points in scan lines of K.
struct image_grid {
  int points = 0;
  int line = 0;
};

// What one image plot is drawn from: the pixel centres and how they reach
// the page. 2D plots map them through their axes, surfaces through the 3D
// view.
struct image_source {
  coordinate const* points = nullptr;
  int count = 0;
  int x_axis = FIRST_X_AXIS;
  int y_axis = FIRST_Y_AXIS;
  bool noautoscale = false;
  int mode = 0;
  bool failsafe = false;
  bool projected = false;  // a surface
  bool map = false;        // a surface in the map view: flat on the page
};

// Where a point lands on the page, before truncation: 2D plots as their
// axes round, surfaces as the projection truncates.
struct page_point {
  double x, y;
};
page_point Page(image_source const& src, double x, double y, double z) {
  page_point out{};
  if (src.projected) {
    map3d_xy_double(x, y, z, &out.x, &out.y);
  } else {
    axis const& ax = axis_array[src.x_axis];
    axis const& ay = axis_array[src.y_axis];
    out.x = (x - ax.min) * ax.term_per_unit + ax.term_low + 0.5;
    out.y = (y - ay.min) * ay.term_per_unit + ay.term_low + 0.5;
  }
  return out;
}
page_point Page(image_source const& src, coordinate const& c) { return Page(src, c.x, c.y, c.z); }

// Which side of the line from a to b the point lies on (the sign).
double Side(page_point const& a, page_point const& b, page_point const& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A surface drawn finds its scan lines where they land on the page. 2D
// plots, and surfaces widening ranges, use their data coordinates: while
// the ranges are rebuilt there is no view to project with.
page_point GridPlace(image_source const& src, bool on_page, int i) {
  coordinate const& c = src.points[i];
  if (on_page) return Page(src, c);
  return page_point{c.x, c.y};
}

// The scan-line length: the first point after the second that is not on the
// second point's side of the diagonal from the first point to the last.
bool FindGrid(image_source const& src, bool update, image_grid* grid) {
  int const n = src.count;
  if (n <= 0 || !src.points) {
    diag_puts("\nZPLOT (plot_image):  No points (visible or invisible) to plot.\n\n");
    return false;
  }
  if (n < 4) {
    diag_puts("\nZPLOT (plot_image):  Image grid must be at least 4 points (2 x 2).\n\n");
    return false;
  }
  bool const on_page = src.projected && !update;
  page_point const a = GridPlace(src, on_page, 0), b = GridPlace(src, on_page, n - 1);
  double const first = Side(a, b, GridPlace(src, on_page, 1));
  int k = n;
  if (first != 0) {
    for (int i = 2; i < n; ++i) {
      double const s = Side(a, b, GridPlace(src, on_page, i));
      if (first > 0 ? !(s > 0) : !(s < 0)) {
        k = i;
        break;
      }
    }
  }
  if (k == n) {
    diag_puts("\nZPLOT (plot_image):  Image grid must be at least 2 x 2.\n\n");
    return false;
  }
  if (n % k != 0) {
    diag_printf("\nZPLOT (plot_image):  Number of pixels cannot be factored into integers matching grid. N = %d  K = %d\n\n",
                n, k);
    return false;
  }
  grid->points = n;
  grid->line = k;
  return true;
}

// One value widening the axis like a stored point, in user units; false
// when it lies beyond an end that does not autoscale.
bool Widen(int ax, double v, bool noautoscale) {
  if (ax == AXIS_NONE || !(v > -HUGE_COORD && v < HUGE_COORD)) return true;
  axis& a = axis_array[ax];
  if (a.log) {
    v = std::exp(v * axis_ln_base(ax));
    if (!(v > 0)) return true;
  }
  if (noautoscale) return true;
  if (v < a.data_min) a.data_min = v;
  if (v > a.data_max) a.data_max = v;
  if (v < a.min) {
    if (!(a.autoscale & AUTOSCALE_MIN)) return false;
    a.min = v;
  }
  if (v > a.max) {
    if (!(a.autoscale & AUTOSCALE_MAX)) return false;
    a.max = v;
  }
  return true;
}

void UpdateAxes(image_source const& src, image_grid const& grid) {
  coordinate const* const p = src.points;
  int const n = grid.points, k = grid.line, lines = n / k;
  // Half a step along a scan line and half a step across them.
  double const rx = 0.5 * (p[k - 1].x - p[0].x) / (k - 1), ry = 0.5 * (p[k - 1].y - p[0].y) / (k - 1);
  double const cx = 0.5 * (p[n - 1].x - p[k - 1].x) / (lines - 1), cy = 0.5 * (p[n - 1].y - p[k - 1].y) / (lines - 1);
  struct corner {
    int index;
    double along, across;  // -1 or +1
  };
  corner const corners[] = {{0, -1, -1}, {k - 1, 1, -1}, {n - k, -1, 1}, {n - 1, 1, 1}};
  for (corner const& c : corners) {
    double const x = p[c.index].x + c.along * rx + c.across * cx;
    double const y = p[c.index].y + c.along * ry + c.across * cy;
    if (Widen(src.x_axis, x, src.noautoscale)) Widen(src.y_axis, y, src.noautoscale);
  }
}

enum { IMAGE_PALETTE = 0, IMAGE_RGB = 1, IMAGE_RGBA = 2 };

// A raster larger than this on a side or in all is refused: the terminal's
// buffer and ours stay bounded whatever the data say.
constexpr int kMaxRasterSide = 32767;
constexpr std::int64_t kMaxRasterPixels = std::int64_t(1) << 26;

// The range of the axis as drawn, low end first.
struct window {
  double low, high;
  bool holds(double v) const { return v >= low && v <= high; }
};
window AxisWindow(int ax) {
  axis const& a = axis_array[ax];
  return a.min <= a.max ? window{a.min, a.max} : window{a.max, a.min};
}

// A palette fraction as an 8-bit component; NaN gives 0.
int Component(double v) {
  double const g = cb2gray(v);
  if (!(g > 0)) return 0;
  if (g >= 1) return 255;
  return static_cast<int>(g * 255 + 0.5);
}

// The steps between neighbouring pixel centres in data units (z too for
// surfaces) and on the page, and the grid's shape on the page.
struct grid_steps {
  double rx, ry, rz;  // along a scan line
  double cx, cy, cz;  // from one scan line to the next
  page_point row, column;  // the same two steps on the page
  bool aligned;
};
grid_steps Steps(image_source const& src, image_grid const& grid) {
  coordinate const* const p = src.points;
  int const n = grid.points, k = grid.line, lines = n / k;
  grid_steps s{};
  s.rx = (p[k - 1].x - p[0].x) / (k - 1);
  s.ry = (p[k - 1].y - p[0].y) / (k - 1);
  s.rz = (p[k - 1].z - p[0].z) / (k - 1);
  s.cx = (p[n - 1].x - p[k - 1].x) / (lines - 1);
  s.cy = (p[n - 1].y - p[k - 1].y) / (lines - 1);
  s.cz = (p[n - 1].z - p[k - 1].z) / (lines - 1);
  page_point const first = Page(src, p[0]), line_end = Page(src, p[k - 1]), last = Page(src, p[n - 1]);
  s.row = {(line_end.x - first.x) / (k - 1), (line_end.y - first.y) / (k - 1)};
  s.column = {(last.x - line_end.x) / (lines - 1), (last.y - line_end.y) / (lines - 1)};
  auto const minor = [](double a, double b) {
    return std::fabs(a) < std::fabs(b) / 100 || std::fabs(b) < std::fabs(a) / 100;
  };
  // Tested on the page: a surface seen at an angle is no longer aligned
  // however its data lie. On a 2D page both steps of an axis share its scale.
  s.aligned = minor(s.row.x, s.column.x) && minor(s.row.y, s.column.y);
  return s;
}

// Grid index of the pixel at page row r, page column q: page rows run from
// the top, page columns from the left, whichever way the scan lines run.
struct page_order {
  bool lines_across;  // scan lines run along page x
  bool forward_q, forward_r;
  int columns, rows;
  int k;
  int index(int r, int q) const {
    int const qq = forward_q ? q : columns - 1 - q;
    int const rr = forward_r ? r : rows - 1 - r;
    return lines_across ? rr * k + qq : qq * k + rr;
  }
};
page_order PageOrder(grid_steps const& s, image_grid const& grid) {
  int const lines = grid.points / grid.line;
  page_order o{};
  o.k = grid.line;
  o.lines_across = std::fabs(s.row.x) >= std::fabs(s.row.y);
  if (o.lines_across) {
    o.columns = grid.line;
    o.rows = lines;
    o.forward_q = s.row.x > 0;
    o.forward_r = !(s.column.y > 0);  // the top row is the last line when lines climb
  } else {
    o.columns = lines;
    o.rows = grid.line;
    o.forward_q = s.column.x > 0;
    o.forward_r = !(s.row.y > 0);
  }
  return o;
}

int Planes(int mode) { return mode == IMAGE_PALETTE ? 1 : mode == IMAGE_RGB ? 3 : 4; }

// The visible window's low and high corners on the page.
void WindowCorners(image_source const& src, window const& wx, window const& wy, double z, corner_point* corners) {
  if (!src.projected) {
    corners[2].x = axis_map(src.x_axis, wx.low);
    corners[2].y = axis_map(src.y_axis, wy.low);
    corners[3].x = axis_map(src.x_axis, wx.high);
    corners[3].y = axis_map(src.y_axis, wy.high);
    return;
  }
  page_point const a = Page(src, wx.low, wy.low, z), b = Page(src, wx.high, wy.high, z);
  corners[2].x = term_coord(std::min(a.x, b.x));
  corners[2].y = term_coord(std::min(a.y, b.y));
  corners[3].x = term_coord(std::max(a.x, b.x));
  corners[3].y = term_coord(std::max(a.y, b.y));
}

void DrawRaster(image_source const& src, image_grid const& grid, grid_steps const& s) {
  coordinate const* const p = src.points;
  int const mode = src.mode;
  window const wx = AxisWindow(src.x_axis), wy = AxisWindow(src.y_axis);
  double const hx = 0.5 * (std::fabs(s.rx) + std::fabs(s.cx)), hy = 0.5 * (std::fabs(s.ry) + std::fabs(s.cy));
  auto const visible = [&](coordinate const& c) {
    return c.x + hx > wx.low && c.x - hx < wx.high && c.y + hy > wy.low && c.y - hy < wy.high;
  };
  page_order const o = PageOrder(s, grid);

  // First pass: the shape of the visible part, nothing allocated yet.
  int width = 0, height = 0, first = -1, last = -1;
  for (int r = 0; r < o.rows; ++r) {
    int count = 0;
    for (int q = 0; q < o.columns; ++q) {
      int const i = o.index(r, q);
      if (!visible(p[i])) continue;
      if (first < 0) first = i;
      last = i;
      ++count;
    }
    if (count == 0) continue;
    if (height > 0 && count != width) {
      diag_puts(count > width
                    ? "\nZPLOT (plot_image):  Visible pixel grid has a scan line longer than previous scan lines."
                    : "\nZPLOT (plot_image):  Visible pixel grid has a scan line shorter than previous scan lines.");
      return;
    }
    width = count;
    ++height;
  }
  if (height == 0) return;
  if (mode < IMAGE_PALETTE || mode > IMAGE_RGBA) {
    diag_puts("\nZPLOT (plot_image):  Invalid pixel color planes specified.\n\n");
    return;
  }
  if (width > kMaxRasterSide || height > kMaxRasterSide ||
      std::int64_t(width) * height > kMaxRasterPixels) {
    diag_puts("\nZPLOT (plot_image):  Image too large.\n\n");
    return;
  }
  int const planes = Planes(mode);
  std::size_t const count = std::size_t(width) * std::size_t(height) * std::size_t(planes);
  // Unlabelled: a failure comes back as null rather than ending the command.
  auto* const values = static_cast<double*>(gp_alloc(count * sizeof(double), nullptr));
  if (!values) {
    diag_puts("\nZPLOT (plot_image):  Could not allocate memory for image.");
    return;
  }
  double* v = values;
  for (int r = 0; r < o.rows; ++r) {
    for (int q = 0; q < o.columns; ++q) {
      coordinate const& c = p[o.index(r, q)];
      if (!visible(c)) continue;
      if (mode == IMAGE_PALETTE) {
        *v++ = cb2gray(c.ylow);
      } else {
        *v++ = cb2gray(c.yhigh);
        *v++ = cb2gray(c.xlow);
        *v++ = cb2gray(c.xhigh);
        if (mode == IMAGE_RGBA) *v++ = c.ylow;
      }
    }
  }
  // Half a pixel on the page, in terminal units.
  double const half_w = 0.5 * std::fabs(o.lines_across ? s.row.x : s.column.x);
  double const half_h = 0.5 * std::fabs(o.lines_across ? s.column.y : s.row.y);
  page_point const top_left = Page(src, p[first]), bottom_right = Page(src, p[last]);
  corner_point corners[4];
  corners[0].x = term_coord(top_left.x - half_w);
  corners[0].y = term_coord(top_left.y + half_h);
  corners[1].x = term_coord(bottom_right.x + half_w);
  corners[1].y = term_coord(bottom_right.y - half_h);
  WindowCorners(src, wx, wy, p[first].z, corners);
  term->image(static_cast<unsigned>(width), static_cast<unsigned>(height), values, corners, mode);
  std::free(values);
}

// The packed fill of one pixel; false when the pixel is not drawn.
bool PixelColour(coordinate const& c, int mode, int* style) {
  *style = 3;
  if (mode == IMAGE_PALETTE) {
    if (std::isnan(c.ylow)) return false;
    set_color(cb2gray(c.ylow));
    return true;
  }
  if (mode == IMAGE_RGBA) {
    double const alpha = c.ylow;
    if (!(alpha > 0)) return false;
    bool const blends = term->flags & TERM_ALPHA_CHANNEL;
    if (!blends && alpha < 128) return false;
    if (blends) {
      int const a = alpha >= 255 ? 100 : static_cast<int>(alpha * 100 / 255);
      *style = (a << 4) + 4;
    }
  }
  set_rgbcolor((Component(c.yhigh) << 16) + (Component(c.xlow) << 8) + Component(c.xhigh));
  return true;
}

unsigned Unsigned(int v) { return static_cast<unsigned>(std::max(v, 0)); }

void DrawPixels(image_source const& src, image_grid const& grid, grid_steps const& s) {
  if (!term->filled_polygon) int_error(NO_CARET, "This terminal does not support filled polygons");
  coordinate const* const p = src.points;
  window const wx = AxisWindow(src.x_axis), wy = AxisWindow(src.y_axis), wz = AxisWindow(FIRST_Z_AXIS);
  // Outside the map view a surface's pixel must lie in the box in z too.
  bool const test_z = src.projected && !src.map;
  bool const boxes = s.aligned && term->fillbox;
  // Corner offsets from the centre, going round the parallelogram.
  double const ox[4] = {-s.rx - s.cx, s.rx - s.cx, s.rx + s.cx, -s.rx + s.cx};
  double const oy[4] = {-s.ry - s.cy, s.ry - s.cy, s.ry + s.cy, -s.ry + s.cy};
  double const oz[4] = {-s.rz - s.cz, s.rz - s.cz, s.rz + s.cz, -s.rz + s.cz};
  for (int i = 0; i < grid.points; ++i) {
    coordinate const& c = p[i];
    int inside = 0;
    double x[4], y[4], z[4];
    for (int j = 0; j < 4; ++j) {
      x[j] = c.x + 0.5 * ox[j];
      y[j] = c.y + 0.5 * oy[j];
      z[j] = c.z + 0.5 * oz[j];
      if (wx.holds(x[j]) && wy.holds(y[j]) && (!test_z || wz.holds(z[j]))) ++inside;
    }
    if (inside == 0) continue;
    int style = 0;
    if (!PixelColour(c, src.mode, &style)) continue;
    corner_point corners[4];
    for (int j = 0; j < 4; ++j) {
      if (src.projected) {
        page_point const q = Page(src, x[j], y[j], z[j]);
        corners[j].x = term_coord(q.x);
        corners[j].y = term_coord(q.y);
      } else {
        corners[j].x = axis_map(src.x_axis, x[j]);
        corners[j].y = axis_map(src.y_axis, y[j]);
      }
      if (boxes && inside < 4 && clip_area) {
        corners[j].x = std::min(std::max(corners[j].x, clip_area->xleft), clip_area->xright);
        corners[j].y = std::min(std::max(corners[j].y, clip_area->ybot), clip_area->ytop);
      }
    }
    if (boxes) {
      int const x0 = std::min(corners[0].x, corners[2].x), y0 = std::min(corners[0].y, corners[2].y);
      int const w = std::abs(corners[2].x - corners[0].x), h = std::abs(corners[2].y - corners[0].y);
      term->fillbox(style, Unsigned(x0), Unsigned(y0), Unsigned(w), Unsigned(h));
    } else {
      corners[0].style = style;
      term->filled_polygon(4, corners);
    }
  }
}

void DrawImage(image_source const& src, image_grid const& grid) {
  int const mode = src.mode;
  grid_steps const s = Steps(src, grid);
  if (mode == IMAGE_PALETTE) {
    if (make_palette() != 0) return;
  } else if (!term->set_color) {
    return;
  }
  bool const per_pixel = !s.aligned || src.failsafe || (src.projected && !src.map) ||
                         (mode == IMAGE_RGBA && !(term->flags & TERM_ALPHA_CHANNEL));
  if (!per_pixel && term->image)
    DrawRaster(src, grid, s);
  else
    DrawPixels(src, grid, s);
}

void ImageOrUpdate(image_source const& src, bool update) {
  image_grid grid;
  if (!FindGrid(src, update, &grid)) return;
  if (update)
    UpdateAxes(src, grid);
  else
    DrawImage(src, grid);
}

}  // namespace

void plot_image_or_update_axes(curve_points* plot, bool update) {
  image_source src;
  src.points = plot->points;
  src.count = plot->p_count;
  src.x_axis = plot->x_axis;
  src.y_axis = plot->y_axis;
  src.noautoscale = plot->noautoscale;
  src.mode = plot->image_mode;
  src.failsafe = plot->image_failsafe != 0;
  ImageOrUpdate(src, update);
}

void plot_image_or_update_axes(surface_points* plot, bool update) {
  image_source src;
  if (iso_curve const* const first = plot->iso_curves) {
    src.points = first->points;
    src.count = first->p_count;
  }
  src.noautoscale = plot->noautoscale;
  src.mode = plot->image_mode;
  src.failsafe = plot->image_failsafe != 0;
  src.projected = true;
  src.map = splot_map != 0;
  ImageOrUpdate(src, update);
}

}  // namespace zplot
