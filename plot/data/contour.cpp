#include "plot/data/contour.h"

#include <cstdlib>

#include "plot/language/error.h"

namespace zplot {

contour_line* contour(int, iso_curve*) { not_available("contouring"); }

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
