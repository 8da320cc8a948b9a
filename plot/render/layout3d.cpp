#include "plot/render/layout3d.h"

namespace zplot {

void layout3d_page(surface_points* /*plots*/, int /*count*/) {}

void layout3d_title_and_timestamp() {}

void layout3d_key(int* /*xl*/, int* /*yl*/) {}

}  // namespace zplot
