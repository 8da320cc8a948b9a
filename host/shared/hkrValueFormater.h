#pragma once

// Turns numbers and packed dates into display texts by a pattern and a
// display format; the pattern languages are described in
// host/shared/README.md.

#include <cstdint>

#include "host/shared/hkrExport.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"

namespace hkr {

// Display formats. 1 to 4 and 6 to 9 are number formats, 5 and 10 to 14
// date and time formats. Each gives the pattern used when the caller gives
// none.
enum EFormat : int {
  kFormatNone = 0,
  kFormatGeneral = 1,          // the number as it is
  kFormatFixed = 2,            // "0.00"
  kFormatStandard = 3,         // "#,##0.00"
  kFormatPercent = 4,          // "0.00%"
  kFormatDateTimeShort = 5,    // "YYYY-MM-dd HH:mm"
  kFormatScientific = 6,       // "0.00E+00"
  kFormatInteger = 7,          // "0"
  kFormatIntegerGrouped = 8,   // "#,##0"
  kFormatAccounting = 9,       // "#,##0.00;(#,##0.00)"
  kFormatShortDate = 10,       // "YYYY-MM-dd"
  kFormatLongDate = 11,        // "d MMMM YYYY"
  kFormatShortTime = 12,       // "HH:mm"
  kFormatLongTime = 13,        // "HH:mm:ss"
  kFormatGeneralDateTime = 14, // by kind: "YYYY-MM-dd", "HH:mm:ss", "YYYY-MM-dd HH:mm:ss"
};

HKR_EXPORT bool IsNumberFormat(EFormat format);
HKR_EXPORT bool IsDateTimeFormat(EFormat format);

// Every result is a new String that the caller owns and deletes. A number
// method reads the pattern as a number pattern, a date method as a date
// pattern; without a pattern the format's own pattern is used when it is of
// the right family, else the plain text (the number as it is, or the
// kind's general date-time form). A packed date of 0 gives the empty text.
class HKR_EXPORT I_ValueFormater : public I_Unknown {
 public:
  ~I_ValueFormater() override;
  virtual String* FormatLLong(std::int64_t value) const = 0;
  virtual String* FormatDouble(double value) const = 0;
  virtual String* FormatDate(std::uint32_t packedDate) const = 0;
  virtual String* FormatTime(std::uint32_t packedTime) const = 0;
  virtual String* FormatDateTime(std::uint64_t packedDateTime) const = 0;
  virtual EFormat get_Format() const = 0;
  virtual String const& get_Pattern() const = 0;
};

// Pattern and locale may be null. Texts use the C locale's separators; the
// locale text is accepted and does not change them.
HKR_EXPORT smart_ptr<I_ValueFormater> CreateLocalValueFormater(String const* pattern, EFormat format,
                                                              String const* locale);

}  // namespace hkr
