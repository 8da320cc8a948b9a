#pragma once

// The host's plug-in hook: an object the host keeps track of through a back
// reference (the host's slot that points at the object), with an extra
// pointer for the host's own use and a finaliser.

#include "host/shared/hkrExport.h"
#include "host/shared/hkrInterface.h"

namespace hkr {

class HKR_EXPORT I_ForeignPlugin : public I_Unknown {
 public:
  ~I_ForeignPlugin() override;
  virtual void* get_Xtra() const = 0;
  virtual void put_Xtra(void* extra) = 0;
  virtual void** get_BackRef() const = 0;
  virtual void put_BackRef(void** backRef) = 0;
  virtual void put_Finalize(void (*finalize)(I_ForeignPlugin*)) = 0;
};

// Keeps the three fields; the hooks only read and store them. Reference
// counting and lookup belong to the class that derives from it.
class HKR_EXPORT ForeignPlugin_imp : public I_ForeignPlugin {
 public:
  ForeignPlugin_imp() = default;
  ForeignPlugin_imp(ForeignPlugin_imp const&) = delete;
  ForeignPlugin_imp& operator=(ForeignPlugin_imp const&) = delete;
  // Calls the finaliser, then empties the host's slot so it does not point
  // at a destroyed object. The finaliser runs while the object is being
  // destroyed: it may use the hook operations only.
  ~ForeignPlugin_imp() override;

  void* get_Xtra() const override { return mXtra; }
  void put_Xtra(void* extra) override { mXtra = extra; }
  void** get_BackRef() const override { return mBackRef; }
  void put_BackRef(void** backRef) override { mBackRef = backRef; }
  void put_Finalize(void (*finalize)(I_ForeignPlugin*)) override { mFinalize = finalize; }

 protected:
  void** mBackRef = nullptr;
  void* mXtra = nullptr;
  void (*mFinalize)(I_ForeignPlugin*) = nullptr;
};

}  // namespace hkr
