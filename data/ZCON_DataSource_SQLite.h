#pragma once

// The data source over an existing SQLite database file. Each query runs
// one statement with native parameters ("?1", "?2" ...) and is answered by
// a cursor that holds every row of the result.
#include <cstdint>
#include <string>

#include "LT/LString.h"
#include "data/ZCON_DataSource.h"

struct sqlite3;

namespace hkr {
namespace zsql {

class ZCON_DataSource_SQLite : public ZCON_DataSource {
 public:
  // Opens the file read-write without creating it. A file that cannot be
  // opened throws xReportError 0x95514 with SQLite's message.
  explicit ZCON_DataSource_SQLite(String const& path);
  ZCON_DataSource_SQLite(ZCON_DataSource_SQLite const&) = delete;
  ZCON_DataSource_SQLite& operator=(ZCON_DataSource_SQLite const&) = delete;

  // Its database name is the file name without folder and extension; its
  // binds are "?1", "?2" ..., its quote '"'.

  // Runs the first statement of the query with the binds (bind i to
  // parameter i + 1). A statement without result columns runs once and
  // gives no cursor. A failure (preparing, or stepping before the last row)
  // is logged to the parent report with a null result, or thrown as
  // xReportError 0x95514 without one. Location, lock type and direction
  // are not used.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_SQLite() override;

 private:
  sqlite3* mDatabase = nullptr;
};

}  // namespace zsql
}  // namespace hkr
