#include "plot/render/color_mapping.h"

#include "plot/language/error.h"

namespace zplot {

void rgb1_from_gray(double, rgb_color*) { not_available("the palette's colour mapping"); }

}  // namespace zplot
