#include "data/project/ZReportInit.h"

#include "host/kernel/zkKernel.h"
#include "host/shared/hkrServerMode.h"

namespace hkr {
namespace zsql {

namespace {
constexpr unsigned long kKernelCacheBytes = 0xA00000;
constexpr int kKernelStartedByThisCall = 1;
}  // namespace

bool gZReport_InitKernelSelf = false;

int ZReport_Init() {
  // The server runs its own kernel and owns it.
  if (gKernelInServerMode) return 1;
  // A cache of 0 starts nothing: it only asks whether the kernel runs.
  int result = ZelkorInit(0, nullptr, nullptr, nullptr);
  if (result == 0) {
    result = ZelkorInit(kKernelCacheBytes, nullptr, nullptr, nullptr);
    // Only a kernel this call started is ours to stop; one that another
    // thread started meanwhile is not.
    if (result == kKernelStartedByThisCall) gZReport_InitKernelSelf = true;
  }
  return result;
}

void ZReport_Shutdown() {
  if (!gZReport_InitKernelSelf) return;
  ZelkorShutDown();
  gZReport_InitKernelSelf = false;
}

}  // namespace zsql
}  // namespace hkr
