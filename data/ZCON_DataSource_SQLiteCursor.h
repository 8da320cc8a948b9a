#pragma once

// The cursor of the SQLite data source: steps through every row of its
// statement while it is constructed and keeps the statement until it is
// destroyed.
#include <string>

#include "data/ZCON_DataSource_Cursor.h"

struct sqlite3_stmt;

namespace hkr {
namespace zsql {

class ZCON_DataSource_SQLiteCursor : public ZCON_DataSource_Cursor {
 public:
  // Takes ownership of the statement (which may be null: an empty cursor).
  ZCON_DataSource_SQLiteCursor(smart_ptr<I_DataSource> dataSource, sqlite3_stmt* statement, String const& query);

  // SQLite's message when a step failed before the last row, so that the
  // rows are incomplete; empty when the whole result was read.
  std::string const& get_StepError() const { return mStepError; }

 protected:
  ~ZCON_DataSource_SQLiteCursor() override;

 private:
  void CacheData();
  void CacheRecords();

  sqlite3_stmt* mStatement;
  std::string mStepError;
};

}  // namespace zsql
}  // namespace hkr
