#pragma once

// Engine time values: seconds since 2000-01-01 00:00:00, no time zone. The
// engine's records keep the full year in tm_year (2010, not 110).
#include <cstddef>
#include <ctime>

#include "LT/LExport.h"

namespace zplot {

// Seconds from 1970-01-01 to 2000-01-01.
inline constexpr double SEC_OFFS_SYS = 946684800.0;

// Parses `text` by a time format; returns the position after the parsed part.
LT_HIDDEN char const* gstrptime(char const* text, char const* format, std::tm* record);
// Breaks seconds since 2000 down into UTC fields; -1 (record untouched) when
// not a number or beyond 1e12 seconds.
LT_HIDDEN int ggmtime(std::tm* record, double seconds);
// Seconds since 2000 of a record; a day of month below 1 uses the day of year.
LT_HIDDEN double gtimegm(std::tm const* record);
// Formats by the engine's time letters; 0 when the text did not fit.
LT_HIDDEN std::size_t xstrftime(char* buffer, std::size_t size, char const* format, std::tm const* record);
LT_HIDDEN std::size_t gstrftime(char* buffer, std::size_t size, char const* format, double seconds);
// The local wall-clock time now, for the time stamp of a page.
LT_HIDDEN std::size_t format_time_stamp(char* buffer, std::size_t size, char const* format);

}  // namespace zplot
