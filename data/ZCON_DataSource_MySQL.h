#pragma once

// The data source over a MySQL or MariaDB server through the client
// library. Binds are written into the query as SQL literals; a query may
// hold several statements, and the first result set is answered by a
// cursor that holds every row.
#include <cstdint>
#include <string>

#include "data/ZCON_DataSource.h"

struct st_mysql;

namespace hkr {
namespace zsql {

class ZCON_DataSource_MySQL : public ZCON_DataSource {
 public:
  // Connects over the socket when a socket path is given, else over TCP to
  // host and port, in utf8mb4, waiting at most `timeout` seconds. An empty
  // database name throws xException 0x82504; a failed connection throws
  // xReportError 0x95514 with the client's error text.
  ZCON_DataSource_MySQL(String const& host, String const& user, String const& password, String const& name,
                        uint16_t port, String const& socket, uint16_t timeout);
  ZCON_DataSource_MySQL(ZCON_DataSource_MySQL const&) = delete;
  ZCON_DataSource_MySQL& operator=(ZCON_DataSource_MySQL const&) = delete;

  // Its database name is the one given; its binds are "$1", "$2" ..., its
  // quote '`'.

  // Runs the statements of the query (binds written in as literals in the
  // style the session's sql_mode reads; the text in utf8mb4, to which a
  // session an earlier query switched to another character set is first
  // switched back) and gives a cursor over the first result set, or null
  // when no statement has one. A failure of any statement, a connection
  // lost in mid-result included, is logged to the parent report with a
  // null result, or thrown as xReportError 0x95514 without one; the results
  // after it are drained. Location, lock type and direction are not used.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_MySQL() override;

 private:
  st_mysql* mHandle = nullptr;
};

// The client's last error on the handle: Error( errno ) sqlstate: "text".
std::string GetMySQLError(st_mysql* handle);

// Runs the client library's process-wide start once, before the first
// handle is made, leaving the host's SIGPIPE disposition as it was.
void InitMySQLLibrary();

}  // namespace zsql
}  // namespace hkr
