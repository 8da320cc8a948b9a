#include "data/ZCON_DataSource_MySQL.h"

#include <signal.h>

#include <cstring>
#include <mutex>

#include "data/ZCON_DataSource_MySQLCursor.h"
#include "data/ZClientMariaDB.h"
#include "data/ZDataErrors.h"
#include "data/ZQueryBinds.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

ZR_CLIENT_LIBRARY(ZLibMariaDB, LibMariaDB, ZR_LIBMARIADB_FUNCTIONS, LT::sonames::kMariaDB)

namespace {

ZCON_DataSource::Dialect const kDialect = {L"$", L'`', false};

// "UTF8" is MySQL's three-byte form, which loses every character past U+FFFF.
char const kCharset[] = "utf8mb4";

// How the session's server reads literals now: a query may change its
// sql_mode, and the server reports the mode with every answer.
ELiteralStyle LiteralStyle(MYSQL* handle) {
  unsigned int status = 0;
  if (LibMariaDB().mariadb_get_infov(handle, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) return eLiteral_Backslash;
  return (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) ? eLiteral_MySQLNoBackslash : eLiteral_Backslash;
}

}  // namespace

void InitMySQLLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The client library sets SIGPIPE to be ignored process-wide; the
    // host's choice is put back. (Its sockets write without raising it.)
    struct sigaction saved = {};
    sigaction(SIGPIPE, nullptr, &saved);
    LibMariaDB().mysql_library_init(0, nullptr, nullptr);
    sigaction(SIGPIPE, &saved, nullptr);
  });
}

std::string GetMySQLError(MYSQL* handle) {
  ZLibMariaDB const& my = LibMariaDB();
  char const* state = my.mysql_sqlstate(handle);
  char const* error = my.mysql_error(handle);
  return "Error( " + std::to_string(my.mysql_errno(handle)) + " ) " + (state ? state : "") + ": \"" +
         (error ? error : "") + "\"";
}

ZCON_DataSource_MySQL::ZCON_DataSource_MySQL(String const& host, String const& user, String const& password,
                                             String const& name, uint16_t port, String const& socket,
                                             uint16_t timeout)
    : ZCON_DataSource(kDialect) {
  ZLibMariaDB const& my = LibMariaDB();
  SetDatabaseName(LT::LString(name.toWString()));
  if (name.isEmpty()) throw xException(kErrNoDatabaseName, String());
  InitMySQLLibrary();
  mHandle = my.mysql_init(nullptr);
  if (!mHandle) throw xReportError(kErrConnector, String("Connection failed"));
  my.mysql_thread_init();

  std::string const host8 = host.toUTF8(), user8 = user.toUTF8(), password8 = password.toUTF8();
  std::string const name8 = name.toUTF8(), socket8 = socket.toUTF8();

  unsigned int const protocol = socket8.empty() ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
  my_bool const reconnect = 1;
  unsigned int const seconds = timeout;
  my.mysql_options(mHandle, MYSQL_OPT_PROTOCOL, &protocol);
  my.mysql_options(mHandle, MYSQL_OPT_COMPRESS, nullptr);
  my.mysql_options(mHandle, MYSQL_OPT_RECONNECT, &reconnect);
  my.mysql_options(mHandle, MYSQL_SET_CHARSET_NAME, kCharset);
  my.mysql_options(mHandle, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);

  if (!my.mysql_real_connect(mHandle, host8.c_str(), user8.c_str(), password8.c_str(), name8.c_str(), port,
                             socket8.c_str(), CLIENT_MULTI_STATEMENTS)) {
    std::string const message = GetMySQLError(mHandle);
    my.mysql_close(mHandle);
    mHandle = nullptr;
    throw xReportError(kErrConnector, String(message.c_str()));
  }
  my.mysql_set_character_set(mHandle, kCharset);
}

ZCON_DataSource_MySQL::~ZCON_DataSource_MySQL() {
  if (mHandle) LibMariaDB().mysql_close(mHandle);
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_MySQL::SqlSelect(String const& query, ECursorLocation, ELockType,
                                                               ECursorDirection, smart_ptr<BindList> binds) {
  ZLibMariaDB const& my = LibMariaDB();
  if (!mHandle) return smart_ptr<I_DataSourceCursor>();
  my.mysql_thread_init();

  // The text goes out in UTF-8 and the rows are read as UTF-8: a session an
  // earlier query switched to another set (the server reports the change)
  // is put back first.
  char const* charset = my.mysql_character_set_name(mHandle);
  if ((!charset || std::strcmp(charset, kCharset) != 0) && my.mysql_set_character_set(mHandle, kCharset) != 0)
    return FailQuery(query, binds, GetMySQLError(mHandle));

  LT::LString text(query.toWString());
  ApplyBinds(text, binds, LiteralStyle(mHandle));
  String const sent(text);
  std::string const utf8 = sent.toUTF8();
  if (my.mysql_real_query(mHandle, utf8.data(), utf8.size()) != 0)
    return FailQuery(query, binds, GetMySQLError(mHandle));

  // Every result is read, so that the connection is ready for the next
  // query; a statement that fails, or that has columns but no result, fails
  // the whole query.
  smart_ptr<I_DataSourceCursor> cursor;
  std::string error;
  for (;;) {
    MYSQL_RES* result = my.mysql_store_result(mHandle);
    if (result) {
      if (!cursor && error.empty())
        cursor = smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_MySQLCursor(this, mHandle, result, sent));
      else
        my.mysql_free_result(result);
    } else if ((my.mysql_errno(mHandle) != 0 || my.mysql_field_count(mHandle) != 0) && error.empty()) {
      // A connection lost in mid-result also leaves no result, and resets
      // the field count: the error number tells it from a statement
      // without rows.
      error = GetMySQLError(mHandle);
    }
    int const next = my.mysql_next_result(mHandle);
    if (next > 0 && error.empty()) error = GetMySQLError(mHandle);
    if (next != 0) break;
  }
  if (!error.empty()) {
    cursor = nullptr;
    return FailQuery(query, binds, error);
  }
  return cursor;
}

}  // namespace zsql
}  // namespace hkr
