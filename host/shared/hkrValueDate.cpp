/*
 * Gives the date, time and date-and-time values their shared conversions, all working on one
 * packed integer. Value_moment reads and writes it through Packed and SetPacked, which widen or
 * narrow the storage of each kind, and picks the matching unpacker or parser by category. Null is
 * more than the flag here: a zero date counts as well.
 */
#include "host/shared/hkrValueDate.h"

#include <utility>

#include "host/shared/hkrDatePattern.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrNumberText.h"

namespace hkr {

Value_moment::~Value_moment() = default;

// In a date and time the date fills the upper 32 bits, so 0x0000000000000005 has time bits but no
// date and is null. A time depends on the flag alone, because 0 is a valid time.
bool Value_moment::get_IsNull() const {
  if (mIsNull) return true;
  EValueCategory c = get_Category();
  if (c == kCategoryDate) return Packed() == 0;
  if (c == kCategoryDateTime) return (Packed() >> 32) == 0;
  return false;
}

unsigned long Value_moment::get_ByteLength() const { return get_IsNull() ? 0 : get_RawSize(); }

String Value_moment::get_String(long limit) const {
  if (get_IsNull()) return String();
  DTFormat const f = GetCurrentDateTimeFormat();
  std::uint64_t const v = Packed();
  EValueCategory const category = get_Category();
  DateTimeParts const parts = category == kCategoryDate   ? UnpackDate(static_cast<std::uint32_t>(v))
                              : category == kCategoryTime ? UnpackTime(static_cast<std::uint32_t>(v))
                                                          : UnpackDateTime(v);
  String text = DateTimeText(f, parts, category != kCategoryTime, category != kCategoryDate);
  // Returned as made unless cut: no second text.
  if (limit >= 0) return LimitText(std::move(text), limit);
  return text;
}

void Value_moment::put_String(String const& text) {
  std::string s = text.toUTF8();
  // Taken from the current setting at each call, so the same text can parse differently after that
  // setting changes.
  DTFormat f = GetCurrentDateTimeFormat();
  std::uint64_t v = 0;
  bool ok;
  switch (get_Category()) {
    case kCategoryDate: {
      std::uint32_t d = 0;
      ok = Convert_str_date_aa_fast(s.c_str(), f, &d);
      v = d;
      break;
    }
    case kCategoryTime: {
      std::uint32_t t = 0;
      ok = Convert_str_time_aa_fast(s.c_str(), f, &t);
      v = t;
      break;
    }
    default:
      ok = Convert_str_datetime_aa_fast(s.c_str(), f, &v);
      break;
  }
  // A failed parse stores 0, so neither the old content nor a partial result remains. The flag is
  // still needed for a time, where 0 alone would not mean null.
  SetPacked(ok ? v : 0);
  mIsNull = !ok;
}

bool Value_moment::get_Boolean() const { return !get_IsNull() && Packed() != 0; }

void Value_moment::put_Boolean(bool value) { put_LLong(value ? 1 : 0); }

std::int32_t Value_moment::get_Long() const { return ClampToInt32(get_LLong()); }

// The step through uint32_t stops sign extension: -1 arrives as 0x00000000FFFFFFFF and leaves the
// upper half, the date of a date and time, at zero.
void Value_moment::put_Long(std::int32_t value) { put_LLong(static_cast<std::uint32_t>(value)); }

std::int64_t Value_moment::get_LLong() const { return mIsNull ? 0 : static_cast<std::int64_t>(Packed()); }

void Value_moment::put_LLong(std::int64_t value) {
  // A date or a time keeps only the low 32 bits, so 0x100000002 is stored as 2.
  SetPacked(static_cast<std::uint64_t>(value));
  mIsNull = false;
}

double Value_moment::get_Double() const { return static_cast<double>(get_LLong()); }

void Value_moment::put_Double(double value) { put_LLong(RealToInt64(value)); }

Value_date::Value_date(I_Database const*) {}
Value_date::~Value_date() = default;
smart_ptr<I_Value> Value_date::Clone(bool copyData) const {
  return copyData ? new Value_date(*this) : new Value_date();
}

Value_time::Value_time(I_Database const*) {}
Value_time::~Value_time() = default;
smart_ptr<I_Value> Value_time::Clone(bool copyData) const {
  return copyData ? new Value_time(*this) : new Value_time();
}

Value_datetime::Value_datetime(I_Database const*) {}
Value_datetime::~Value_datetime() = default;
smart_ptr<I_Value> Value_datetime::Clone(bool copyData) const {
  return copyData ? new Value_datetime(*this) : new Value_datetime();
}

}  // namespace hkr
