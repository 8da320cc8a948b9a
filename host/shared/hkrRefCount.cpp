#include "host/shared/hkrRefCount.h"

namespace hkr {

// Acquire-release: the thread that sees 0 must see every write made by the
// threads that dropped their references before it deletes the object.
long threadsafe_increment(long volatile* count) { return __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL); }
long threadsafe_decrement(long volatile* count) { return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL); }

std::int32_t threadsafe_increment(std::int32_t volatile* count) {
  return __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL);
}
std::int32_t threadsafe_decrement(std::int32_t volatile* count) {
  return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL);
}

}  // namespace hkr
