/*
 * Holds the live palette and colour box, restores their start-up values, and compares palettes.
 * sm_palette owns its arrays and functions, so they are released before it is overwritten, and
 * palette_colors_sent drops to -1 along with that.
 */
#include "plot/render/palette.h"

#include "plot/language/reset_steps.h"

#include <cstdlib>
#include <initializer_list>

namespace zplot {

sm_palette_type sm_palette;
int palette_colors_sent = -1;
sm_palette_type prev_palette;

color_box_struct const default_color_box = [] {
  color_box_struct box;
  box.origin.scalex = box.origin.scaley = box.origin.scalez = screen;
  box.origin.x = 0.9;
  box.origin.y = 0.2;
  box.size.scalex = box.size.scaley = box.size.scalez = screen;
  box.size.x = 0.05;
  box.size.y = 0.6;
  return box;
}();

// Must stay below default_color_box: within one source file such objects are initialised in order
// of definition.
color_box_struct color_box = default_color_box;

namespace {

reset_default const color_box_default(color_box, reset_kind::settings, reset_rank::colour_surfaces);

}  // namespace

// Pointers and counts are cleared together, so no count outlives its array.
void free_palette_storage(sm_palette_type* palette) {
  std::free(palette->color);
  palette->color = nullptr;
  palette->colors = 0;
  std::free(palette->gradient);
  palette->gradient = nullptr;
  palette->gradient_num = 0;
  for (udf_entry* f : {&palette->Afunc, &palette->Bfunc, &palette->Cfunc}) {
    free_at(f->at);
    f->at = nullptr;
    std::free(f->definition);
    f->definition = nullptr;
  }
}

// Arrays and functions are compared by address, not content. This reads nothing behind the
// pointers, which prev_palette does not own, and equal colours in a new array count as a change.
bool operator==(sm_palette_type const& a, sm_palette_type const& b) {
  auto same_function = [](udf_entry const& f, udf_entry const& g) { return f.at == g.at && f.definition == g.definition; };
  return a.colorFormulae == b.colorFormulae && a.colorMode == b.colorMode && a.formulaR == b.formulaR &&
         a.formulaG == b.formulaG && a.formulaB == b.formulaB && a.positive == b.positive &&
         a.use_maxcolors == b.use_maxcolors && a.colors == b.colors && a.color == b.color &&
         a.ps_allcF == b.ps_allcF && a.gradient_num == b.gradient_num && a.gradient == b.gradient &&
         a.cmodel == b.cmodel && same_function(a.Afunc, b.Afunc) && same_function(a.Bfunc, b.Bfunc) &&
         same_function(a.Cfunc, b.Cfunc) && a.gamma == b.gamma;
}

void init_color() {
  free_palette_storage(&sm_palette);
  sm_palette = sm_palette_type();
  color_box = default_color_box;
  palette_colors_sent = -1;
}

void invalidate_palette() { palette_colors_sent = -1; }

}  // namespace zplot
