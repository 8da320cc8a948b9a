/*
 * Hands out slots from one block of same-sized entries and enlarges the block by a fixed step when
 * it is full. init_dynarray comes first, with a size above 0, since a null block counts as not
 * initialised. Growing may move the block, so keep indexes rather than entry pointers across
 * nextfrom_dynarray.
 */
#include "plot/language/dynarray.h"

#include <cstdlib>

#include "plot/language/alloc.h"
#include "plot/language/error.h"

namespace zplot {

void init_dynarray(dynarray* array, std::size_t entry_size, long size, long increment) {
  if (size < 0) size = 0;
  array->v = size > 0 ? gp_alloc_array(static_cast<std::size_t>(size), entry_size, "init dynarray") : nullptr;
  array->size = size;
  array->end = 0;
  // A step below 1 would never make room for the next entry.
  array->increment = increment < 1 ? 1 : increment;
  array->entry_size = entry_size;
}

void free_dynarray(dynarray* array) {
  std::free(array->v);
  array->v = nullptr;
  array->size = 0;
  array->end = 0;
}

void resize_dynarray(dynarray* array, long size) {
  if (!array->v) graph_error("resize_dynarray: dynarray wasn't initialized!");
  if (size <= 0) {
    free_dynarray(array);
    return;
  }
  array->v = gp_realloc_array(array->v, static_cast<std::size_t>(size), array->entry_size, "extend dynarray");
  array->size = size;
  // Shrinking below the count would leave entries outside the block.
  if (array->end > size) array->end = size;
}

void* nextfrom_dynarray(dynarray* array) {
  if (!array->v) graph_error("nextfrom_dynarray: dynarray wan't initialized!");
  if (array->end >= array->size) {
    long grown = 0;
    if (__builtin_add_overflow(array->size, array->increment, &grown))
      int_error(NO_CARET, "out of memory for %s", "extend dynarray");
    resize_dynarray(array, grown);
  }
  // With end 3 and 16-byte entries the slot is at byte 48, and end becomes 4.
  return static_cast<char*>(array->v) + static_cast<std::size_t>(array->end++) * array->entry_size;
}

void droplast_dynarray(dynarray* array) {
  if (!array->v) graph_error("droplast_dynarray: dynarray wasn't initialized!");
  if (array->end > 0) --array->end;
}

}  // namespace zplot
