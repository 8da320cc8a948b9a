#pragma once

// The data source over a PostgreSQL server through libpq. Queries run with
// the server's own parameters ("$1", "$2" ...) and are answered by a cursor
// that holds every row of the result.
#include "data/ZCON_DataSource.h"
#include "data/ZConnectionString.h"

struct pg_conn;

namespace hkr {
namespace zsql {

class ZCON_DataSource_Postgre : public ZCON_DataSource {
 public:
  // Connects with every key of the map as a libpq connection keyword and
  // its value exactly as given (no value is read as a connection string).
  // "client_encoding" defaults to UTF8, "connect_timeout" to 60 seconds.
  // An empty "dbname" throws xException 0x82504; a failed connection
  // throws xReportError 0x95514 with libpq's message ("Connection failed"
  // when it has none).
  explicit ZCON_DataSource_Postgre(ZConnectionParams const& params);
  ZCON_DataSource_Postgre(ZCON_DataSource_Postgre const&) = delete;
  ZCON_DataSource_Postgre& operator=(ZCON_DataSource_Postgre const&) = delete;

  // Its database name is "dbname" as given (empty without one); its binds
  // are "$1", "$2" ..., its quote '"'.

  // A result with rows gives a cursor; a command, or a text without a
  // statement, gives null. Anything else (an error, a lost connection, a
  // COPY, which is ended at once) is a failure: logged to the parent
  // report with a null result, or thrown as xReportError 0x95514 with the
  // server's message. Location, lock type and direction are not used.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_Postgre() override;

 private:
  pg_conn* mConnection = nullptr;
};

}  // namespace zsql
}  // namespace hkr
