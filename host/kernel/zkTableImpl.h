#pragma once

// Internal: a table of a database and its prepared record.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/zkFieldImpl.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr::zk {

class SqlDatabaseImpl;

struct TableColumn {
  std::string name;
  EValueType type = kTypeString;
  std::string declaration;
};

struct TableState final : public ColumnFieldHost<TableColumn> {
  std::string name;      // as the kernel shows it ("#tmp", "Project")
  std::string schema;    // "main" or "temp"
  std::string physical;  // the SQLite table
  bool isPrivate = false;
  bool owned = false;         // a private table that lives as long as its table object
  bool materialized = false;  // the SQLite table exists
  bool gone = false;          // dropped, or its database closed
  std::uint64_t touch = 0;

  // The prepared record: a column without an entry takes its default.
  std::map<std::size_t, Cell> record;

  Cell const& Get(std::size_t column) const override;
  void Put(std::size_t column, Cell cell) override;
  std::string QualifiedName() const;
};

class TableImpl final : public RefCounted<I_Table> {
 public:
  // `owner`: this object made the private table and drops it when released.
  TableImpl(smart_ptr<SqlDatabaseImpl> database, std::shared_ptr<TableState> state, bool owner);

  void* QueryInterface(unsigned int id) const override;

  String get_Name() const override;
  unsigned short get_FieldCount() const override;
  smart_ptr<I_Field> get_Field(unsigned short number) const override;
  smart_ptr<I_Field> get_Field(String const& name) const override;
  smart_ptr<I_Field> CreateField(String const& name, EValueType type, unsigned long maxLength = 0) override;
  unsigned long get_RecordCount() const override;
  void Truncate() override;
  void SetBlank(EBlankMode mode = kBlankDefault) override;
  std::int64_t AddRecord() override;

  std::shared_ptr<TableState> const& State() const { return mState; }

 private:
  ~TableImpl() override;
  void RequireLive() const;
  smart_ptr<I_Field> FieldAt(std::size_t index) const;

  smart_ptr<SqlDatabaseImpl> mDatabase;
  std::shared_ptr<TableState> mState;
  bool mOwner;
  mutable std::vector<smart_ptr<I_Field>> mFields;
};

}  // namespace hkr::zk
