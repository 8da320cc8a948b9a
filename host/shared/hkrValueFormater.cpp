/*
 * Turns numbers and packed dates into text by a pattern. A formatter holds an optional pattern of
 * its own and a format code; each Format call works out which pattern is in force and passes it on
 * with the value. The pattern helpers translate the code, and the two range tests tell number
 * codes from date codes.
 */
#include "host/shared/hkrValueFormater.h"

#include "host/shared/hkrDatePattern.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrNumberPattern.h"
#include "host/shared/hkrNumberText.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr {

I_ValueFormater::~I_ValueFormater() = default;

bool IsNumberFormat(EFormat f) { return (f >= 1 && f <= 4) || (f >= 6 && f <= 9); }

bool IsDateTimeFormat(EFormat f) { return f == 5 || (f >= 10 && f <= 14); }

namespace {

// A null result means the code names no number pattern; the number is then written plainly.
char const* NumberPattern(EFormat f) {
  switch (f) {
    case kFormatFixed: return "0.00";
    case kFormatStandard: return "#,##0.00";
    case kFormatPercent: return "0.00%";
    case kFormatScientific: return "0.00E+00";
    case kFormatInteger: return "0";
    case kFormatIntegerGrouped: return "#,##0";
    case kFormatAccounting: return "#,##0.00;(#,##0.00)";
    default: return nullptr;
  }
}

enum class Moment { Date, Time, DateTime };

// A code with its own case ignores kind, so kFormatShortTime gives "HH:mm" even for a date. Only
// the default looks at kind.
char const* DatePattern(EFormat f, Moment kind) {
  switch (f) {
    case kFormatDateTimeShort: return "YYYY-MM-dd HH:mm";
    case kFormatShortDate: return "YYYY-MM-dd";
    case kFormatLongDate: return "d MMMM YYYY";
    case kFormatShortTime: return "HH:mm";
    case kFormatLongTime: return "HH:mm:ss";
    default:
      return kind == Moment::Date ? "YYYY-MM-dd" : kind == Moment::Time ? "HH:mm:ss" : "YYYY-MM-dd HH:mm:ss";
  }
}

// The pattern is copied, so the caller's string need not outlive the constructor. Results are new
// String objects that the formatter does not keep, which leaves the caller to free them.
class LocalValueFormater final : public RefCounted<I_ValueFormater> {
 public:
  LocalValueFormater(String const* pattern, EFormat format) : mFormat(format) {
    if (pattern) mPattern = *pattern;
  }

  void* QueryInterface(unsigned int id) const override { return QuerySingleInterface(kIID_ValueFormater, id); }

  String* FormatLLong(std::int64_t value) const override {
    String pattern = NumberPatternInForce();
    if (pattern.isEmpty()) return new String(IntegerText(value).c_str());
    return new String(FormatNumberPattern(pattern, value));
  }

  String* FormatDouble(double value) const override {
    String pattern = NumberPatternInForce();
    if (pattern.isEmpty()) return new String(RealText(value, 15).c_str());
    return new String(FormatNumberPattern(pattern, value));
  }

  String* FormatDate(std::uint32_t packed) const override {
    // No date gives an empty text, not a null pointer. FormatTime has no such test because 0 is a
    // valid time.
    if (packed == 0) return new String();
    return new String(FormatDatePattern(DatePatternInForce(Moment::Date), UnpackDate(packed)));
  }

  String* FormatTime(std::uint32_t packed) const override {
    return new String(FormatDatePattern(DatePatternInForce(Moment::Time), UnpackTime(packed)));
  }

  String* FormatDateTime(std::uint64_t packed) const override {
    // The upper 32 bits hold the date; without one the time bits are not shown either.
    if ((packed >> 32) == 0) return new String();
    return new String(FormatDatePattern(DatePatternInForce(Moment::DateTime), UnpackDateTime(packed)));
  }

  EFormat get_Format() const override { return mFormat; }
  String const& get_Pattern() const override { return mPattern; }

 private:
  ~LocalValueFormater() override = default;

  String NumberPatternInForce() const {
    if (!mPattern.isEmpty()) return mPattern;
    char const* p = NumberPattern(mFormat);
    return p ? String(p) : String();
  }

  // A code that is not for dates, such as kFormatPercent, is replaced by the general one, so a
  // time then comes out as "HH:mm:ss".
  String DatePatternInForce(Moment kind) const {
    if (!mPattern.isEmpty()) return mPattern;
    return String(DatePattern(IsDateTimeFormat(mFormat) ? mFormat : kFormatGeneralDateTime, kind));
  }

  EFormat mFormat;
  String mPattern;
};

}  // namespace

// A null pattern and an empty one act alike: both leave the choice to format. The last argument is
// ignored.
smart_ptr<I_ValueFormater> CreateLocalValueFormater(String const* pattern, EFormat format, String const*) {
  return new LocalValueFormater(pattern, format);
}

}  // namespace hkr
