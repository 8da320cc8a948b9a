#pragma once

// The data source over the host's own SQL database kernel: a database the
// host hands in, a local database file, or a database on the host's
// server. Its SQL is the kernel's own, and its cursors read the kernel's
// cursor in place instead of caching the rows.
#include <cstdint>

#include "LT/LString.h"
#include "data/ZCON_DataSource.h"
#include "host/client/zcClient.h"
#include "host/kernel/zkDatabase.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_Zelkor : public ZCON_DataSource {
 public:
  // A database of the host. One that is not open is opened here and closed
  // again when the source goes; an open one is left as it is. A null
  // database, or one without its base database, throws xReportError
  // 0x95514 "Invalid input database".
  explicit ZCON_DataSource_Zelkor(smart_ptr<I_SqlDatabase> database);
  // A local database file; a missing file throws xOSFileError 0x59502 with
  // the path.
  explicit ZCON_DataSource_Zelkor(String const& path);
  // A database of the host's server. An empty name throws xException
  // 0x82504; no connection or database object, 0x8250D "Unknown error".
  // Failures of the client's own calls pass on as it throws them.
  ZCON_DataSource_Zelkor(String const& host, String const& user, String const& password, String const& name,
                         uint16_t port, uint16_t timeout, char const* options, bool useSSL);
  ZCON_DataSource_Zelkor(ZCON_DataSource_Zelkor const&) = delete;
  ZCON_DataSource_Zelkor& operator=(ZCON_DataSource_Zelkor const&) = delete;

  // Its database name is the kernel database's; its binds are ":1", ":2" ...
  // (the kernel binds them itself), its quote '"'; report expressions may
  // be evaluated in its SQL.

  // The kernel's query, answered by a live cursor; null when it gives no
  // cursor. A kernel failure is written to the kernel's message log, then
  // logged to the parent report (null result) or, without one, thrown on.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_Zelkor() override;

 private:
  LT::LString ReadDatabaseName() const override;
  void CloseQuietly();

  smart_ptr<I_SqlDatabase> mDatabase;
  smart_ptr<I_Connection> mConnection;
  bool mOpened = false;
};

}  // namespace zsql
}  // namespace hkr
