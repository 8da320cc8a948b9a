/*
 * Keeps the pm3d settings, turns surface heights into palette fractions and remembers whether the
 * current plot needs the palette. A height passes through z2cb to reach colour-axis units, then
 * through cb2gray to become a fraction. set_plot_with_palette has to run before the two queries,
 * since they return its stored answer.
 */
#include "plot/render/pm3d.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "plot/data/plot_records.h"
#include "plot/data/plot_request.h"
#include "plot/data/surface_records.h"

#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set_label.h"
#include "plot/language/style.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/palette.h"

namespace zplot {

pm3d_struct pm3d;

void pm3d_reset() { pm3d = pm3d_struct(); }

namespace {

reset_step const pm3d_settings_reset(reset_kind::settings, reset_rank::colour_surfaces, pm3d_reset);

}  // namespace

int get_pm3d_at_option(char* dest) {
  static char const kMessage[] =
      "parameter to `pm3d at` requires combination of up to 6 characters b,s,t\n\t(drawing at bottom, surface, top)";
  // Six letters plus the closing zero fill a seven-byte buffer, so a longer token is refused
  // before anything is copied.
  if (END_OF_COMMAND() || token_len(c_token) >= 7) int_error(c_token, "%s", kMessage);
  int const n = token_len(c_token);
  std::memcpy(dest, gp_input_line + token[c_token].start_index, static_cast<std::size_t>(n));
  dest[n] = 0;
  for (char const* c = dest; *c; ++c)
    if (!std::strchr("bstC", *c)) int_error(c_token, "%s", kMessage);
  ++c_token;
  return 0;
}

}  // namespace zplot

namespace zplot {

namespace {

bool plot_has_palette = false;
reset_default const plot_has_palette_default(plot_has_palette, reset_kind::fresh);

bool PaletteKind(colorspec const& c) { return c.type == TC_CB || c.type == TC_FRAC || c.type == TC_Z; }

// Stops at the first palette user: the plots of the given mode come first, then the labels, title
// and axis labels shared by both modes.
bool AnyPlotUsesPalette(int count, int mode) {
  if (pm3d.implicit) return true;
  if (mode == 1) {
    for (curve_points const* p = first_plot; p; p = p->next) {
      if (p->plot_style == IMAGE) return true;
      // Depends on the numbering of the colour kinds: any above TC_RGB counts as a palette colour.
      if (p->lp_properties.use_palette && p->lp_properties.pm3d_color.type > TC_RGB) return true;
      if (p->labels && p->labels->textcolor.type > TC_RGB) return true;
    }
  }
  if (mode == 2) {
    surface_points const* sp = first_3dplot;
    for (int i = 0; i < count && sp; ++i, sp = sp->next) {
      if (sp->plot_style == PM3DSURFACE || sp->plot_style == IMAGE) return true;
      int const kind = sp->lp_properties.pm3d_color.type;
      if (sp->lp_properties.use_palette && kind != TC_LT && kind != TC_LINESTYLE && kind != TC_RGB) return true;
      if (sp->labels && sp->labels->textcolor.type > TC_RGB) return true;
    }
  }
  for (text_label const* l = first_label; l; l = l->next)
    if (PaletteKind(l->textcolor)) return true;
  if (PaletteKind(title.textcolor)) return true;
  for (int const a : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS})
    if (PaletteKind(axis_label(a).textcolor)) return true;
  if (mode == 2 && PaletteKind(axis_label(FIRST_Z_AXIS).textcolor)) return true;
  return PaletteKind(axis_label(COLOR_AXIS).textcolor);
}

}  // namespace

double z2cb(double z) {
  axis const& za = axis_array[FIRST_Z_AXIS];
  axis const& ca = axis_array[COLOR_AXIS];
  if (!za.log && !ca.log) return z;
  // A logarithmic z holds an exponent: with base 10, z = 2 becomes 100.
  if (za.log && !ca.log) return std::exp(z * std::log(za.base));
  if (!za.log) return std::log(z) / std::log(ca.base);
  // Changes the base of the exponent: z = 10 in base 2 (1024) becomes about 3.01 in base 10.
  return za.base == ca.base ? z : z * std::log(za.base) / std::log(ca.base);
}

double cb2gray(double cb) {
  axis const& ca = axis_array[COLOR_AXIS];
  bool const positive = sm_palette.positive == 'p';
  // The limits are tested before the division, so equal limits never divide by zero. Over a range
  // of 0 to 10, a cb of 2.5 gives 0.25, or 0.75 for a negative palette.
  if (cb <= ca.min) return positive ? 0 : 1;
  if (cb >= ca.max) return positive ? 1 : 0;
  double const t = (cb - ca.min) / (ca.max - ca.min);
  return positive ? t : 1 - t;
}

void set_plot_with_palette(int count, int mode) { plot_has_palette = AnyPlotUsesPalette(count, mode); }

bool is_plot_with_palette() { return plot_has_palette; }

bool is_plot_with_colorbox() { return plot_has_palette && color_box.where != 'n'; }

}  // namespace zplot
