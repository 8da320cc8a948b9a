#pragma once

// Whole-file reads of names that come from layouts, fields and documents.
// Only a regular file is read, and only up to a bound: a FIFO would block
// the report for ever, a device or a sparse giant would exhaust it.
#include <cstddef>
#include <vector>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

// The same bound as a download's body.
inline constexpr std::size_t kMaxWholeFileBytes = 64u * 1024u * 1024u;

// True with every byte of the file in out when name is a regular file of at
// most maxBytes; otherwise false with out empty. Never blocks on the name.
LT_EXPORT bool ReadWholeFile(LString const& name, std::vector<char>& out,
                             std::size_t maxBytes = kMaxWholeFileBytes);

}  // namespace LT
