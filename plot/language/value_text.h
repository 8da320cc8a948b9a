#pragma once

// Values as text for print, show and save.
#include <cstdio>
#include <locale.h>

#include "LT/LExport.h"
#include "plot/language/eval.h"

namespace zplot {

// The C locale object (never freed), for numbers that must read back anywhere.
LT_HIDDEN locale_t c_locale();
// The text escaped for use between double quotes in a script; null for null.
// The result lives in one buffer reused by the next call.
LT_HIDDEN char const* conv_text(char const* text);
// "%.15g" in the C locale with ".0" added when the text shows no decimal
// point or exponent. One of four rotating buffers: four results can be used
// in one formatted output.
LT_HIDDEN char const* num_to_str(double x);
// A value as print and show write it; strings quoted on request.
LT_HIDDEN void disp_value(FILE* stream, gp_value const* value, bool need_quotes);

}  // namespace zplot
