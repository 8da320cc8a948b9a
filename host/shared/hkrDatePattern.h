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

// The text FormatDatePattern gives for the date pattern, the time pattern
// (with milliseconds when there are any) or the two joined by a blank,
// written straight.
String DateTimeText(DTFormat const& f, DateTimeParts const& t, bool withDate, bool withTime);

}  // namespace hkr
