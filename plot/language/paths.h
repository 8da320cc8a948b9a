#pragma once

// The load path, the font path and the time locale, each kept by a handler
// with one calling scheme (action, text).
#include "LT/LExport.h"

namespace zplot {

enum path_action {
  ACTION_INIT = 1,
  ACTION_SHOW = 2,
  ACTION_SET = 4,
  ACTION_GET = 8,
  ACTION_SAVE = 16,
  ACTION_CLEAR = 32,
};

// GET gives the next entry (null at the end, and the next GET starts over);
// every other action gives the start of the path (its first entry, or null).
LT_HIDDEN char* loadpath_handler(int action, char const* text);
LT_HIDDEN char* fontpath_handler(int action, char const* text);
// Gives the stored locale name. SET with a name no locale answers to fails
// with "Locale not available".
LT_HIDDEN char* locale_handler(int action, char const* text);

// "ZPLOT_LIB" and "ZPLOT_FONTPATH" are read once, at the first use of the
// paths; this reads them again (for a host that changes them on purpose).
LT_HIDDEN void reread_path_environment();

}  // namespace zplot
