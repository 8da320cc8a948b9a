#pragma once

// Internal: number texts in the C locale's form, whatever locale is set.

#include <cstdint>
#include <string>

#include "host/shared/hkrString.h"

namespace hkr {

// Leading and trailing white space allowed; an optional sign; digits, and
// for reals a fraction and an exponent. An integer reading of "3.7" or
// "1e3" truncates the real number. False when no number starts the text
// (the value is then 0); trailing other characters are ignored.
bool ParseIntegerText(String const& text, std::int64_t& value);
bool ParseRealText(String const& text, double& value);
// "1", "t", "true", "y", "yes", "on" (any case) and non-zero numbers.
bool ParseBooleanText(String const& text);
bool IsBlankText(String const& text);

std::string IntegerText(std::int64_t value);
std::string UnsignedText(std::uint64_t value);
// Up to `digits` significant digits, without trailing zeros; "NaN",
// "Infinity", "-Infinity" for the special values.
std::string RealText(double value, int digits);
// The text of one of the above (ASCII only), without decoding it as UTF-8.
String AsciiString(std::string const& text);

// The first `limit` units (fewer rather than split a surrogate pair); the
// whole text for a negative limit.
String LimitText(String const& text, long limit);
// The same of a text made for the answer: the whole text is moved, not copied.
String LimitText(String&& text, long limit);

std::int32_t ClampToInt32(std::int64_t value);
std::int64_t RealToInt64(double value);

}  // namespace hkr
