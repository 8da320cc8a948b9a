#pragma once

// Internal: the date and time pattern language of the value formatter
// (described in host/shared/README.md).

#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrString.h"

namespace hkr {

String FormatDatePattern(String const& pattern, DateTimeParts const& t);

// The patterns of the values' own texts in the given format:
// "YYYY-MM-dd", "HH:mm:ss" ("HH:mm:ss.SSS" with milliseconds) and the two
// joined by a blank.
String DateTextPattern(DTFormat const& f);
String TimeTextPattern(DTFormat const& f, bool withMilliseconds);

}  // namespace hkr
