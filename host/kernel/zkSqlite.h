#pragma once

// The host's SQLite-based engine: a database of SQLite's own SQL, its
// prepared statements and their cursors. A cursor reads its statement's
// rows one at a time; the values it gives are copies that stay valid after
// it moves on. Binds are numbered (":1" or "?1", whatever their order in
// the text). Failures throw hkr::xException with a code of zkErrors.h and
// SQLite's message.

#include "host/kernel/zkDatabase.h"

namespace hkr {

inline constexpr unsigned int kIID_SqliteDatabase = 1960;
inline constexpr unsigned int kIID_SqliteStatement = 1961;
inline constexpr unsigned int kIID_SqliteCursor = 1962;

namespace zsql {

class I_SqliteStatement;
class I_SqliteCursor;

class HKR_EXPORT I_SqliteDatabase : public I_Unknown {
 public:
  // The file name without its extension.
  virtual String get_Name() const = 0;
  virtual bool get_IsOpen() const = 0;
  // Opens the existing file (never creates one).
  virtual void Open() = 0;
  // Ends every statement and cursor still out.
  virtual void Close() = 0;
  // One statement; a text that was handed back earlier is reused.
  virtual smart_ptr<I_SqliteStatement> PrepareStatement(String const& query) = 0;
  // Takes a statement back (its cursor ends); later calls on it fail.
  virtual void ReleaseStatement(smart_ptr<I_SqliteStatement> const& statement) = 0;
};

class HKR_EXPORT I_SqliteStatement : public I_Unknown {
 public:
  // Back to its start; its cursor ends.
  virtual void Reset() = 0;
  // The values for the next Execute; null for none.
  virtual void put_Binds(smart_ptr<BindList> const& binds) = 0;
  // Runs the statement. A query gives a cursor standing before its first
  // row; a statement without result columns runs to its end and gives null.
  virtual smart_ptr<I_SqliteCursor> Execute(ECursorLocation location = kClientSide) = 0;
  virtual String get_Query() const = 0;
  virtual smart_ptr<I_SqliteDatabase> get_Database() const = 0;
  // Takes the cursor back; the statement is reset.
  virtual void ReleaseCursor(smart_ptr<I_SqliteCursor> const& cursor) = 0;
};

class HKR_EXPORT I_SqliteCursor : public I_Unknown {
 public:
  virtual unsigned int get_ColumnCount() const = 0;
  virtual String get_ColumnName(unsigned int column) const = 0;
  // As declared in the table ("VARCHAR(20)"); empty for an expression.
  virtual String get_ColumnDeclaredType(unsigned int column) const = 0;
  virtual smart_ptr<I_SqliteStatement> get_Statement() const = 0;
  // The next row (the first on the first call); false at the end, and
  // from then on.
  virtual bool NextRow() = 0;
  // A new value of the current row, of the kind the declared type names
  // (by what the cell holds without one); null past the last column or
  // without a current row.
  virtual smart_ptr<I_Value> get_Value(unsigned int column) const = 0;
};

// A database object on the file, not yet opened. busyTimeoutSeconds: how
// long a statement waits for a file another process holds locked;
// statementCache: how many handed-back statements are kept for reuse.
HKR_EXPORT smart_ptr<I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Disk_Location> const& location,
                                                            unsigned long busyTimeoutSeconds = 10,
                                                            unsigned long statementCache = 50);

}  // namespace zsql
}  // namespace hkr
