#include "LT/LSharedLibrary.h"

#include <dlfcn.h>

namespace LT {

namespace {

std::string LoaderReason() {
  char const* reason = dlerror();
  return reason ? reason : "unknown reason";
}

}  // namespace

LSharedLibrary::LSharedLibrary(char const* soname) : mName(soname) {
  // Its symbols stay out of the global scope, where they could bind the
  // host's own references.
  mHandle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) throw LSharedLibraryError(mName + " cannot be loaded: " + LoaderReason());
}

void* LSharedLibrary::Symbol(char const* name) const {
  dlerror();
  void* const address = dlsym(mHandle, name);
  if (!address) throw LSharedLibraryError(mName + " has no " + name + ": " + LoaderReason());
  return address;
}

}  // namespace LT
