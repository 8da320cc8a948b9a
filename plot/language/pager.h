#pragma once

// Line output for long listings. The engine never waits for a reader: lines
// go to the diagnostics stream without a "Press return" prompt.
#include "LT/LExport.h"

namespace zplot {

LT_HIDDEN void StartOutput();
LT_HIDDEN void OutLine(char const* line);
LT_HIDDEN void EndOutput();

// Screen height from "LINES" (decimal, 0x hex or leading-0 octal); 24 when
// it is missing or below 3.
LT_HIDDEN int pager_screen_height();

}  // namespace zplot
