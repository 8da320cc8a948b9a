#pragma once

// Number formatting of tic labels and the "gprintf" function.
#include <cstddef>

#include "LT/LExport.h"

namespace zplot {

// Text that replaces the decimal sign in formatted numbers; null for none.
LT_HIDDEN extern char* decimalsign;
// Locale name for numbers; null or "C" means the C locale.
LT_HIDDEN extern char* numeric_locale;

// Switches this thread's numeric category to numeric_locale while it lives.
class LT_HIDDEN numeric_locale_scope {
 public:
  numeric_locale_scope();
  ~numeric_locale_scope();
  numeric_locale_scope(numeric_locale_scope const&) = delete;
  numeric_locale_scope& operator=(numeric_locale_scope const&) = delete;

 private:
  void* mLocale = nullptr;
  void* mPrevious = nullptr;
};

// Formats x by a tic format into at most `count` bytes of `output`,
// terminator included. log10_base is log10 of the axis's logarithm base.
LT_HIDDEN void gprintf(char* output, std::size_t count, char const* format, double log10_base, double x);

// Splits x into mantissa and power for the base 10^log10_base (engineering:
// powers that are multiples of 3). `format`, when given, is the conversion
// whose precision the carry guard uses.
LT_HIDDEN void mant_exp(double log10_base, double x, bool engineering, double* mantissa, int* power,
                        char const* format);

}  // namespace zplot
