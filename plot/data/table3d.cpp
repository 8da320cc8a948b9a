// Table output of splot: each surface's iso-curves (or labels) and contour
// lines as text, numbers in their axes' tic formats.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "plot/data/contour.h"
#include "plot/data/plot3d.h"
#include "plot/data/plot_request.h"
#include "plot/data/surface_records.h"
#include "plot/data/table.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/streams.h"
#include "plot/language/style.h"
#include "plot/render/axis.h"

namespace zplot {

namespace {

void WriteXYZ(FILE* out, double x, double y, double z) {
  output_number(out, FIRST_X_AXIS, x);
  output_number(out, FIRST_Y_AXIS, y);
  output_number(out, FIRST_Z_AXIS, z);
}

void WriteLabels(FILE* out, surface_points const* sp) {
  for (text_label const* label = sp->labels ? sp->labels->next : nullptr; label; label = label->next) {
    WriteXYZ(out, label->place.x, label->place.y, label->place.z);
    std::unique_ptr<char, decltype(&std::free)> const text(expand_newline(label->text ? label->text : ""),
                                                           &std::free);
    std::fprintf(out, " \"%s\"\n", text.get());
  }
}

void WriteIsoCurves(FILE* out, surface_points const* sp) {
  bool const vectors = sp->plot_style == VECTOR;
  int k = 0;
  for (iso_curve const* c = sp->iso_curves; c && k < sp->iso_count; c = c->next, ++k) {
    // A vector's head is the same point of the next curve; a point without
    // one (no next curve, or a shorter one, as gridded crossing curves are)
    // is no vector, as drawing leaves it out.
    coordinate const* const heads = vectors && c->next ? c->next->points : nullptr;
    int const count = !vectors ? c->p_count : heads ? std::min(c->p_count, c->next->p_count) : 0;
    std::fprintf(out, "\n# IsoCurve %d, %d points\n# x y z%s type\n", k, count,
                 vectors ? " delta_x delta_y delta_z" : "");
    for (int i = 0; i < count; ++i) {
      coordinate const& p = c->points[i];
      WriteXYZ(out, p.x, p.y, p.z);
      if (heads) WriteXYZ(out, heads[i].x - p.x, heads[i].y - p.y, heads[i].z - p.z);
      std::fprintf(out, "%c\n", table_state_letter(p.type));
    }
  }
  std::fputc('\n', out);
}

void WriteContours(FILE* out, surface_points const* sp) {
  int level = 0;
  for (contour_line const* line = sp->contours; line; line = line->next) {
    if (line->new_level) std::fprintf(out, "\n# Contour %d, label: %s\n", level++, line->label);
    for (int i = 0; i < line->num_pts; ++i) {
      WriteXYZ(out, line->coords[i].x, line->coords[i].y, line->coords[i].z);
      std::fputc('\n', out);
    }
    std::fputc('\n', out);
  }
}

}  // namespace

void print_3dtable(int count) {
  FILE* const out = table_outfile ? table_outfile : engine_output();
  surface_points const* sp = first_3dplot;
  for (int i = 0; sp && i < count; ++i, sp = sp->next) {
    std::fprintf(out, "\n# Surface %d of %d surfaces\n", i, count);
    write_table_title(out, sp->title);
    if (sp->plot_style == LABELPOINTS) {
      WriteLabels(out, sp);
      continue;
    }
    if (draw_surface) WriteIsoCurves(out, sp);
    if (draw_contour) WriteContours(out, sp);
    if (std::ferror(out)) break;
  }
  end_table_output(out);
}

}  // namespace zplot
