#pragma once

// The cursor of the SQL Server data source: reads every row of the result
// set db-lib is at while it is constructed.
#include "data/ZCON_DataSource_Cursor.h"

struct tds_dblib_dbprocess;

namespace hkr {
namespace zsql {

class ZCON_DataSource_MSSQLCursor : public ZCON_DataSource_Cursor {
 public:
  // The connection's current result set (after dbresults), read whole.
  ZCON_DataSource_MSSQLCursor(smart_ptr<I_DataSource> dataSource, tds_dblib_dbprocess* connection,
                              String const& query);

 protected:
  ~ZCON_DataSource_MSSQLCursor() override;

 private:
  void CacheData();
  void CacheRecords();

  tds_dblib_dbprocess* mConnection;
};

// The field type code of a db-lib column type.
uint32_t MSSQLFieldType(int dbType);

}  // namespace zsql
}  // namespace hkr
