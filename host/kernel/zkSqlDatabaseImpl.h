#pragma once

// Internal: the kernel's database object over one SQLite handle. It answers
// hkr::I_Database and hkr::zsql::I_SqlDatabase, translates the kernel's SQL
// and keeps the registry of private ("#") tables.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/kernel/zkConnection.h"
#include "host/kernel/zkDatabase.h"
#include "host/kernel/zkSqlTranslator.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr::zk {

class ResultSet;
struct TableState;

// Where a database's file is, found when it is created or opened. The
// client library gives its own for databases of a registered server.
using PathResolver = std::function<std::string(I_Disk_Location const* location, bool creating)>;

class SqlDatabaseImpl final : public RefCounted<zsql::I_SqlDatabase, I_Database> {
 public:
  SqlDatabaseImpl(zsql::EStorageType storage, bool readOnly, PathResolver resolver);

  void* QueryInterface(unsigned int id) const override;

  // I_SqlDatabase
  smart_ptr<I_Database> get_Database() const override;
  smart_ptr<zsql::I_Cursor> SqlSelect(String const& query, zsql::ECursorLocation location, zsql::ELockType lockType,
                                      zsql::ECursorDirection direction,
                                      smart_ptr<zsql::BindList> const& binds) override;
  unsigned long SqlExecute(String const& statements, smart_ptr<zsql::BindList> const& binds) override;

  // I_Database
  bool get_IsOpen() const override;
  bool get_IsReadOnly() const override;
  smart_ptr<I_Disk_Location> get_Location() const override;
  void put_Location(smart_ptr<I_Disk_Location> const& location) override;
  String const& get_Name() const override;
  unsigned long get_Mode() const override;
  void put_Mode(unsigned long mode) override;
  void Create() override;
  void Open() override;
  void Close() override;
  void Flush() override;
  unsigned long get_TableCount() const override;
  smart_ptr<I_Table> get_Table(String const& name) const override;
  smart_ptr<I_Table> CreateTable(String const& name, ETableStorage storage) override;
  void DropTable(smart_ptr<I_Table> const& table) override;
  smart_ptr<zsql::I_SqlDatabase> get_SqlDatabase() const override;

  // For cursors and tables.
  std::recursive_mutex& Mutex() const { return mMutex; }
  Connection& RequireOpen() const;
  void WriteBack(ResultSet& rows, std::vector<std::size_t> const& rowIndexes);
  // Runs one SQLite statement with binds and no rows wanted; the rows it changed.
  std::int64_t Run(std::string const& sql, std::vector<Cell> const& binds);
  std::int64_t LastInsertRowId() const;
  // Private tables.
  void Materialize(TableState& table);
  void Touch(TableState& table);
  void ReleasePrivate(TableState& table);
  void AddColumn(TableState& table, std::string const& name, EValueType type, unsigned long maxLength);

 private:
  ~SqlDatabaseImpl() override;
  void OpenFile(bool creating);
  std::shared_ptr<ResultSet> RunQuery(std::string const& sql, std::vector<Cell> const& binds, bool wantUpdatable);
  PrivateResolver Resolver();
  // Prepared statements kept for the next run of the same text (the
  // expression cursor runs one SELECT per record).
  std::unique_ptr<Statement> Acquire(std::string const& sql);
  void Recycle(std::unique_ptr<Statement> statement);
  std::shared_ptr<TableState> LatestPrivate(std::string const& name) const;
  // A private table's state under a physical name of its own, not yet registered.
  std::shared_ptr<TableState> NewPrivateState(std::string const& name);
  void ForgetPrivate(TableState const& table);
  std::shared_ptr<TableState> LoadTable(std::string const& name) const;
  void RememberName();

  mutable std::recursive_mutex mMutex;
  zsql::EStorageType mStorage;
  bool mReadOnly;
  PathResolver mResolver;
  smart_ptr<I_Disk_Location> mLocation;
  String mName;
  unsigned long mMode = 1;
  std::unique_ptr<Connection> mConnection;
  std::list<std::unique_ptr<Statement>> mStatements;
  std::vector<std::shared_ptr<TableState>> mPrivate;
  std::uint64_t mPrivateSerial = 0;
  std::uint64_t mTouchSerial = 0;
  // Inside one SqlExecute that runs in a savepoint: what to undo in the
  // registry of private tables when it rolls back.
  bool mInCall = false;
  std::vector<std::function<void()>> mUndo;
};

// The database object behind the local and the client factories.
HKR_EXPORT smart_ptr<zsql::I_SqlDatabase> CreateSqlDatabaseObject(zsql::EStorageType storage, bool readOnly,
                                                                  PathResolver resolver);

}  // namespace hkr::zk
