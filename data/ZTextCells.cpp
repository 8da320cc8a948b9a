#include "data/ZTextCells.h"

#include <charconv>

#include "data/ELFieldType.h"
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

}  // namespace

ZTextCells::ZTextCells() : mFormat(GetCurrentDateTimeFormat()), mNull(new Value_string(16)) {
  mFormat.mDateOrder = kDateOrderYMD;
  mFormat.mDateSep = '-';
  mNull->put_IsNull(true);
}

smart_ptr<I_Value> ZTextCells::Make(uint32_t type, char const* text, size_t length) const {
  switch (type) {
    case LT::eFieldType_Date: {
      smart_ptr<I_Value> value(new Value_date());
      Convert_str_date_aa_fast(text, mFormat, value->get_RawData());
      return value;
    }
    case LT::eFieldType_Time: {
      smart_ptr<I_Value> value(new Value_time());
      Convert_str_time_aa_fast(text, mFormat, value->get_RawData());
      return value;
    }
    case LT::eFieldType_DateTime: {
      smart_ptr<I_Value> value(new Value_datetime());
      Convert_str_datetime_aa_fast(text, mFormat, value->get_RawData());
      return value;
    }
    case LT::eFieldType_Long: {
      int32_t n = 0;
      if (ReadNumber(text, length, n)) return CreateValueLong(n);
      smart_ptr<I_Value> value = CreateValueLong();
      value->put_String(String(text, static_cast<long>(length)));
      return value;
    }
    case LT::eFieldType_LLong: {
      int64_t n = 0;
      if (ReadNumber(text, length, n)) return CreateValueLLong(n);
      smart_ptr<I_Value> value = CreateValueLLong();
      value->put_String(String(text, static_cast<long>(length)));
      return value;
    }
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric: {
      double n = 0;
      if (ReadNumber(text, length, n)) return CreateValueDouble(n);
      smart_ptr<I_Value> value = CreateValueDouble();
      value->put_String(String(text, static_cast<long>(length)));
      return value;
    }
    default:
      return smart_ptr<I_Value>(new Value_string(String(text, static_cast<long>(length))));
  }
}

}  // namespace zsql
}  // namespace hkr
