#pragma once

// The data source over Microsoft SQL Server through FreeTDS db-lib. db-lib
// takes its server settings from a configuration file written for each
// connection; its error and message handlers turn its reports into the
// source's last error. Binds are written into the query as standard SQL
// literals; every failure throws.
#include <cstdint>
#include <string>

#include "data/ZCON_DataSource.h"

struct tds_dblib_dbprocess;

namespace hkr {
namespace zsql {

class ZCON_DataSource_MSSQL : public ZCON_DataSource {
 public:
  // Connects to the host (a name or an address) at the port (1433 when
  // empty) within the time-out, logs in and switches to the database.
  // Every failure throws xReportError 0x95514 with db-lib's or the
  // server's reason.
  ZCON_DataSource_MSSQL(String const& host, String const& user, String const& password, String const& name,
                        String const& port, uint16_t timeout);
  ZCON_DataSource_MSSQL(ZCON_DataSource_MSSQL const&) = delete;
  ZCON_DataSource_MSSQL& operator=(ZCON_DataSource_MSSQL const&) = delete;

  // Its database name is the one given; its binds are "@1", "@2" ... ("$1"
  // works too), its quote '"'.

  // Runs the batch and caches the first result set that has columns; the
  // others are read and dropped. Null when no result set has columns. A
  // failure throws xReportError 0x95514 with the server's or db-lib's text;
  // the parent report is never written to.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

  // Written by db-lib's handlers; taken (and cleared) by the source.
  void RecordError(std::string const& text) { mLastError = text; }

 protected:
  ~ZCON_DataSource_MSSQL() override;

 private:
  std::string TakeLastError();

  tds_dblib_dbprocess* mConnection = nullptr;
  std::string mLastError;
};

// The configuration file text db-lib reads for one connection. Throws
// xReportError 0x95514 when the host is not a plain name or address
// (letters, digits, '.', '-', '_', ':'), so that no text can add settings.
std::string MSSQLConfigText(String const& host, String const& port, uint16_t timeout);

// The texts the handlers record: db-lib's error (with the system's when
// there is one), and a server message of severity 11 or more.
std::string MSSQLErrorText(char const* dbError, int osError, char const* osText);
std::string MSSQLMessageText(char const* message, char const* server, char const* procedure, int line);

}  // namespace zsql
}  // namespace hkr
