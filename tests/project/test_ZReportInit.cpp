// Kernel start and stop: ZReport_Shutdown stops only a kernel that
// ZReport_Init started.
#include <gtest/gtest.h>

#include "data/project/ZReportInit.h"
#include "host/kernel/zkKernel.h"
#include "host/shared/hkrServerMode.h"

namespace {

using hkr::zsql::ZReport_Init;
using hkr::zsql::ZReport_Shutdown;

class KernelStartStop : public testing::Test {
 protected:
  void SetUp() override {
    hkr::ZelkorShutDown();
    hkr::zsql::gZReport_InitKernelSelf = false;
  }
  void TearDown() override {
    hkr::gKernelInServerMode = false;
    hkr::zsql::gZReport_InitKernelSelf = false;
    hkr::ZelkorShutDown();
  }
};

TEST_F(KernelStartStop, StartsAndStopsItsOwnKernelOnce) {
  ZReport_Shutdown();  // without a start: nothing to stop
  EXPECT_FALSE(hkr::ZelkorIsRunning());

  EXPECT_EQ(ZReport_Init(), 1);
  EXPECT_TRUE(hkr::ZelkorIsRunning());

  ZReport_Shutdown();
  EXPECT_FALSE(hkr::ZelkorIsRunning());

  // A second shutdown must not stop a kernel the host started since.
  hkr::ZelkorInit(4096);
  ZReport_Shutdown();
  EXPECT_TRUE(hkr::ZelkorIsRunning());
}

TEST_F(KernelStartStop, LeavesTheHostsKernelRunning) {
  hkr::ZelkorInit(4096);
  EXPECT_EQ(ZReport_Init(), 2) << "already running: no second start";
  EXPECT_FALSE(hkr::zsql::gZReport_InitKernelSelf);
  ZReport_Shutdown();
  EXPECT_TRUE(hkr::ZelkorIsRunning());
}

TEST_F(KernelStartStop, ServerModeStartsAndStopsNothing) {
  hkr::gKernelInServerMode = true;
  EXPECT_NE(ZReport_Init(), 0);
  EXPECT_FALSE(hkr::ZelkorIsRunning()) << "the server's kernel is not ours to start";

  // Nor to stop.
  hkr::ZelkorInit(4096);
  ZReport_Shutdown();
  EXPECT_TRUE(hkr::ZelkorIsRunning());
}

}  // namespace
