#pragma once

// The cursor of the MySQL data source: reads every row of a stored result
// while it is constructed and frees the result at once.
#include "data/ZCON_DataSource_Cursor.h"

struct st_mysql;
struct st_mysql_res;

namespace hkr {
namespace zsql {

class ZCON_DataSource_MySQLCursor : public ZCON_DataSource_Cursor {
 public:
  // Takes the result (which may be null: an empty cursor) and frees it;
  // everything is read from the result, so the connection is not kept.
  ZCON_DataSource_MySQLCursor(smart_ptr<I_DataSource> dataSource, st_mysql* handle, st_mysql_res* result,
                              String const& query);

 protected:
  ~ZCON_DataSource_MySQLCursor() override;

 private:
  void CacheData();
  void CacheRecords();

  st_mysql_res* mResult;
};

// The field type code of a result column from its client type number,
// flags and character set number.
uint32_t MySQLFieldType(unsigned int type, unsigned int flags, unsigned int charset);

}  // namespace zsql
}  // namespace hkr
