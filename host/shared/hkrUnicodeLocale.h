#pragma once

// Internal: Unicode case mapping and white-space class from the C.UTF-8
// locale object, so results never depend on the locale the process (or a
// chart run) has set.

namespace hkr {

unsigned int UnicodeToUpper(unsigned int c);
unsigned int UnicodeToLower(unsigned int c);
bool UnicodeIsSpace(unsigned int c);

}  // namespace hkr
