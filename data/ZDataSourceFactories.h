#pragma once

// Factories the host calls to make a data source without knowing the
// connector classes. Each returns the new source holding the caller's
// only reference; a constructor's exception reaches the caller.
#include <cstdint>

#include "LT/LExport.h"
#include "interfaces/I_DataSource.h"
#include "data/ZConnectionString.h"
#include "host/kernel/zkDatabase.h"

namespace hkr {
namespace zsql {

// An existing SQLite database file; a missing file throws xReportError
// 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_SQLite(String const& path);

// A file of the host's SQLite-based engine; a missing file throws
// xReportError 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_zSQLite_local(String const& path);

// A database of the host's SQLite-based server, at a path the server
// knows. Failing to connect, log in or open throws xReportError 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_zSQLite_server(String const& host, String const& user,
                                                                  String const& password, String const& path,
                                                                  uint16_t port, uint16_t timeout,
                                                                  char const* options, bool useSSL);

// The host kernel's own SQL: a database the host hands in (a null one
// throws xReportError 0x95514 "Invalid input database"), a local database
// file (missing: xOSFileError 0x59502), or a database of the host's server.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_Zelkor(smart_ptr<I_SqlDatabase> database);
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_Zelkor(String const& path);
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_Zelkor(String const& host, String const& user,
                                                          String const& password, String const& name,
                                                          uint16_t port, uint16_t timeout, char const* options,
                                                          bool useSSL);

// A PostgreSQL server: every key of the map is a libpq connection keyword
// with its value as given. An empty "dbname" throws xException 0x82504, a
// failed connection xReportError 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_Postgre(ZConnectionParams const& params);

// A MySQL or MariaDB server, over the socket when one is given, else over
// TCP. An empty database name throws xException 0x82504, a failed
// connection xReportError 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_MySQL(String const& host, String const& user,
                                                         String const& password, String const& name,
                                                         uint16_t port, String const& socket, uint16_t timeout);

// An ODBC data source name with its login; a failed connection throws
// xReportError 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_ODBC(String const& dsn, String const& user,
                                                        String const& password);

// A SQL Server database: host, login, database, the port as text (empty:
// 1433) and the connect time-out. Every failure throws xReportError 0x95514.
LT_EXPORT smart_ptr<I_DataSource> Create_DataSource_MSSQL(String const& host, String const& user,
                                                         String const& password, String const& name,
                                                         String const& port, uint16_t timeout);

}  // namespace zsql
}  // namespace hkr
