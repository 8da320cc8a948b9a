// The report's summary list during page generation: the records that the
// summary controls read and reset, and their accumulation per body record.
#include <cstddef>

#include "controls/ZReportSummary.h"
#include "report/ZReport.h"

ZReportSummary* ZReport::get_SummaryRecord(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mSummaries.size()) return nullptr;
  return &mSummaries[static_cast<std::size_t>(index)];
}

void ZReport::ProcessSummaries() {
  for (ZReportSummary& summary : mSummaries) {
    ++summary.mCount;
    if (summary.mKind == ZReportSummary::eCount || !mCursor) continue;
    int const index = mCursor->get_ColumnIndex(summary.mAliasColumn);
    if (index < 0) {
      Log(LT::eLogFlag_Error, L"Cannot find field \"" + summary.mAliasColumn.toWString() + L"\"");
      continue;
    }
    summary.Accumulate(ZSummaryValue::FromCell(mCursor->get_ColumnValue(static_cast<unsigned int>(index))));
  }
  mRun.mSummariesDone = true;
}
