#pragma once

// Internal: the number pattern language of the value formatter (described
// in host/shared/README.md). Output is in the C locale's form: '.' before
// the decimals and ',' between groups of three digits.

#include <cstdint>

#include "host/shared/hkrString.h"

namespace hkr {

String FormatNumberPattern(String const& pattern, std::int64_t value);
String FormatNumberPattern(String const& pattern, double value);

}  // namespace hkr
