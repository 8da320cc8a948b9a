#include "report/ZAreaInstance.h"

#include "report/ZArea.h"

ZAreaInstance::ZAreaInstance(ZArea& area) : mArea(&area), mBandInstance(&area.get_BandControl()) {
  // One block for the band's instances, each shared from it: a long report
  // places millions of them, and a heap object with its own count apiece
  // costs a third more memory and time.
  auto block = std::make_shared<std::vector<ZControlInstance>>();
  block->reserve(area.get_Controls().size());
  for (ZControl const* control : area.get_Controls()) block->emplace_back(control);
  mInstances.reserve(block->size());
  for (ZControlInstance& instance : *block) mInstances.emplace_back(block, &instance);
}
