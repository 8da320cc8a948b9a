#pragma once

// Starting and stopping the host's database kernel for the report library.
// The host calls ZReport_Init once before it makes its first project and
// ZReport_Shutdown once after it released the last one; neither takes a
// lock.
#include "LT/LExport.h"

namespace hkr {
namespace zsql {

// Set when ZReport_Init started the kernel itself, so that ZReport_Shutdown
// stops only what this library started.
extern bool gZReport_InitKernelSelf;

// Starts the kernel with a 10 MiB cache unless it runs already (started by
// the host, or the host is the database server itself). Returns the last
// kernel-start result; non-zero in server mode. No caller needs it.
LT_EXPORT int ZReport_Init();
// Stops the kernel when ZReport_Init started it; otherwise does nothing.
LT_EXPORT void ZReport_Shutdown();

}  // namespace zsql
}  // namespace hkr
