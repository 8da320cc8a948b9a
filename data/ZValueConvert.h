#pragma once

// Cell values as display texts and as property values, and the mapping of
// the kernel's field types and of layout format indexes.
#include "LT/LSceneProperty.h"
#include "interfaces/ELFieldType.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"
#include "host/shared/hkrValueFormater.h"

namespace hkr {
namespace zsql {

// Display formats by layout "kind" index 0 to 14.
extern EFormat const gPatternFormats[15];

// The value as text by the base library's value formatter, or null when
// it makes no text (the caller then uses the value's own text). Integer
// types read the value's 64-bit integer (as Unix time under a date or time
// format), floating-point types its double, date and time types its packed
// form (or its text, parsed, when the value is a text); other types only
// under a number format (its double) or a date or time format (its text,
// parsed). A missing or null value gives null. The caller owns the result.
String* FormatValue(LT::ELFieldType type, smart_ptr<I_Value const> value, String const& pattern,
                              EFormat format);

// Empty for no value; an int property for booleans and integers, a double
// property for everything else.
LT::LSceneProperty ConvertValueToProperty(smart_ptr<I_Value const> value);

// The kernel's field types 2 to 14 and 16 to 30 keep their number; every
// other type gives 0.
LT::ELFieldType ConvertZelkorFieldType(unsigned int type);

// gPatternFormats at the index; 0 outside 0 to 14.
EFormat GetFormatByIndex(int index);

}  // namespace zsql
}  // namespace hkr
