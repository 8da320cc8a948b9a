#pragma once

// The cursor of the PostgreSQL data source: reads the whole result while it
// is constructed and frees it at once.
#include <set>
#include <vector>

#include "data/ZCON_DataSource_Cursor.h"

struct pg_result;

namespace hkr {
namespace zsql {

class ZCON_DataSource_PostgreCursor : public ZCON_DataSource_Cursor {
 public:
  // Takes the result (which may be null: an empty cursor) and clears it.
  ZCON_DataSource_PostgreCursor(smart_ptr<I_DataSource> dataSource, pg_result* result, String const& query);

  // The bytes of a bytea cell in either of the server's text forms.
  static void FromHex(char const* text, std::vector<char>& bytes);

 protected:
  ~ZCON_DataSource_PostgreCursor() override;

 private:
  void CacheData();
  void CacheRecords();

  pg_result* mResult;
  // Columns whose server type carries a time zone (timestamptz, timetz).
  std::set<int> mTimeZoneColumns;
};

// The date or time text without its zone offset (the last '+', else the
// last '-', and what follows), zero-terminated; empty when the text has no
// offset. The offset is dropped, not applied: the cell keeps the wall time
// of the session's zone.
std::vector<char> RemoveTimezone(char const* text);

}  // namespace zsql
}  // namespace hkr
