/*
 * Splits query work between a data source and the cursors it hands out. SqlSelect takes the query
 * text, the cursor's location, lock and direction, and a list of binds, and returns a cursor
 * through a smart_ptr. The cursor describes its columns, moves over the records and leads back to
 * its source through get_DataSource.
 */
#pragma once

// The data-source and cursor interfaces every SQL connector implements and
// the engine uses (ids kIID_DataSource and kIID_DataSourceCursor). Columns
// are 0-based, positions 1-based.

#include "host/shared/hkrArrayOfSmartPtrs.h"
#include "host/shared/hkrCursorTypes.h"
#include "host/shared/hkrExport.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"

namespace LT {
class LString;
}

namespace hkr {
namespace zsql {

class I_ZReportEx;
class I_DataSourceCursor;

using BindList = ArrayOfSmartPtrs<smart_ptr<I_Value>>;

class HKR_EXPORT I_DataSource : public I_Unknown {
 public:
  // The one virtual function here that is not pure, so its definition in a source file decides
  // where the class's virtual table and type information are placed. An inline body would spread
  // them over the including libraries.
  ~I_DataSource() override;
  virtual LT::LString const& get_DatabaseName() const = 0;
  virtual wchar_t get_QuoteChar() const = 0;
  virtual bool get_ExpressionEngineZelkor() const = 0;
  virtual LT::LString GetBindName(unsigned long index) const = 0;
  // A raw pointer, so the signature passes no ownership of the report.
  virtual I_ZReportEx* GetParentReport() const = 0;
  virtual void SetParentReport(I_ZReportEx* report) = 0;
  virtual smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                                  ECursorDirection direction, smart_ptr<BindList> binds) = 0;
};

class HKR_EXPORT I_DataSourceCursor : public I_Unknown {
 public:
  ~I_DataSourceCursor() override;
  virtual unsigned int get_ColumnCount() const = 0;
  virtual unsigned int get_ColumnDataSize(unsigned int column) const = 0;
  // Signed, while the column parameters are unsigned: a result of -1 passed on as a column would
  // become 4294967295.
  virtual int get_ColumnIndex(String const& name) const = 0;
  virtual String get_ColumnName(unsigned int column) const = 0;
  virtual unsigned int get_ColumnType(unsigned int column) const = 0;
  virtual smart_ptr<I_Value> get_ColumnValue(unsigned int column) const = 0;
  virtual ECursorDirection get_CursorDirection() const = 0;
  virtual ECursorLocation get_CursorLocation() const = 0;
  virtual ELockType get_CursorLockType() const = 0;
  virtual smart_ptr<I_DataSource> get_DataSource() const = 0;
  virtual unsigned int get_Position() const = 0;
  virtual void put_Position(unsigned int position) = 0;
  virtual String get_Query() const = 0;
  virtual unsigned int get_RecordCount() const = 0;
  virtual bool FirstRecord() = 0;
  virtual bool NextRecord() = 0;
  virtual unsigned int ReadColumnData(unsigned int column, char* buffer, unsigned int size) = 0;
};

}  // namespace zsql
}  // namespace hkr
