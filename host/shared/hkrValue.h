#pragma once

// Typed values: cells of a cursor, bind values of a query, the report's
// current date. Every value answers two numbers: its category (what kind of
// thing it holds) and its type code (the field type code that cursors
// report for a column of that kind).

#include <cstdint>

#include "host/shared/hkrExport.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrRefCounted.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"

namespace hkr {

enum EValueCategory : unsigned int {
  kCategoryNone = 0,
  kCategoryBoolean = 1,
  kCategoryInteger = 2,
  kCategoryReal = 3,
  kCategoryString = 4,
  kCategoryDate = 5,
  kCategoryTime = 6,
  kCategoryDateTime = 7,
  kCategoryBinary = 8,
  kCategoryText = 9,  // long text kept apart from short strings
};

// Field type codes, shared with the kernel's field types and the engine's
// field types. 3 to 11 are integers, 12 to 14 floating point.
enum EValueType : unsigned int {
  kTypeNone = 0,
  kTypeBoolean = 2,
  kTypeByte = 3,  // unsigned 8 bits
  kTypeShort = 4,
  kTypeUShort = 5,
  kTypeMedium = 6,  // 24 bits
  kTypeUMedium = 7,
  kTypeLong = 8,  // 32 bits
  kTypeULong = 9,
  kTypeLLong = 10,  // 64 bits
  kTypeULLong = 11,
  kTypeFloat = 12,
  kTypeDouble = 13,
  kTypeLongDouble = 14,
  kTypeNumeric = 15,
  kTypeDate = 16,
  kTypeTime = 17,
  kTypeDateTime = 18,
  kTypeString = 19,
  kTypeVarChar = 20,
  kTypeFixedBinary = 21,
  kTypeVarBinary = 22,
  kTypeBLOB = 23,
  kTypeText = 24,
  kTypePicture = 25,
};

// A locale-like helper a value may be given; accepted and kept, with no
// effect on the value's text.
class HKR_EXPORT I_Localizable : public I_Unknown {
 public:
  ~I_Localizable() override;
};

// A new value holds zero (the empty text) and is not null, except that a
// date holding zero holds no date and reads as null. Setting any content
// clears the null flag; a null value reads as 0, false and the empty text.
// Number and date kinds become null when given an empty or blank text.
class HKR_EXPORT I_Value : public I_Unknown {
 public:
  ~I_Value() override;
  virtual EValueCategory get_Category() const = 0;
  virtual EValueType get_Type() const = 0;
  virtual bool get_IsNull() const = 0;
  virtual void put_IsNull(bool isNull) = 0;
  // Bytes of content: the storage size of a number or date, two per UTF-16
  // unit of a text, the byte count of binary data; 0 when null.
  virtual unsigned long get_ByteLength() const = 0;

  // At most `limit` UTF-16 units (never splitting a surrogate pair); -1 for
  // the whole text.
  virtual String get_String(long limit = -1) const = 0;
  virtual void put_String(String const& text) = 0;
  virtual bool get_Boolean() const = 0;
  virtual void put_Boolean(bool value) = 0;
  // 32-bit reading; numbers outside the range are clamped.
  virtual std::int32_t get_Long() const = 0;
  virtual void put_Long(std::int32_t value) = 0;
  virtual std::int64_t get_LLong() const = 0;
  virtual void put_LLong(std::int64_t value) = 0;
  virtual double get_Double() const = 0;
  virtual void put_Double(double value) = 0;

  // The value's storage: the number itself, the packed date (4 bytes), time
  // (4 bytes) or date and time (8 bytes), the UTF-16 units of a text, the
  // bytes of binary data. Writing through it changes the value (within
  // get_RawSize bytes) and leaves the null flag as it is.
  virtual void* get_RawData() = 0;
  virtual void const* get_RawData() const = 0;
  virtual unsigned long get_RawSize() const = 0;

  // A new value of the same kind: with the content (and null flag) when
  // copyData is true, else fresh.
  virtual smart_ptr<I_Value> Clone(bool copyData = true) const = 0;
};

// Extra interface of binary values (kIID_ValueBinary): the bytes.
class HKR_EXPORT I_ValueBinary : public I_Unknown {
 public:
  ~I_ValueBinary() override;
  virtual unsigned long get_BinarySize() const = 0;
  // Copies at most `size` bytes; returns the number copied.
  virtual unsigned long CopyBytes(void* buffer, unsigned long size) const = 0;
  virtual void put_Bytes(void const* data, unsigned long size) = 0;
};

// Reference counting, lookup ({kIID_Value, 0}) and the null flag shared by
// the value kinds. Objects start with count 0: the first smart pointer
// takes the first reference.
class HKR_EXPORT Value_base : public RefCounted<I_Value> {
 public:
  void* QueryInterface(unsigned int id) const override;
  bool get_IsNull() const override { return mIsNull; }
  void put_IsNull(bool isNull) override;

 protected:
  Value_base() = default;
  Value_base(Value_base const& other) : RefCounted<I_Value>(other), mIsNull(other.mIsNull) {}
  Value_base& operator=(Value_base const&) = delete;
  ~Value_base() override;
  // Called by put_IsNull(true): the kind drops its content.
  virtual void ClearContent() = 0;

  bool mIsNull = false;
};

// A text value (category 4, type 19).
class HKR_EXPORT Value_string : public Value_base {
 public:
  Value_string() = default;
  // `length` is the room the caller expects to need, in UTF-16 units; the
  // value grows past it rather than cut a longer text.
  explicit Value_string(int length, smart_ptr<I_Localizable> localizer = smart_ptr<I_Localizable>());
  explicit Value_string(String const& text);

  EValueCategory get_Category() const override { return kCategoryString; }
  EValueType get_Type() const override { return kTypeString; }
  unsigned long get_ByteLength() const override;
  String get_String(long limit = -1) const override;
  void put_String(String const& text) override;
  // Readings parse the text: "1", "true", "yes", "on" (any case) and any
  // non-zero number are true; numbers as the C locale writes them.
  bool get_Boolean() const override;
  void put_Boolean(bool value) override;
  std::int32_t get_Long() const override;
  void put_Long(std::int32_t value) override;
  std::int64_t get_LLong() const override;
  void put_LLong(std::int64_t value) override;
  double get_Double() const override;
  void put_Double(double value) override;
  void* get_RawData() override;
  void const* get_RawData() const override;
  unsigned long get_RawSize() const override;
  smart_ptr<I_Value> Clone(bool copyData = true) const override;

 protected:
  ~Value_string() override;
  void ClearContent() override { mText.clear(); }

 private:
  String mText;
  smart_ptr<I_Localizable> mLocalizer;
};

// Values of the number kinds, binary data, and text values.
HKR_EXPORT smart_ptr<I_Value> CreateValueBoolean(bool value = false);
HKR_EXPORT smart_ptr<I_Value> CreateValueByte(std::uint8_t value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueShort(std::int16_t value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueUShort(std::uint16_t value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueLong(std::int32_t value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueULong(std::uint32_t value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueLLong(std::int64_t value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueFloat(float value = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueDouble(double value = 0);
// Binary data (category 8, type 22); answers kIID_ValueBinary. Its text is
// the bytes read as 8-bit (UTF-8) text, and setting a text stores that
// text's 8-bit form.
HKR_EXPORT smart_ptr<I_Value> CreateValueBinary(void const* data = nullptr, unsigned long size = 0);
HKR_EXPORT smart_ptr<I_Value> CreateValueString(String const& text = String());

}  // namespace hkr
