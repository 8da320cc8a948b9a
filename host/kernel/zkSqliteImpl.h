/*
 * Declares three reference-counted objects that own each other in one direction: a cursor holds
 * its statement, and a statement holds its database. The database points back at its statements
 * without counting them, so a statement must remove itself before it dies. The mutex lives in the
 * database and is shared by the statements and cursors made from it. Cursors and statements
 * compare generation numbers to tell whether a cursor still belongs to the current run.
 */
#pragma once

// Internal: the SQLite-based engine's database, statement and cursor.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/kernel/zkConnection.h"
#include "host/kernel/zkSqlDatabaseImpl.h"
#include "host/kernel/zkSqlite.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr::zk {

class SqliteStatementImpl;

class SqliteDatabaseImpl final : public RefCounted<zsql::I_SqliteDatabase> {
 public:
  SqliteDatabaseImpl(smart_ptr<I_Disk_Location> location, unsigned long busyTimeoutSeconds,
                     unsigned long statementCache, PathResolver resolver);

  void* QueryInterface(unsigned int id) const override;

  String get_Name() const override;
  bool get_IsOpen() const override;
  void Open() override;
  void Close() override;
  smart_ptr<zsql::I_SqliteStatement> PrepareStatement(String const& query) override;
  void ReleaseStatement(smart_ptr<zsql::I_SqliteStatement> const& statement) override;

  // Recursive because locked methods call each other: Close holds it while End calls Forget, and
  // ReleaseCursor holds it while calling Reset.
  std::recursive_mutex& Mutex() const { return mMutex; }
  Connection& RequireOpen() const;
  void Forget(SqliteStatementImpl* statement);
  // A statement handed back: kept for reuse while there is room.
  void Pool(std::unique_ptr<Statement> statement);

 private:
  // Private, so that an object ends through its reference count and not by a direct delete or at
  // the end of a scope.
  ~SqliteDatabaseImpl() override;

  mutable std::recursive_mutex mMutex;
  smart_ptr<I_Disk_Location> mLocation;
  unsigned long mBusyTimeoutSeconds;
  unsigned long mStatementCache;
  PathResolver mResolver;
  // Null while the database is closed; this is what get_IsOpen tests.
  std::unique_ptr<Connection> mConnection;
  // Bare pointers to statements not yet ended, which Close uses to end them.
  std::vector<SqliteStatementImpl*> mLive;
  // Idle statements, reset and without binds. Declared after mConnection, so they are destroyed
  // before it.
  std::vector<std::unique_ptr<Statement>> mPool;
};

class SqliteStatementImpl final : public RefCounted<zsql::I_SqliteStatement> {
 public:
  SqliteStatementImpl(smart_ptr<SqliteDatabaseImpl> database, std::unique_ptr<Statement> statement, String query);

  void* QueryInterface(unsigned int id) const override;

  void Reset() override;
  void put_Binds(smart_ptr<zsql::BindList> const& binds) override;
  smart_ptr<zsql::I_SqliteCursor> Execute(zsql::ECursorLocation location) override;
  String get_Query() const override;
  smart_ptr<zsql::I_SqliteDatabase> get_Database() const override;
  void ReleaseCursor(smart_ptr<zsql::I_SqliteCursor> const& cursor) override;

  // For the database and the cursors.
  void End(bool toPool);
  // Null for a blank text as well as after the end, so callers must check it.
  Statement* Live() const { return mStatement.get(); }
  std::uint64_t Generation() const { return mGeneration; }
  SqliteDatabaseImpl& Database() const { return *mDatabase; }

 private:
  ~SqliteStatementImpl() override;
  Statement& RequireLive() const;

  smart_ptr<SqliteDatabaseImpl> mDatabase;
  std::unique_ptr<Statement> mStatement;  // null once handed back or closed
  bool mEmpty;                            // a text without a statement
  String mQuery;
  // Copies of the bound values, in the order of the list.
  std::vector<Cell> mBinds;
  std::uint64_t mGeneration = 0;  // a cursor of an older generation has ended
};

class SqliteCursorImpl final : public RefCounted<zsql::I_SqliteCursor> {
 public:
  SqliteCursorImpl(smart_ptr<SqliteStatementImpl> statement, std::uint64_t generation);

  void* QueryInterface(unsigned int id) const override;

  unsigned int get_ColumnCount() const override;
  String get_ColumnName(unsigned int column) const override;
  String get_ColumnDeclaredType(unsigned int column) const override;
  smart_ptr<zsql::I_SqliteStatement> get_Statement() const override;
  bool NextRow() override;
  smart_ptr<I_Value> get_Value(unsigned int column) const override;

  std::uint64_t Generation() const { return mGeneration; }

 private:
  ~SqliteCursorImpl() override;

  smart_ptr<SqliteStatementImpl> mStatement;
  // The statement's number when this cursor was made. It never changes; the cursor ends when the
  // statement's number moves past it.
  std::uint64_t mGeneration;
  // Names, declarations and types run in parallel, one entry per result column.
  std::vector<std::string> mNames, mDeclared;
  std::vector<EValueType> mTypes;
  // The cells of the current row, meaningful only while mHasRow is set.
  std::vector<Cell> mRow;
  bool mHasRow = false;
  bool mDone = false;
};

HKR_EXPORT smart_ptr<zsql::I_SqliteDatabase> CreateSqliteDatabaseObject(smart_ptr<I_Disk_Location> location,
                                                                        unsigned long busyTimeoutSeconds,
                                                                        unsigned long statementCache,
                                                                        PathResolver resolver);

}  // namespace hkr::zk
