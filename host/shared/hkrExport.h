#pragma once

// The rest of the tree builds with hidden visibility; what this library
// offers to the engine and the host carries HKR_EXPORT.
#define HKR_EXPORT __attribute__((visibility("default")))
