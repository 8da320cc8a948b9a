/*
 * Converts between the kernel's value objects and the cells SQLite stores. Going in, the value's
 * category picks the storage, with dates and times written as ISO text. Coming out, the column's
 * type picks the value object, and the cell's own kind decides how it is filled. Where a stored
 * text does not fit the column's type, a string value is returned instead, so the content is not
 * lost.
 */
#include "host/kernel/zkValues.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "host/kernel/zkFieldTypes.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueDate.h"

namespace hkr::zk {
namespace {

// Zero padding gives each part a fixed width, so comparing the texts in SQL also orders the dates.
std::string DateText(DateTimeParts const& p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  return buf;
}

std::string TimeText(DateTimeParts const& p) {
  char buf[24];
  // Milliseconds appear only when there are some: 9:05 gives "09:05:00", and 7 ms more gives
  // "09:05:00.007".
  if (p.millisecond)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", p.hour, p.minute, p.second, p.millisecond);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  return buf;
}

// A whole number or decimal as SQL writes it (C locale), blanks around allowed.
bool IsNumberText(std::string const& text) {
  std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  char const* first = text.data() + b;
  char const* last = text.data() + e + 1;
  // from_chars does not accept a leading plus sign, so it is skipped by hand.
  if (*first == '+') ++first;
  double d = 0;
  auto r = std::from_chars(first, last, d);
  // The whole text must be used up: " +12.5 " passes, but "12abc" stops at the "a" and fails.
  return r.ec == std::errc() && r.ptr == last;
}

std::uint64_t PackedOf(I_Value const* v) { return static_cast<std::uint64_t>(v->get_LLong()); }

// A moment kind given a stored cell: ISO text, or seconds since 1970.
smart_ptr<I_Value> MomentOfCell(Cell const& cell, EValueType type) {
  smart_ptr<I_Value> v = NewValueOfType(type);
  switch (cell.kind) {
    case Cell::kText:
      v->put_String(FromUtf8(cell.bytes));
      // A text that cannot be read as a moment leaves the value null; it is returned as a plain
      // string instead.
      if (v->get_IsNull() && !cell.bytes.empty()) return CreateValueString(FromUtf8(cell.bytes));
      return v;
    case Cell::kInteger:
    case Cell::kReal: {
      // A real loses its fraction: 12.9 becomes second 12.
      std::int64_t const seconds = cell.kind == Cell::kInteger ? cell.integer : static_cast<std::int64_t>(cell.real);
      std::uint64_t const packed = PackUnixTime(seconds);
      // The packed moment has the date in its upper 32 bits and the time in its lower 32:
      // 0x0000000500000007 splits into date 5 and time 7.
      if (type == kTypeDate)
        v->put_LLong(static_cast<std::int64_t>(packed >> 32));
      else if (type == kTypeTime)
        v->put_LLong(static_cast<std::int64_t>(packed & 0xFFFFFFFFu));
      else
        v->put_LLong(static_cast<std::int64_t>(packed));
      return v;
    }
    // Null and binary cells both give a null value of the asked type.
    default:
      v->put_IsNull(true);
      return v;
  }
}

}  // namespace

Cell CellOfValue(I_Value const* value) {
  if (!value || value->get_IsNull()) return Cell();
  switch (value->get_Category()) {
    case kCategoryNone:
      return Cell();
    case kCategoryBoolean:
      return Cell::Integer(value->get_Boolean() ? 1 : 0);
    case kCategoryInteger:
      return Cell::Integer(value->get_LLong());
    case kCategoryReal:
      return Cell::Real(value->get_Double());
    case kCategoryDate:
      return Cell::Text(DateText(UnpackDate(static_cast<std::uint32_t>(PackedOf(value)))));
    case kCategoryTime:
      return Cell::Text(TimeText(UnpackTime(static_cast<std::uint32_t>(PackedOf(value)))));
    case kCategoryDateTime: {
      DateTimeParts const p = UnpackDateTime(PackedOf(value));
      return Cell::Text(DateText(p) + " " + TimeText(p));
    }
    case kCategoryBinary: {
      // QueryInterface hands out a counted reference, which is why Release follows once the bytes
      // are copied.
      auto* bin = static_cast<I_ValueBinary*>(value->QueryInterface(kIID_ValueBinary));
      if (!bin) return Cell::Blob(Utf8(value->get_String()));
      std::string bytes(bin->get_BinarySize(), '\0');
      // Cuts the buffer to what was really copied, so a short copy leaves no zero bytes at the
      // end.
      bytes.resize(bin->CopyBytes(bytes.data(), bytes.size()));
      bin->Release();
      return Cell::Blob(std::move(bytes));
    }
    case kCategoryString:
    case kCategoryText:
    default:
      return Cell::Text(Utf8(value->get_String()));
  }
}

std::vector<Cell> CellsOfBinds(smart_ptr<zsql::BindList> const& binds) {
  std::vector<Cell> cells;
  if (!binds) return cells;
  cells.reserve(binds->get_Count());
  // A null entry becomes a null cell and is not skipped; otherwise the binds after it would move
  // to lower numbers.
  for (auto const& v : *binds) cells.push_back(CellOfValue(v.get()));
  return cells;
}

EValueType TypeOfStorage(Cell::Kind kind) {
  switch (kind) {
    case Cell::kInteger:
      return kTypeLLong;
    case Cell::kReal:
      return kTypeDouble;
    case Cell::kBlob:
      return kTypeBLOB;
    default:
      return kTypeString;
  }
}

// Some types share a value class: the medium integers use the long ones, and numeric uses double.
// Types not listed become strings.
smart_ptr<I_Value> NewValueOfType(EValueType type) {
  switch (type) {
    case kTypeBoolean:
      return CreateValueBoolean();
    case kTypeByte:
      return CreateValueByte();
    case kTypeShort:
      return CreateValueShort();
    case kTypeUShort:
      return CreateValueUShort();
    case kTypeMedium:
    case kTypeLong:
      return CreateValueLong();
    case kTypeUMedium:
    case kTypeULong:
      return CreateValueULong();
    case kTypeLLong:
    case kTypeULLong:
      return CreateValueLLong();
    case kTypeFloat:
      return CreateValueFloat();
    case kTypeDouble:
    case kTypeLongDouble:
    case kTypeNumeric:
      return CreateValueDouble();
    case kTypeDate:
      return new Value_date();
    case kTypeTime:
      return new Value_time();
    case kTypeDateTime:
      return new Value_datetime();
    case kTypeFixedBinary:
    case kTypeVarBinary:
    case kTypeBLOB:
    case kTypePicture:
      return CreateValueBinary();
    default:
      return CreateValueString();
  }
}

smart_ptr<I_Value> ValueOfCell(Cell const& cell, EValueType type) {
  // An expression has no declared type, so the cell's storage decides: an integer gives a 64-bit
  // value, and null or text gives a string.
  if (type == kTypeNone) type = TypeOfStorage(cell.kind);
  if (type == kTypeDate || type == kTypeTime || type == kTypeDateTime) return MomentOfCell(cell, type);
  smart_ptr<I_Value> v = NewValueOfType(type);
  switch (cell.kind) {
    case Cell::kNull:
      v->put_IsNull(true);
      break;
    case Cell::kInteger:
      v->put_LLong(cell.integer);
      break;
    case Cell::kReal:
      v->put_Double(cell.real);
      break;
    case Cell::kText:
      if (!IsBinaryFieldType(type)) {
        // A number column holds a text only when it is no number: keep the text.
        if ((IsIntegerFieldType(type) && type != kTypeBoolean) || IsFloatFieldType(type)) {
          // In an integer column "42" is converted, while "abc" comes back as a string value.
          if (!IsNumberText(cell.bytes)) return CreateValueString(FromUtf8(cell.bytes));
        }
        v->put_String(FromUtf8(cell.bytes));
        break;
      }
      // Text in a binary column is handed over as its raw bytes, the same way as a blob.
      [[fallthrough]];
    case Cell::kBlob:
      if (IsBinaryFieldType(type)) {
        auto* bin = static_cast<I_ValueBinary*>(v->QueryInterface(kIID_ValueBinary));
        if (bin) {
          bin->put_Bytes(cell.bytes.data(), cell.bytes.size());
          bin->Release();
          // Leaves the switch; without the binary interface, the bytes go in as text below.
          break;
        }
      }
      // Bytes in a text or number column: read as 8-bit text.
      v->put_String(FromUtf8(cell.bytes));
      break;
  }
  return v;
}

}  // namespace hkr::zk
