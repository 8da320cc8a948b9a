#pragma once

// Set by the host before it loads the engine when the host is the database
// server itself and runs the kernel; read, never written, by the engine.

#include "host/shared/hkrExport.h"

namespace hkr {

HKR_EXPORT extern bool gKernelInServerMode;

}  // namespace hkr
