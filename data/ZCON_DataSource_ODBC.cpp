/*
 * Connects to an ODBC data source, runs query texts on it and answers with cursors that are
 * already filled. The handles form a chain: the environment comes first, the connection is
 * allocated from it and a statement from the connection, and they are released in the opposite
 * order. Before a query runs, its binds are written into the text as literals, so the driver sees
 * one finished statement. A connect error is thrown, while query errors go through FailQuery. In
 * both cases the diagnostic is read from the handle before that handle is freed.
 */
#include "data/ZCON_DataSource_ODBC.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/ZCON_DataSource_ODBCCursor.h"
#include "data/ZClientODBC.h"
#include "data/ZDataErrors.h"
#include "data/ZQueryBinds.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

ZR_CLIENT_LIBRARY(ZLibODBC, LibODBC, ZR_LIBODBC_FUNCTIONS, LT::sonames::kODBC)

namespace {

ZCON_DataSource::Dialect const kDialect = {L"$", L'"', false};

// SQL_SUCCESS_WITH_INFO means the call did its work and left a diagnostic. SQL_NO_DATA is not a
// success here, so callers that expect it test for it themselves.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// ODBC declares its input texts as non-const, hence the cast. The pointer is valid only while the
// string lives unchanged, so callers pass named locals.
SQLCHAR* Text(std::string const& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())); }

// Cuts blanks at both ends by moving two indexes inwards: two spaces, "SELECT 1;" and a newline
// give start 2 and end 11, so nine characters are kept. A text of blanks only ends with start
// equal to end and becomes empty.
LT::LString Trimmed(String const& query) {
  std::wstring const text = query.toWString();
  auto const blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v'; };
  size_t start = 0, end = text.size();
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return LT::LString(text.substr(start, end - start));
}

// unixODBC opens the user's data-source file for appending at every look-up
// (the file ODBCINI names, else ~/.odbc.ini of the real user), which makes
// an empty one where there was none; a variable of the process cannot be
// changed from a library to avoid it. The library keeps no files of its
// own: a file that was missing before the call and is empty after it is
// removed again.
class UserDataSourceFile {
 public:
  UserDataSourceFile() : mPath(Path()) {
    struct stat st;
    // Only ENOENT proves that the file was missing. With an unknown path or another error it
    // counts as existing, so the destructor leaves it alone. lstat also makes a dangling link
    // count as existing.
    mExisted = mPath.empty() || ::lstat(mPath.c_str(), &st) == 0 || errno != ENOENT;
  }
  ~UserDataSourceFile() {
    struct stat st;
    if (!mExisted && ::lstat(mPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
      ::unlink(mPath.c_str());
  }
  UserDataSourceFile(UserDataSourceFile const&) = delete;
  UserDataSourceFile& operator=(UserDataSourceFile const&) = delete;

 private:
  static std::string Path() {
    char const* named = std::getenv("ODBCINI");
    if (named && *named) return named;
    long const size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // A user without a password entry gives return value 0 with a null `found`, so both are
    // tested. The empty path that results turns the removal off.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
      return std::string();
    return std::string(found->pw_dir) + "/.odbc.ini";
  }

  std::string mPath;
  bool mExisted = true;
};

}  // namespace

// Reads record 1 only. Call it right after the failed call, since another call on the same handle
// replaces its diagnostics. A message over 1023 bytes arrives cut with SQL_SUCCESS_WITH_INFO and
// is still used.
std::string ODBCMessage(short handleType, void* handle) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[1024] = {};
  SQLSMALLINT length = 0;
  SQLRETURN const rc = LibODBC().SQLGetDiagRec(handleType, handle, 1, state, &native, message, sizeof message, &length);
  if (!Succeeded(rc)) return std::string();
  return std::string(reinterpret_cast<char const*>(message));
}

ZCON_DataSource_ODBC::ZCON_DataSource_ODBC(String const& dsn, String const& user, String const& password)
    : ZCON_DataSource(kDialect) {
  ZLibODBC const& odbc = LibODBC();
  SetDatabaseName(LT::LString(dsn.toWString()));
  std::string const dsn8 = dsn.toUTF8(), user8 = user.toUTF8(), password8 = password.toUTF8();
  // Lives until the constructor is left, by return or by throw, so its check runs after the
  // connect attempt.
  UserDataSourceFile const userFile;

  // ODBC 3: dates and times report their ODBC 3 types.
  if (!Succeeded(odbc.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &mEnvironment)))
    throw xReportError(kErrConnector, String("Connection failed"));
  // Has to come before the connection handle is allocated: the driver manager refuses to allocate
  // one from an environment without a version.
  odbc.SQLSetEnvAttr(mEnvironment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  std::string message;
  if (Succeeded(odbc.SQLAllocHandle(SQL_HANDLE_DBC, mEnvironment, &mConnection))) {
    SQLRETURN const rc =
        odbc.SQLConnect(mConnection, Text(dsn8), SQL_NTS, Text(user8), SQL_NTS, Text(password8), SQL_NTS);
    if (Succeeded(rc)) return;
    message = ODBCMessage(SQL_HANDLE_DBC, mConnection);
    odbc.SQLFreeHandle(SQL_HANDLE_DBC, mConnection);
    mConnection = nullptr;
  }
  // A constructor that throws gets no destructor call, so the handles are released by hand here.
  odbc.SQLFreeHandle(SQL_HANDLE_ENV, mEnvironment);
  mEnvironment = nullptr;
  throw xReportError(kErrConnector, String(message.empty() ? "Connection failed" : message.c_str()));
}

ZCON_DataSource_ODBC::~ZCON_DataSource_ODBC() {
  ZLibODBC const& odbc = LibODBC();
  UserDataSourceFile const userFile;
  if (mConnection) {
    // A connection that is still open cannot be freed, so the disconnect comes first.
    odbc.SQLDisconnect(mConnection);
    odbc.SQLFreeHandle(SQL_HANDLE_DBC, mConnection);
  }
  if (mEnvironment) odbc.SQLFreeHandle(SQL_HANDLE_ENV, mEnvironment);
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_ODBC::SqlSelect(String const& query, ECursorLocation, ELockType,
                                                              ECursorDirection, smart_ptr<BindList> binds) {
  ZLibODBC const& odbc = LibODBC();
  if (!mConnection) return smart_ptr<I_DataSourceCursor>();
  LT::LString text = Trimmed(query);
  ApplyBinds(text, binds, eLiteral_Standard);
  String const sent(text);
  std::string const utf8 = sent.toUTF8();

  SQLHSTMT statement = nullptr;
  if (!Succeeded(odbc.SQLAllocHandle(SQL_HANDLE_STMT, mConnection, &statement))) {
    // There is no statement handle to ask yet, so the diagnostic is on the connection.
    std::string const message = ODBCMessage(SQL_HANDLE_DBC, mConnection);
    return FailQuery(query, binds, message.empty() ? "Query failed" : message);
  }
  // Every text runs the same way, whatever its first word: a result with
  // columns gives a cursor, none gives null, a failure fails.
  SQLRETURN const rc = odbc.SQLExecDirect(statement, Text(utf8), SQL_NTS);
  SQLSMALLINT columns = 0;
  // SQL_NO_DATA is what an UPDATE or DELETE that matched no row returns, so it counts as a command
  // that worked.
  if (rc == SQL_NO_DATA || (Succeeded(rc) && Succeeded(odbc.SQLNumResultCols(statement, &columns)) && columns == 0)) {
    odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return smart_ptr<I_DataSourceCursor>();
  }
  if (!Succeeded(rc)) {
    std::string const message = ODBCMessage(SQL_HANDLE_STMT, statement);
    odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return FailQuery(query, binds, message.empty() ? "Query failed" : message);
  }
  // The cursor owns the statement from here on and frees it even when reading throws.
  smart_ptr<ZCON_DataSource_ODBCCursor> cursor(new ZCON_DataSource_ODBCCursor(this, statement, sent));
  if (!cursor->get_FetchError().empty()) {
    // Copied, because get_FetchError refers to a member of the cursor that is released next.
    std::string const message = cursor->get_FetchError();
    cursor = nullptr;
    return FailQuery(query, binds, message);
  }
  return cursor;
}

}  // namespace zsql
}  // namespace hkr
