#pragma once

// The data source over an ODBC data source name, through the unixODBC
// driver manager. Binds are written into the query as standard SQL
// literals; a query with result columns is answered by a cursor that holds
// every row, as text.
#include "data/ZCON_DataSource.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_ODBC : public ZCON_DataSource {
 public:
  // Connects to the data source name with the login (ODBC 3). A failure
  // throws xReportError 0x95514 with the driver's or the manager's message
  // ("Connection failed" when there is none).
  ZCON_DataSource_ODBC(String const& dsn, String const& user, String const& password);
  ZCON_DataSource_ODBC(ZCON_DataSource_ODBC const&) = delete;
  ZCON_DataSource_ODBC& operator=(ZCON_DataSource_ODBC const&) = delete;

  // Its database name is the data source name; its binds are "$1", "$2"
  // ..., its quote '"'.

  // Runs the text (trimmed, binds written in): result columns give a
  // cursor, none a null cursor. A failure, while running or while reading
  // the rows, is logged to the parent report with a null result, or thrown
  // as xReportError 0x95514 with the driver's message. Location, lock type
  // and direction are not used.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_ODBC() override;

 private:
  void* mEnvironment = nullptr;
  void* mConnection = nullptr;
};

// The first diagnostic message of an ODBC handle (handle type 1 to 4),
// empty when there is none.
std::string ODBCMessage(short handleType, void* handle);

}  // namespace zsql
}  // namespace hkr
