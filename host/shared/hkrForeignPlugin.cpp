/*
 * Destroys plug-in hooks, running the finaliser before the host's slot is cleared.
 */
#include "host/shared/hkrForeignPlugin.h"

namespace hkr {

I_ForeignPlugin::~I_ForeignPlugin() = default;

ForeignPlugin_imp::~ForeignPlugin_imp() {
  if (mFinalize) mFinalize(this);
  if (mBackRef) *mBackRef = nullptr;
}

}  // namespace hkr
