/*
 * Turns cell values into display texts and property values, and maps field type and format
 * numbers. FormatValue branches on the field type first and on the format second; a branch that
 * can make text builds a local formatter from the pattern and hands it the value in the reading
 * the type calls for. Texts that stand for a date or time go through FormatMomentText, which
 * parses them to the packed form first. The functions share no changing state.
 */
#include "data/ZValueConvert.h"

#include <cstdint>
#include <string>

#include "host/shared/hkrDateTime.h"

namespace hkr {
namespace zsql {

// The position is the layout index, the entry the format: index 5 gives EFormat(8). Indexes 9 and
// 11 both give EFormat(11), so a format does not lead back to one index.
EFormat const gPatternFormats[15] = {EFormat(0),  EFormat(2),  EFormat(1),  EFormat(3),  EFormat(4),
                                     EFormat(8),  EFormat(7),  EFormat(9),  EFormat(6),  EFormat(11),
                                     EFormat(10), EFormat(11), EFormat(12), EFormat(13), EFormat(14)};

namespace {

bool IsDateTimeFormatNumber(int f) { return f == 5 || (f >= 10 && f <= 14); }

bool IsText(I_Value const& value) {
  EValueCategory const c = value.get_Category();
  return c == kCategoryString || c == kCategoryText;
}

// The moment a text stands for, by its signs: "-" and ":" a date and
// time, "-" a date, ":" a time. Null when it has neither or does not parse.
String* FormatMomentText(I_ValueFormater const& formater, String const& text) {
  std::string const utf8 = text.toUTF8();
  bool const hasDate = utf8.find('-') != std::string::npos;
  bool const hasTime = utf8.find(':') != std::string::npos;
  DTFormat format = GetCurrentDateTimeFormat();
  // The text is read as year, month, day, whatever order the current format has.
  format.mDateOrder = kDateOrderYMD;
  // Both signs are tested first: "2024-05-01 10:30" would otherwise be taken for a date alone.
  if (hasDate && hasTime) {
    uint64_t packed = 0;
    if (!Convert_str_datetime_aa_fast(utf8.c_str(), format, &packed)) return nullptr;
    return formater.FormatDateTime(packed);
  }
  if (hasDate) {
    uint32_t packed = 0;
    if (!Convert_str_date_aa_fast(utf8.c_str(), format, &packed)) return nullptr;
    return formater.FormatDate(packed);
  }
  if (hasTime) {
    uint32_t packed = 0;
    if (!Convert_str_time_aa_fast(utf8.c_str(), format, &packed)) return nullptr;
    return formater.FormatTime(packed);
  }
  return nullptr;
}

}  // namespace

String* FormatValue(LT::ELFieldType type, smart_ptr<I_Value const> value, String const& pattern, EFormat format) {
  if (!value || value->get_IsNull()) return nullptr;
  int f = static_cast<int>(format);
  uint32_t const t = static_cast<uint32_t>(type);
  if (t >= 3 && t <= 14) {
    if (f == 0) f = kFormatGeneral;
    smart_ptr<I_ValueFormater> formater = CreateLocalValueFormater(&pattern, EFormat(f), nullptr);
    // Types 12 to 14 leave here before the format is looked at, so a date or time format does not
    // turn a double into a Unix time.
    if (t >= 12) return formater->FormatDouble(value->get_Double());
    if (IsDateTimeFormatNumber(f)) return formater->FormatDateTime(PackUnixTime(value->get_LLong()));
    return formater->FormatLLong(value->get_LLong());
  }
  if (t >= 16 && t <= 18) {
    if (f == 0) f = kFormatGeneralDateTime;
    smart_ptr<I_ValueFormater> formater = CreateLocalValueFormater(&pattern, EFormat(f), nullptr);
    // Connectors that read dates as text (SQLite does) hand a text value
    // here; its integer reading is no packed date.
    if (IsText(*value)) return FormatMomentText(*formater, value->get_String(-1));
    // A packed date or time is 32 bits wide, a packed date and time 64, hence the different casts.
    if (t == 16) return formater->FormatDate(static_cast<uint32_t>(value->get_LLong()));
    if (t == 17) return formater->FormatTime(static_cast<uint32_t>(value->get_LLong()));
    return formater->FormatDateTime(static_cast<uint64_t>(value->get_LLong()));
  }
  // Format 0 gets no general default here, unlike above: it and 6 to 9 match neither range below
  // and end in null.
  if (f > 14) return nullptr;
  if (f >= 1 && f <= 4) {
    smart_ptr<I_ValueFormater> formater = CreateLocalValueFormater(&pattern, EFormat(f), nullptr);
    return formater->FormatDouble(value->get_Double());
  }
  if (IsDateTimeFormatNumber(f)) {
    smart_ptr<I_ValueFormater> formater = CreateLocalValueFormater(&pattern, EFormat(f), nullptr);
    return FormatMomentText(*formater, value->get_String(-1));
  }
  return nullptr;
}

LT::LSceneProperty ConvertValueToProperty(smart_ptr<I_Value const> value) {
  if (!value) return LT::LSceneProperty();
  EValueCategory const c = value->get_Category();
  if (c == kCategoryBoolean || c == kCategoryInteger) return LT::LSceneProperty(static_cast<int>(value->get_Long()));
  return LT::LSceneProperty(value->get_Double());
}

LT::ELFieldType ConvertZelkorFieldType(unsigned int type) {
  if ((type >= 2 && type <= 14) || (type >= 16 && type <= 30)) return LT::ELFieldType(type);
  return LT::eFieldType_None;
}

EFormat GetFormatByIndex(int index) {
  return index >= 0 && index <= 14 ? gPatternFormats[index] : EFormat(0);
}

}  // namespace zsql
}  // namespace hkr
