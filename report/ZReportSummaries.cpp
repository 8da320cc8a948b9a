// The report's summary list during page generation: the records that the
// summary controls read and reset (the run adds each body record to them).
#include <cstddef>

#include "controls/ZReportSummary.h"
#include "report/ZReport.h"

ZReportSummary* ZReport::get_SummaryRecord(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mSummaries.size()) return nullptr;
  return &mSummaries[static_cast<std::size_t>(index)];
}
