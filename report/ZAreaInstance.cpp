#include "report/ZAreaInstance.h"

#include "report/ZArea.h"

ZAreaInstance::ZAreaInstance(ZArea& area) : mArea(&area), mBandInstance(area.mBandControl) {
  mInstances.reserve(area.mControls.size());
  for (ZControl const* control : area.mControls) mInstances.push_back(std::make_shared<ZControlInstance>(control));
}
