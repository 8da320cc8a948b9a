#include "data/ZCON_DataSource_Cursor.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/ZTextCells.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValue.h"
#include "host/shared/hkrValueDate.h"

namespace hkr {
namespace zsql {

namespace {

// The cache is the largest thing a report keeps: its lists grow by a
// quarter rather than double, so that they are never much larger than what
// they hold, nor three times that while growing.
template <class List>
[[gnu::noinline]] void Enlarge(List& list, std::size_t more) {
  list.reserve(std::max(list.size() + more, list.size() + list.size() / 4 + 16));
}

template <class List>
inline void MakeRoom(List& list, std::size_t more) {
  if (list.capacity() - list.size() < more) Enlarge(list, more);
}

template <class T>
void ShrinkWhenLoose(std::vector<T>& list) {
  if (list.capacity() - list.size() > list.size() / 4 + 16) list.shrink_to_fit();
}

// A narrow text's bytes as UTF-16 units (Unit char16_t) or as characters
// (wchar_t), exactly `count` written: in blocks of sixteen, eight or four
// where the processor widens them so, the last block overlapping the one
// before rather than the rest taken a unit at a time.
template <class Unit>
void Widen(unsigned char const* from, std::size_t count, Unit* to) {
  static_assert(sizeof(Unit) == 2 || sizeof(Unit) == 4);
#if defined(__SSE2__)
  __m128i const zero = _mm_setzero_si128();
  // Eight or four bytes of `bytes` (the low ones) stored as units at `at`.
  auto const store = [&](__m128i bytes, Unit* at, bool eight) {
    __m128i const pairs = _mm_unpacklo_epi8(bytes, zero);
    if constexpr (sizeof(Unit) == 2) {
      if (eight)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pairs);
      else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pairs);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi16(pairs, zero));
      if (eight) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), _mm_unpackhi_epi16(pairs, zero));
    }
  };
  auto const eight = [&](std::size_t at) {
    store(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(from + at)), to + at, true);
  };
  auto const four = [&](std::size_t at) {
    std::int32_t word;
    std::memcpy(&word, from + at, sizeof word);
    store(_mm_cvtsi32_si128(word), to + at, false);
  };
  if (count >= 8) {
    for (std::size_t i = 0; i + 8 < count; i += 8) eight(i);
    eight(count - 8);
    return;
  }
  if (count >= 4) {
    four(0);
    four(count - 4);
    return;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
}

// A cell's bytes, short ones without a call: the cache's padding lets the
// copy write past them, but it never reads past them.
inline void CopyCell(unsigned char* to, char const* from, std::size_t count) {
  auto const two = [&](auto word) {
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
    std::memcpy(&word, from + count - sizeof word, sizeof word);
    std::memcpy(to + count - sizeof word, &word, sizeof word);
  };
  struct Sixteen {
    unsigned char bytes[16];
  };
  if (count >= 8) {
    if (count > 32)
      std::memcpy(to, from, count);
    else if (count > 16)
      two(Sixteen());
    else
      two(std::uint64_t());
  } else if (count >= 4) {
    two(std::uint32_t());
  } else if (count) {
    to[0] = static_cast<unsigned char>(from[0]);
    to[count / 2] = static_cast<unsigned char>(from[count / 2]);
    to[count - 1] = static_cast<unsigned char>(from[count - 1]);
  }
}

bool AllBelow(char16_t const* units, std::size_t count, char16_t bound) {
  return std::all_of(units, units + count, [bound](char16_t u) { return u < bound; });
}

constexpr int kOwnOffset = ZColumnCache::kOwnDateTime - ZColumnCache::kDateTime;

bool IsOwnText(ZColumnCache::CellKind kind) {
  return kind >= ZColumnCache::kOwnDateTime && kind <= ZColumnCache::kOwnDouble;
}

// The value of a text cell kept a byte a unit, or of a number or date cell
// kept as its own text: the text is answered from those bytes, and the
// value of the cell's kind (`mValue`) is read from them the first time it
// is read otherwise, then asked for everything. Changed, it forgets the
// bytes. Other cells of a text column (NULLs, texts of wider units) are
// given to the value itself.
class KeptTextValue final : public Value_base {
 public:
  explicit KeptTextValue(smart_ptr<I_Value> value) : mValue(std::move(value)) {}

  void Keep(unsigned char const* bytes, std::size_t count) {
    if (count <= kShort) {
      // Most cells: a fixed copy the compiler writes out, no call; the
      // cache's padding makes the bytes past a short cell readable.
      static_assert(kShort <= ZColumnCache::kPadding);
      std::memcpy(mShort, bytes, kShort);
      mShort[count] = '\0';
      mCount = count;
    } else {
      mLong.assign(reinterpret_cast<char const*>(bytes), count);
      mCount = count;
    }
    mHasText = true;
    mMade = false;
  }
  // The value itself, for the caller to fill.
  I_Value& Given() {
    mHasText = false;
    mMade = true;
    return *mValue;
  }

  EValueCategory get_Category() const override { return mValue->get_Category(); }
  EValueType get_Type() const override { return mValue->get_Type(); }
  // Kept bytes stand for a text, a date or a number, never for none.
  bool get_IsNull() const override { return !mHasText && mValue->get_IsNull(); }
  void put_IsNull(bool isNull) override { Changed().put_IsNull(isNull); }
  unsigned long get_ByteLength() const override {
    return mHasText && mValue->get_Category() == kCategoryString ? mCount * 2 : Made().get_ByteLength();
  }
  String get_String(long limit) const override {
    if (!mHasText) return mValue->get_String(limit);
    // A unit a byte: a limit cuts no pair.
    std::size_t const count =
        limit >= 0 ? std::min<std::size_t>(mCount, static_cast<std::size_t>(limit)) : mCount;
    return Units(count);
  }
  void put_String(String const& text) override { Changed().put_String(text); }
  bool get_Boolean() const override { return Made().get_Boolean(); }
  void put_Boolean(bool value) override { Changed().put_Boolean(value); }
  std::int32_t get_Long() const override { return Made().get_Long(); }
  void put_Long(std::int32_t value) override { Changed().put_Long(value); }
  std::int64_t get_LLong() const override { return Made().get_LLong(); }
  void put_LLong(std::int64_t value) override { Changed().put_LLong(value); }
  double get_Double() const override { return Made().get_Double(); }
  void put_Double(double value) override { Changed().put_Double(value); }
  void* get_RawData() override { return Changed().get_RawData(); }
  void const* get_RawData() const override { return Made().get_RawData(); }
  unsigned long get_RawSize() const override { return Made().get_RawSize(); }
  smart_ptr<I_Value> Clone(bool copyData) const override { return Made().Clone(copyData); }

 private:
  ~KeptTextValue() override = default;
  // put_IsNull goes to the value itself.
  void ClearContent() override {}

  [[gnu::always_inline]] String Units(std::size_t count) const {
    String text;
    Widen(reinterpret_cast<unsigned char const*>(Bytes()), count, text.Overwrite(count));
    return text;
  }

  // The value, read from the bytes as the connector would have read the
  // server's text: an own text parses whole, by the same readers.
  I_Value& Made() const {
    if (mMade || !mHasText) return *mValue;
    mMade = true;
    char const* const text = Bytes();
    char const* const end = text + mCount;
    switch (mValue->get_Category()) {
      case kCategoryString: mValue->put_String(Units(mCount)); break;
      case kCategoryDate:
      case kCategoryTime:
      case kCategoryDateTime: {
        DTFormat format = GetCurrentDateTimeFormat();
        format.mDateOrder = kDateOrderYMD;
        format.mDateSep = '-';
        auto const parse = mValue->get_Category() == kCategoryDate   ? &Convert_str_date_aa_fast
                           : mValue->get_Category() == kCategoryTime ? &Convert_str_time_aa_fast
                                                                     : &Convert_str_datetime_aa_fast;
        mValue->put_IsNull(false);
        parse(text, format, mValue->get_RawData());
        break;
      }
      case kCategoryReal: {
        double d = 0;
        std::from_chars(text, end, d);
        mValue->put_Double(d);
        break;
      }
      default: {
        std::int64_t n = 0;
        std::from_chars(text, end, n);
        mValue->put_LLong(n);
        break;
      }
    }
    return *mValue;
  }
  I_Value& Changed() {
    Made();
    mHasText = false;
    return *mValue;
  }

  // Zero-terminated, as the date readers want them.
  char const* Bytes() const { return mCount <= kShort ? mShort : mLong.c_str(); }

  static constexpr std::size_t kShort = 31;
  smart_ptr<I_Value> mValue;
  char mShort[kShort + 1] = {};
  std::string mLong;
  std::size_t mCount = 0;
  bool mHasText = false;
  mutable bool mMade = true;
};

}  // namespace

void ZColumnCache::PushEndSlowly(std::uint64_t end) {
  std::size_t const row = mLengths.size();
  MakeRoom(mLengths, 1 + kStartEvery);
  if (row % kStartEvery == 0) {
    MakeRoom(mStarts, 1);
    mStarts.push_back(mEnd);
  }
  std::uint64_t const length = end - mEnd;
  if (length >= kLongCell) mLongCells.emplace_back(row, length);
  mLengths.push_back(static_cast<unsigned char>(std::min<std::uint64_t>(length, kLongCell)));
  mEnd = end;
}

std::uint64_t ZColumnCache::LongLength(std::size_t row) const {
  auto const at = std::lower_bound(mLongCells.begin(), mLongCells.end(), row,
                                   [](std::pair<std::size_t, std::uint64_t> const& cell, std::size_t r) {
                                     return cell.first < r;
                                   });
  return at->second;
}

void ZColumnCache::UnfixNow() {
  mFixed = false;
  mLengths.reserve(mKinds.size() + mKinds.size() / 4 + 16 + kStartEvery);
  for (std::size_t row = 0; row < mKinds.size(); ++row) PushEnd((row + 1) * kFixedBytes);
}

void ZColumnCache::Grow(std::size_t count) {
  // Reserved first: growing by resize alone would double.
  std::size_t const room = std::max(mUsed + count + kPadding, mUsed + mUsed / 4 + 64);
  mBytes.reserve(room);
  mBytes.resize(room);
}

void ZColumnCache::AppendCellSlowly(CellKind kind, void const* bytes, std::size_t count) {
  MakeRoom(mKinds, 1);
  // Put even for an empty cell: its reading copies the padding, which must be there.
  unsigned char* const at = Put(count);
  if (count) std::memcpy(at, bytes, count);
  mKinds.push_back(kind);
  PushEnd(mUsed);
}

void ZColumnCache::AppendRaw(char const* bytes, std::size_t count) {
  if (!bytes || count == 0)
    mRaw.emplace_back();
  else
    mRaw.push_back(std::make_shared<std::vector<char> const>(bytes, bytes + count));
}

void ZColumnCache::AppendRaw(std::vector<char>&& bytes) {
  if (bytes.empty())
    mRaw.emplace_back();
  else
    mRaw.push_back(std::make_shared<std::vector<char> const>(std::move(bytes)));
}

void ZColumnCache::AppendText(char16_t const* units, std::size_t count) {
  Unfix();
  if (!AllBelow(units, count, 0x100)) {
    AppendCell(kText, units, count * sizeof *units);
    return;
  }
  MakeRoom(mKinds, 1);
  std::copy(units, units + count, Put(count));
  mKinds.push_back(kNarrowText);
  PushEnd(mUsed);
}

void ZColumnCache::AppendASCII(char const* bytes, std::size_t count) {
  Unfix();
  AppendCell(kNarrowText, bytes, count);
}

void ZColumnCache::AppendUTF8(char const* bytes, std::size_t count) {
  if (ZTextCells::IsASCII(bytes, count)) {
    AppendASCII(bytes, count);
    return;
  }
  // Anything else through the host's own decoding, so that a malformed
  // sequence reads as it always did.
  String const text(bytes, static_cast<long>(count));
  AppendText(text.c_str(), text.length());
}

void ZColumnCache::AppendNull() {
  if (mFixed) {
    MakeRoom(mKinds, 1);
    std::memset(Put(kFixedBytes), 0, kFixedBytes);
    mKinds.push_back(kNull);
    return;
  }
  AppendCell(kNull, nullptr, 0);
}

// A number's or date's storage, copied as it lies in memory: four bytes
// for 32 bits, eight for 64 (eight for both in the fixed layout).
template <class Bits>
void ZColumnCache::AppendBits(CellKind kind, Bits bits) {
  static_assert(sizeof bits == 4 || sizeof bits == 8);
  unsigned char bytes[kFixedBytes] = {};
  std::memcpy(bytes, &bits, sizeof bits);
  if (mFixed) {
    MakeRoom(mKinds, 1);
    std::memcpy(Put(kFixedBytes), bytes, kFixedBytes);
    mKinds.push_back(kind);
    return;
  }
  AppendCell(kind, bytes, sizeof bits);
}

void ZColumnCache::AppendDateTime(std::uint64_t packed) { AppendBits(kDateTime, packed); }
void ZColumnCache::AppendDate(std::uint32_t packed) { AppendBits(kDate, packed); }
void ZColumnCache::AppendTime(std::uint32_t packed) { AppendBits(kTime, packed); }
void ZColumnCache::AppendLong(std::int32_t value) { AppendBits(kLong, value); }
void ZColumnCache::AppendLLong(std::int64_t value) { AppendBits(kLLong, value); }
void ZColumnCache::AppendDouble(double value) { AppendBits(kDouble, value); }

void ZColumnCache::AppendValue(smart_ptr<I_Value> value) {
  mObjects.push_back(std::move(value));
  AppendBits(kObject, static_cast<std::uint64_t>(mObjects.size() - 1));
}

void ZColumnCache::AppendCells(unsigned char const* kinds, char const* const* texts, std::size_t const* counts,
                               std::size_t n) {
  // NULLs ahead of a column's first text keep the fixed layout, as one by
  // one.
  std::size_t i = 0;
  for (; i < n && mFixed; ++i) {
    if (kinds[i] != kNull) break;
    AppendNull();
  }
  if (i == n) return;
  Unfix();
  kinds += i;
  texts += i;
  counts += i;
  n -= i;
  std::size_t total = 0;
  for (std::size_t k = 0; k < n; ++k) total += counts[k];
  std::size_t const used = mUsed;
  mKinds.append(kinds, n);
  if (mBytes.size() - used < total + kPadding) Grow(total);
  MakeRoom(mLengths, n + kStartEvery);
  MakeRoom(mStarts, n / kStartEvery + 1);
  // Written through pointers held here and counted in at the end: the
  // lists' own sizes, stored at every cell, would be read again after
  // every byte written.
  unsigned char* const bytes = mBytes.data();
  std::size_t const firstRow = mLengths.size();
  unsigned char* const lengths = mLengths.data() + firstRow;
  std::uint64_t* const starts = mStarts.data() + mStarts.size();
  std::size_t newStarts = 0;
  std::size_t at = used;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t const count = counts[k];
    if ((firstRow + k) % kStartEvery == 0) starts[newStarts++] = at;
    CopyCell(bytes + at, texts[k], count);
    at += count;
    if (count >= kLongCell) {
      mLongCells.emplace_back(firstRow + k, count);
      lengths[k] = static_cast<unsigned char>(kLongCell);
    } else {
      lengths[k] = static_cast<unsigned char>(count);
    }
  }
  mLengths.grow_into(n);
  mStarts.grow_into(newStarts);
  mEnd = at;
  mUsed = at;
}

void ZColumnCache::Reserve(std::size_t rows, std::size_t bytes) {
  mKinds.reserve(mKinds.size() + rows);
  if (!mFixed) mLengths.reserve(mLengths.size() + rows + kStartEvery);
  if (mBytes.size() - mUsed < bytes + kPadding) {
    mBytes.reserve(mUsed + bytes + kPadding);
    mBytes.resize(mUsed + bytes + kPadding);
  }
}

void ZColumnCache::ShrinkToFit() {
  ShrinkWhenLoose(mRaw);
  ShrinkWhenLoose(mValues);
  // In place: these give back all their room without a second copy.
  mKinds.shrink_to_fit();
  mBytes.resize(mUsed + kPadding);
  mBytes.shrink_to_fit();
  mLengths.shrink_to_fit(kStartEvery);
  mStarts.shrink_to_fit();
  ShrinkWhenLoose(mLongCells);
  ShrinkWhenLoose(mObjects);
}

template <class Bits>
Bits ZColumnCache::BitsOf(std::size_t row) const {
  Bits bits;
  std::memcpy(&bits, mBytes.data() + Span(row).first, sizeof bits);
  return bits;
}

namespace {

// Kinds whose values are objects of one class: a text cell's value serves
// for a NULL cell and back.
ZColumnCache::CellKind ValueClass(ZColumnCache::CellKind kind) {
  return kind == ZColumnCache::kNull || kind == ZColumnCache::kNarrowText ? ZColumnCache::kText : kind;
}

}  // namespace

smart_ptr<I_Value> ZColumnCache::Value(std::size_t row) const {
  // Most cells: bytes kept by the value the column's text cells share,
  // refilled as below when only the cache holds it. Its class is known
  // here, so that its counting is not called, and the rest is out of line.
  auto const kind = static_cast<CellKind>(mKinds[row]);
  if (kind >= kNarrowText && mMade && mMadeKind == ValueClass(kind) && mMadeRow != row) {
    auto* const kept = static_cast<KeptTextValue*>(mMade.get());
    if (kept->HeldOnce()) {
      auto const [start, end] = Span(row);
      kept->Keep(mBytes.data() + start, static_cast<std::size_t>(end - start));
      mMadeRow = row;
      kept->AddRef();
      return smart_ptr<I_Value>::adopt(kept);
    }
  }
  return ValueSlowly(row);
}

smart_ptr<I_Value> ZColumnCache::ValueSlowly(std::size_t row) const {
  if (mMade && mMadeRow == row) return mMade;
  auto const kind = static_cast<CellKind>(mKinds[row]);
  // Kept objects are handed out themselves, never refilled.
  if (kind == kObject) return mObjects[static_cast<std::size_t>(BitsOf<std::uint64_t>(row))];
  // The object of the row before is refilled when only the cache holds it:
  // a reader that kept it keeps what it read. The caller's reference is
  // taken first, and its count tells.
  CellKind const valueClass = ValueClass(kind);
  // A column of numbers with NULLs among them takes turns between two
  // objects rather than make one at every turn.
  if (mMadeKind != valueClass && mSpare && mSpareKind == valueClass) {
    std::swap(mMade, mSpare);
    std::swap(mMadeKind, mSpareKind);
  }
  if (mMade && mMadeKind == valueClass) {
    I_Value* const made = mMade.get();
    if (made->AddRef() == 2) {
      Fill(*made, row);
      mMadeRow = row;
      return smart_ptr<I_Value>::adopt(made);
    }
    made->Release();
  }
  if (mMade && mMadeKind != valueClass) {
    mSpare = std::move(mMade);
    mSpareKind = mMadeKind;
  }
  mMade = MakeValue(kind);
  mMadeKind = valueClass;
  Fill(*mMade, row);
  mMadeRow = row;
  return mMade;
}

bool ZColumnCache::Text(std::size_t row, std::wstring& out) const {
  auto const kind = static_cast<CellKind>(mKinds[row]);
  if (kind != kText && kind != kNarrowText && !IsOwnText(kind)) return false;
  auto const [from, to] = Span(row);
  unsigned char const* const start = mBytes.data() + from;
  unsigned char const* const stop = mBytes.data() + to;
  // Sized first: assigning from other units would build a temporary string.
  if (kind != kText) {
    std::size_t const count = static_cast<std::size_t>(stop - start);
    out.resize(count);
    Widen(start, count, out.data());
    return true;
  }
  std::size_t const count = static_cast<std::size_t>(stop - start) / 2;
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    char16_t unit;
    std::memcpy(&unit, start + 2 * i, sizeof unit);
    // A surrogate pair becomes one character: left to the value's conversion.
    if (unit >= 0xD800 && unit <= 0xDFFF) return false;
    out[i] = unit;
  }
  return true;
}

bool ZColumnCache::StoredText(std::size_t row, LT::LStoredText& out) const {
  auto const kind = static_cast<CellKind>(mKinds[row]);
  if (kind != kNarrowText && !IsOwnText(kind)) return false;
  auto const [from, to] = Span(row);
  auto const* const start = reinterpret_cast<char const*>(mBytes.data() + from);
  auto const count = static_cast<std::size_t>(to - from);
  // A narrow text's units above 0x7F take two bytes in the stored form.
  if (kind == kNarrowText && !ZTextCells::IsASCII(start, count)) return false;
  out = LT::LStoredText::FromShared(mBytes.Share(), std::string_view(start, count));
  return true;
}

smart_ptr<I_Value> ZColumnCache::MakeValue(CellKind kind) const {
  switch (kind) {
    case kDateTime: return smart_ptr<I_Value>(new Value_datetime());
    case kDate: return smart_ptr<I_Value>(new Value_date());
    case kTime: return smart_ptr<I_Value>(new Value_time());
    case kLong: return CreateValueLong();
    case kLLong: return CreateValueLLong();
    case kDouble: return CreateValueDouble();
    case kOwnDateTime:
    case kOwnDate:
    case kOwnTime:
    case kOwnLong:
    case kOwnLLong:
    case kOwnDouble: return smart_ptr<I_Value>(new KeptTextValue(MakeValue(static_cast<CellKind>(kind - kOwnOffset))));
    default: return smart_ptr<I_Value>(new KeptTextValue(smart_ptr<I_Value>(new Value_string(16))));
  }
}

void ZColumnCache::Fill(I_Value& value, std::size_t row) const {
  switch (static_cast<CellKind>(mKinds[row])) {
    case kNull:
      // Reports itself null, so that formatting, binding and the query log
      // treat it as NULL.
      static_cast<KeptTextValue&>(value).Given().put_IsNull(true);
      return;
    case kNarrowText:
    case kOwnDateTime:
    case kOwnDate:
    case kOwnTime:
    case kOwnLong:
    case kOwnLLong:
    case kOwnDouble: {
      auto const [start, end] = Span(row);
      static_cast<KeptTextValue&>(value).Keep(mBytes.data() + start, static_cast<std::size_t>(end - start));
      return;
    }
    case kText: {
      auto const [start, end] = Span(row);
      std::size_t const count = static_cast<std::size_t>(end - start) / 2;
      // Copied, as a wide text after a narrow one need not lie on a unit's
      // alignment.
      mWide.resize(count);
      std::memcpy(mWide.data(), mBytes.data() + start, count * 2);
      static_cast<KeptTextValue&>(value).Given().put_String(String(mWide.data(), static_cast<long>(count)));
      return;
    }
    case kLong: value.put_Long(BitsOf<std::int32_t>(row)); return;
    case kLLong: value.put_LLong(BitsOf<std::int64_t>(row)); return;
    case kDouble: value.put_Double(BitsOf<double>(row)); return;
    case kDate:
    case kTime: {
      // The storage as a parser writes it; a reader may have made the
      // object null before letting it go.
      value.put_IsNull(false);
      *static_cast<std::uint32_t*>(value.get_RawData()) = BitsOf<std::uint32_t>(row);
      return;
    }
    default: {
      value.put_IsNull(false);
      *static_cast<std::uint64_t*>(value.get_RawData()) = BitsOf<std::uint64_t>(row);
      return;
    }
  }
}

ZCON_DataSource_Cursor::ZCON_DataSource_Cursor(smart_ptr<I_DataSource> dataSource, String const& query)
    : mDataSource(std::move(dataSource)), mQuery(query) {}

ZCON_DataSource_Cursor::~ZCON_DataSource_Cursor() = default;

void* ZCON_DataSource_Cursor::QueryInterface(unsigned int id) const {
  INTERFACE_ITEM const table[] = {
      {kIID_DataSourceCursor, InterfaceOffset<I_DataSourceCursor>(this)},
      {kIID_DataSourceCursorText, InterfaceOffset<I_DataSourceCursorText>(this)},
      {0, 0},
  };
  return InterfaceTableQueryInterface(this, table, id);
}

void ZCON_DataSource_Cursor::AddColumn(String const& name, uint32_t type) {
  {
    std::lock_guard<std::mutex> lock(mAskedMutex);
    mAsked.clear();
  }
  String upper(name);
  upper.toUpper();
  mNameMap[upper] = static_cast<int>(mColumnNames.size());
  mColumnNames.push_back(name);
  mColumnTypes.push_back(type);
}

int64_t ZCON_DataSource_Cursor::CurrentRow(size_t count) const {
  if (mPosition == 0 || count == 0) return -1;
  size_t const row = mPosition - 1;
  return static_cast<int64_t>(row < count ? row : count - 1);
}

uint32_t ZCON_DataSource_Cursor::get_ColumnCount() const { return static_cast<uint32_t>(mColumnNames.size()); }

uint32_t ZCON_DataSource_Cursor::get_ColumnDataSize(uint32_t column) const {
  if (column >= mColumnCache.size()) return 0;
  auto const& raw = mColumnCache[column].mRaw;
  int64_t const row = CurrentRow(raw.size());
  if (row < 0) return 0;
  auto const& cell = raw[static_cast<size_t>(row)];
  return cell ? static_cast<uint32_t>(cell->size()) : 0;
}

bool ZCON_DataSource_Cursor::get_CurrentBytes(uint32_t column, std::shared_ptr<std::vector<char> const>& out) const {
  if (column >= mColumnCache.size()) return false;
  auto const& raw = mColumnCache[column].mRaw;
  int64_t const row = CurrentRow(raw.size());
  if (row < 0) return false;
  out = raw[static_cast<size_t>(row)];
  return true;
}

int32_t ZCON_DataSource_Cursor::get_ColumnIndex(String const& name) const {
  std::lock_guard<std::mutex> lock(mAskedMutex);
  for (auto const& asked : mAsked)
    if (asked.first == name) return asked.second;
  String upper(name);
  upper.toUpper();
  auto it = mNameMap.find(upper);
  int32_t const index = it == mNameMap.end() ? -1 : it->second;
  constexpr std::size_t kMaxAsked = 32;
  if (mAsked.size() < kMaxAsked) mAsked.emplace_back(name, index);
  return index;
}

String ZCON_DataSource_Cursor::get_ColumnName(uint32_t column) const {
  return column < mColumnNames.size() ? mColumnNames[column] : String();
}

uint32_t ZCON_DataSource_Cursor::get_ColumnType(uint32_t column) const {
  return column < mColumnTypes.size() ? mColumnTypes[column] : 0;
}

ZColumnCache const* ZCON_DataSource_Cursor::CurrentCompactCell(uint32_t column, std::size_t& row) const {
  if (column >= mColumnCache.size()) return nullptr;
  ZColumnCache const& cache = mColumnCache[column];
  // As get_ColumnValue reads: value objects first.
  if (!cache.mValues.empty()) return nullptr;
  int64_t const cell = CurrentRow(cache.CellCount());
  if (cell < 0) return nullptr;
  row = static_cast<std::size_t>(cell);
  return &cache;
}

bool ZCON_DataSource_Cursor::get_CurrentText(uint32_t column, std::wstring& out) const {
  std::size_t row = 0;
  ZColumnCache const* const cache = CurrentCompactCell(column, row);
  return cache && cache->Text(row, out);
}

bool ZCON_DataSource_Cursor::get_CurrentStoredText(uint32_t column, LT::LStoredText& out) const {
  std::size_t row = 0;
  ZColumnCache const* const cache = CurrentCompactCell(column, row);
  return cache && cache->StoredText(row, out);
}

smart_ptr<I_Value> ZCON_DataSource_Cursor::get_ColumnValue(uint32_t column) const {
  if (column < mColumnCache.size()) {
    ZColumnCache const& cache = mColumnCache[column];
    auto const& values = cache.mValues;
    int64_t const row = CurrentRow(values.size());
    if (row >= 0) return values[static_cast<size_t>(row)];
    int64_t const cell = CurrentRow(cache.CellCount());
    if (cell >= 0) return cache.Value(static_cast<size_t>(cell));
  }
  return smart_ptr<I_Value>(new Value_string());
}

ECursorDirection ZCON_DataSource_Cursor::get_CursorDirection() const { return ECursorDirection(2); }
ECursorLocation ZCON_DataSource_Cursor::get_CursorLocation() const { return ECursorLocation(1); }
ELockType ZCON_DataSource_Cursor::get_CursorLockType() const { return ELockType(2); }

smart_ptr<I_DataSource> ZCON_DataSource_Cursor::get_DataSource() const { return mDataSource; }

uint32_t ZCON_DataSource_Cursor::get_Position() const { return mPosition; }

void ZCON_DataSource_Cursor::put_Position(uint32_t position) { mPosition = position; }

String ZCON_DataSource_Cursor::get_Query() const { return mQuery; }

uint32_t ZCON_DataSource_Cursor::get_RecordCount() const { return mRecordCount; }

bool ZCON_DataSource_Cursor::FirstRecord() {
  mPosition = 1;
  return mRecordCount != 0;
}

bool ZCON_DataSource_Cursor::NextRecord() {
  // Stops at the largest position rather than wrap to 0 and start over.
  if (mPosition < std::numeric_limits<uint32_t>::max()) ++mPosition;
  return mRecordCount >= mPosition;
}

uint32_t ZCON_DataSource_Cursor::ReadColumnData(uint32_t column, char* buffer, uint32_t size) {
  if (column >= mColumnCache.size()) return 0;
  auto const& raw = mColumnCache[column].mRaw;
  int64_t const row = CurrentRow(raw.size());
  if (row < 0 || !buffer) return 0;
  auto const& cell = raw[static_cast<size_t>(row)];
  if (!cell) return 0;
  uint32_t const n = static_cast<uint32_t>(std::min<size_t>(size, cell->size()));
  if (n) std::memcpy(buffer, cell->data(), n);
  return n;
}

}  // namespace zsql
}  // namespace hkr
