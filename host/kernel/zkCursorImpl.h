#pragma once

// Internal: the rows of one query, and the cursor over them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/zkFieldImpl.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr::zk {

class SqlDatabaseImpl;

struct ResultColumn {
  std::string name;
  EValueType type = kTypeString;
  std::string origin;  // the table column it reads, for writing back
  bool writable = false;
};

class ResultSet final : public ColumnFieldHost<ResultColumn> {
 public:
  std::vector<std::vector<Cell>> rows;
  std::vector<std::int64_t> rowIds;  // with a table to write back to
  std::string schema, table;
  bool updatable = false;
  unsigned long position = 0;  // 1-based, 0 for none
  std::map<std::size_t, Cell> pending;

  Cell const& Get(std::size_t column) const override;
  void Put(std::size_t column, Cell cell) override;
  // Forgets what was put and not written.
  void DropPending();
};

class CursorImpl final : public RefCounted<zsql::I_Cursor> {
 public:
  CursorImpl(smart_ptr<SqlDatabaseImpl> database, std::shared_ptr<ResultSet> rows, String query);

  void* QueryInterface(unsigned int id) const override;

  unsigned short get_FieldCount() const override;
  smart_ptr<I_Field> get_Field(unsigned short number) const override;
  smart_ptr<I_Field> get_Field(String const& name) const override;
  unsigned long get_RecordCount() const override;
  unsigned long get_Position() const override;
  bool put_Position(unsigned long position) override;
  bool FirstRecord() override;
  bool NextRecord() override;
  bool PrevRecord() override;
  bool LastRecord() override;
  bool get_IsUpdatable() const override;
  void UpdateRecord(bool allRecords = false) override;
  void FinishWrite() override;
  String get_Query() const override;
  smart_ptr<I_Database> get_Database() const override;

 private:
  ~CursorImpl() override;
  bool MoveTo(unsigned long position);

  smart_ptr<SqlDatabaseImpl> mDatabase;
  std::shared_ptr<ResultSet> mRows;
  String mQuery;
  std::vector<smart_ptr<I_Field>> mFields;
};

}  // namespace hkr::zk
