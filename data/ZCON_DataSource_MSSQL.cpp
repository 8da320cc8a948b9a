#include "data/ZCON_DataSource_MSSQL.h"

#include <fstream>
#include <mutex>

#include "data/ZCON_DataSource_MSSQLCursor.h"
#include "data/ZClientTDS.h"
#include "data/ZDataErrors.h"
#include "data/ZQueryBinds.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

ZR_CLIENT_LIBRARY(ZLibTDS, LibTDS, ZR_LIBTDS_FUNCTIONS, LT::sonames::kSybDB)

namespace {

ZCON_DataSource::Dialect const kDialect = {L"@", L'"', false};

char const kServerName[] = "ZReport_Connection";

// db-lib's configuration-file name is process-wide: writing the file,
// naming it and opening the connection go together.
std::mutex gOpenMutex;

// While a connection opens it has no handle to carry its source yet: the
// handlers write the opening thread's reason here.
thread_local std::string* tOpeningError = nullptr;

[[noreturn]] void Fail(std::string const& text) { throw xReportError(kErrConnector, String(text.c_str())); }

// While a connection opens, every report is kept (the server's reason
// comes before db-lib's own); afterwards the latest replaces the last.
void Record(DBPROCESS* connection, std::string const& text) {
  BYTE* data = connection ? LibTDS().dbgetuserdata(connection) : nullptr;
  if (data)
    reinterpret_cast<ZCON_DataSource_MSSQL*>(data)->RecordError(text);
  else if (tOpeningError)
    *tOpeningError += (tOpeningError->empty() ? "" : "\n") + text;
}

// Never INT_EXIT, which would have db-lib end the host process: a dead
// connection records its reason like any error and the call is cancelled.
// "Check messages from the server" adds nothing to the server's message,
// which the message handler has recorded already.
int ErrorHandler(DBPROCESS* connection, int, int dbErrorNumber, int osError, char* dbError, char* osText) {
  if (dbErrorNumber != SYBESMSG) Record(connection, MSSQLErrorText(dbError, osError, osText));
  return INT_CANCEL;
}

int MessageHandler(DBPROCESS* connection, DBINT, int, int severity, char* message, char* server, char* procedure,
                   int line) {
  if (severity > 10) Record(connection, MSSQLMessageText(message, server, procedure, line));
  return 0;
}

// db-lib starts once per process and is never ended: dbexit would close
// every source's connection.
bool InitDbLib() {
  ZLibTDS const& tds = LibTDS();
  static bool const ready = [&tds] {
    if (tds.dbinit() == FAIL) return false;
    tds.dberrhandle(&ErrorHandler);
    tds.dbmsghandle(&MessageHandler);
    return true;
  }();
  return ready;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':';
}

}  // namespace

std::string MSSQLConfigText(String const& host, String const& port, uint16_t timeout) {
  std::string const host8 = host.toUTF8();
  std::string const port8 = port.isEmpty() ? std::string("1433") : port.toUTF8();
  for (std::string const* text : {&host8, &port8})
    for (char c : *text)
      if (!IsHostChar(c)) Fail("[FreeTDS] Invalid host or port for the connection: \"" + host8 + "\"");
  if (host8.empty()) Fail("[FreeTDS] No host for the connection");
  // TDS 7.4: 7.0 cannot do the encryption the file asks for.
  return "\n# The connection options used by ZReport to connect to the SQL SERVER\n[" + std::string(kServerName) +
         "]\n\thost = " + host8 + "\n\tport = " + port8 + "\n\tconnect timeout = " + std::to_string(timeout) +
         "\n\ttds version = 7.4\n\n\tuse ntlmv2 = yes\n\tencryption = request\n\tclient charset = UTF-8\n";
}

std::string MSSQLErrorText(char const* dbError, int osError, char const* osText) {
  std::string text = "DB-Library error: " + std::string(dbError ? dbError : "") + "\n";
  if (osError != -1) text += "Operating-system error: " + std::string(osText ? osText : "") + "\n";
  return text;
}

std::string MSSQLMessageText(char const* message, char const* server, char const* procedure, int line) {
  std::string text = "[FreeTDS][MSSQL Server] ";
  if (server && *server) text += ", Server " + std::string(server);
  if (procedure && *procedure) text += ", Procedure " + std::string(procedure);
  if (line > 0) text += ", Line " + std::to_string(line);
  return text + "\n" + (message ? message : "");
}

ZCON_DataSource_MSSQL::ZCON_DataSource_MSSQL(String const& host, String const& user, String const& password,
                                             String const& name, String const& port, uint16_t timeout)
    : ZCON_DataSource(kDialect) {
  ZLibTDS const& tds = LibTDS();
  SetDatabaseName(LT::LString(name.toWString()));
  std::string const config = MSSQLConfigText(host, port, timeout);
  if (!InitDbLib()) Fail("[FreeTDS] Can't initialize lib-db!");
  std::string const unableToConnect = "[FreeTDS] Unable to connect: " + host.toUTF8() + " :: " + name.toUTF8();

  std::string reason;
  {
    std::lock_guard<std::mutex> lock(gOpenMutex);
    smart_ptr<I_Disk_Location> file = I_Disk_Location::GetTempFile(String(".conf"));
    if (!file) Fail(unableToConnect + "\nNo temporary file for the connection settings");
    std::string const path = file->get_FullPath().toUTF8();
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << config;
    }
    tds.dbsetifile(const_cast<char*>(path.c_str()));
    LOGINREC* login = tds.dblogin();
    if (!login) {
      std::remove(path.c_str());
      Fail("[FreeTDS] Can't initialize login's structure!");
    }
    std::string const user8 = user.toUTF8(), password8 = password.toUTF8();
    tds.dbsetlname(login, user8.c_str(), DBSETUSER);
    tds.dbsetlname(login, password8.c_str(), DBSETPWD);
    tds.dbsetlname(login, "Zelkor Reports Engine", DBSETAPP);
    tOpeningError = &reason;
    mConnection = tds.tdsdbopen(login, kServerName, 1);
    tOpeningError = nullptr;
    tds.dbloginfree(login);
    std::remove(path.c_str());
  }
  if (!mConnection) Fail(reason.empty() ? unableToConnect : unableToConnect + "\n" + reason);

  // Set before dbuse, so that its failure carries the server's reason.
  tds.dbsetuserdata(mConnection, reinterpret_cast<BYTE*>(this));
  std::string const name8 = name.toUTF8();
  if (tds.dbuse(mConnection, name8.c_str()) == FAIL) {
    std::string const why = TakeLastError();
    tds.dbclose(mConnection);
    mConnection = nullptr;
    std::string const text = "[FreeTDS] Unable to use the database: " + name8;
    Fail(why.empty() ? text : text + "\n" + why);
  }
}

ZCON_DataSource_MSSQL::~ZCON_DataSource_MSSQL() {
  ZLibTDS const& tds = LibTDS();
  if (mConnection) {
    tds.dbsetuserdata(mConnection, nullptr);
    tds.dbclose(mConnection);
  }
}

std::string ZCON_DataSource_MSSQL::TakeLastError() {
  std::string text;
  text.swap(mLastError);
  return text;
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_MSSQL::SqlSelect(String const& query, ECursorLocation, ELockType,
                                                               ECursorDirection, smart_ptr<BindList> binds) {
  ZLibTDS const& tds = LibTDS();
  if (!mConnection) return smart_ptr<I_DataSourceCursor>();
  LT::LString text(query.toWString());
  ApplyBinds(text, binds, eLiteral_Standard, L'@');
  String const sent(text);
  std::string const utf8 = sent.toUTF8();
  mLastError.clear();

  auto const failIfRecorded = [this] {
    std::string const error = TakeLastError();
    if (!error.empty()) Fail(error);
  };
  RETCODE rc = tds.dbcmd(mConnection, utf8.c_str());
  failIfRecorded();
  if (rc == FAIL) Fail("[FreeTDS] Fail on caching report query");
  rc = tds.dbsqlexec(mConnection);
  if (rc == FAIL) {
    tds.dbcancel(mConnection);
    failIfRecorded();
    Fail("[FreeTDS] Fail on executing report query");
  }
  failIfRecorded();

  // The first result set with columns is cached, every other one read and
  // dropped, so that the connection is ready for the next query.
  smart_ptr<I_DataSourceCursor> cursor;
  while ((rc = tds.dbresults(mConnection)) != NO_MORE_RESULTS) {
    if (rc == FAIL) break;
    if (!cursor && tds.dbnumcols(mConnection) > 0)
      cursor = smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_MSSQLCursor(this, mConnection, sent));
    else
      tds.dbcanquery(mConnection);
  }
  std::string const error = TakeLastError();
  if (!error.empty()) {
    cursor = nullptr;
    tds.dbcancel(mConnection);
    Fail(error);
  }
  if (rc == FAIL) {
    cursor = nullptr;
    tds.dbcancel(mConnection);
    Fail("[FreeTDS] Fail on executing report query");
  }
  return cursor;
}

}  // namespace zsql
}  // namespace hkr
