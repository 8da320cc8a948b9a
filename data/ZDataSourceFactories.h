#pragma once

// Factories the host calls to make a data source without knowing the
// connector classes. Each returns the new source holding the caller's
// only reference; a constructor's exception reaches the caller.
#include "LT/LExport.h"
#include "data/I_DataSource.h"

namespace hkr {
namespace zsql {

// An existing SQLite database file; a missing file throws xReportError
// 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_SQLite(String const& path);

}  // namespace zsql
}  // namespace hkr
