#pragma once

// Internal: values of the base library to and from SQLite cells.

#include <string>
#include <vector>

#include "host/kernel/zkConnection.h"
#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrValue.h"

namespace hkr::zk {

// A value as SQLite stores it: numbers and booleans as numbers, dates and
// times as ISO texts ("YYYY-MM-DD", "HH:MM:SS[.mmm]", both with a blank),
// texts as UTF-8, binary data as a blob. A null value or pointer is NULL.
Cell CellOfValue(I_Value const* value);
std::vector<Cell> CellsOfBinds(smart_ptr<zsql::BindList> const& binds);

// A new value of the field type holding the cell (a null cell gives a null
// value of that kind). kTypeNone picks the kind by the cell's storage. A
// text that a date or time kind cannot read stays a text value.
smart_ptr<I_Value> ValueOfCell(Cell const& cell, EValueType type);
// A new, empty value of the field type's kind.
smart_ptr<I_Value> NewValueOfType(EValueType type);

// The field type of a result column without a declared type, from what it holds.
EValueType TypeOfStorage(Cell::Kind kind);

// ASCII letters without regard to case, as SQLite compares names.
inline bool EqualsNoCase(std::string const& a, std::string const& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

inline std::string Utf8(String const& s) { return s.toUTF8(); }
inline String FromUtf8(std::string const& s) { return String(s.c_str(), static_cast<long>(s.size())); }

}  // namespace hkr::zk
