#include "report/ZAreaInstance.h"

#include "report/ZArea.h"

ZAreaInstance::ZAreaInstance(ZArea& area) : mArea(&area), mBandInstance(&area.get_BandControl()) {
  // One block for the band's instances, each shared from it: a long report
  // places millions of them, and a heap object with its own count apiece
  // costs a third more memory and time.
  // The block and its count in one allocation.
  std::vector<ZControl const*> const& controls = area.get_Controls();
  std::shared_ptr<ZControlInstance[]> const block = std::make_shared<ZControlInstance[]>(controls.size());
  mInstances.reserve(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    block[i].mControl = controls[i];
    mInstances.emplace_back(block, &block[i]);
  }
}
