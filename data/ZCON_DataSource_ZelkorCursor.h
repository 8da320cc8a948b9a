#pragma once

// The live cursor over a kernel cursor: every answer is read from the
// kernel's cursor when it is asked, so moving this cursor moves the
// kernel's, and values follow the kernel's current record.
#include <cstdint>
#include <map>
#include <vector>

#include "interfaces/I_DataSource.h"
#include "host/shared/hkrRefCounted.h"
#include "host/kernel/zkDatabase.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_ZelkorCursor : public RefCounted32<I_DataSourceCursor> {
 public:
  // The kernel cursor may be null (a cursor without columns and records).
  // The fields and the record count are read here; a kernel failure while
  // reading them ends the reading and keeps what was read.
  ZCON_DataSource_ZelkorCursor(smart_ptr<I_DataSource> dataSource, smart_ptr<I_Cursor> kernelCursor,
                               ECursorDirection direction, ECursorLocation location, ELockType lockType);
  ZCON_DataSource_ZelkorCursor(ZCON_DataSource_ZelkorCursor const&) = delete;
  ZCON_DataSource_ZelkorCursor& operator=(ZCON_DataSource_ZelkorCursor const&) = delete;

  void* QueryInterface(unsigned int id) const override;

  unsigned int get_ColumnCount() const override;
  // The BLOB's byte size in the current record for a BLOB field, else 0.
  unsigned int get_ColumnDataSize(unsigned int column) const override;
  int get_ColumnIndex(String const& name) const override;
  String get_ColumnName(unsigned int column) const override;
  // The kernel's field type; 0 out of range.
  unsigned int get_ColumnType(unsigned int column) const override;
  // The current record's value; an empty text value out of range or when
  // the kernel fails.
  smart_ptr<I_Value> get_ColumnValue(unsigned int column) const override;
  ECursorDirection get_CursorDirection() const override;
  ECursorLocation get_CursorLocation() const override;
  ELockType get_CursorLockType() const override;
  smart_ptr<I_DataSource> get_DataSource() const override;
  unsigned int get_Position() const override;
  void put_Position(unsigned int position) override;
  String get_Query() const override;
  // As read at construction.
  unsigned int get_RecordCount() const override;
  bool FirstRecord() override;
  bool NextRecord() override;
  unsigned int ReadColumnData(unsigned int column, char* buffer, unsigned int size) override;

 protected:
  ~ZCON_DataSource_ZelkorCursor() override;

 private:
  smart_ptr<I_Field> Field(unsigned int column) const;

  smart_ptr<I_Cursor> mCursor;
  smart_ptr<I_DataSource> mDataSource;
  std::map<String, int> mNameMap;
  std::vector<smart_ptr<I_Field>> mFields;
  uint32_t mRecordCount = 0;
  ECursorDirection mDirection;
  ECursorLocation mLocation;
  ELockType mLockType;
};

}  // namespace zsql
}  // namespace hkr
