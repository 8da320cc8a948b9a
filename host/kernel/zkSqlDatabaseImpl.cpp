/*
 * Runs the kernel's database object on one SQLite connection: it opens the file, executes
 * translated SQL, copies query rows into memory and writes changed rows back. SqlSelect and
 * SqlExecute split the text, translate a statement through Resolver, run the results with RunQuery
 * or Run, and then call the onSuccess steps that keep the registry of private tables in line with
 * SQLite. These entries hold the recursive mutex, while helpers such as Run and WriteBack take no
 * lock and leave that to their caller. Create or Open must succeed before anything that calls
 * RequireOpen.
 */
#include "host/kernel/zkSqlDatabaseImpl.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/kernel/zkCursorImpl.h"
#include "host/kernel/zkErrors.h"
#include "host/kernel/zkFieldTypes.h"
#include "host/kernel/zkKernel.h"
#include "host/kernel/zkTableImpl.h"
#include "host/kernel/zkValues.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrExtensions.h"

namespace hkr::zk {
namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr char kRowIdAlias[] = "zk$rowid";

// Shared tail of the table queries, to which LoadTable adds further AND conditions. The '!' escape
// makes the underscore of sqlite_ literal instead of a wildcard. Names starting with '#', which
// private tables have, are left out.
constexpr char kUserTables[] =
    "FROM pragma_table_list WHERE type = 'table' AND schema IN ('main', 'temp') "
    "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND substr(name, 1, 1) <> '#'";

bool FileExists(std::string const& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// True when the last path component has an extension (a dot past its start).
bool HasExtension(std::string const& path) {
  std::size_t const slash = path.find_last_of('/');
  std::size_t const start = slash == std::string::npos ? 0 : slash + 1;
  // A dot in a folder name lies before start and does not count, nor does a leading dot:
  // "/data/.db" gives false, "/data/a.db" gives true.
  std::size_t const dot = path.find_last_of('.');
  return dot != std::string::npos && dot > start;
}

// A path without an extension gets the database extension when creating. When opening, it gets it
// only if the bare file is missing and the extended one exists, so a database file without an
// extension can still be opened.
std::string LocalPath(I_Disk_Location const* location, bool creating) {
  std::string path = location->get_File().get_PathUTF8();
  if (path.empty()) path = location->get_FullPath().toUTF8();
  if (path.empty()) ThrowKernelError(kKernelErrorNoLocation, "The database has no location");
  std::string const ext = GetExtension(kExtDatabase).toUTF8();
  if (HasExtension(path) || ext.empty()) return path;
  if (creating) return path + "." + ext;
  if (!FileExists(path) && FileExists(path + "." + ext)) return path + "." + ext;
  return path;
}

// Reads one word at the head of a statement, past blanks and comments.
std::string FirstWord(std::string const& s) {
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // With i at the end of the text, compare sees an empty rest and matches neither comment mark,
    // so blank text reaches the break and gives an empty word.
    if (s.compare(i, 2, "--") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) return std::string();
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i);
      if (i == std::string::npos) return std::string();
      i += 2;
    } else {
      break;
    }
  }
  std::string w;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
    w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
  return w;
}

// Statements that cannot run inside the savepoint that makes a call all or nothing.
bool ControlsTransactions(std::string const& word) {
  static char const* const kWords[] = {"BEGIN",   "COMMIT", "END",    "ROLLBACK", "SAVEPOINT",
                                       "RELEASE", "VACUUM", "ATTACH", "DETACH",   "PRAGMA"};
  for (char const* w : kWords)
    if (word == w) return true;
  return false;
}

}  // namespace

SqlDatabaseImpl::SqlDatabaseImpl(zsql::EStorageType storage, bool readOnly, PathResolver resolver)
    : mStorage(storage), mReadOnly(readOnly), mResolver(std::move(resolver)) {}

SqlDatabaseImpl::~SqlDatabaseImpl() {
  try {
    Close();
  } catch (...) {
    // Nothing is pending: every statement committed when it ended.
  }
}

void* SqlDatabaseImpl::QueryInterface(unsigned int id) const {
  INTERFACE_ITEM const table[] = {{kIID_SqlDatabase, InterfaceOffset<zsql::I_SqlDatabase>(this)},
                                  {kIID_Database, InterfaceOffset<I_Database>(this)},
                                  {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

smart_ptr<I_Database> SqlDatabaseImpl::get_Database() const {
  return smart_ptr<I_Database>(static_cast<I_Database*>(const_cast<SqlDatabaseImpl*>(this)));
}

smart_ptr<zsql::I_SqlDatabase> SqlDatabaseImpl::get_SqlDatabase() const {
  return smart_ptr<zsql::I_SqlDatabase>(static_cast<zsql::I_SqlDatabase*>(const_cast<SqlDatabaseImpl*>(this)));
}

// ------------------------------------------------------------ the file

bool SqlDatabaseImpl::get_IsOpen() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mConnection != nullptr;
}

bool SqlDatabaseImpl::get_IsReadOnly() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // The connection is asked too, because SQLite may open a write-protected file read-only although
  // writing was requested.
  return mReadOnly || (mConnection && mConnection->IsReadOnly());
}

smart_ptr<I_Disk_Location> SqlDatabaseImpl::get_Location() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mLocation;
}

void SqlDatabaseImpl::put_Location(smart_ptr<I_Disk_Location> const& location) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  mLocation = location;
  RememberName();
}

void SqlDatabaseImpl::RememberName() {
  if (!mLocation) {
    mName.clear();
    return;
  }
  std::string name = mLocation->get_Name().toUTF8();
  // Cuts the last extension only: "sales.2.db" becomes "sales.2". A dot at index 0 is kept, so
  // ".db" stays whole.
  std::size_t const dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  mName = FromUtf8(name);
}

String const& SqlDatabaseImpl::get_Name() const { return mName; }

unsigned long SqlDatabaseImpl::get_Mode() const { return mMode; }
void SqlDatabaseImpl::put_Mode(unsigned long mode) { mMode = mode; }

void SqlDatabaseImpl::Create() { OpenFile(true); }
void SqlDatabaseImpl::Open() { OpenFile(false); }

// On an open database, Open does nothing and Create throws. Memory storage needs no location and
// skips the steps that deal with files.
void SqlDatabaseImpl::OpenFile(bool creating) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (mConnection) {
    if (creating) ThrowKernelError(kKernelErrorBadArgument, "The database " + Utf8(mName) + " is open already");
    return;
  }
  std::string path = ":memory:";
  if (mStorage != zsql::kStorageTypeMemory) {
    if (!mLocation) ThrowKernelError(kKernelErrorNoLocation, "The database has no location");
    path = mResolver ? mResolver(mLocation.get(), creating) : LocalPath(mLocation.get(), creating);
  }
  // SQLITE_OPEN_CREATE is left out, so opening a missing file fails instead of producing an empty
  // one. On creation, the zero-byte file claimed below is a valid empty database to SQLite.
  int flags = mReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (creating && mStorage != zsql::kStorageTypeMemory) {
    if (mReadOnly) ThrowKernelError(kKernelErrorBadArgument, "A read-only database cannot be created");
    // Claim the name first: an existing file is never taken over.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // errno is saved at once, since building the message strings could change it.
      int const err = errno;
      if (err == EEXIST) ThrowKernelError(kKernelErrorFileExists, "The file already exists: " + path);
      ThrowKernelError(kKernelErrorSql + SQLITE_CANTOPEN, "Cannot create " + path + ": " + std::strerror(err));
    }
    ::close(fd);
  }
  try {
    // The connection stays local until the check has passed, so a failed open leaves mConnection
    // null and the object can be opened again.
    auto connection = std::make_unique<Connection>(path, flags, kBusyTimeoutMs, KernelCacheBytes());
    // SQLite reads the file lazily: a file that is no database fails here.
    Statement check(*connection, "SELECT count(*) FROM sqlite_schema");
    check.Step();
    mConnection = std::move(connection);
  } catch (...) {
    // Reaching this point while creating means that the O_EXCL open above made the file, so the
    // unlink removes no file that was there before.
    if (creating && mStorage != zsql::kStorageTypeMemory) ::unlink(path.c_str());
    throw;
  }
}

void SqlDatabaseImpl::Close() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!mConnection) return;
  // Table objects may still share these states after the close; the flag tells them that the table
  // no longer exists. The temp tables themselves vanish with the connection.
  for (auto& t : mPrivate) t->gone = true;
  mPrivate.clear();
  // Prepared statements belong to the connection, so they must go before it.
  mStatements.clear();
  mConnection.reset();
}

void SqlDatabaseImpl::Flush() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  Connection& c = RequireOpen();
  int rc = sqlite3_db_cacheflush(c.get());
  // SQLITE_BUSY means that a lock needed for writing pages was not available. It is tolerated,
  // since those pages stay in the cache and can be written later.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) c.Fail(rc);
}

Connection& SqlDatabaseImpl::RequireOpen() const {
  if (!mConnection) ThrowKernelError(kKernelErrorNotOpen, "The database " + Utf8(mName) + " is not open");
  return *mConnection;
}

// ------------------------------------------------------------ statements

std::int64_t SqlDatabaseImpl::Run(std::string const& sql, std::vector<Cell> const& binds) {
  Connection& c = RequireOpen();
  // The difference of the running totals also counts rows changed by triggers and foreign key
  // actions. It gives 0 for a plain CREATE TABLE, where sqlite3_changes would still report the
  // statement before it.
  std::int64_t const before = sqlite3_total_changes64(c.get());
  // If binding or stepping throws, st is destroyed here and does not go back to the cache.
  std::unique_ptr<Statement> st = Acquire(sql);
  st->Bind(binds);
  while (st->Step()) {
  }
  Recycle(std::move(st));
  return sqlite3_total_changes64(c.get()) - before;
}

// Removes the statement from the cache while it is in use, so a nested run of the same text
// prepares one of its own instead of disturbing a statement in mid-run. The text must match
// exactly.
std::unique_ptr<Statement> SqlDatabaseImpl::Acquire(std::string const& sql) {
  for (auto it = mStatements.begin(); it != mStatements.end(); ++it) {
    if ((*it)->Sql() == sql) {
      std::unique_ptr<Statement> st = std::move(*it);
      mStatements.erase(it);
      return st;
    }
  }
  return std::make_unique<Statement>(RequireOpen(), sql);
}

void SqlDatabaseImpl::Recycle(std::unique_ptr<Statement> statement) {
  constexpr std::size_t kKept = 32;
  // Resetting ends the statement's hold on the database, and clearing the bindings keeps old
  // values out of the next run.
  statement->Reset();
  sqlite3_clear_bindings(statement->get());
  // The list is ordered by last use, newest first: a 33rd statement pushes out the one unused for
  // longest.
  mStatements.push_front(std::move(statement));
  if (mStatements.size() > kKept) mStatements.pop_back();
}

std::int64_t SqlDatabaseImpl::LastInsertRowId() const { return sqlite3_last_insert_rowid(RequireOpen().get()); }

// For an updatable result it first tries a form of the query that carries the row id as column 0,
// and falls back to the original text when that does not work. The rows are read completely into
// the ResultSet, so no statement stays open behind a cursor. Returns null for a statement without
// columns.
std::shared_ptr<ResultSet> SqlDatabaseImpl::RunQuery(std::string const& sql, std::vector<Cell> const& binds,
                                                     bool wantUpdatable) {
  RequireOpen();
  std::unique_ptr<Statement> st;
  bool withRowId = false;
  if (wantUpdatable) {
    std::string const alt = SelectWithRowId(sql, kRowIdAlias);
    if (!alt.empty()) {
      try {
        st = Acquire(alt);
        // The row id is usable only if there is a column besides it and SQLite traces column 0 to
        // a real table.
        withRowId = st->ColumnCount() > 1 && !st->ColumnTable(0).empty();
      } catch (xException const&) {
        // Not a SELECT over one table's rows: a read-only cursor.
      }
      // The rejected form has an extra column, so it must not be run in place of the original
      // query.
      if (!withRowId) st.reset();
    }
  }
  if (!st) st = Acquire(sql);
  st->Bind(binds);
  // Columns are read after the first step: a statement kept from an earlier
  // run is prepared again there when the schema changed meanwhile.
  bool row = st->Step();
  int const n = st->ColumnCount();
  if (n == 0) {
    while (row) row = st->Step();
    Recycle(std::move(st));
    return nullptr;
  }
  auto rs = std::make_shared<ResultSet>();
  // Skips the row id, so cells and columns share their indexes: for "SELECT a, b" with row id, n
  // is 3, first is 1, and a and b land at 0 and 1.
  int const first = withRowId ? 1 : 0;
  if (withRowId) {
    rs->schema = st->ColumnSchema(0);
    rs->table = st->ColumnTable(0);
    rs->updatable = true;
  }
  for (int i = first; i < n; ++i) {
    ResultColumn col;
    col.name = st->ColumnName(i);
    col.type = FieldTypeOfDeclaration(st->ColumnDeclaredType(i));
    if (withRowId) {
      col.origin = st->ColumnOrigin(i);
      // An expression has no origin and a column of another table or schema cannot be reached by
      // this row id, so neither is writable. WriteBack throws for them.
      col.writable = !col.origin.empty() && st->ColumnTable(i) == rs->table && st->ColumnSchema(i) == rs->schema;
    }
    rs->columns.push_back(std::move(col));
  }
  for (; row; row = st->Step()) {
    // rowIds and rows grow together; WriteBack relies on rowIds[i] being the id of rows[i].
    if (withRowId) rs->rowIds.push_back(st->Column(0).integer);
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(n - first));
    for (int i = first; i < n; ++i) cells.push_back(st->Column(i));
    rs->rows.push_back(std::move(cells));
  }
  Recycle(std::move(st));
  // Expression columns: the kind of what they hold.
  for (std::size_t i = 0; i < rs->columns.size(); ++i) {
    // The first non-null cell decides: with null, 5 and "x" the kind of 5 is used. A column
    // without rows or with nulls only passes kNull on.
    if (rs->columns[i].type != kTypeNone) continue;
    Cell::Kind kind = Cell::kNull;
    for (auto const& cells : rs->rows)
      if (cells[i].kind != Cell::kNull) {
        kind = cells[i].kind;
        break;
      }
    rs->columns[i].type = TypeOfStorage(kind);
  }
  return rs;
}

smart_ptr<zsql::I_Cursor> SqlDatabaseImpl::SqlSelect(String const& query, zsql::ECursorLocation,
                                                     zsql::ELockType lockType, zsql::ECursorDirection,
                                                     smart_ptr<zsql::BindList> const& binds) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  RequireOpen();
  std::vector<std::string> const parts = SplitSqlStatements(Utf8(query));
  // Text without a statement gives a null cursor, as does a last statement that is skipped or has
  // no columns.
  if (parts.empty()) return nullptr;
  if (parts.size() > 1)
    ThrowKernelError(kKernelErrorOneStatement,
                     "A query is one statement; this text holds " + std::to_string(parts.size()));
  std::vector<Cell> const cells = CellsOfBinds(binds);
  std::vector<TranslatedStatement> translated = TranslateSqlStatement(parts[0], SqlDialect::kKernel, Resolver());
  std::shared_ptr<ResultSet> rows;
  // One kernel statement may translate into several SQLite statements. The last one supplies the
  // rows and the earlier ones run for their effect, all with the same binds.
  for (std::size_t i = 0; i < translated.size(); ++i) {
    TranslatedStatement& t = translated[i];
    if (!t.skip) {
      if (i + 1 == translated.size())
        rows = RunQuery(t.sql, cells, lockType == zsql::kReadWrite);
      else
        Run(t.sql, cells);
    }
    // Runs for skipped statements as well, and only after the statement itself has succeeded,
    // because Run and RunQuery throw on failure.
    for (auto& done : t.onSuccess) done();
  }
  if (!rows) return nullptr;
  return smart_ptr<zsql::I_Cursor>(new CursorImpl(smart_ptr<SqlDatabaseImpl>(this), std::move(rows), query));
}

unsigned long SqlDatabaseImpl::SqlExecute(String const& statements, smart_ptr<zsql::BindList> const& binds) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  Connection& c = RequireOpen();
  std::vector<std::string> const parts = SplitSqlStatements(Utf8(statements));
  if (parts.empty()) return 0;
  std::vector<Cell> const cells = CellsOfBinds(binds);
  // One SQLite statement is atomic by itself, so the savepoint serves texts with several, and a
  // lone ALTER. A single transaction word switches it off for the whole call: in "BEGIN; INSERT
  // ...; COMMIT" a failure leaves the earlier statements to the caller's transaction.
  bool wrap = parts.size() > 1 || FirstWord(parts[0]) == "ALTER";
  for (auto const& p : parts)
    if (ControlsTransactions(FirstWord(p))) wrap = false;
  if (wrap) {
    c.Exec("SAVEPOINT zk_execute");
    mUndo.clear();
    // While this is set, Materialize and the resolver's onSuccess steps record in mUndo how to
    // take back their registry changes.
    mInCall = true;
  }
  std::int64_t total = 0;
  try {
    for (auto const& part : parts) {
      // Each part is translated after the parts before it have run, so a private table created by
      // the first statement is already registered when the second one names it.
      for (TranslatedStatement& t : TranslateSqlStatement(part, SqlDialect::kKernel, Resolver())) {
        if (!t.skip) total += Run(t.sql, cells);
        for (auto& done : t.onSuccess) done();
      }
    }
    if (wrap) {
      c.Exec("RELEASE zk_execute");
      mInCall = false;
      mUndo.clear();
    }
  } catch (...) {
    if (wrap) {
      // ROLLBACK TO leaves the savepoint itself in place, so RELEASE must follow to end it. The
      // result is ignored in order to rethrow the first error and not one from the cleanup.
      sqlite3_exec(c.get(), "ROLLBACK TO zk_execute; RELEASE zk_execute", nullptr, nullptr, nullptr);
      mInCall = false;
      // Newest first: if the call created and then dropped #t, undoing the drop registers it again
      // and undoing the create removes it. In the other order #t would stay registered without a
      // table.
      for (auto it = mUndo.rbegin(); it != mUndo.rend(); ++it) (*it)();
      mUndo.clear();
    }
    throw;
  }
  return static_cast<unsigned long>(total);
}

// ------------------------------------------------------------ writing rows back

void SqlDatabaseImpl::WriteBack(ResultSet& rows, std::vector<std::size_t> const& rowIndexes) {
  Connection& c = RequireOpen();
  // Values written through slots become pending cells here and replace an earlier pending cell of
  // the same column.
  for (auto& [column, slot] : rows.writeSlots)
    if (slot) rows.pending[column] = CellOfValue(slot.get());
  rows.writeSlots.clear();
  // Without row indexes the pending cells stay for a later call.
  if (rows.pending.empty() || rowIndexes.empty()) return;

  std::string sets, names;
  std::vector<Cell> binds;
  for (auto const& [column, cell] : rows.pending) {
    ResultColumn const& col = rows.columns[column];
    if (!col.writable)
      ThrowKernelError(kKernelErrorNotUpdatable, "The field " + col.name + " is no column of " + rows.table);
    binds.push_back(cell);
    if (!sets.empty()) {
      sets += ", ";
      names += ", ";
    }
    sets += QuoteSqlName(col.origin) + " = ?" + std::to_string(binds.size());
    names += QuoteSqlName(col.origin);
  }
  std::string const target = QuoteSqlName(rows.schema) + "." + QuoteSqlName(rows.table);
  // The row id takes the parameter after the values. Pending columns a and b give "SET a = ?1, b =
  // ?2 WHERE _rowid_ = ?3".
  std::string const update =
      "UPDATE " + target + " SET " + sets + " WHERE _rowid_ = ?" + std::to_string(binds.size() + 1);
  // A slot for the row id, filled anew for each row, so the values are bound from one vector
  // throughout.
  binds.push_back(Cell());
  // A single UPDATE is atomic already; with more rows the savepoint makes them succeed or fail
  // together.
  bool const wrap = rowIndexes.size() > 1;
  if (wrap) c.Exec("SAVEPOINT zk_update");
  try {
    for (std::size_t index : rowIndexes) {
      binds.back() = Cell::Integer(rows.rowIds[index]);
      Run(update, binds);
    }
    if (wrap) c.Exec("RELEASE zk_update");
  } catch (...) {
    if (wrap) sqlite3_exec(c.get(), "ROLLBACK TO zk_update; RELEASE zk_update", nullptr, nullptr, nullptr);
    throw;
  }
  // The rows as SQLite stored them (its affinity may have changed a value).
  Statement reread(c, "SELECT " + names + " FROM " + target + " WHERE _rowid_ = ?1");
  for (std::size_t index : rowIndexes) {
    reread.Reset();
    reread.Bind({Cell::Integer(rows.rowIds[index])});
    // If no row has this id any more, the copy in memory stays as it was.
    if (!reread.Step()) continue;
    // The SELECT lists the columns in the order in which pending is walked, and pending has not
    // changed since, so counting k matches each value to its column.
    int k = 0;
    for (auto const& entry : rows.pending) rows.rows[index][entry.first] = reread.Column(k++);
  }
  rows.pending.clear();
}

// ------------------------------------------------------------ tables

unsigned long SqlDatabaseImpl::get_TableCount() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  Statement st(RequireOpen(), std::string("SELECT count(*) ") + kUserTables);
  return st.Step() ? static_cast<unsigned long>(st.Column(0).integer) : 0;
}

// Builds a fresh state from SQLite's catalog, or returns null if the table is not there. Case is
// ignored, and the name takes the stored spelling: asking for "ORDERS" finds "Orders" under that
// name.
std::shared_ptr<TableState> SqlDatabaseImpl::LoadTable(std::string const& name) const {
  Connection& c = RequireOpen();
  // The sort key is 0 for temp and 1 for main, so a temp table hides a main one of the same name,
  // as in SQLite's own lookup.
  Statement find(
      c, std::string("SELECT schema, name ") + kUserTables + " AND name = ?1 COLLATE NOCASE ORDER BY schema = 'main'");
  find.Bind({Cell::Text(name)});
  if (!find.Step()) return nullptr;
  auto t = std::make_shared<TableState>();
  t->schema = find.Column(0).bytes;
  t->name = t->physical = find.Column(1).bytes;
  t->materialized = true;
  // hidden = 0 leaves out generated columns and the hidden columns of virtual tables.
  Statement cols(c, "SELECT name, type FROM pragma_table_xinfo(?1, ?2) WHERE hidden = 0");
  cols.Bind({Cell::Text(t->physical), Cell::Text(t->schema)});
  while (cols.Step()) {
    TableColumn col;
    col.name = cols.Column(0).bytes;
    col.declaration = cols.Column(1).bytes;
    col.type = FieldTypeOfDeclaration(col.declaration);
    // A table column without a declared type counts as a string here, since there are no cells to
    // judge by as in RunQuery.
    if (col.type == kTypeNone) col.type = kTypeString;
    t->columns.push_back(std::move(col));
  }
  return t;
}

std::shared_ptr<TableState> SqlDatabaseImpl::LatestPrivate(std::string const& name) const {
  std::shared_ptr<TableState> best;
  // Several private tables may share a name, and the one touched last wins: with touches 3 and 5
  // the second is found, until a use of the first raises it to 6.
  for (auto const& t : mPrivate)
    if (!t->gone && EqualsNoCase(t->name, name) && (!best || t->touch > best->touch)) best = t;
  return best;
}

smart_ptr<I_Table> SqlDatabaseImpl::get_Table(String const& name) const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  RequireOpen();
  std::string const n = Utf8(name);
  std::shared_ptr<TableState> t = !n.empty() && n[0] == '#' ? LatestPrivate(n) : LoadTable(n);
  if (!t) return nullptr;
  return smart_ptr<I_Table>(new TableImpl(smart_ptr<SqlDatabaseImpl>(const_cast<SqlDatabaseImpl*>(this)), t, false));
}

smart_ptr<I_Table> SqlDatabaseImpl::CreateTable(String const& name, ETableStorage storage) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  RequireOpen();
  std::string const n = Utf8(name);
  if (n.empty()) ThrowKernelError(kKernelErrorBadArgument, "A table needs a name");
  // A private table is registered at once but has no SQLite table yet. Materialize creates that
  // when a statement first refers to it.
  if (n[0] == '#') {
    std::shared_ptr<TableState> t = NewPrivateState(n);
    t->owned = true;
    mPrivate.push_back(t);
    Touch(*t);
    return smart_ptr<I_Table>(new TableImpl(smart_ptr<SqlDatabaseImpl>(this), t, true));
  }
  // The lookup covers both schemas, so an existing temp table also blocks a new main table of that
  // name.
  if (LoadTable(n)) ThrowKernelError(kKernelErrorSql + SQLITE_ERROR, "table " + n + " already exists");
  // Nothing reaches SQLite yet: the first AddColumn issues the CREATE TABLE.
  auto t = std::make_shared<TableState>();
  t->name = n;
  t->schema = storage == kStorageRAM ? "temp" : "main";
  t->physical = n;
  return smart_ptr<I_Table>(new TableImpl(smart_ptr<SqlDatabaseImpl>(this), t, false));
}

void SqlDatabaseImpl::DropTable(smart_ptr<I_Table> const& table) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  RequireOpen();
  // A null table fails the cast as well and is reported in the same way.
  auto* impl = dynamic_cast<TableImpl*>(table.get());
  if (!impl) ThrowKernelError(kKernelErrorBadArgument, "Not a table of this kernel");
  TableState& t = *impl->State();
  if (t.gone) return;
  // A table that never reached SQLite is just marked gone. If the DROP throws, the state is
  // unchanged and the table stays usable.
  if (t.materialized) Run("DROP TABLE " + t.QualifiedName(), {});
  t.gone = true;
  ForgetPrivate(t);
}

void SqlDatabaseImpl::AddColumn(TableState& t, std::string const& name, EValueType type, unsigned long maxLength) {
  RequireOpen();
  // Codes of other engines (numeric 15, money 41, GUIDs, ...) take the
  // nearest kernel type, so any cursor's columns can be copied.
  std::string decl = DeclarationOfFieldType(type);
  if (decl.empty()) {
    bool const number = type == kTypeNumeric || type == 41;  // 41: money
    decl = type == kTypeNone ? "CHARACTER" : number ? "DOUBLE" : "VARCHAR";
  }
  // The type is read back from the chosen declaration, so the state holds what LoadTable would
  // report for this column.
  type = FieldTypeOfDeclaration(decl);
  if (maxLength > 0 && (type == kTypeVarChar || type == kTypeString)) decl += "(" + std::to_string(maxLength) + ")";
  if (name.empty()) ThrowKernelError(kKernelErrorBadArgument, "A field needs a name");
  // Checked here because a private table may not exist in SQLite yet, which could then not report
  // the duplicate.
  for (auto const& c : t.columns)
    if (EqualsNoCase(c.name, name)) ThrowKernelError(kKernelErrorBadArgument, "duplicate column name: " + name);
  std::string const column = QuoteSqlName(name) + " " + decl;
  // An existing table is altered, and an ordinary one without a table is created with this first
  // column. A private one that is not materialized just records the column, and Materialize later
  // creates them all together.
  if (t.materialized) {
    Run("ALTER TABLE " + t.QualifiedName() + " ADD COLUMN " + column, {});
  } else if (!t.isPrivate) {
    Run("CREATE TABLE " + t.QualifiedName() + " (" + column + ")", {});
    t.materialized = true;
  }
  // Recorded after the SQL has succeeded, so a failure leaves the state matching the table.
  t.columns.push_back({name, type, decl});
  if (t.isPrivate) Touch(t);
}

void SqlDatabaseImpl::Materialize(TableState& t) {
  RequireOpen();
  if (t.materialized || t.gone) return;
  std::string cols;
  for (auto const& c : t.columns) {
    if (!cols.empty()) cols += ", ";
    cols += QuoteSqlName(c.name) + " " + c.declaration;
  }
  // SQLite has no table without columns.
  if (cols.empty()) cols = QuoteSqlName("zk$empty");
  Run("CREATE TABLE " + t.QualifiedName() + " (" + cols + ")", {});
  t.materialized = true;
  // A rollback of the call removes the new table, so the flag must fall back too, or later
  // statements would name a table that is not there.
  if (mInCall) mUndo.push_back([&t] { t.materialized = false; });
}

void SqlDatabaseImpl::Touch(TableState& t) { t.touch = ++mTouchSerial; }

std::shared_ptr<TableState> SqlDatabaseImpl::NewPrivateState(std::string const& name) {
  auto t = std::make_shared<TableState>();
  t->name = name;
  t->schema = "temp";
  // The serial keeps equal names apart in the temp schema: the first #t becomes "#t#1", and the
  // next "#t#2".
  t->physical = name + "#" + std::to_string(++mPrivateSerial);
  t->isPrivate = true;
  return t;
}

void SqlDatabaseImpl::ForgetPrivate(TableState const& t) {
  // Compares addresses and not names, since other private tables may have the same name.
  mPrivate.erase(std::remove_if(mPrivate.begin(), mPrivate.end(), [&](auto const& p) { return p.get() == &t; }),
                 mPrivate.end());
}

void SqlDatabaseImpl::ReleasePrivate(TableState& t) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // The registry gives up its reference here while t is still used below, so the caller must hold
  // its own.
  ForgetPrivate(t);
  // Decided before gone is set. After Close there is no connection, and the table has vanished
  // with it.
  bool const drop = !t.gone && t.materialized && mConnection;
  t.gone = true;
  if (drop) Run("DROP TABLE " + t.QualifiedName(), {});
}

// Maps a private table name to its physical temp table for the translator. Registry changes for
// CREATE and DROP wait in onSuccess, so a statement that fails in SQLite leaves the registry as it
// was.
PrivateResolver SqlDatabaseImpl::Resolver() {
  return [this](std::string const& name, PrivateUse use) {
    PrivateTarget target;
    if (use == PrivateUse::kCreate) {
      // A new state is made even if the name is in use; once touched, it hides the older table of
      // that name.
      std::shared_ptr<TableState> t = NewPrivateState(name);
      target.schema = t->schema;
      target.table = t->physical;
      target.onSuccess = [this, t] {
        t->materialized = true;
        Touch(*t);
        mPrivate.push_back(t);
        if (mInCall)
          mUndo.push_back([this, t] {
            t->gone = true;
            ForgetPrivate(*t);
          });
      };
      return target;
    }
    std::shared_ptr<TableState> t = LatestPrivate(name);
    if (!t) {
      target.table = name;  // SQLite reports "no such table"
      return target;
    }
    if (use == PrivateUse::kDrop && t->owned) {
      // Its table object still lives: the table goes with that object.
      target.skip = true;
      return target;
    }
    if (use == PrivateUse::kReference) {
      // A table from CreateTable may not exist in SQLite yet, so it must be created before the
      // translated statement runs.
      Materialize(*t);
      Touch(*t);
    }
    target.schema = t->schema;
    target.table = t->physical;
    if (use == PrivateUse::kDrop) {
      target.onSuccess = [this, t] {
        t->gone = true;
        ForgetPrivate(*t);
        if (mInCall)
          mUndo.push_back([this, t] {
            // The rollback brings the table back. Its touch number has not changed, so it regains
            // its old rank among tables of the same name.
            t->gone = false;
            mPrivate.push_back(t);
          });
      };
    }
    return target;
  };
}

smart_ptr<zsql::I_SqlDatabase> CreateSqlDatabaseObject(zsql::EStorageType storage, bool readOnly,
                                                       PathResolver resolver) {
  return smart_ptr<zsql::I_SqlDatabase>(
      static_cast<zsql::I_SqlDatabase*>(new SqlDatabaseImpl(storage, readOnly, std::move(resolver))));
}

}  // namespace hkr::zk

namespace hkr::zsql {

smart_ptr<I_SqlDatabase> CreateLocalSQLDatabase(EStorageType storage, bool readOnly) {
  // Without a resolver, OpenFile finds the file through LocalPath.
  return zk::CreateSqlDatabaseObject(storage, readOnly, nullptr);
}

}  // namespace hkr::zsql
