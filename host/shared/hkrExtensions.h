#pragma once

// The file extensions the kernel uses for a database's files, process-wide.
// A project sets its own while it creates or opens its database and then
// restores the defaults.

#include "host/shared/hkrExport.h"
#include "host/shared/hkrString.h"

namespace hkr {

enum EExtension : unsigned int {
  kExtDatabase = 0,  // the database file
  kExtData = 1,
  kExtBlob = 2,
  kExtIndex = 3,
};

// Extensions without the dot; an empty one means "none".
HKR_EXPORT void SetExtensions(String const& database, String const& data, String const& blob,
                              String const& index);
// Back to "zdb" for the database file and none for the others.
HKR_EXPORT void SetDefaultExtentions();
HKR_EXPORT String GetExtension(EExtension which);

}  // namespace hkr
