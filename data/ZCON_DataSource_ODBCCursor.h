#pragma once

// The cursor of the ODBC data source: reads every cell of every row as text
// while it is constructed, then frees the statement.
#include <string>
#include <vector>

#include "data/ZCON_DataSource_Cursor.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_ODBCCursor : public ZCON_DataSource_Cursor {
 public:
  // Takes the executed statement (which may be null: an empty cursor) and
  // frees it once the rows are read.
  ZCON_DataSource_ODBCCursor(smart_ptr<I_DataSource> dataSource, void* statement, String const& query);

  // The driver's message when reading the rows failed, so that they are
  // incomplete; empty when every row was read.
  std::string const& get_FetchError() const { return mFetchError; }

 protected:
  ~ZCON_DataSource_ODBCCursor() override;

 private:
  void CacheData();
  void CacheRecords();
  // The whole cell, read in pieces; false for NULL or a failure (then
  // mFetchError is set).
  bool ReadCell(unsigned short column, std::string& text);

  void* mStatement;
  // The driver's column numbers of the described columns.
  std::vector<unsigned short> mColumns;
  std::string mFetchError;
};

// The field type code of an ODBC SQL data type.
uint32_t ODBCFieldType(short sqlType);

}  // namespace zsql
}  // namespace hkr
