/*
 * Builds a concrete connector from plain connection arguments and hands it back as an I_DataSource
 * pointer, so the connector headers are needed here and not by the callers. The functions share no
 * state and check no argument; whatever is rejected is rejected by the connector's constructor.
 * None returns a null pointer, because plain new throws rather than yielding null.
 */
#include "data/ZDataSourceFactories.h"

#include "data/ZCON_DataSource_MSSQL.h"
#include "data/ZCON_DataSource_MySQL.h"
#include "data/ZCON_DataSource_ODBC.h"
#include "data/ZCON_DataSource_Postgre.h"
#include "data/ZCON_DataSource_SQLite.h"
#include "data/ZCON_DataSource_ZSQLite.h"
#include "data/ZCON_DataSource_Zelkor.h"

namespace hkr {
namespace zsql {

smart_ptr<I_DataSource> Create_DataSource_SQLite(String const& path) {
  // The smart pointer is formed only after the constructor has returned. If the constructor
  // throws, the language frees the storage and no pointer to a half-built object remains; the
  // factories below rely on the same rule.
  return smart_ptr<I_DataSource>(new ZCON_DataSource_SQLite(path));
}

smart_ptr<I_DataSource> Create_DataSource_zSQLite_local(String const& path) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_zSQLite(path));
}

smart_ptr<I_DataSource> Create_DataSource_zSQLite_server(String const& host, String const& user,
                                                         String const& password, String const& path, uint16_t port,
                                                         uint16_t timeout, char const* options, bool useSSL) {
  return smart_ptr<I_DataSource>(
      new ZCON_DataSource_zSQLite(host, user, password, path, port, timeout, options, useSSL));
}

smart_ptr<I_DataSource> Create_DataSource_Zelkor(smart_ptr<I_SqlDatabase> database) {
  // The pointer came in by value, so moving it passes this function's own reference on instead of
  // taking another.
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Zelkor(std::move(database)));
}

smart_ptr<I_DataSource> Create_DataSource_Zelkor(String const& path) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Zelkor(path));
}

smart_ptr<I_DataSource> Create_DataSource_Zelkor(String const& host, String const& user, String const& password,
                                                 String const& name, uint16_t port, uint16_t timeout,
                                                 char const* options, bool useSSL) {
  return smart_ptr<I_DataSource>(
      new ZCON_DataSource_Zelkor(host, user, password, name, port, timeout, options, useSSL));
}

smart_ptr<I_DataSource> Create_DataSource_Postgre(ZConnectionParams const& params) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_Postgre(params));
}

smart_ptr<I_DataSource> Create_DataSource_MySQL(String const& host, String const& user, String const& password,
                                                String const& name, uint16_t port, String const& socket,
                                                uint16_t timeout) {
  // Port and socket are both passed on; the choice between them is not made here.
  return smart_ptr<I_DataSource>(new ZCON_DataSource_MySQL(host, user, password, name, port, socket, timeout));
}

smart_ptr<I_DataSource> Create_DataSource_ODBC(String const& dsn, String const& user, String const& password) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_ODBC(dsn, user, password));
}

smart_ptr<I_DataSource> Create_DataSource_MSSQL(String const& host, String const& user, String const& password,
                                                String const& name, String const& port, uint16_t timeout) {
  // The port is text here, unlike the numeric ports above, so an empty one reaches the constructor
  // unchanged.
  return smart_ptr<I_DataSource>(new ZCON_DataSource_MSSQL(host, user, password, name, port, timeout));
}

}  // namespace zsql
}  // namespace hkr
