#pragma once

// The data-source and cursor interfaces belong to the host's base library;
// the connectors and the engine reach them through this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/shared/hkrDataSource.h"

namespace LT {
class LStoredText;
}  // namespace LT

namespace hkr {
namespace zsql {

// What a cursor that keeps its cells in memory also answers (asked with
// QueryInterface, id kIID_DataSourceCursorText): a reader that would only
// turn a value's text wide reads the current row's text cell straight,
// without a value object made.
class I_DataSourceCursorText : public I_Unknown {
 public:
  // False when the column keeps value objects or the cell is not such a
  // text; the reader then asks get_ColumnValue.
  virtual bool get_CurrentText(uint32_t column, std::wstring& out) const = 0;
  // The same text as a stored text that shares the cursor's own bytes
  // rather than copying them, and keeps them alive past the cursor: false
  // when the cell cannot be shared so (then ask get_CurrentText).
  virtual bool get_CurrentStoredText(uint32_t column, LT::LStoredText& out) const = 0;
  // The current row's binary cell as the cursor keeps it, shared (null for
  // an empty one): false when the column keeps no binary cells.
  virtual bool get_CurrentBytes(uint32_t column, std::shared_ptr<std::vector<char> const>& out) const = 0;

 protected:
  ~I_DataSourceCursorText() override = default;
};

// The cursor's straight road to its cached cells, null when it has none
// (or for no cursor).
inline smart_ptr<I_DataSourceCursorText> CursorTextOf(I_DataSourceCursor const* cursor) {
  return smart_ptr<I_DataSourceCursorText>::adopt(
      cursor ? static_cast<I_DataSourceCursorText*>(cursor->QueryInterface(kIID_DataSourceCursorText)) : nullptr);
}

}  // namespace zsql
}  // namespace hkr
