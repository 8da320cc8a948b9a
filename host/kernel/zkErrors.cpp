/*
 * Turns a kernel error code and message into a thrown xException.
 */
#include "host/kernel/zkErrors.h"

#include "host/shared/hkrException.h"

namespace hkr::zk {

void ThrowKernelError(unsigned int code, std::string const& text) { throw xException(code, String(text.c_str())); }

}  // namespace hkr::zk
