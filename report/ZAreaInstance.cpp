#include "report/ZAreaInstance.h"

#include <new>

#include "report/ZArea.h"

namespace {

// Made again where it stands: exactly a new instance, without a temporary
// assigned member by member.
void StartAfresh(ZControlInstance& instance, ZControl const* control) noexcept {
  instance.~ZControlInstance();
  new (&instance) ZControlInstance(control);
}

}  // namespace

ZAreaInstance::ZAreaInstance(ZArea& area) : mArea(&area), mBandInstance(&area.get_BandControl()) {
  MakeInstances(area);
}

void ZAreaInstance::MakeInstances(ZArea& area) {
  // One block for the band's instances, each shared from it: a long report
  // places millions of them, and a heap object with its own count apiece
  // costs a third more memory and time.
  std::vector<ZControl const*> const& controls = area.get_Controls();
  mInstances.clear();
  mControlsAsked = false;
  if (controls.empty()) return;
  auto block = std::make_shared<ZControlInstance[]>(controls.size());
  mInstances.reserve(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    block[i].mControl = controls[i];
    mInstances.emplace_back(block, &block[i]);
  }
}

bool ZAreaInstance::get_IsKept() const {
  // The instances share one count: ours are all there are unless a page
  // (or anyone else) took a copy.
  return !mInstances.empty() && mInstances.front().use_count() != static_cast<long>(mInstances.size());
}

void ZAreaInstance::Renew(ZArea& area) {
  std::vector<ZControl const*> const& controls = area.get_Controls();
  bool const reuse = mArea == &area && mInstances.size() == controls.size() && !get_IsKept();
  mArea = &area;
  mKnownHidden = false;
  mKnownShown = false;
  StartAfresh(mBandInstance, &area.get_BandControl());
  if (!reuse) {
    MakeInstances(area);
    return;
  }
  for (std::size_t i = 0; i < controls.size(); ++i) StartAfresh(*mInstances[i], controls[i]);
  mControlsAsked = false;
}

bool ZAreaInstance::RenewBandOnly(ZArea& area) {
  if (mArea != &area || mControlsAsked || mInstances.size() != area.get_Controls().size() || get_IsKept())
    return false;
  mKnownHidden = false;
  mKnownShown = false;
  StartAfresh(mBandInstance, &area.get_BandControl());
  return true;
}
