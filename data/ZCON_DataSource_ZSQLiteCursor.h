#pragma once

// The cursor of the SQLite-based engine's source: copies every row's value
// objects out of the engine's cursor while it is constructed, and hands the
// engine's cursor and statement back when it is destroyed.
#include "data/ZCON_DataSource_Cursor.h"
#include "host/kernel/zkSqlite.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_zSQLiteCursor : public ZCON_DataSource_Cursor {
 public:
  // The query is the engine statement's text. Engine failures while the
  // rows are read pass on; the caller then hands the engine cursor back.
  ZCON_DataSource_zSQLiteCursor(smart_ptr<I_DataSource> dataSource, smart_ptr<I_SqliteCursor> engineCursor);

 protected:
  ~ZCON_DataSource_zSQLiteCursor() override;

 private:
  void CacheData();
  void CacheRecords();

  smart_ptr<I_SqliteCursor> mEngineCursor;
};

}  // namespace zsql
}  // namespace hkr
