#pragma once

// How the host makes report projects. The reports themselves come from a
// project's MakeNewReport (its report list, layouts and query documents).
#include "LT/LExport.h"
#include "host/shared/hkrDiskLocation.h"
#include "interfaces/I_ZProjectEx.h"

namespace hkr {
namespace zsql {

// A project on that file (create or open it next); server-mode flag clear.
// The result holds the only reference.
LT_EXPORT smart_ptr<I_ZProjectEx> CreateZProject(smart_ptr<I_Disk_Location> location);
// A project of the host's server session: its database comes with
// put_SqlDatabase. Server-mode flag set.
LT_EXPORT smart_ptr<I_ZProjectEx> CreateZProject();

}  // namespace zsql
}  // namespace hkr
