#pragma once

// Time formatting of the plotting engine. The engine's date formatter is used
// by every date text of the library; it has its own name so that the C
// library's strftime of the host process is never replaced.
#include <cstddef>
#include <ctime>

#include "LT/LExport.h"

namespace zplot {

// English day and month names of every date text. Constant: no locale ever
// changes them.
LT_HIDDEN extern char const full_month_names[12][32];
LT_HIDDEN extern char const abbrev_month_names[12][8];
LT_HIDDEN extern char const full_day_names[7][32];
LT_HIDDEN extern char const abbrev_day_names[7][8];

// Formats `time` (C library conventions: year since 1900, month 0-11) by the
// conversions of the C strftime, with the English names above and no locale.
// Writes at most `size` bytes including the terminating zero; a text too long
// keeps its first size - 1 bytes. Returns the count written before the zero
// (0 and nothing written when size is 0).
LT_HIDDEN std::size_t gp_strftime(char* buffer, std::size_t size, char const* format,
                                  std::tm const* time);

}  // namespace zplot
