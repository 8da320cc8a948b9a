#pragma once

// What a control asks of the report that owns it: the log, the data cursor
// whose current record it shows, and that record's index. The report object
// implements it; a control keeps a plain back pointer.
#include <string>

#include "report/ELLogFlags.h"

class ZReport;

namespace hkr {
namespace zsql {
class I_DataSourceCursor;
}  // namespace zsql
}  // namespace hkr

class I_ZControlReport {
 public:
  // Appends an entry to the report tree's log (same rules as the report
  // interface's Log).
  virtual void Log(LT::ELLogFlags flags, std::wstring const& text) = 0;
  // The report's data cursor, null when it has none; the report keeps the
  // reference.
  virtual hkr::zsql::I_DataSourceCursor* get_DataCursorPtr() const = 0;
  // The current record number: -1 before the first record, then as page
  // generation counts it.
  virtual int get_RecordIndex() const = 0;
  // The report object itself, for the control kinds that need more of it;
  // null for a stand-in report.
  virtual ZReport* get_ZReport() = 0;

 protected:
  ~I_ZControlReport() = default;
};
