#include "data/ZTextCells.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

template <class Word>
Word Load(char const* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Every byte of the word is '0' to '9': its high half is 3, and still is
// with 6 added (a byte that carries into the next is no digit either).
template <class Word>
bool WordOfDigits(Word word) {
  Word const high = static_cast<Word>(0xF0F0F0F0F0F0F0F0u);
  Word const six = static_cast<Word>(0x0606060606060606u);
  return ((word & high) | (((word + six) & high) >> 4)) == static_cast<Word>(0x3333333333333333u);
}

// A word at a time, the last one overlapping the one before; never a byte
// past the count read.
inline bool AllDigits(char const* p, std::size_t count) {
  // Up to three bytes: the first, the middle and the last are all of them.
  if (count < 4) return count == 0 || (IsDigit(p[0]) && IsDigit(p[count / 2]) && IsDigit(p[count - 1]));
  if (count < 8) return WordOfDigits(Load<std::uint32_t>(p)) && WordOfDigits(Load<std::uint32_t>(p + count - 4));
  for (std::size_t i = 0; i + 8 < count; i += 8)
    if (!WordOfDigits(Load<std::uint64_t>(p + i))) return false;
  return WordOfDigits(Load<std::uint64_t>(p + count - 8));
}

inline bool IsASCIIText(char const* bytes, std::size_t count) {
  // Eight bytes at a time, the last word overlapping the one before.
  std::uint64_t any = 0;
  if (count >= 8) {
    for (std::size_t i = 0; i + 8 < count; i += 8) any |= Load<std::uint64_t>(bytes + i);
    any |= Load<std::uint64_t>(bytes + count - 8);
  } else if (count >= 4) {
    any = Load<std::uint32_t>(bytes) | Load<std::uint32_t>(bytes + count - 4);
  } else if (count) {
    any = static_cast<unsigned char>(bytes[0] | bytes[count / 2] | bytes[count - 1]);
  }
  return (any & 0x8080808080808080u) == 0;
}

unsigned Digit(char c) { return static_cast<unsigned>(c - '0'); }

// Eight characters at once: each byte of the word is '0' to '9' once the
// bytes in `separators` (0xFF where one stands) are read as '0', and those
// bytes are the separator `sep`.
inline bool DigitsAround(char const* t, std::uint64_t separators, char sep) {
  std::uint64_t word = Load<std::uint64_t>(t);
  std::uint64_t const seps = separators & (0x0101010101010101u * static_cast<unsigned char>(sep));
  if ((word & separators) != seps) return false;
  word ^= separators & (0x0101010101010101u * static_cast<unsigned char>(sep ^ '0'));
  return WordOfDigits(word);
}

// The byte of a word read from memory that holds the k-th character.
constexpr std::uint64_t ByteAt(int k) {
  return std::uint64_t{0xFF} << (std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k));
}
constexpr std::uint64_t kDateSeparators = ByteAt(4) | ByteAt(7);
constexpr std::uint64_t kTimeSeparators = ByteAt(2) | ByteAt(5);

// Where the first byte `c` of a word read from memory stands, 8 when there
// is none: the bytes equal to it turned to exactly their top bits set.
inline unsigned FirstByte(std::uint64_t word, char c) {
  std::uint64_t const x = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
  std::uint64_t const low = 0x7F7F7F7F7F7F7F7Fu;
  std::uint64_t const found = ~(((x & low) + low) | x | low);
  if (!found) return 8;
  return static_cast<unsigned>(std::endian::native == std::endian::little ? std::countr_zero(found)
                                                                          : std::countl_zero(found)) / 8;
}

// Where the first '.' of the `count` bytes at p stands, or count.
inline std::size_t PointAt(char const* p, std::size_t count) {
  if (count >= 8) {
    std::size_t i = 0;
    for (; i + 8 < count; i += 8)
      if (unsigned const k = FirstByte(Load<std::uint64_t>(p + i), '.'); k < 8) return i + k;
    unsigned const k = FirstByte(Load<std::uint64_t>(p + count - 8), '.');
    return k < 8 ? count - 8 + k : count;
  }
  for (std::size_t i = 0; i < count; ++i)
    if (p[i] == '.') return i;
  return count;
}

// "YYYY-MM-DD" of a date the packed form holds.
inline bool IsPlainDate(char const* t) {
  if (!DigitsAround(t, kDateSeparators, '-') || !IsDigit(t[8]) || !IsDigit(t[9])) return false;
  unsigned const month = Digit(t[5]) * 10 + Digit(t[6]);
  unsigned const day = Digit(t[8]) * 10 + Digit(t[9]);
  // Every month has 28 days, in every year but 0.
  if (month - 1 < 12 && day - 1 < 28 && Load<std::uint32_t>(t) != Load<std::uint32_t>("0000")) return true;
  unsigned const year = Digit(t[0]) * 1000 + Digit(t[1]) * 100 + Digit(t[2]) * 10 + Digit(t[3]);
  return IsValidDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// "HH:MM:SS" of a time of day.
inline bool IsPlainTime(char const* t) {
  return DigitsAround(t, kTimeSeparators, ':') && Digit(t[0]) * 10 + Digit(t[1]) <= 23 && Digit(t[3]) <= 5 &&
         Digit(t[6]) <= 5;
}

// An integer of `most` digits at most, as it is written back: no sign but
// '-', no leading zero, no "-0".
inline bool IsPlainInteger(char const* t, std::size_t length, std::size_t most) {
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
inline std::size_t PlainDecimal(char const* t, std::size_t length) {
  std::size_t const sign = length > 0 && t[0] == '-' ? 1 : 0;
  char const* const whole = t + sign;
  std::size_t const rest = length - sign;
  // Found first, so that each part is checked a word at a time.
  std::size_t const point = PointAt(whole, rest);
  char const* const wholeEnd = whole + point;
  if (point == 0 || (*whole == '0' && point > 1) || !AllDigits(whole, point)) return 0;
  char const* fraction = wholeEnd;
  char const* fractionEnd = wholeEnd;
  if (point < rest) {
    fraction = wholeEnd + 1;
    fractionEnd = whole + rest;
    if (fraction == fractionEnd || !AllDigits(fraction, static_cast<std::size_t>(fractionEnd - fraction))) return 0;
  }
  while (fractionEnd > fraction && fractionEnd[-1] == '0') --fractionEnd;
  std::size_t significant = point + static_cast<std::size_t>(fractionEnd - fraction);
  if (*whole == '0') {
    char const* first = fraction;
    while (first < fractionEnd && *first == '0') ++first;
    if (first == fractionEnd || first - fraction > 3) return 0;
    significant = static_cast<std::size_t>(fractionEnd - first);
  }
  if (significant > 15) return 0;
  return static_cast<std::size_t>((fraction < fractionEnd ? fractionEnd : wholeEnd) - t);
}

#if defined(__SSE2__)
// PlainDecimal of a text whose part after the sign holds 4 to 16 bytes,
// all of them looked at in one vector: the first and the last half words
// of the part, overlapping when it is shorter than two of them.
inline std::size_t PlainDecimalShort(char const* t, std::size_t sign, std::size_t length) {
  char const* const s = t + sign;
  std::size_t const size = length - sign;
  unsigned const half = size >= 8 ? 8 : 4;
  __m128i bytes;
  if (half == 8) {
    bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(s)),
                               _mm_loadl_epi64(reinterpret_cast<__m128i const*>(s + size - 8)));
  } else {
    bytes = _mm_unpacklo_epi32(_mm_cvtsi32_si128(Load<std::int32_t>(s)),
                               _mm_cvtsi32_si128(Load<std::int32_t>(s + size - 4)));
  }
  auto const mask = [](__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); };
  std::uint32_t const valid = half == 8 ? 0xFFFFu : 0xFFu;
  // Signed compares: bytes from 0x80 up are below '0'.
  std::uint32_t const digits = mask(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                                  _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1))));
  std::uint32_t const points = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
  if (((digits | points) & valid) != valid) return 0;
  std::uint32_t const zeros = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('0')));
  // Bit k for the byte at s[k].
  std::uint32_t const low = (1u << half) - 1;
  auto const at = [&](std::uint32_t m) {
    return (m & low) | ((m >> half) & low) << (size - half);
  };
  std::uint32_t const point = at(points);
  if (point & (point - 1)) return 0;
  std::size_t const whole = point ? static_cast<std::size_t>(std::countr_zero(point)) : size;
  if (whole == 0 || (s[0] == '0' && whole > 1)) return 0;
  if (!point) return whole > 15 ? 0 : length;
  if (whole + 1 == size) return 0;
  // The bytes past the point other than '0'.
  std::uint32_t const fraction = at(~zeros & valid) >> (whole + 1);
  std::size_t const fractionEnd = fraction ? whole + 1 + static_cast<std::size_t>(std::bit_width(fraction)) : whole + 1;
  std::size_t significant = fractionEnd - 1;
  if (s[0] == '0') {
    if (!fraction) return 0;
    std::size_t const leading = static_cast<std::size_t>(std::countr_zero(fraction));
    if (leading > 3) return 0;
    significant = fractionEnd - (whole + 1 + leading);
  }
  if (significant > 15) return 0;
  return sign + (fraction ? fractionEnd : whole);
}
#endif

// OwnText of each kind.
inline std::size_t OwnDate(char const* t, std::size_t length) { return length == 10 && IsPlainDate(t) ? length : 0; }
inline std::size_t OwnTime(char const* t, std::size_t length) { return length == 8 && IsPlainTime(t) ? length : 0; }
inline std::size_t OwnDateTime(char const* t, std::size_t length) {
  return length == 19 && IsPlainDate(t) && t[10] == ' ' && IsPlainTime(t + 11) ? length : 0;
}
inline std::size_t OwnLong(char const* t, std::size_t length) { return IsPlainInteger(t, length, 9) ? length : 0; }
inline std::size_t OwnLLong(char const* t, std::size_t length) { return IsPlainInteger(t, length, 18) ? length : 0; }
inline std::size_t OwnDecimal(char const* t, std::size_t length) {
#if defined(__SSE2__)
  std::size_t const sign = length > 0 && t[0] == '-' ? 1 : 0;
  if (length - sign >= 4 && length - sign <= 16) return PlainDecimalShort(t, sign, length);
#endif
  return length <= ZTextCells::kOwnTextMax ? PlainDecimal(t, length) : 0;
}
// A text kept a byte a unit.
inline std::size_t OwnASCII(char const* t, std::size_t length) { return IsASCIIText(t, length) ? length : 0; }

// Cells a run takes in at most: their kinds and counts stay on the stack.
constexpr std::size_t kRunCells = 256;

// Cells of one column: NULLs and the cells `Keep` takes as cells of `kind`
// (with as many of their bytes as it says, 0 for none) go to the cache in
// runs; any other is appended alone, as Append appends it.
template <std::size_t (*Keep)(char const*, std::size_t), bool kEmptyKept = false>
void AppendRuns(ZTextCells const& cells, ZColumnCache& cache, std::uint32_t type, ZColumnCache::CellKind kind,
                char const* const* texts, std::size_t const* lengths, std::size_t count) {
  unsigned char kinds[kRunCells];
  std::size_t counts[kRunCells];
  for (std::size_t base = 0; base < count; base += kRunCells) {
    std::size_t const n = std::min(kRunCells, count - base);
    char const* const* const t = texts + base;
    std::size_t const* const l = lengths + base;
    std::size_t first = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!t[i]) {
        kinds[i] = ZColumnCache::kNull;
        counts[i] = 0;
        continue;
      }
      std::size_t const kept = Keep(t[i], l[i]);
      // An empty text is an ASCII text too.
      if (kept == 0 && !(kEmptyKept && l[i] == 0)) {
        cache.AppendCells(kinds + first, t + first, counts + first, i - first);
        cells.Append(cache, type, t[i], l[i]);
        first = i + 1;
        continue;
      }
      kinds[i] = kind;
      counts[i] = kept;
    }
    cache.AppendCells(kinds + first, t + first, counts + first, n - first);
  }
}

}  // namespace

std::size_t ZTextCells::OwnText(uint32_t type, char const* text, std::size_t length) {
  switch (type) {
    case LT::eFieldType_Date: return OwnDate(text, length);
    case LT::eFieldType_Time: return OwnTime(text, length);
    case LT::eFieldType_DateTime: return OwnDateTime(text, length);
    case LT::eFieldType_Long: return OwnLong(text, length);
    case LT::eFieldType_LLong: return OwnLLong(text, length);
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric: return OwnDecimal(text, length);
    default: return 0;
  }
}

bool ZTextCells::IsASCII(char const* bytes, std::size_t count) { return IsASCIIText(bytes, count); }

void ZTextCells::AppendColumn(ZColumnCache& cache, uint32_t type, char const* const* texts,
                              std::size_t const* lengths, std::size_t count) const {
  auto const& cells = *this;
  switch (type) {
    case LT::eFieldType_Date:
      return AppendRuns<OwnDate>(cells, cache, type, ZColumnCache::kOwnDate, texts, lengths, count);
    case LT::eFieldType_Time:
      return AppendRuns<OwnTime>(cells, cache, type, ZColumnCache::kOwnTime, texts, lengths, count);
    case LT::eFieldType_DateTime:
      return AppendRuns<OwnDateTime>(cells, cache, type, ZColumnCache::kOwnDateTime, texts, lengths, count);
    case LT::eFieldType_Long:
      return AppendRuns<OwnLong>(cells, cache, type, ZColumnCache::kOwnLong, texts, lengths, count);
    case LT::eFieldType_LLong:
      return AppendRuns<OwnLLong>(cells, cache, type, ZColumnCache::kOwnLLong, texts, lengths, count);
    case LT::eFieldType_Float:
    case LT::eFieldType_Double:
    case LT::eFieldType_Numeric:
      return AppendRuns<OwnDecimal>(cells, cache, type, ZColumnCache::kOwnDouble, texts, lengths, count);
    default:
      return AppendRuns<OwnASCII, true>(cells, cache, type, ZColumnCache::kNarrowText, texts, lengths, count);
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

void ZTextCells::ReserveAfterFirstBlock(ZColumnCache& cache, uint32_t type, std::size_t const* lengths,
                                        std::size_t count, std::size_t rows) {
  if (count == 0 || count >= rows || !IsText(type)) return;
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < count; ++k) bytes += lengths[k];
  double const rest = static_cast<double>(rows - count) / static_cast<double>(count);
  cache.Reserve(0, static_cast<std::size_t>(static_cast<double>(bytes) * rest * 1.125));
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
