// Reading one data surface: the lines of the open data file into scan lines
// under the 3D mapping, with colours, point sizes, vector heads and labels.
#include <algorithm>
#include <climits>
#include <cmath>

#include "plot/data/datafile.h"
#include "plot/data/plot2d.h"
#include "plot/data/plot3d.h"
#include "plot/data/surface_records.h"
#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/streams.h"
#include "plot/language/style.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/pm3d.h"

namespace zplot {

namespace {

bool IsImageStyle(int style) { return style == IMAGE || style == RGBIMAGE || style == RGBA_IMAGE; }

bool DrawsPoints(int style) { return style == POINTSTYLE || style == LINESPOINTS; }

// The state of one read.
struct surface_reader {
  surface_points* sp;
  iso_curve* line = nullptr;  // the open scan line; for vectors its next holds the heads
  int i = 0;                  // points in the open scan line
  int yy = 0;                 // scan lines completed
  int first_count = 0;        // points of the first scan line (0 until one is complete)
  // Colour and its flag outlast a data line: a line that brings no colour leaves both as the line
  // before set them, and Finish copies the last flag to the record.
  double colour = HUGE_COORD;
  bool colour_from_column = false;
  double v[MAXDATACOLS] = {};

  explicit surface_reader(surface_points* s) : sp(s) {}
  surface_reader(surface_reader const&) = delete;
  surface_reader& operator=(surface_reader const&) = delete;
  // An error leaves the open scan line (and its heads) to be freed here.
  ~surface_reader() { iso_free_list(line); }

  bool vectors() const { return sp->plot_style == VECTOR; }

  // Room for index i, before anything is written there.
  void Grow() {
    // Growing may move the array, so references into it must be taken after this call. A full line
    // of 100 points grows to 1200. At INT_MAX the capacity could not rise further and the write
    // would land past the end, hence the error. The heads grow alongside because StorePoint uses
    // the same index in both curves.
    if (i < line->p_max) return;
    if (i == INT_MAX) int_error(NO_CARET, "too many points in a scan line");
    int const capacity = cp_next_capacity(i);
    iso_extend(line, capacity);
    if (vectors()) iso_extend(line->next, capacity);
  }

  // Curves go in at the front, so the list runs from the last scan line read to the first.
  void Push(iso_curve* curve) {
    curve->next = sp->iso_curves;
    sp->iso_curves = curve;
  }

  // A single blank line ends the scan line.
  void EndScanLine() {
    // The first scan line with points sets the length the others are measured against. Blank lines
    // before any point change nothing, since i is still 0 and the open line stays in use. With
    // lines of 5, 5 and 4 points, the third one clears grid_topology.
    if (sp->iso_count == 0 && first_count == 0) first_count = i;
    if (first_count == 0 || i == 0) return;
    line->p_count = i;
    iso_curve* const done = line;
    // Ownership passes to the record before iso_alloc can fail, so the destructor does not free
    // the same curve again.
    line = nullptr;
    Push(done);
    ++sp->iso_count;
    if (i != first_count) sp->grid_topology = false;
    line = iso_alloc(first_count);
    ++yy;
    i = 0;
  }

  void Point(int j);
  void StorePoint(double x, double y, double z, double const* head);
  void Finish();
};

// Turns the j columns in v into a position, colour, point size and vector head for slot i. The
// caller advances i. Where coordinates are filled in here, j is raised to 3 so that the later
// column tests see a complete position.
void surface_reader::Point(int j) {
  Grow();
  coordinate& p = line->points[i];
  if (vectors() && j < 6) {
    // The slot is taken by the next line.
    p.type = UNDEFINED;
    return;
  }
  int const style = sp->plot_style;
  double x = 0, y = 0, z = 0;
  switch (mapping3d) {
    case 0:
      if (j == 2) {
        if (style != PM3DSURFACE)
          int_error(sp->token, "2 columns only possible with explicit pm3d style (line %d)", df_line_number);
        x = i;
        y = yy;
        z = v[0];
        colour = v[1];
        colour_from_column = true;
        j = 3;
      } else if (j == 1) {
        // With only z given, the position comes from the counters: index 3 in the scan line after
        // two completed ones gets x = 3 and y = 2.
        x = i;
        y = yy;
        z = v[0];
        j = 3;
      } else if (j >= 3) {
        x = v[0];
        y = v[1];
        z = v[2];
      }
      break;
    case 1:
    case 2: {
      if (j < 2) int_error(sp->token, "Need 2 or 3 columns");
      double r = v[2];
      // Without a radius column the point lies on the unit sphere or cylinder; v[2] holds just the
      // cleared 0 then.
      if (j == 2) {
        r = 1.0;
        j = 3;
      }
      double const theta = ang2rad * v[0];
      if (mapping3d == 1) {
        // The second angle is the elevation from the xy plane. With angles in degrees, columns 90
        // and 0 give x near 0, y = 1 and z = 0.
        double const phi = ang2rad * v[1];
        x = r * std::cos(theta) * std::cos(phi);
        y = r * std::sin(theta) * std::cos(phi);
        z = r * std::sin(phi);
      } else {
        x = r * std::cos(theta);
        y = r * std::sin(theta);
        z = v[1];
      }
      break;
    }
    default: int_error(NO_CARET, "Internal error: Unknown mapping type");
  }
  // Tic-label columns deliver no value.
  if (j < df_no_use_specs - df_no_tic_specs)
    int_error(sp->token, "Wrong number of columns in input data - line %d", df_line_number);

  lp_style_type const& lp = sp->lp_properties;
  bool const variable_size = DrawsPoints(style) && lp.p_size == PTSZ_VARIABLE;
  if (style == IMPULSES && lp.pm3d_color.type == TC_Z) {
    colour = z;
    colour_from_column = true;
  }
  // The fourth column is the point size for variable-size points, the text for labels and
  // otherwise the colour. In the first two cases z supplies the colour unless a fifth column does.
  if (j >= 4) {
    colour_from_column = false;
    if (variable_size) {
      point_size(p) = v[3];
      colour = z;
    } else if (style == LABELPOINTS) {
      colour = z;
    } else {
      colour = v[3];
      colour_from_column = true;
    }
  }
  if (j >= 5 && (variable_size || style == LABELPOINTS)) {
    colour = v[4];
    colour_from_column = true;
  }
  double head[3] = {};
  // Columns four to six are offsets from the mapped tail: tail (1, 2, 3) with offsets (1, 0, 2)
  // has its head at (2, 2, 5). This has to follow the colour rules above, which have just taken
  // the x offset for a colour.
  if (j >= 6 && vectors()) {
    head[0] = x + v[3];
    head[1] = y + v[4];
    head[2] = z + v[5];
    colour = j == 7 ? v[6] : z;
    colour_from_column = j == 7;
  }
  StorePoint(x, y, z, head);
}

// Stores the values axis by axis and stops at the first undefined one, leaving the later fields
// unset. The slot still counts, so a grid keeps its shape around such a point.
void surface_reader::StorePoint(double x, double y, double z, double const* head) {
  coordinate& p = line->points[i];
  coordinate* const h = vectors() ? &line->next->points[i] : nullptr;
  bool const noauto = sp->noautoscale;
  p.type = INRANGE;
  if (h) h->type = INRANGE;
  store_axis_value(FIRST_X_AXIS, x, &p.x, &p.type, noauto);
  if (p.type == UNDEFINED) return;
  store_axis_value(FIRST_Y_AXIS, y, &p.y, &p.type, noauto);
  if (p.type == UNDEFINED) return;
  if (h) {
    // The head is tested into the tail's type, so an undefined head marks the tail undefined,
    // while h->type stays INRANGE.
    store_axis_value(FIRST_X_AXIS, head[0], &h->x, &p.type, noauto);
    if (p.type == UNDEFINED) return;
    store_axis_value(FIRST_Y_AXIS, head[1], &h->y, &p.type, noauto);
    if (p.type == UNDEFINED) return;
  }
  int const style = sp->plot_style;
  if (dgrid3d) {
    // Gridding takes the values as read; the grid points get the range tests.
    p.z = z;
    if (h) h->z = head[2];
  } else {
    if (style == IMAGE) point_colour(p) = z;
    store_axis_value(FIRST_Z_AXIS, z, &p.z, &p.type, noauto);
    if (p.type == UNDEFINED) return;
    if (h) {
      store_axis_value(FIRST_Z_AXIS, head[2], &h->z, &p.type, noauto);
      if (p.type == UNDEFINED) return;
    }
    lp_style_type const& lp = sp->lp_properties;
    if (lp.l_type == LT_COLORFROMCOLUMN) point_colour(p) = colour;
    if (style == PM3DSURFACE || pm3d.implicit || lp.use_palette) {
      // A separate state keeps the result of the colour axis out of the point's own type, which
      // describes its position.
      coord_type state = p.type;
      store_axis_value(COLOR_AXIS, colour_from_column ? colour : z, &point_colour(p), &state, noauto);
      if (state == UNDEFINED) return;
    }
  }
  // The label text is the fourth column, the one read_data_surface asked to have as a string.
  if (style == LABELPOINTS) store_label(sp->labels, &p, i, df_tokens[3], colour);
  if (style == RGBIMAGE || style == RGBA_IMAGE) {
    p.yhigh = v[3];
    p.xlow = v[4];
    p.xhigh = v[5];
    point_colour(p) = v[6];
  }
}

// Adds, for each point index k, a curve through point k of every scan line.
void AddCrossingCurves(surface_points* sp) {
  // The first curve's count stands for all of them, so the scan lines must be equally long, or
  // points[k] would be read past an end. Three scan lines of 5 points gain 5 curves of 3 points.
  int const n = sp->iso_curves->p_count;
  iso_curve* chain = nullptr;
  struct chain_guard {
    iso_curve** chain;
    ~chain_guard() { iso_free_list(*chain); }
  } const guard{&chain};
  for (int k = 0; k < n; ++k) {
    iso_curve* const curve = iso_alloc(sp->iso_count);
    curve->next = chain;
    chain = curve;
    int m = 0;
    for (iso_curve const* c = sp->iso_curves; c && m < sp->iso_count; c = c->next) curve->points[m++] = c->points[k];
    curve->p_count = m;
  }
  // The new curves go at the end, so the first iso_count entries of the list remain the scan
  // lines.
  iso_curve** end = &sp->iso_curves;
  while (*end) end = &(*end)->next;
  *end = chain;
  // Emptied after the hand-over, or the guard would free curves the surface now owns.
  chain = nullptr;
}

// Closes the last scan line, which needs no blank line after it, and hands it to the record.
// Gridding comes next because it may replace the scan lines, and the crossing curves are built
// last from the result.
void surface_reader::Finish() {
  if (colour_from_column) sp->color_from_column = true;
  iso_curve* const last = line;
  line = nullptr;
  if (i == 0) {
    iso_free_list(last);
  } else {
    last->p_count = i;
    ++sp->iso_count;
    // The heads hang on last->next, which Push would overwrite, so the pair becomes the whole
    // list: tails first, then heads, counted as one scan line.
    if (vectors()) {
      last->next->p_count = i;  // the heads, one per tail
      sp->iso_curves = last;
    } else {
      Push(last);
    }
    if (i != first_count) sp->grid_topology = false;
  }
  if (dgrid3d && sp->iso_count > 0) grid_data_surface(sp);
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) {
    // An end still at its empty-range value was never moved by a point. One warning covers all
    // three axes.
    if (axis_array[ax].min == HUGE_COORD || axis_array[ax].max == -HUGE_COORD) {
      int_warn(NO_CARET, "No usable data in this plot to auto-scale axis range");
      break;
    }
  }
  if (sp->iso_count < 2)
    sp->grid_topology = false;
  else if (sp->grid_topology && !hidden3d)
    AddCrossingCurves(sp);
}

}  // namespace

int read_data_surface(surface_points* sp) {
  if (mapping3d != 0 && df_no_use_specs == 1) int_error(sp->token, "Need 2 or 3 columns for polar data");
  if (mapping3d == 0 && df_no_use_specs == 2) int_error(sp->token, "Need 1 or 3 columns for cartesian data");
  // A single column holds z, so its values belong to the z axis.
  if (df_no_use_specs == 1) df_axis[0] = FIRST_Z_AXIS;
  sp->iso_count = 0;
  sp->grid_topology = true;
  sp->color_from_column = false;
  iso_free_list(sp->iso_curves);
  sp->iso_curves = nullptr;

  surface_reader reader(sp);
  reader.line = iso_alloc(samples_1);
  if (sp->plot_style == LABELPOINTS) expect_string(4);
  if (reader.vectors()) reader.line->next = iso_alloc(samples_1);
  // Images and vectors ignore single blank lines and gather the whole block in one scan line.
  bool const single_line = IsImageStyle(sp->plot_style) || reader.vectors();
  for (;;) {
    // Columns a line lacks must read as 0, not as values from the line before.
    std::fill(std::begin(reader.v), std::end(reader.v), 0.0);
    int const j = df_readline(reader.v, MAXDATACOLS);
    switch (j) {
      case DF_END:
      case DF_SECOND_BLANK_LINE:
        reader.Finish();
        return j;
      case DF_KEY_TITLE_ABSENT: diag_puts("get_data: key title not found in requested column\n"); continue;
      case DF_KEY_TITLE_FOUND: df_set_key_title(sp); continue;
      case DF_FIRST_BLANK_LINE:
        if (!single_line) reader.EndScanLine();
        continue;
      case DF_MISSING_VALUE:
      case DF_UNDEFINED_VALUE:
        // A missing value keeps its place, so the points after it stay in their grid columns.
        // Vectors form no grid, and the next line reuses the slot.
        reader.Grow();
        reader.line->points[reader.i].type = UNDEFINED;
        if (!reader.vectors()) ++reader.i;
        continue;
      default:
        if (j < 0 || j > MAXDATACOLS)
          int_error(NO_CARET, "internal error : df_readline returned %d : datafile line %d", j, df_line_number);
        reader.Point(j);
        if (!reader.vectors() || j >= 6) ++reader.i;
        continue;
    }
  }
}

}  // namespace zplot
