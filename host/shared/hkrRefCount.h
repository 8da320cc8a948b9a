#pragma once

// Atomic reference counts. Each returns the count after the change; an
// object's Release deletes it when the result is 0.

#include <cstdint>

#include "host/shared/hkrExport.h"

namespace hkr {

HKR_EXPORT long threadsafe_increment(long volatile* count);
HKR_EXPORT long threadsafe_decrement(long volatile* count);
// The same for objects that keep a 32-bit count.
HKR_EXPORT std::int32_t threadsafe_increment(std::int32_t volatile* count);
HKR_EXPORT std::int32_t threadsafe_decrement(std::int32_t volatile* count);

}  // namespace hkr
