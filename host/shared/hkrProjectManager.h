#pragma once

// The host's list of open report projects. Projects register when their
// database opens and unregister when they close; the list holds plain
// pointers and never calls the projects.

#include "host/shared/hkrExport.h"

namespace hkr {
namespace zsql {

class I_ZProject;

class HKR_EXPORT ProjectManager {
 public:
  // Registering twice keeps one entry; unregistering an unknown project
  // does nothing.
  static void Register(I_ZProject const* project);
  static void Unregister(I_ZProject const* project);
  static bool IsRegistered(I_ZProject const* project);
  static unsigned long get_Count();
};

}  // namespace zsql
}  // namespace hkr
