#include "data/ZTextCells.h"

#include <charconv>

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

template <class T>
smart_ptr<I_Value> NumberValue(char const* text, size_t length, smart_ptr<I_Value> (*make)(T)) {
  T n = 0;
  if (ReadNumber(text, length, n)) return make(n);
  smart_ptr<I_Value> value = make(T());
  value->put_String(String(text, static_cast<long>(length)));
  return value;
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

}  // namespace zsql
}  // namespace hkr
