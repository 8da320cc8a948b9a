/*
 * Wraps malloc and realloc so that a size above kMaxAllocation, a failure asked for by
 * fail_allocation and an exhausted heap all end in Failed, which raises the error if there is a
 * label and otherwise returns null.
 */
#include "plot/language/alloc.h"

#include <cstdlib>

#include "plot/language/error.h"

namespace zplot {

namespace {

std::uint64_t gAllocations = 0;
std::uint64_t gFailAt = 0;

// Counts before comparing, so the first allocation is number 1 and a gFailAt of 0 matches none.
bool FailHere() { return ++gAllocations == gFailAt; }

void* Failed(char const* label) {
  if (label) int_error(NO_CARET, "out of memory for %s", label);
  return nullptr;
}

std::size_t Product(std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  // An overflowing product becomes a size just over the limit, which gp_alloc and gp_realloc
  // refuse.
  if (__builtin_mul_overflow(count, size, &bytes)) return kMaxAllocation + 1;
  return bytes;
}

}  // namespace

void fail_allocation(std::uint64_t nth) {
  gAllocations = 0;
  gFailAt = nth;
}

std::uint64_t allocations_counted() { return gAllocations; }

void FreeHelp() {}

void* gp_alloc(std::size_t size, char const* label) {
  if (size > kMaxAllocation || FailHere()) return Failed(label);
  // malloc(0) may give null, which callers would take for a failure.
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (!p) {
    FreeHelp();
    p = std::malloc(size);
  }
  return p ? p : Failed(label);
}

void* gp_realloc(void* block, std::size_t size, char const* label) {
  if (!block) return gp_alloc(size, label);
  // On failure the old block stays valid and still belongs to the caller.
  if (size > kMaxAllocation || FailHere()) return Failed(label);
  if (size == 0) size = 1;
  void* p = std::realloc(block, size);
  if (!p) {
    FreeHelp();
    p = std::realloc(block, size);
  }
  return p ? p : Failed(label);
}

void* gp_alloc_array(std::size_t count, std::size_t size, char const* label) {
  return gp_alloc(Product(count, size), label);
}

void* gp_realloc_array(void* block, std::size_t count, std::size_t size, char const* label) {
  return gp_realloc(block, Product(count, size), label);
}

}  // namespace zplot
