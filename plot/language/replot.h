#pragma once

// The replot and refresh roads, which the set command takes too, and the
// palette test page.
#include "LT/LExport.h"

namespace zplot {

// The last plot command again, with the clauses after the cursor added; the
// statements after them on the line run after the plot.
LT_HIDDEN void replotrequest();
// The stored plot drawn again with the current ranges, without reading data;
// a full replot when nothing is stored.
LT_HIDDEN void refresh_request();
// "test palette [order]": the palette's red, green and blue profiles drawn by
// a script of their own, the settings put back afterwards.
LT_HIDDEN void test_palette();

}  // namespace zplot
