#pragma once

// What a control asks of the report that owns it: the log, the data cursor
// whose current record it shows and that record's index, the text macros,
// the moments of the run, the layout scale, the check-box images and the
// bitmaps loaded by name. The report object implements
// it; a control keeps a plain back pointer and never needs the report's
// class.
#include <string>
#include <vector>

#include "LT/ELLogFlags.h"
#include "LT/LString.h"
#include "interfaces/ZPropertyField.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrValue.h"

struct ZReportSummary;

namespace hkr {
namespace zsql {
class I_DataSourceCursor;
}  // namespace zsql
}  // namespace hkr

namespace LT {
class LBitmap;
class LBitmapCache;
}  // namespace LT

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
  // A text with macros parsed once, its "$E(...)" expressions registered
  // with the report; and the pieces substituted with the values of the
  // moment.
  virtual std::vector<ZPropertyField> ParseExpression(LT::LString text) = 0;
  virtual LT::LString SubstiteProperties(std::vector<ZPropertyField> const& fields) = 0;
  // The same moments for the whole report tree until the pages are rebuilt.
  virtual hkr::smart_ptr<hkr::I_Value> get_Date() const = 0;
  virtual hkr::smart_ptr<hkr::I_Value> get_DateTime() const = 0;
  virtual hkr::smart_ptr<hkr::I_Value> get_Time() const = 0;
  // Layout pixels per millimetre, horizontally.
  virtual double get_ScaleX() const = 0;
  // The record at the index of this report's own summary list; null
  // outside it, and outside a report.
  virtual ZReportSummary* get_SummaryRecord(int index) {
    (void)index;
    return nullptr;
  }

  // The layout's own check-box images ("checkmark", "checkmark_empty"), or
  // null when it has none; the report keeps them.
  virtual LT::LBitmap* get_CheckImage() const = 0;
  virtual LT::LBitmap* get_CheckEmptyImage() const = 0;
  // Pictures by file name or URL, each loaded at most once and kept for the
  // life of the report tree: one cache per top report, which sub-reports
  // share.
  virtual LT::LBitmapCache& get_BitmapCache() const = 0;

 protected:
  ~I_ZControlReport() = default;
};
