#pragma once

// Flags of a report log entry; they combine.
#include <cstdint>

namespace LT {

enum ELLogFlags : uint32_t {
  eLogFlag_None = 0,
  // Written even when logging is off; the entry starts with "!".
  eLogFlag_Error = 4,
  // Progress and timing: written only when logging is on.
  eLogFlag_Progress = 8,
  // The entry starts with "?".
  eLogFlag_Marked = 16,
  // Written even when logging is off, without a mark.
  eLogFlag_Always = 0x200,
};

}  // namespace LT
