#pragma once

// The kernel's databases, tables, cursors and fields, on SQLite files.
//
// A database object answers two interfaces: hkr::I_Database (id 401: file,
// open and close, tables) and hkr::zsql::I_SqlDatabase (id 1905: SQL).
// Queries are the kernel's SQL (see zkSqlTranslator.h for the forms it
// translates); their cursors hold every row of the result, so a cursor
// stays valid whatever runs after it. Every failure throws hkr::xException
// with a code of zkErrors.h and, for SQLite's failures, SQLite's message.
// Calls of one database are serialised; hold hkr::StEnableKernel around a
// sequence that must not be interleaved with other threads.

#include <cstdint>

#include "host/shared/hkrArrayOfSmartPtrs.h"
#include "host/shared/hkrCursorTypes.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrExport.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"

namespace hkr {

inline constexpr unsigned int kIID_Table = 402;
inline constexpr unsigned int kIID_Cursor = 403;
inline constexpr unsigned int kIID_Field = 602;
inline constexpr unsigned int kIID_SqlDatabase = 1905;

namespace zsql {

// Cursor location, lock type and direction (hkrCursorTypes.h): this
// kernel keeps every cursor's rows on the caller's side and moves freely in
// them; only kReadWrite changes what a cursor can do (write its rows back).

// Bind values: the value at index i is the query's :(i+1).
using BindList = ArrayOfSmartPtrs<smart_ptr<I_Value>>;

class I_Cursor;
class I_SqlDatabase;

}  // namespace zsql

class I_Database;

// A column of a cursor or a table. A cursor's field reads the cursor's
// current record; a table's field reads and writes the record the table
// prepares (SetBlank, then AddRecord).
class HKR_EXPORT I_Field : public I_Unknown {
 public:
  virtual String get_Name() const = 0;
  virtual EValueType get_Type() const = 0;
  // A new value holding the current content (null content gives a value
  // whose get_IsNull is true). With forWriting, the field's value for
  // writing: the same object until the record changes; what is put into it
  // is written by the cursor's UpdateRecord or the table's AddRecord.
  virtual smart_ptr<I_Value> get_Value(bool forWriting = false) const = 0;
  // Writes a copy of the value's content (null pointer: null).
  virtual void put_Value(smart_ptr<I_Value> const& value) = 0;
  virtual bool get_IsNull() const = 0;
  virtual void put_IsNull(bool isNull) = 0;
};

// Fields of BLOB, binary and long text types answer this too (id 603). A
// text reads and writes as its UTF-8 bytes.
class HKR_EXPORT I_FldBlob : public I_Unknown {
 public:
  virtual unsigned long get_DataSize() const = 0;
  // Copies at most size bytes of the current content; returns the count.
  virtual unsigned long ReadData(char* buffer, unsigned long size) const = 0;
  virtual void WriteData(char const* data, unsigned long size) = 0;
};

enum EBlankMode : unsigned int {
  kBlankNull = 1,     // every field null
  kBlankDefault = 2,  // every field takes its column default (null without one)
};

enum ETableStorage : unsigned int {
  kStorageDisk = 0,  // stored in the database file
  kStorageRAM = 1,   // kept in memory for this database object's life
};

// A table. Names that start with "#" are private: each CreateTable of such
// a name makes a table of its own, in memory, that SQL of the same database
// reaches by that name (the one most recently made or written through its
// table object), and that is dropped when its table object is released. A
// "DROP TABLE #name" of a table whose object still lives takes effect then.
class HKR_EXPORT I_Table : public I_Unknown {
 public:
  virtual String get_Name() const = 0;
  virtual unsigned short get_FieldCount() const = 0;
  // Fields numbered from 1; null past the end.
  virtual smart_ptr<I_Field> get_Field(unsigned short number) const = 0;
  // Compared without regard to case; null when absent.
  virtual smart_ptr<I_Field> get_Field(String const& name) const = 0;
  // A new column. maxLength gives VARCHAR its size (0: none). A code with
  // no kernel type takes the nearest one (numeric and money: DOUBLE, no
  // type: STRING, others: VARCHAR); the field reports the type it got.
  virtual smart_ptr<I_Field> CreateField(String const& name, EValueType type, unsigned long maxLength = 0) = 0;
  virtual unsigned long get_RecordCount() const = 0;
  // Deletes every record.
  virtual void Truncate() = 0;
  // Prepares the record that AddRecord appends.
  virtual void SetBlank(EBlankMode mode = kBlankDefault) = 0;
  // Appends the prepared record and returns its row id; the record stays
  // prepared (with the same content) for the next one.
  virtual std::int64_t AddRecord() = 0;
};

class HKR_EXPORT I_Database : public I_Unknown {
 public:
  virtual bool get_IsOpen() const = 0;
  // True for a database made read-only or whose file cannot be written.
  virtual bool get_IsReadOnly() const = 0;
  virtual smart_ptr<I_Disk_Location> get_Location() const = 0;
  // Takes effect at the next Create or Open.
  virtual void put_Location(smart_ptr<I_Disk_Location> const& location) = 0;
  // The file name without its extension; the empty text without a location.
  virtual String const& get_Name() const = 0;
  // The storage mode of the host's kernel. This kernel keeps every
  // database in one SQLite file whatever the mode; the number is kept.
  virtual unsigned long get_Mode() const = 0;
  virtual void put_Mode(unsigned long mode) = 0;

  // A new file at the location (the database extension in force,
  // hkr::GetExtension, is added to a name without one); an existing file is
  // an error, never reused.
  virtual void Create() = 0;
  // The existing file at the location, or that name with the extension in
  // force.
  virtual void Open() = 0;
  // Drops private and RAM tables; nothing else is lost (every statement
  // commits when it ends).
  virtual void Close() = 0;
  virtual void Flush() = 0;

  virtual unsigned long get_TableCount() const = 0;
  // By name without regard to case (stored and RAM tables, and "#" names);
  // null when there is none.
  virtual smart_ptr<I_Table> get_Table(String const& name) const = 0;
  virtual smart_ptr<I_Table> CreateTable(String const& name, ETableStorage storage = kStorageDisk) = 0;
  virtual void DropTable(smart_ptr<I_Table> const& table) = 0;

  virtual smart_ptr<zsql::I_SqlDatabase> get_SqlDatabase() const = 0;
};

namespace zsql {

// Rows of one query. Positions count from 1; 0 means no current record.
// A new cursor stands on its first record when it has one.
class HKR_EXPORT I_Cursor : public I_Unknown {
 public:
  virtual unsigned short get_FieldCount() const = 0;
  // Fields numbered from 1; null past the end.
  virtual smart_ptr<I_Field> get_Field(unsigned short number) const = 0;
  // Compared without regard to case; null when absent.
  virtual smart_ptr<I_Field> get_Field(String const& name) const = 0;
  virtual unsigned long get_RecordCount() const = 0;
  virtual unsigned long get_Position() const = 0;
  // False (and the position unchanged) outside 1 .. record count.
  virtual bool put_Position(unsigned long position) = 0;
  virtual bool FirstRecord() = 0;
  virtual bool NextRecord() = 0;
  virtual bool PrevRecord() = 0;
  virtual bool LastRecord() = 0;
  // True for a kReadWrite cursor over one table's rows (a plain SELECT
  // from one table) until FinishWrite.
  virtual bool get_IsUpdatable() const = 0;
  // Writes what was put into the fields (values for writing, put_Value,
  // BLOB writes) to the current record, or with allRecords to every record
  // of the cursor.
  virtual void UpdateRecord(bool allRecords = false) = 0;
  // Ends the cursor's writing: later updates fail.
  virtual void FinishWrite() = 0;
  virtual String get_Query() const = 0;
  virtual smart_ptr<I_Database> get_Database() const = 0;
};

class HKR_EXPORT I_SqlDatabase : public I_Unknown {
 public:
  virtual smart_ptr<I_Database> get_Database() const = 0;
  // One statement. A query gives its cursor; a statement without result
  // columns runs and gives null, as does an empty text.
  virtual smart_ptr<I_Cursor> SqlSelect(String const& query, ECursorLocation location = kClientSide,
                                        ELockType lockType = kReadOnly, ECursorDirection direction = kForwardOnly,
                                        smart_ptr<BindList> const& binds = smart_ptr<BindList>()) = 0;
  // One or more statements, run all or nothing; the number of rows they
  // inserted, changed or deleted.
  virtual unsigned long SqlExecute(String const& statements,
                                   smart_ptr<BindList> const& binds = smart_ptr<BindList>()) = 0;
};

enum EStorageType : unsigned int {
  kStorageTypeDisk = 1,    // a database file
  kStorageTypeMemory = 2,  // in memory only; the location just names it
};

// A database object, not yet created or opened.
HKR_EXPORT smart_ptr<I_SqlDatabase> CreateLocalSQLDatabase(EStorageType storage = kStorageTypeDisk,
                                                           bool readOnly = false);

}  // namespace zsql
}  // namespace hkr
