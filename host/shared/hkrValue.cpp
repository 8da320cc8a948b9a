/*
 * Implements typed values that share one set of accessors, so a caller can write in one type and
 * read in another. The null flag sits in the common base, while each kind adds its own storage: a
 * text, a number or a byte vector. Within a kind the typed writers lead to one setter that stores
 * the content and clears the flag, and the text and number readers test the flag before they touch
 * the content. Integer reads go through the 64-bit form, with narrowing as the last step.
 */
#include "host/shared/hkrValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/shared/hkrNumberText.h"

namespace hkr {

// ---------------------------------------------------------------- base

I_Localizable::~I_Localizable() = default;
I_Value::~I_Value() = default;
I_ValueBinary::~I_ValueBinary() = default;

void* Value_base::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_Value, id); }

// Going null drops the content, so a later put_IsNull(false) does not bring it back: a number that
// held 7 then reads 0. Passing false touches only the flag.
void Value_base::put_IsNull(bool isNull) {
  if (isNull) ClearContent();
  mIsNull = isNull;
}

Value_base::~Value_base() = default;

// ---------------------------------------------------------------- text

Value_string::Value_string(int, smart_ptr<I_Localizable> localizer) : mLocalizer(std::move(localizer)) {}

Value_string::Value_string(String const& text) : mText(text) {}

Value_string::~Value_string() = default;

unsigned long Value_string::get_ByteLength() const { return mIsNull ? 0 : mText.length() * 2; }

String Value_string::get_String(long limit) const { return mIsNull ? String() : LimitText(mText, limit); }

void Value_string::put_String(String const& text) {
  mText = text;
  mIsNull = false;
}

bool Value_string::get_Boolean() const { return !mIsNull && ParseBooleanText(mText); }

void Value_string::put_Boolean(bool value) { put_String(String(value ? "1" : "0")); }

std::int32_t Value_string::get_Long() const { return ClampToInt32(get_LLong()); }

void Value_string::put_Long(std::int32_t value) { put_String(String(IntegerText(value).c_str())); }

// v starts at 0, which is the answer for a null value because the parser is then not called.
std::int64_t Value_string::get_LLong() const {
  std::int64_t v = 0;
  if (!mIsNull) ParseIntegerText(mText, v);
  return v;
}

void Value_string::put_LLong(std::int64_t value) { put_String(String(IntegerText(value).c_str())); }

double Value_string::get_Double() const {
  double v = 0;
  if (!mIsNull) ParseRealText(mText, v);
  return v;
}

void Value_string::put_Double(double value) { put_String(String(RealText(value, 15).c_str())); }

// The pointer leads into the buffer of mText and is not a copy, so do not keep it across a call
// that changes the text.
void* Value_string::get_RawData() { return const_cast<char16_t*>(mText.c_str()); }

void const* Value_string::get_RawData() const { return mText.c_str(); }

// Unlike get_ByteLength, this does not look at the null flag.
unsigned long Value_string::get_RawSize() const { return mText.length() * 2; }

smart_ptr<I_Value> Value_string::Clone(bool copyData) const {
  // A fresh clone still shares the localizer. The 0 selects the constructor that takes a length,
  // which makes no use of the number.
  return copyData ? new Value_string(*this) : new Value_string(0, mLocalizer);
}

smart_ptr<I_Value> CreateValueString(String const& text) { return new Value_string(text); }

// ---------------------------------------------------------------- numbers

namespace {

// T decides the storage and, at compile time, how each accessor converts; kType is only the code
// that get_Type reports. A put method ends in Set, which stores the number and clears the null
// flag together, except where the value is being made null. A new writer should do the same, or
// the value would stay null after being written.
template <class T, EValueType kType>
class Value_number final : public Value_base {
 public:
  explicit Value_number(T value) : mValue(value) {}

  EValueCategory get_Category() const override {
    if constexpr (std::is_same_v<T, bool>)
      return kCategoryBoolean;
    else if constexpr (std::is_floating_point_v<T>)
      return kCategoryReal;
    else
      return kCategoryInteger;
  }
  EValueType get_Type() const override { return kType; }
  unsigned long get_ByteLength() const override { return mIsNull ? 0 : sizeof(T); }

  String get_String(long limit) const override {
    if (mIsNull) return String();
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      // Digits straight into units: every integer text is short ASCII.
      char digits[24];
      // to_chars writes no terminator, so end marks the length. The longest 64-bit text,
      // -9223372036854775808, takes 20 characters and fits in 24. A uint8_t is written as a number
      // too: 65 gives "65", not "A".
      auto const end = std::to_chars(digits, digits + sizeof digits, mValue).ptr;
      char16_t units[24];
      std::copy(digits, end, units);
      String text(units, static_cast<long>(end - digits));
      // A negative limit means the whole text, so the call to LimitText is needed only from 0 up.
      if (limit >= 0) return LimitText(std::move(text), limit);
      return text;
    }
    std::string s;
    if constexpr (std::is_same_v<T, bool>)
      s.assign(1, mValue ? '1' : '0');  // assigning a literal trips a false -Wrestrict in g++ 12
    else if constexpr (std::is_same_v<T, float>)
      s = RealText(mValue, 7);
    else if constexpr (std::is_floating_point_v<T>)
      s = RealText(mValue, 15);
    else if constexpr (std::is_signed_v<T>)
      s = IntegerText(mValue);
    else
      s = UnsignedText(mValue);
    String text = AsciiString(s);
    if (limit >= 0) return LimitText(std::move(text), limit);
    return text;
  }

  void put_String(String const& text) override {
    // Tested before any parsing, because a blank text has to give null and not the 0 that v or d
    // would start with.
    if (IsBlankText(text)) {
      put_IsNull(true);
      return;
    }
    if constexpr (std::is_same_v<T, bool>) {
      Set(ParseBooleanText(text));
    } else if constexpr (std::is_floating_point_v<T>) {
      double d = 0;
      ParseRealText(text, d);
      put_Double(d);
    } else {
      // Parsed at 64 bits whatever T is, so that put_LLong sees the full number and can clamp it
      // instead of letting it wrap.
      std::int64_t v = 0;
      ParseIntegerText(text, v);
      put_LLong(v);
    }
  }

  bool get_Boolean() const override { return !mIsNull && mValue != T(0); }
  void put_Boolean(bool value) override { Set(static_cast<T>(value)); }
  // The clamp matters for uint32_t: a stored 4294967295 reads as 2147483647 here, while get_LLong
  // returns it unchanged.
  std::int32_t get_Long() const override { return ClampToInt32(get_LLong()); }
  void put_Long(std::int32_t value) override { put_LLong(value); }

  std::int64_t get_LLong() const override {
    if (mIsNull) return 0;
    if constexpr (std::is_floating_point_v<T>)
      return RealToInt64(mValue);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
      return mValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(mValue);
    else
      return static_cast<std::int64_t>(mValue);
  }

  void put_LLong(std::int64_t value) override {
    if constexpr (std::is_same_v<T, bool>) {
      Set(value != 0);
    } else if constexpr (std::is_floating_point_v<T>) {
      // Large integers are rounded to what T can hold: 16777217 stored in a float becomes
      // 16777216.
      Set(static_cast<T>(value));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      Set(value < 0 ? 0 : static_cast<T>(value));
    } else {
      using L = std::numeric_limits<T>;
      // The bounds are applied while the number still has 64 bits, since narrowing first would
      // wrap it. For uint8_t, 300 is stored as 255 and -5 as 0; for int16_t, 40000 is stored as
      // 32767.
      if (value < static_cast<std::int64_t>(L::min())) value = static_cast<std::int64_t>(L::min());
      if (value > static_cast<std::int64_t>(L::max())) value = static_cast<std::int64_t>(L::max());
      Set(static_cast<T>(value));
    }
  }

  double get_Double() const override { return mIsNull ? 0.0 : static_cast<double>(mValue); }

  // A bool tests for NaN by itself, because NaN compares unequal to 0 and would otherwise count as
  // true. Integer kinds go through put_LLong to share its clamping.
  void put_Double(double value) override {
    if constexpr (std::is_same_v<T, bool>)
      Set(value != 0 && !std::isnan(value));
    else if constexpr (std::is_floating_point_v<T>)
      Set(static_cast<T>(value));
    else
      put_LLong(RealToInt64(value));
  }

  void* get_RawData() override { return &mValue; }
  void const* get_RawData() const override { return &mValue; }
  // Stays sizeof(T) for a null value, whose storage still exists, whereas get_ByteLength gives 0.
  unsigned long get_RawSize() const override { return sizeof(T); }

  smart_ptr<I_Value> Clone(bool copyData) const override {
    // The copy takes the null flag along through the base's copy constructor. The fresh value is 0
    // and not null, even when this one is null.
    return copyData ? new Value_number(*this) : new Value_number(T(0));
  }

 private:
  void ClearContent() override { mValue = T(0); }
  void Set(T value) {
    mValue = value;
    mIsNull = false;
  }

  T mValue;
};

}  // namespace

// Nothing checks the type code against T in these factories, so a new kind must pair them by hand,
// as uint8_t goes with kTypeByte and int32_t with kTypeLong.
smart_ptr<I_Value> CreateValueBoolean(bool value) { return new Value_number<bool, kTypeBoolean>(value); }
smart_ptr<I_Value> CreateValueByte(std::uint8_t value) { return new Value_number<std::uint8_t, kTypeByte>(value); }
smart_ptr<I_Value> CreateValueShort(std::int16_t value) { return new Value_number<std::int16_t, kTypeShort>(value); }
smart_ptr<I_Value> CreateValueUShort(std::uint16_t value) {
  return new Value_number<std::uint16_t, kTypeUShort>(value);
}
smart_ptr<I_Value> CreateValueLong(std::int32_t value) { return new Value_number<std::int32_t, kTypeLong>(value); }
smart_ptr<I_Value> CreateValueULong(std::uint32_t value) {
  return new Value_number<std::uint32_t, kTypeULong>(value);
}
smart_ptr<I_Value> CreateValueLLong(std::int64_t value) { return new Value_number<std::int64_t, kTypeLLong>(value); }
smart_ptr<I_Value> CreateValueFloat(float value) { return new Value_number<float, kTypeFloat>(value); }
smart_ptr<I_Value> CreateValueDouble(double value) { return new Value_number<double, kTypeDouble>(value); }

// ---------------------------------------------------------------- binary

namespace {

// Inherits I_Unknown twice, once by way of Value_base and once by way of I_ValueBinary. Counting
// and lookup are therefore overridden here for both sides, so that a pointer to either interface
// works on the same object and the same count.
class Value_binary final : public Value_base, public I_ValueBinary {
 public:
  // With null data or size 0 this gives an empty value that is not null, because put_Bytes clears
  // the flag in each case.
  Value_binary(void const* data, unsigned long size) { put_Bytes(data, size); }

  // I_ValueBinary's counting is the value's own.
  long AddRef() const override { return Value_base::AddRef(); }
  long Release() const override { return Value_base::Release(); }
  void* QueryInterface(unsigned int id) const override {
    // The result is a void pointer, so the shift to the I_ValueBinary part has to be made here;
    // the caller's cast could not do it. Offset 0 is the I_Value part passed below, and the {0, 0}
    // entry ends the table.
    INTERFACE_ITEM const table[] = {
        {kIID_Value, 0}, {kIID_ValueBinary, InterfaceOffset<I_ValueBinary>(this)}, {0, 0}};
    return InterfaceTableQueryInterface(static_cast<I_Value const*>(this), table, id);
  }

  EValueCategory get_Category() const override { return kCategoryBinary; }
  EValueType get_Type() const override { return kTypeVarBinary; }
  unsigned long get_ByteLength() const override { return mIsNull ? 0 : mBytes.size(); }

  String get_String(long limit) const override {
    // An empty vector may have a null data pointer, so String is not built from it.
    if (mIsNull || mBytes.empty()) return String();
    return LimitText(String(mBytes.data(), static_cast<long>(mBytes.size())), limit);
  }
  void put_String(String const& text) override {
    std::string s = text.toUTF8();
    put_Bytes(s.data(), s.size());
  }
  bool get_Boolean() const override { return !mIsNull && !mBytes.empty(); }
  void put_Boolean(bool value) override { put_LLong(value); }
  std::int32_t get_Long() const override { return ClampToInt32(get_LLong()); }
  void put_Long(std::int32_t value) override { put_LLong(value); }
  std::int64_t get_LLong() const override {
    std::int64_t v = 0;
    if (!mIsNull) ParseIntegerText(get_String(-1), v);
    return v;
  }
  // Numbers are stored as their text, not in binary form: 42 becomes the two bytes '4' and '2',
  // and get_LLong parses them back.
  void put_LLong(std::int64_t value) override { put_String(String(IntegerText(value).c_str())); }
  double get_Double() const override {
    double v = 0;
    if (!mIsNull) ParseRealText(get_String(-1), v);
    return v;
  }
  void put_Double(double value) override { put_String(String(RealText(value, 15).c_str())); }

  void* get_RawData() override { return mBytes.data(); }
  void const* get_RawData() const override { return mBytes.data(); }
  unsigned long get_RawSize() const override { return mBytes.size(); }

  smart_ptr<I_Value> Clone(bool copyData) const override {
    return static_cast<I_Value*>(copyData ? new Value_binary(*this) : new Value_binary(nullptr, 0));
  }

  unsigned long get_BinarySize() const override { return get_ByteLength(); }
  unsigned long CopyBytes(void* buffer, unsigned long size) const override {
    if (mIsNull || !buffer) return 0;
    // The smaller of the two sizes wins: with 10 bytes held and room for 4, 4 are copied and 4 is
    // returned. The test of n keeps memcpy away from the pointer of an empty vector.
    unsigned long n = size < mBytes.size() ? size : mBytes.size();
    if (n) std::memcpy(buffer, mBytes.data(), n);
    return n;
  }
  void put_Bytes(void const* data, unsigned long size) override {
    auto const* p = static_cast<char const*>(data);
    // A null pointer counts as no data whatever the size says. The range must not lie inside
    // mBytes, since assign does not accept elements of its own vector; bytes from get_RawData of
    // this value need a copy first.
    if (p && size)
      mBytes.assign(p, p + size);
    else
      mBytes.clear();
    mIsNull = false;
  }

 private:
  void ClearContent() override { mBytes.clear(); }

  std::vector<char> mBytes;
};

}  // namespace

smart_ptr<I_Value> CreateValueBinary(void const* data, unsigned long size) {
  return static_cast<I_Value*>(new Value_binary(data, size));
}

}  // namespace hkr
