/*
 * Wraps a SQLite handle and its prepared statements, turning SQLite's result codes into kernel
 * exceptions. A Connection opens and configures the handle; a Statement is compiled on it, then
 * bound, stepped and read column by column, with Reset before it is bound or run again. Failures
 * go through Connection::Fail, which reads the error kept in the handle, so it must run before
 * another call on that handle replaces it.
 */
#include "host/kernel/zkConnection.h"

#include <sqlite3.h>

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkSqlFunctions.h"

namespace hkr::zk {
namespace {

std::string TextOf(char const* s) { return s ? std::string(s) : std::string(); }

}  // namespace

Connection::Connection(std::string const& path, int flags, int busyTimeoutMs, unsigned long cacheBytes) {
  // A path is a path: SQLite would read "file:..." as a URI with options.
  std::string const name = path.rfind("file:", 0) == 0 ? "./" + path : path;
  // FULLMUTEX makes SQLite serialize calls on this handle, so threads may share it.
  int rc = sqlite3_open_v2(name.c_str(), &mDb, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails. The message and code must be read
    // before it is closed, and it is closed here because the destructor does not run when a
    // constructor throws.
    std::string const msg = mDb ? TextOf(sqlite3_errmsg(mDb)) : TextOf(sqlite3_errstr(rc));
    int const code = mDb ? sqlite3_extended_errcode(mDb) : rc;
    sqlite3_close_v2(mDb);
    mDb = nullptr;
    ThrowKernelError(kKernelErrorSql + static_cast<unsigned int>(code & 0xFFFF), msg);
  }
  sqlite3_extended_result_codes(mDb, 1);
  sqlite3_busy_timeout(mDb, busyTimeoutMs);
  RegisterKernelFunctions(mDb);
  // Private and RAM tables live in memory, never in a file next to the database.
  sqlite3_exec(mDb, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
  if (cacheBytes > 0) {
    // A negative cache_size counts KiB instead of pages: 8388608 bytes give -8192.
    std::string const pragma = "PRAGMA cache_size = -" + std::to_string(cacheBytes / 1024);
    sqlite3_exec(mDb, pragma.c_str(), nullptr, nullptr, nullptr);
  }
}

Connection::~Connection() {
  // With close_v2 the handle lingers until its last statement is finalized, so statements may be
  // destroyed after the connection.
  if (mDb) sqlite3_close_v2(mDb);
}

bool Connection::IsReadOnly() const { return sqlite3_db_readonly(mDb, "main") == 1; }

void Connection::Fail(int rc) const {
  int const code = sqlite3_extended_errcode(mDb);
  std::string msg = TextOf(sqlite3_errmsg(mDb));
  if (msg.empty()) msg = TextOf(sqlite3_errstr(rc));
  // The low 16 bits hold SQLite's extended code, such as 266 for a read error (10 + 256), and are
  // added to the kernel's base. The handle's own code is preferred to rc.
  ThrowKernelError(kKernelErrorSql + static_cast<unsigned int>((code ? code : rc) & 0xFFFF), msg);
}

void Connection::Exec(std::string const& sql) {
  int rc = sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

std::int64_t Connection::Changes() const { return sqlite3_changes64(mDb); }

Statement::Statement(Connection& connection, std::string const& sql) : mConnection(connection) {
  // Only the first statement of the text is compiled. Empty text or a lone comment succeeds with a
  // null mStmt, which is why the methods below test for it.
  int rc = sqlite3_prepare_v2(connection.get(), sql.c_str(), static_cast<int>(sql.size()), &mStmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(mStmt);
    mStmt = nullptr;
    connection.Fail(rc);
  }
}

Statement::~Statement() { sqlite3_finalize(mStmt); }

// A statement that has been stepped must be Reset first, or SQLite refuses the new values. Surplus
// values are ignored.
void Statement::Bind(std::vector<Cell> const& binds) {
  if (!mStmt) return;
  // Reset keeps old bindings, so they are cleared here.
  sqlite3_clear_bindings(mStmt);
  int const needed = sqlite3_bind_parameter_count(mStmt);
  // The highest parameter is always one the text uses.
  if (static_cast<std::size_t>(needed) > binds.size()) {
    ThrowKernelError(kKernelErrorMissingBind, "The query uses bind " + std::to_string(needed) + " but " +
                                                  std::to_string(binds.size()) + " values were given");
  }
  for (int i = 1; i <= needed; ++i) {
    // Parameters count from 1 and the list from 0, so parameter 1 takes binds[0].
    Cell const& c = binds[static_cast<std::size_t>(i - 1)];
    int rc = SQLITE_OK;
    switch (c.kind) {
      case Cell::kNull:
        rc = sqlite3_bind_null(mStmt, i);
        break;
      case Cell::kInteger:
        rc = sqlite3_bind_int64(mStmt, i, c.integer);
        break;
      case Cell::kReal:
        rc = sqlite3_bind_double(mStmt, i, c.real);
        break;
      case Cell::kText:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the cells need not outlive this call.
        rc = sqlite3_bind_text64(mStmt, i, c.bytes.data(), c.bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      case Cell::kBlob:
        rc = sqlite3_bind_blob64(mStmt, i, c.bytes.data(), c.bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) mConnection.Fail(rc);
  }
}

// True means a row is ready for Column; false means the statement has finished or was empty.
// Anything else, a busy database included, throws.
bool Statement::Step() {
  if (!mStmt) return false;
  int rc = sqlite3_step(mStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // sqlite3_reset keeps the step's error message for errmsg.
  mConnection.Fail(rc);
}

void Statement::Reset() {
  // The result is ignored because it only repeats the error of the last step, which Step has
  // already thrown.
  if (mStmt) sqlite3_reset(mStmt);
}

int Statement::ColumnCount() const { return mStmt ? sqlite3_column_count(mStmt) : 0; }

Cell Statement::Column(int index) const {
  // The type is read before any value, since fetching a value can convert it and leave the type
  // undefined.
  switch (sqlite3_column_type(mStmt, index)) {
    case SQLITE_INTEGER:
      return Cell::Integer(sqlite3_column_int64(mStmt, index));
    case SQLITE_FLOAT:
      return Cell::Real(sqlite3_column_double(mStmt, index));
    case SQLITE_TEXT: {
      char const* t = reinterpret_cast<char const*>(sqlite3_column_text(mStmt, index));
      // The text is fetched before its byte count, as SQLite requires, and the count keeps
      // embedded zero bytes.
      return Cell::Text(std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(mStmt, index))));
    }
    case SQLITE_BLOB: {
      char const* b = static_cast<char const*>(sqlite3_column_blob(mStmt, index));
      int const n = sqlite3_column_bytes(mStmt, index);
      // SQLite returns a null pointer for a blob of zero length, which becomes an empty blob and
      // not a null cell.
      return Cell::Blob(b ? std::string(b, static_cast<std::size_t>(n)) : std::string());
    }
    default:
      return Cell();
  }
}

std::string Statement::ColumnName(int index) const { return TextOf(sqlite3_column_name(mStmt, index)); }
std::string Statement::ColumnDeclaredType(int index) const { return TextOf(sqlite3_column_decltype(mStmt, index)); }
// A column computed by an expression has no table, so SQLite gives null and the result is empty.
std::string Statement::ColumnTable(int index) const { return TextOf(sqlite3_column_table_name(mStmt, index)); }
std::string Statement::ColumnOrigin(int index) const { return TextOf(sqlite3_column_origin_name(mStmt, index)); }
std::string Statement::ColumnSchema(int index) const { return TextOf(sqlite3_column_database_name(mStmt, index)); }

std::string Statement::Sql() const { return mStmt ? TextOf(sqlite3_sql(mStmt)) : std::string(); }

}  // namespace hkr::zk
