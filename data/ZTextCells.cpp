#include "data/ZTextCells.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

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

// The compact kind of a number or date field type code.
ZColumnCache::CellKind OwnKind(uint32_t type) {
  switch (type) {
    case LT::eFieldType_Date: return ZColumnCache::kDate;
    case LT::eFieldType_Time: return ZColumnCache::kTime;
    case LT::eFieldType_DateTime: return ZColumnCache::kDateTime;
    case LT::eFieldType_Long: return ZColumnCache::kLong;
    case LT::eFieldType_LLong: return ZColumnCache::kLLong;
    default: return ZColumnCache::kDouble;
  }
}

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

bool AllDigits(char const* p, std::size_t count) {
  bool all = true;
  for (std::size_t i = 0; i < count; ++i) all &= IsDigit(p[i]);
  return all;
}

unsigned Digit(char c) { return static_cast<unsigned>(c - '0'); }

// Eight characters at once: each byte of the word is '0' to '9' once the
// bytes in `separators` (0xFF where one stands) are read as '0', and those
// bytes are the separator `sep`.
bool DigitsAround(char const* t, std::uint64_t separators, char sep) {
  std::uint64_t word;
  std::memcpy(&word, t, sizeof word);
  std::uint64_t const seps = separators & (0x0101010101010101u * static_cast<unsigned char>(sep));
  if ((word & separators) != seps) return false;
  word ^= separators & (0x0101010101010101u * static_cast<unsigned char>(sep ^ '0'));
  std::uint64_t const high = 0xF0F0F0F0F0F0F0F0u;
  return ((word & high) | (((word + 0x0606060606060606u) & high) >> 4)) == 0x3333333333333333u;
}

// The byte of a word read from memory that holds the k-th character.
constexpr std::uint64_t ByteAt(int k) {
  return std::uint64_t{0xFF} << (std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k));
}
constexpr std::uint64_t kDateSeparators = ByteAt(4) | ByteAt(7);
constexpr std::uint64_t kTimeSeparators = ByteAt(2) | ByteAt(5);

// "YYYY-MM-DD" of a date the packed form holds.
bool IsPlainDate(char const* t) {
  if (!DigitsAround(t, kDateSeparators, '-') || !IsDigit(t[8]) || !IsDigit(t[9])) return false;
  unsigned const year = Digit(t[0]) * 1000 + Digit(t[1]) * 100 + Digit(t[2]) * 10 + Digit(t[3]);
  unsigned const month = Digit(t[5]) * 10 + Digit(t[6]);
  unsigned const day = Digit(t[8]) * 10 + Digit(t[9]);
  // Every month has 28 days.
  if (year >= 1 && month - 1 < 12 && day - 1 < 28) return true;
  return IsValidDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// "HH:MM:SS" of a time of day.
bool IsPlainTime(char const* t) {
  return DigitsAround(t, kTimeSeparators, ':') && Digit(t[0]) * 10 + Digit(t[1]) <= 23 && Digit(t[3]) <= 5 &&
         Digit(t[6]) <= 5;
}

// An integer of `most` digits at most, as it is written back: no sign but
// '-', no leading zero, no "-0".
bool IsPlainInteger(char const* t, std::size_t length, std::size_t most) {
  std::size_t const sign = length > 0 && t[0] == '-' ? 1 : 0;
  std::size_t const digits = length - sign;
  if (digits == 0 || digits > most || !AllDigits(t + sign, digits)) return false;
  return t[sign] != '0' || (digits == 1 && sign == 0);
}

// How much of a decimal a double's text of 15 digits writes back: all but
// the zeros behind the fraction (and a point left bare); only for a number
// that is not zero, written without zeros to spare ahead of its whole part,
// of 15 significant digits at most and at least 1e-4 (smaller ones are
// written with an exponent). 0 otherwise.
std::size_t PlainDecimal(char const* t, std::size_t length) {
  char const* p = t;
  char const* const end = t + length;
  if (p < end && *p == '-') ++p;
  char const* const whole = p;
  while (p < end && IsDigit(*p)) ++p;
  char const* const wholeEnd = p;
  if (whole == wholeEnd || (*whole == '0' && wholeEnd - whole > 1)) return 0;
  char const* fraction = p;
  char const* fractionEnd = p;
  if (p < end && *p == '.') {
    fraction = ++p;
    while (p < end && IsDigit(*p)) ++p;
    fractionEnd = p;
    if (fraction == fractionEnd) return 0;
  }
  if (p != end) return 0;
  while (fractionEnd > fraction && fractionEnd[-1] == '0') --fractionEnd;
  std::size_t significant = static_cast<std::size_t>((wholeEnd - whole) + (fractionEnd - fraction));
  if (*whole == '0') {
    char const* first = fraction;
    while (first < fractionEnd && *first == '0') ++first;
    if (first == fractionEnd || first - fraction > 3) return 0;
    significant = static_cast<std::size_t>(fractionEnd - first);
  }
  if (significant > 15) return 0;
  return static_cast<std::size_t>((fraction < fractionEnd ? fractionEnd : wholeEnd) - t);
}

}  // namespace

std::size_t ZTextCells::OwnText(uint32_t type, char const* text, std::size_t length) {
  switch (type) {
    case LT::eFieldType_Date: return length == 10 && IsPlainDate(text) ? length : 0;
    case LT::eFieldType_Time: return length == 8 && IsPlainTime(text) ? length : 0;
    case LT::eFieldType_DateTime:
      return length == 19 && IsPlainDate(text) && text[10] == ' ' && IsPlainTime(text + 11) ? length : 0;
    case LT::eFieldType_Long: return IsPlainInteger(text, length, 9) ? length : 0;
    case LT::eFieldType_LLong: return IsPlainInteger(text, length, 18) ? length : 0;
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric: return length <= kOwnTextMax ? PlainDecimal(text, length) : 0;
    default: return 0;
  }
}

std::size_t ZTextCells::TypicalBytes(uint32_t type) {
  switch (type) {
    case LT::eFieldType_Date: return 10;
    case LT::eFieldType_DateTime: return 19;
    default: return 8;
  }
}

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
  if (!IsText(type)) {
    // Most cells of these kinds come as their own text: kept so, read as
    // text without being parsed and written again.
    if (std::size_t const count = OwnText(type, text, length)) {
      cache.AppendOwnText(OwnKind(type), text, count);
      return;
    }
  }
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
