#pragma once

// The engine's allocator: a failure with a label ends the command with
// "out of memory for %s". Blocks are released with free().
#include <cstddef>
#include <cstdint>

#include "LT/LExport.h"

namespace zplot {

// No single block may be larger: a script cannot make the host's process
// take unbounded memory in one step.
inline constexpr std::size_t kMaxAllocation = std::size_t(512) << 20;

LT_HIDDEN void* gp_alloc(std::size_t size, char const* label);
LT_HIDDEN void* gp_realloc(void* block, std::size_t size, char const* label);
// count * size bytes, the product checked for overflow.
LT_HIDDEN void* gp_alloc_array(std::size_t count, std::size_t size, char const* label);
LT_HIDDEN void* gp_realloc_array(void* block, std::size_t count, std::size_t size, char const* label);

// Test hook: fails the nth engine allocation counted from this call (and no
// other); 0 only counts. Under the plot lock, like the engine's state.
LT_HIDDEN void fail_allocation(std::uint64_t nth);
// Engine allocations since the last fail_allocation call.
LT_HIDDEN std::uint64_t allocations_counted();

// Releases the cache of help keys; the engine reads no help file, so there
// is never anything to release.
LT_HIDDEN void FreeHelp();

}  // namespace zplot
