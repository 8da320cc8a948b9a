#pragma once

// The data-source and cursor interfaces belong to the host's base library;
// the connectors and the engine reach them through this header.
#include "host/shared/hkrDataSource.h"
