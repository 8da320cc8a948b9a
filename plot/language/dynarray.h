#pragma once

// Growable array of fixed-size entries.
#include <cstddef>

#include "LT/LExport.h"

namespace zplot {

struct dynarray {
  long size = 0;       // capacity in entries
  long end = 0;        // entries in use
  long increment = 0;  // growth step when full (at least 1)
  std::size_t entry_size = 0;
  void* v = nullptr;
};

LT_HIDDEN void init_dynarray(dynarray* array, std::size_t entry_size, long size, long increment);
LT_HIDDEN void free_dynarray(dynarray* array);
LT_HIDDEN void resize_dynarray(dynarray* array, long size);
// A new, uncleared entry at the end.
LT_HIDDEN void* nextfrom_dynarray(dynarray* array);
LT_HIDDEN void droplast_dynarray(dynarray* array);

}  // namespace zplot
