#pragma once

// Date, time and date-and-time values over the packed forms of
// hkrDateTime.h. Their integer readings are the packed value (a date or a
// time as its 32 bits, a date and time as its 64 bits); their text is
// "YYYY-MM-dd", "HH:mm:ss" (with ".SSS" when there are milliseconds) or
// both joined by a blank. A date (or date and time) whose date is 0 is null.

#include <cstdint>

#include "host/shared/hkrValue.h"

namespace hkr {

class I_Database;

// What the three kinds share: the readings and the text.
class HKR_EXPORT Value_moment : public Value_base {
 public:
  unsigned long get_ByteLength() const override;
  bool get_IsNull() const override;
  String get_String(long limit = -1) const override;
  // Parsed with the library's date-time format; a text that does not parse
  // makes the value null.
  void put_String(String const& text) override;
  bool get_Boolean() const override;
  void put_Boolean(bool value) override;
  std::int32_t get_Long() const override;
  void put_Long(std::int32_t value) override;
  std::int64_t get_LLong() const override;
  void put_LLong(std::int64_t value) override;
  double get_Double() const override;
  void put_Double(double value) override;

 protected:
  ~Value_moment() override;
  virtual std::uint64_t Packed() const = 0;
  virtual void SetPacked(std::uint64_t packed) = 0;
  void ClearContent() override { SetPacked(0); }
};

// Category 5, type 16; 4 bytes of storage.
class HKR_EXPORT Value_date final : public Value_moment {
 public:
  // The database, when given, is not used: a value stands on its own.
  explicit Value_date(I_Database const* database = nullptr);
  EValueCategory get_Category() const override { return kCategoryDate; }
  EValueType get_Type() const override { return kTypeDate; }
  void* get_RawData() override { return &mRaw; }
  void const* get_RawData() const override { return &mRaw; }
  unsigned long get_RawSize() const override { return sizeof mRaw; }
  smart_ptr<I_Value> Clone(bool copyData = true) const override;

 private:
  ~Value_date() override;
  std::uint64_t Packed() const override { return mRaw; }
  void SetPacked(std::uint64_t packed) override { mRaw = static_cast<std::uint32_t>(packed); }
  std::uint32_t mRaw = 0;
};

// Category 6, type 17; 4 bytes of storage.
class HKR_EXPORT Value_time final : public Value_moment {
 public:
  explicit Value_time(I_Database const* database = nullptr);
  EValueCategory get_Category() const override { return kCategoryTime; }
  EValueType get_Type() const override { return kTypeTime; }
  void* get_RawData() override { return &mRaw; }
  void const* get_RawData() const override { return &mRaw; }
  unsigned long get_RawSize() const override { return sizeof mRaw; }
  smart_ptr<I_Value> Clone(bool copyData = true) const override;

 private:
  ~Value_time() override;
  std::uint64_t Packed() const override { return mRaw; }
  void SetPacked(std::uint64_t packed) override { mRaw = static_cast<std::uint32_t>(packed); }
  std::uint32_t mRaw = 0;
};

// Category 7, type 18; 8 bytes of storage.
class HKR_EXPORT Value_datetime final : public Value_moment {
 public:
  explicit Value_datetime(I_Database const* database = nullptr);
  EValueCategory get_Category() const override { return kCategoryDateTime; }
  EValueType get_Type() const override { return kTypeDateTime; }
  void* get_RawData() override { return &mRaw; }
  void const* get_RawData() const override { return &mRaw; }
  unsigned long get_RawSize() const override { return sizeof mRaw; }
  smart_ptr<I_Value> Clone(bool copyData = true) const override;

 private:
  ~Value_datetime() override;
  std::uint64_t Packed() const override { return mRaw; }
  void SetPacked(std::uint64_t packed) override { mRaw = packed; }
  std::uint64_t mRaw = 0;
};

}  // namespace hkr
