#include "data/ZTextCells.h"

#include <charconv>

#include "data/ZCON_DataSource_Cursor.h"
#include "interfaces/ELFieldType.h"
#include "host/shared/hkrValueDate.h"

namespace hkr {
namespace zsql {

namespace {

// Numbers straight from the server's text; whatever does not read as one
// whole number goes through the value's own text parsing.
template <class T>
bool ReadNumber(char const* text, size_t length, T& out) {
  char const* const end = text + length;
  auto const [stop, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && stop == end;
}

// A plain decimal ([-]digits[.digits], 15 digits at most) is an integer
// below 2^53 over a power of ten that doubles hold exactly, and one
// division rounds it right: what from_chars makes of it, for less.
template <>
bool ReadNumber<double>(char const* text, size_t length, double& out) {
  static double const kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  char const* p = text;
  char const* const end = text + length;
  bool const negative = p < end && *p == '-';
  if (negative) ++p;
  uint64_t m = 0;
  int digits = 0, decimals = 0;
  bool point = false, plain = p < end && *p >= '0' && *p <= '9';
  for (; plain && p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      m = m * 10 + static_cast<uint64_t>(*p - '0');
      ++digits;
      decimals += point;
    } else if (*p == '.' && !point && p + 1 < end) {
      point = true;
    } else {
      plain = false;
    }
  }
  if (plain && digits <= 15) {
    double const v = static_cast<double>(m) / kPowersOfTen[decimals];
    out = negative ? -v : v;
    return true;
  }
  auto const [stop, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && stop == end;
}

template <class T>
smart_ptr<I_Value> NumberValue(char const* text, size_t length, smart_ptr<I_Value> (*make)(T)) {
  T n = 0;
  if (ReadNumber(text, length, n)) return make(n);
  smart_ptr<I_Value> value = make(T());
  value->put_String(String(text, static_cast<long>(length)));
  return value;
}

template <class T, class Append>
void AppendNumber(ZColumnCache& cache, char const* text, size_t length, smart_ptr<I_Value> (*make)(T),
                  Append append) {
  T n = 0;
  if (ReadNumber(text, length, n))
    (cache.*append)(n);
  else
    cache.AppendValue(NumberValue<T>(text, length, make));
}

template <class Moment>
smart_ptr<I_Value> MomentValue(char const* text, DTFormat const& format,
                               bool (*parse)(char const*, DTFormat const&, void*)) {
  smart_ptr<I_Value> value(new Moment());
  parse(text, format, value->get_RawData());
  return value;
}

}  // namespace

ZTextCells::ZTextCells() : mFormat(GetCurrentDateTimeFormat()), mNull(new Value_string(16)) {
  mFormat.mDateOrder = kDateOrderYMD;
  mFormat.mDateSep = '-';
  mNull->put_IsNull(true);
}

smart_ptr<I_Value> ZTextCells::Make(uint32_t type, char const* text, size_t length) const {
  switch (type) {
    case LT::eFieldType_Date: return MomentValue<Value_date>(text, mFormat, &Convert_str_date_aa_fast);
    case LT::eFieldType_Time: return MomentValue<Value_time>(text, mFormat, &Convert_str_time_aa_fast);
    case LT::eFieldType_DateTime: return MomentValue<Value_datetime>(text, mFormat, &Convert_str_datetime_aa_fast);
    case LT::eFieldType_Long: return NumberValue<int32_t>(text, length, &CreateValueLong);
    case LT::eFieldType_LLong: return NumberValue<int64_t>(text, length, &CreateValueLLong);
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric: return NumberValue<double>(text, length, &CreateValueDouble);
    default:
      return smart_ptr<I_Value>(new Value_string(String(text, static_cast<long>(length))));
  }
}

bool ZTextCells::IsText(uint32_t type) {
  switch (type) {
    case LT::eFieldType_Date:
    case LT::eFieldType_Time:
    case LT::eFieldType_DateTime:
    case LT::eFieldType_Long:
    case LT::eFieldType_LLong:
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric: return false;
    default: return true;
  }
}

void ZTextCells::Append(ZColumnCache& cache, uint32_t type, char const* text, size_t length) const {
  switch (type) {
    case LT::eFieldType_Date: {
      uint32_t packed = 0;
      Convert_str_date_aa_fast(text, mFormat, &packed);
      cache.AppendDate(packed);
      return;
    }
    case LT::eFieldType_Time: {
      uint32_t packed = 0;
      Convert_str_time_aa_fast(text, mFormat, &packed);
      cache.AppendTime(packed);
      return;
    }
    case LT::eFieldType_DateTime: {
      uint64_t packed = 0;
      Convert_str_datetime_aa_fast(text, mFormat, &packed);
      cache.AppendDateTime(packed);
      return;
    }
    case LT::eFieldType_Long: AppendNumber<int32_t>(cache, text, length, &CreateValueLong, &ZColumnCache::AppendLong); return;
    case LT::eFieldType_LLong:
      AppendNumber<int64_t>(cache, text, length, &CreateValueLLong, &ZColumnCache::AppendLLong);
      return;
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric:
      AppendNumber<double>(cache, text, length, &CreateValueDouble, &ZColumnCache::AppendDouble);
      return;
    default: cache.AppendUTF8(text, length);
  }
}

}  // namespace zsql
}  // namespace hkr
