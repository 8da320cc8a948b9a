#pragma once

// The data source over the host's SQLite-based engine, on a local database
// file or on the host's SQLite-based server. The engine prepares and runs
// the statements; each query's rows are copied into a cached cursor.
#include <cstdint>

#include "LT/LString.h"
#include "data/ZCON_DataSource.h"
#include "host/client/zcClient.h"
#include "host/kernel/zkSqlite.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_zSQLite : public ZCON_DataSource {
 public:
  // Opens the existing file. A missing file throws xReportError 0x95514; an
  // engine failure while opening passes on as the engine throws it.
  explicit ZCON_DataSource_zSQLite(String const& path);
  // Connects to the server and opens the database at the path there (the
  // path as the server knows it). Any failure to connect, log in or open
  // throws xReportError 0x95514 with the client's message.
  ZCON_DataSource_zSQLite(String const& host, String const& user, String const& password, String const& path,
                          uint16_t port, uint16_t timeout, char const* options, bool useSSL);
  ZCON_DataSource_zSQLite(ZCON_DataSource_zSQLite const&) = delete;
  ZCON_DataSource_zSQLite& operator=(ZCON_DataSource_zSQLite const&) = delete;

  // Its database name is the engine database's; its binds are ":1", ":2" ...,
  // its quote '"'.

  // Runs one statement with the binds; only the location reaches the
  // engine. A statement without a result gives null. An engine failure is
  // written to the kernel's message log, then logged to the parent report
  // (null result) or, without one, thrown on unchanged.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_zSQLite() override;

 private:
  LT::LString ReadDatabaseName() const override;
  void CloseQuietly();

  smart_ptr<I_SqliteDatabase> mDatabase;
  smart_ptr<I_Connection> mConnection;
};

}  // namespace zsql
}  // namespace hkr
