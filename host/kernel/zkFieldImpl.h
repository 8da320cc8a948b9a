#pragma once

// Internal: the field objects of cursors and tables. A field reads and
// writes through its host (a cursor's rows or a table's prepared record),
// which it keeps alive, so a field stays usable after its cursor or table
// object is released.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/zkConnection.h"
#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr::zk {

class FieldHost {
 public:
  virtual ~FieldHost() = default;
  virtual std::string const& FieldName(std::size_t column) const = 0;
  virtual EValueType FieldType(std::size_t column) const = 0;
  // The content as the field shows it: what was put, else the record's.
  virtual Cell const& Get(std::size_t column) const = 0;
  virtual void Put(std::size_t column, Cell cell) = 0;
  // The field's value for writing; empty until taken.
  virtual smart_ptr<I_Value>& WriteSlot(std::size_t column) = 0;
};

// A host over a list of columns, each with a name and a type.
template <class Column>
class ColumnFieldHost : public FieldHost {
 public:
  std::vector<Column> columns;
  std::map<std::size_t, smart_ptr<I_Value>> writeSlots;

  std::string const& FieldName(std::size_t column) const override { return columns[column].name; }
  EValueType FieldType(std::size_t column) const override { return columns[column].type; }
  smart_ptr<I_Value>& WriteSlot(std::size_t column) override { return writeSlots[column]; }
};

class FieldImpl final : public RefCounted<I_Field, I_FldBlob> {
 public:
  FieldImpl(std::shared_ptr<FieldHost> host, std::size_t column);

  void* QueryInterface(unsigned int id) const override;

  String get_Name() const override;
  EValueType get_Type() const override;
  smart_ptr<I_Value> get_Value(bool forWriting = false) const override;
  void put_Value(smart_ptr<I_Value> const& value) override;
  bool get_IsNull() const override;
  void put_IsNull(bool isNull) override;

  unsigned long get_DataSize() const override;
  unsigned long ReadData(char* buffer, unsigned long size) const override;
  void WriteData(char const* data, unsigned long size) override;

  // Binary and long text fields answer the BLOB interface.
  static bool IsBlobType(EValueType type);

 private:
  ~FieldImpl() override;
  // The content with a value for writing folded in.
  Cell Effective() const;

  std::shared_ptr<FieldHost> mHost;
  std::size_t mColumn;
};

}  // namespace hkr::zk
