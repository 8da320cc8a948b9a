/*
 * Runs SQLite statements for callers and hands out their rows as copied values. Preparing splits
 * and translates the text, takes a matching statement from the pool or compiles a new one, and
 * wraps it. Executing binds the stored cells, then either runs to the end or returns a cursor that
 * steps the same SQLite statement. Because cursors share that one statement, a reset, a new run or
 * a hand-back raises a generation number, and a cursor with an older number has ended. The
 * database must be open before a statement can be prepared.
 */
#include "host/kernel/zkSqliteImpl.h"

#include <sqlite3.h>

#include <algorithm>

#include "host/kernel/zkErrors.h"
#include "host/kernel/zkFieldTypes.h"
#include "host/kernel/zkSqlTranslator.h"
#include "host/kernel/zkValues.h"

namespace hkr::zk {

// ------------------------------------------------------------ database

SqliteDatabaseImpl::SqliteDatabaseImpl(smart_ptr<I_Disk_Location> location, unsigned long busyTimeoutSeconds,
                                       unsigned long statementCache, PathResolver resolver)
    : mLocation(std::move(location)),
      mBusyTimeoutSeconds(busyTimeoutSeconds),
      mStatementCache(statementCache),
      mResolver(std::move(resolver)) {}

// Close may throw, and a destructor must not let that out. Statements hold a reference to their
// database, so none is live by now; only the pool and the connection can remain.
SqliteDatabaseImpl::~SqliteDatabaseImpl() {
  try {
    Close();
  } catch (...) {
  }
}

void* SqliteDatabaseImpl::QueryInterface(unsigned int id) const {
  return QuerySingleInterface(kIID_SqliteDatabase, id);
}

String SqliteDatabaseImpl::get_Name() const {
  if (!mLocation) return String();
  std::string name = mLocation->get_Name().toUTF8();
  std::size_t const dot = name.find_last_of('.');
  // Only the last extension goes: "a.b.db" gives "a.b". A leading dot belongs to the name, so
  // ".db" stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return FromUtf8(name);
}

bool SqliteDatabaseImpl::get_IsOpen() const {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mConnection != nullptr;
}

void SqliteDatabaseImpl::Open() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (mConnection) return;
  if (!mLocation) ThrowKernelError(kKernelErrorNoLocation, "The database has no location");
  std::string const path = mResolver ? mResolver(mLocation.get(), false) : mLocation->get_File().get_PathUTF8();
  // The cap comes before the multiplication, so the result is at most 86,400,000 and fits an int;
  // 10 seconds give 10000.
  int const busyMs = static_cast<int>(std::min<unsigned long>(mBusyTimeoutSeconds, 86400) * 1000);
  auto connection = std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE, busyMs, 0);
  // SQLite reads the file only when a statement needs it, so this query makes a file that is no
  // database fail here. The connection is still local at that point, and an exception leaves the
  // object closed.
  Statement check(*connection, "SELECT count(*) FROM sqlite_schema");
  check.Step();
  mConnection = std::move(connection);
}

void SqliteDatabaseImpl::Close() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!mConnection) return;
  // End calls Forget, which erases from mLive, so the loop walks a copy.
  std::vector<SqliteStatementImpl*> const live = mLive;
  for (SqliteStatementImpl* s : live) s->End(false);
  // SQLite wants prepared statements finalized before their connection closes, so the pool is
  // emptied first.
  mPool.clear();
  mConnection.reset();
}

// Takes no lock itself. The reference holds only while the caller keeps the mutex, since Close
// destroys the connection.
Connection& SqliteDatabaseImpl::RequireOpen() const {
  if (!mConnection) ThrowKernelError(kKernelErrorNotOpen, "The database " + get_Name().toUTF8() + " is not open");
  return *mConnection;
}

// Finding nothing to erase is normal: a statement is forgotten when it ends and again when it is
// destroyed.
void SqliteDatabaseImpl::Forget(SqliteStatementImpl* statement) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  mLive.erase(std::remove(mLive.begin(), mLive.end(), statement), mLive.end());
}

void SqliteDatabaseImpl::Pool(std::unique_ptr<Statement> statement) {
  if (!statement || !mConnection) return;
  // SQLite's reset keeps the bound values, so they are cleared separately and cannot leak into the
  // next use. If the pool is full, the statement handed in is dropped, not an older one; a cache
  // size of 0 keeps none.
  statement->Reset();
  sqlite3_clear_bindings(statement->get());
  if (mPool.size() >= mStatementCache) return;
  mPool.push_back(std::move(statement));
}

smart_ptr<zsql::I_SqliteStatement> SqliteDatabaseImpl::PrepareStatement(String const& query) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  Connection& c = RequireOpen();
  std::vector<std::string> const parts = SplitSqlStatements(query.toUTF8());
  if (parts.size() > 1)
    ThrowKernelError(kKernelErrorOneStatement,
                     "A query is one statement; this text holds " + std::to_string(parts.size()));
  std::unique_ptr<Statement> st;
  // A text of blanks and comments has no parts. It still gets a statement object, whose Execute
  // gives null.
  if (!parts.empty()) {
    // The pool is searched by translated text, so a query written with ":1" can reuse one written
    // with "?1".
    std::string const sql = TranslateSqlStatement(parts[0], SqlDialect::kSqlite).front().sql;
    auto it = std::find_if(mPool.begin(), mPool.end(), [&](auto const& p) { return p->Sql() == sql; });
    if (it != mPool.end()) {
      // Moved out of the pool, so two statement objects never drive the same SQLite statement.
      st = std::move(*it);
      mPool.erase(it);
    } else {
      st = std::make_unique<Statement>(c, sql);
    }
  }
  // The statement keeps the database alive, while mLive holds a bare pointer. Counted references
  // both ways would form a cycle.
  auto* impl = new SqliteStatementImpl(smart_ptr<SqliteDatabaseImpl>(this), std::move(st), query);
  mLive.push_back(impl);
  return smart_ptr<zsql::I_SqliteStatement>(impl);
}

void SqliteDatabaseImpl::ReleaseStatement(smart_ptr<zsql::I_SqliteStatement> const& statement) {
  auto* impl = dynamic_cast<SqliteStatementImpl*>(statement.get());
  // Null and statements of another database are ignored.
  if (!impl || &impl->Database() != this) return;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  impl->End(true);
}

// ------------------------------------------------------------ statement

SqliteStatementImpl::SqliteStatementImpl(smart_ptr<SqliteDatabaseImpl> database, std::unique_ptr<Statement> statement,
                                         String query)
    : mDatabase(std::move(database)),
      mStatement(std::move(statement)),
      mEmpty(mStatement == nullptr),
      mQuery(std::move(query)) {}

// The lock guard ends with this body, before the members go. Releasing mDatabase, perhaps the last
// reference, therefore cannot destroy a mutex that is still held.
SqliteStatementImpl::~SqliteStatementImpl() {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  mStatement.reset();
  mDatabase->Forget(this);
}

void* SqliteStatementImpl::QueryInterface(unsigned int id) const {
  return QuerySingleInterface(kIID_SqliteStatement, id);
}

void SqliteStatementImpl::End(bool toPool) {
  ++mGeneration;
  // Without this, a blank text's statement would go on returning null after its hand-back instead
  // of failing in RequireLive.
  mEmpty = false;
  if (toPool) mDatabase->Pool(std::move(mStatement));
  mStatement.reset();
  mDatabase->Forget(this);
}

Statement& SqliteStatementImpl::RequireLive() const {
  if (!mStatement) ThrowKernelError(kKernelErrorNotOpen, "The statement was handed back or its database closed");
  return *mStatement;
}

void SqliteStatementImpl::Reset() {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  ++mGeneration;
  if (mStatement) mStatement->Reset();
}

// The values are turned into cells at once and serve every later Execute until they are replaced;
// Reset keeps them.
void SqliteStatementImpl::put_Binds(smart_ptr<zsql::BindList> const& binds) { mBinds = CellsOfBinds(binds); }

smart_ptr<zsql::I_SqliteCursor> SqliteStatementImpl::Execute(zsql::ECursorLocation) {
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  if (mEmpty) return nullptr;
  mDatabase->RequireOpen();
  Statement& st = RequireLive();
  // SQLite refuses binds on a statement that was stepped and not reset, so the reset comes before
  // Bind. The new generation ends the previous run's cursor, which would otherwise step through
  // this run's rows.
  st.Reset();
  ++mGeneration;
  st.Bind(mBinds);
  if (st.ColumnCount() == 0) {
    while (st.Step()) {
    }
    st.Reset();
    return nullptr;
  }
  return smart_ptr<zsql::I_SqliteCursor>(new SqliteCursorImpl(smart_ptr<SqliteStatementImpl>(this), mGeneration));
}

String SqliteStatementImpl::get_Query() const { return mQuery; }

smart_ptr<zsql::I_SqliteDatabase> SqliteStatementImpl::get_Database() const { return mDatabase; }

void SqliteStatementImpl::ReleaseCursor(smart_ptr<zsql::I_SqliteCursor> const& cursor) {
  auto* impl = dynamic_cast<SqliteCursorImpl*>(cursor.get());
  if (!impl) return;
  std::lock_guard<std::recursive_mutex> lock(mDatabase->Mutex());
  // A cursor of an earlier run must not disturb the current one: after two runs, releasing the
  // cursor of generation 1 leaves generation 2 running.
  if (impl->Generation() == mGeneration) Reset();
}

// ------------------------------------------------------------ cursor

SqliteCursorImpl::SqliteCursorImpl(smart_ptr<SqliteStatementImpl> statement, std::uint64_t generation)
    : mStatement(std::move(statement)), mGeneration(generation) {
  // The column data is copied, so names and types can still be read after the statement has ended.
  Statement* st = mStatement->Live();
  int const n = st ? st->ColumnCount() : 0;
  for (int i = 0; i < n; ++i) {
    mNames.push_back(st->ColumnName(i));
    mDeclared.push_back(st->ColumnDeclaredType(i));
    mTypes.push_back(FieldTypeOfDeclaration(mDeclared.back()));
  }
}

SqliteCursorImpl::~SqliteCursorImpl() = default;

void* SqliteCursorImpl::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_SqliteCursor, id); }

unsigned int SqliteCursorImpl::get_ColumnCount() const { return static_cast<unsigned int>(mNames.size()); }

String SqliteCursorImpl::get_ColumnName(unsigned int column) const {
  return column < mNames.size() ? FromUtf8(mNames[column]) : String();
}

String SqliteCursorImpl::get_ColumnDeclaredType(unsigned int column) const {
  return column < mDeclared.size() ? FromUtf8(mDeclared[column]) : String();
}

smart_ptr<zsql::I_SqliteStatement> SqliteCursorImpl::get_Statement() const { return mStatement; }

bool SqliteCursorImpl::NextRow() {
  std::lock_guard<std::recursive_mutex> lock(mStatement->Database().Mutex());
  // mDone makes the end final. Stepping a finished SQLite statement again would start it over and
  // return the first row once more.
  if (mDone || mStatement->Generation() != mGeneration || !mStatement->Live()) {
    mDone = true;
    mHasRow = false;
    return false;
  }
  Statement& st = *mStatement->Live();
  if (!st.Step()) {
    mDone = true;
    mHasRow = false;
    return false;
  }
  mRow.clear();
  for (std::size_t i = 0; i < mNames.size(); ++i) mRow.push_back(st.Column(static_cast<int>(i)));
  mHasRow = true;
  return true;
}

smart_ptr<I_Value> SqliteCursorImpl::get_Value(unsigned int column) const {
  // Reads only the copied row, so the values stay available after the statement is reset, until
  // NextRow is called again.
  if (!mHasRow || column >= mRow.size()) return nullptr;
  return ValueOfCell(mRow[column], mTypes[column]);
}

// ------------------------------------------------------------ factories

smart_ptr<zsql::I_SqliteDatabase> CreateSqliteDatabaseObject(smart_ptr<I_Disk_Location> location,
                                                             unsigned long busyTimeoutSeconds,
                                                             unsigned long statementCache, PathResolver resolver) {
  return smart_ptr<zsql::I_SqliteDatabase>(
      new SqliteDatabaseImpl(std::move(location), busyTimeoutSeconds, statementCache, std::move(resolver)));
}

}  // namespace hkr::zk

namespace hkr::zsql {

smart_ptr<I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Disk_Location> const& location,
                                                 unsigned long busyTimeoutSeconds, unsigned long statementCache) {
  // With no resolver, Open takes the path from the location's own file.
  return zk::CreateSqliteDatabaseObject(location, busyTimeoutSeconds, statementCache, nullptr);
}

}  // namespace hkr::zsql
