#include "host/shared/hkrServerMode.h"

namespace hkr {

bool gKernelInServerMode = false;

}  // namespace hkr
