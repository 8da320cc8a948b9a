#pragma once

// The data source over an existing SQLite database file. Each query runs
// one statement with native parameters ("?1", "?2" ...) and is answered by
// a cursor that holds every row of the result.
#include <cstdint>
#include <string>

#include "LT/LExport.h"
#include "LT/LString.h"
#include "data/I_DataSource.h"
#include "host/shared/hkrRefCounted.h"

struct sqlite3;

namespace hkr {
namespace zsql {

class LT_EXPORT ZCON_DataSource_SQLite : public RefCounted32<I_DataSource> {
 public:
  // Opens the file read-write without creating it. A file that cannot be
  // opened throws xReportError 0x95514 with SQLite's message.
  explicit ZCON_DataSource_SQLite(String const& path);
  ZCON_DataSource_SQLite(ZCON_DataSource_SQLite const&) = delete;
  ZCON_DataSource_SQLite& operator=(ZCON_DataSource_SQLite const&) = delete;

  void* QueryInterface(unsigned int id) const override;

  // The file name without folder and extension.
  LT::LString const& get_DatabaseName() const override;
  wchar_t get_QuoteChar() const override;
  bool get_ExpressionEngineZelkor() const override;
  LT::LString GetBindName(unsigned long index) const override;
  I_ZReportEx* GetParentReport() const override;
  void SetParentReport(I_ZReportEx* report) override;

  // Runs the first statement of the query with the binds (bind i to
  // parameter i + 1). A statement without result columns runs once and
  // gives no cursor. A failure (preparing, or stepping before the last row)
  // is logged to the parent report with a null result, or thrown as
  // xReportError 0x95514 without one. Location, lock type and direction
  // are not used.
  smart_ptr<I_DataSourceCursor> SqlSelect(String const& query, ECursorLocation location, ELockType lockType,
                                          ECursorDirection direction, smart_ptr<BindList> binds) override;

 protected:
  ~ZCON_DataSource_SQLite() override;

 private:
  // Logs the failure to the parent report and gives null, or throws.
  smart_ptr<I_DataSourceCursor> Fail(String const& query, smart_ptr<BindList> const& binds,
                                     std::string const& message);

  sqlite3* mDatabase = nullptr;
  I_ZReportEx* mParentReport = nullptr;
  LT::LString mDatabaseName;
};

}  // namespace zsql
}  // namespace hkr
