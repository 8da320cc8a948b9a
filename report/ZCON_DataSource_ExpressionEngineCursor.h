#pragma once

// The report cursor with the report's expressions computed by the host
// kernel: every column of the wrapped cursor, then one column per alias.
// At each move the current record is copied into a private kernel table,
// "#tmp_expression_table", and one SELECT computes every expression over
// that single row. Record values reach the kernel only through the table's
// fields, never as SQL text.
#include <map>
#include <string>
#include <vector>

#include "host/kernel/zkDatabase.h"
#include "host/shared/hkrDataSource.h"
#include "host/shared/hkrRefCounted.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "interfaces/I_ZProjectEx.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource_ExpressionEngineCursor final : public RefCounted<I_DataSourceCursor> {
 public:
  ZCON_DataSource_ExpressionEngineCursor(smart_ptr<I_DataSourceCursor> cursor,
                                         std::map<std::wstring, std::wstring> const& expressions);
  ZCON_DataSource_ExpressionEngineCursor(ZCON_DataSource_ExpressionEngineCursor const&) = delete;
  ZCON_DataSource_ExpressionEngineCursor& operator=(ZCON_DataSource_ExpressionEngineCursor const&) = delete;

  void* QueryInterface(unsigned int id) const override;

  unsigned int get_ColumnCount() const override;
  // Alias columns answer 0 themselves; their bytes are only values.
  unsigned int get_ColumnDataSize(unsigned int column) const override;
  // A column of the wrapped cursor first, then an alias in any letter case.
  int get_ColumnIndex(String const& name) const override;
  String get_ColumnName(unsigned int column) const override;
  unsigned int get_ColumnType(unsigned int column) const override;
  // Never null while there is a wrapped cursor: a missing value is an
  // empty text.
  smart_ptr<I_Value> get_ColumnValue(unsigned int column) const override;
  ECursorDirection get_CursorDirection() const override;
  ECursorLocation get_CursorLocation() const override;
  ELockType get_CursorLockType() const override;
  smart_ptr<I_DataSource> get_DataSource() const override;
  unsigned int get_Position() const override;
  void put_Position(unsigned int position) override;
  String get_Query() const override;
  unsigned int get_RecordCount() const override;
  bool FirstRecord() override;
  bool NextRecord() override;
  unsigned int ReadColumnData(unsigned int column, char* buffer, unsigned int size) override;

  // Makes the table; false when there is no project, cursor, kernel
  // database or table.
  bool PrepareInternalTable(smart_ptr<I_ZProjectEx> const& project);
  String const& get_ExpressionQuery() const { return mQuery; }

  static String BuildExpressionQuery(std::map<std::wstring, std::wstring> const& expressions);

 private:
  ~ZCON_DataSource_ExpressionEngineCursor() override;

  // Copies the current record and runs the SELECT, logging (or, without a
  // report to log to, throwing) what fails.
  void EvaluateExpressions();
  // The current record as the table's only record; false when the copy
  // failed.
  bool FillTable();
  void CacheFields();
  // Logs the text unless an evaluation failure was logged already; false
  // without a report to log to.
  bool ReportOnce(I_ZReportEx* report, std::wstring const& text);
  unsigned int WrappedCount() const;

  smart_ptr<I_Cursor> mResult;
  smart_ptr<I_SqlDatabase> mDatabase;
  smart_ptr<I_Table> mTable;
  smart_ptr<I_DataSource> mDataSource;
  smart_ptr<I_DataSourceCursor> mCursor;
  std::vector<smart_ptr<I_Field>> mResultFields;
  bool mErrorReported = false;
  std::vector<String> mAliases;
  String mQuery;
};

// The expression cursor over the report cursor, holding one reference for
// the caller; null when its table cannot be made.
smart_ptr<I_DataSourceCursor> CreateExpressionsCursor(smart_ptr<I_ZProjectEx> project,
                                                      smart_ptr<I_DataSourceCursor> cursor,
                                                      std::map<std::wstring, std::wstring> const& expressions);

}  // namespace zsql
}  // namespace hkr
