// Page generation: the report header, then for every record the footers of
// the groups that end, the headers of the groups that start and the body,
// then the last footers and the report footer, with page and column breaks
// and keep-together units. A sub-report runs its own generation once per
// master record, into its top report's pages.
//
// Grouping follows the records that are printed: a record whose body is
// hidden opens and closes no group, and the footers of a group that ends
// are printed with the cursor on its last printed record.
#include "report/ZPageRun.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "LT/LTimeCounter.h"
#include "controls/ZControl.h"
#include "controls/ZReportSummary.h"
#include "host/shared/hkrException.h"
#include "report/ZArea.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportTransaction.h"

namespace {

// A group's remembered header value that no record's value equals, so the
// group's next record prints its header.
hkr::String const kEmptySentinel(u"@zreport_empty");

// The text of a group field in the cursor's current record.
hkr::String GroupValue(hkr::zsql::I_DataSourceCursor& cursor, ZReportGroup const& group) {
  if (group.mFieldIndex < 0) return hkr::String();
  hkr::smart_ptr<hkr::I_Value> value = cursor.get_ColumnValue(static_cast<unsigned int>(group.mFieldIndex));
  return value ? value->get_String(-1) : hkr::String();
}

}  // namespace

// ---- generation ----

ZPageRun::ZPageRun(ZReport& report) : mReport(report) {}

ZPageRun::~ZPageRun() = default;

ZAreaInstance& ZPageRun::Probe(std::unique_ptr<ZAreaInstance>& slot, ZArea& area) {
  // A probe is only asked whether the band shows: its control instances
  // need starting again only when that question reached them.
  if (slot && slot->RenewBandOnly(area)) return *slot;
  if (slot)
    slot->Renew(area);
  else
    slot = std::make_unique<ZAreaInstance>(area);
  return *slot;
}

void ZPageRun::Generate(int horizontalOffset) {
  ZReport& report = mReport;
  LT::LTimeCounter counter;
  ZPageRun& top = Top();
  bool const isTop = &top == this;
  ZReportData& data = *report.mData;

  // What a generation leaves, however it ends.
  auto close = [&] {
    if (isTop) {
      if (mPages.size() >= 2 && mPages.back() && !mPages.back()->get_HasData()) mPages.pop_back();
      mCurrentPage.reset();
      mCurrentPageIndex = -1;
    }
    report.mPagesDirty = false;
  };
  // The last page keeps its column footers and page footer values, and a
  // sub-report leaves its master's page as it found it.
  auto stopPrinting = [&] {
    try {
      if (top.mCurrentPage) top.mCurrentPage->StopPrintingReport(report);
    } catch (...) {
    }
  };
  auto logStop = [&](std::wstring const& text) {
    report.Log(LT::eLogFlag_Error, L"Page generation stopped: " + text);
    if (!isTop) stopPrinting();
  };

  try {
    if (isTop) {
      report.ResetMoments();
      // The page numbers of the new pages come from placement, not from
      // the page last printed.
      report.mLastPrintedPage = -1;
      mPages.clear();
      mCurrentPage.reset();
      mCurrentPageIndex = -1;
      // A new document: nothing accumulated before counts.
      for (ZReportSummary& summary : report.mSummaries) summary.Reset();
      report.CalcColumnCountForLabels();
    }
    report.UserPreBuildStep();

    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& cursor = report.mCursor;
    report.mRecordIndex = 1;
    mSummariesDone = false;
    mLastRecord = 0;
    mLastBodyRecord = 0;
    if (cursor) cursor->FirstRecord();
    mHorizontalOffset = horizontalOffset;

    if (!top.mCurrentPage) StartNewPage();
    if (top.mCurrentPage && !top.mCurrentPage->StartPrintingReport(report)) {
      StartNewPage();
      if (top.mCurrentPage) top.mCurrentPage->StartPrintingReport(report);
    }

    if (data.mReportHeader) AddArea(*data.mReportHeader, ePlacement_Normal);

    if (data.mReportBody && cursor) {
      std::int64_t n = cursor->get_RecordCount();
      if (report.mRecordLimit > 0 && report.mRecordLimit <= n) n = report.mRecordLimit;
      mLastRecord = LT::SaturatedInt(n);
      for (int r = 1; r <= mLastRecord; ++r) {
        cursor->put_Position(static_cast<unsigned int>(r));
        report.mRecordIndex = r;
        mSummariesDone = false;
        AddGroupsFooters();
        AddGroupsHeadersAndBody(Probe(mBodyProbe, *data.mReportBody));
      }
    }

    // The closing pass stands one past the last record.
    report.mRecordIndex = LT::SaturatedInt(std::int64_t(report.mRecordIndex) + 1);
    AddGroupsFooters();

    // The column key is reset when the report stops; a footer after records
    // that ended in a later column goes on a new page, not over the first.
    bool const inLaterColumn = top.mCurrentPage && top.mCurrentPage->get_ColumnKey() != 0;
    if (top.mCurrentPage) top.mCurrentPage->StopPrintingReport(report);
    if (data.mReportFooter) {
      if (inLaterColumn) StartNewPage();
      AddArea(*data.mReportFooter, ePlacement_Normal);
      // A footer that had to start a page put the report back on it; its
      // page footer values and its place on that page's stack end here too.
      if (top.mCurrentPage) top.mCurrentPage->StopPrintingReport(report);
    }

    if (isTop && mCurrentPage && (mCurrentPage->get_HasData() || mPages.empty()) &&
        std::find(mPages.begin(), mPages.end(), mCurrentPage) == mPages.end())
      mPages.push_back(mCurrentPage);

    report.UserPostBuildStep();
    if (isTop) report.Log(LT::eLogFlag_Progress, L"Preprocess all pages: " + counter.ToString() + L"\n");
  } catch (ZPagesLimitEception const& limit) {
    stopPrinting();
    if (!isTop) {
      close();
      throw;
    }
    int const limitPages = report.mPageLimit;
    if (limitPages > 0 && mPages.size() > static_cast<std::size_t>(limitPages)) mPages.resize(limitPages);
    LT::LString text;
    logStop(text.fromUtf8(limit.what()));
  } catch (hkr::xException const& e) {
    logStop(e.get_ErrorString().toWString());
  } catch (std::exception const& e) {
    LT::LString text;
    logStop(text.fromUtf8(e.what()));
  } catch (...) {
    logStop(L"unknown error");
  }
  close();
}

// ---- per record ----

void ZPageRun::AddGroupsFooters() {
  ZReport& report = mReport;
  ZArea* body = report.mData ? report.mData->mReportBody : nullptr;
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& cursor = report.mCursor;
  if (!cursor || !Top().mCurrentPage || !body) return;
  int& record = report.mRecordIndex;
  if (cursor->get_Position() != static_cast<unsigned int>(record))
    cursor->put_Position(static_cast<unsigned int>(record));

  bool const closing = record > mLastRecord;
  if (!closing) {
    if (!body->get_IsShown(Probe(mFooterProbe, *body))) return;
  }

  std::vector<ZReportGroup>& groups = report.mGroups;
  std::size_t const count = groups.size();
  std::vector<hkr::String> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = GroupValue(*cursor, groups[i]);

  int footerRecord = mLastBodyRecord;
  bool print;
  if (mLastBodyRecord > 0) {
    print = true;
  } else {
    // Nothing printed yet. An empty cursor still closes its groups once,
    // unless its body would not print.
    print = false;
    if (closing && mLastRecord == 0) {
      print = body->get_IsShown(Probe(mFooterProbe, *body));
      footerRecord = 1;
    }
  }

  // A group ends when its own value changes or an outer group ends.
  std::size_t changed = closing ? 0 : count;
  for (std::size_t i = 0; i < count && changed == count; ++i)
    if (values[i] != groups[i].mFooterLastValue) changed = i;

  for (std::size_t k = count; k-- > 0;) {
    // Placement rolls the group list back by exchanging it: index afresh.
    if (print && k >= changed && groups[k].mFooter) {
      int const current = record;
      record = footerRecord;
      cursor->put_Position(static_cast<unsigned int>(footerRecord));
      try {
        AddArea(*groups[k].mFooter, ePlacement_Normal);
      } catch (...) {
        record = current;
        cursor->put_Position(static_cast<unsigned int>(current));
        throw;
      }
      record = current;
      cursor->put_Position(static_cast<unsigned int>(current));
    }
    groups[k].mFooterLastValue = values[k];
  }
}

void ZPageRun::AddGroupsHeadersAndBody(ZAreaInstance& bodyInstance) {
  ZReport& report = mReport;
  ZArea* body = report.mData ? report.mData->mReportBody : nullptr;
  if (!body) return;
  // A hidden record is no part of any group.
  if (!body->get_IsShown(bodyInstance)) return;
  ZPageRun& top = Top();
  std::vector<ZReportGroup>& groups = report.mGroups;
  std::size_t const count = groups.size();
  bool const first = mLastBodyRecord == 0;
  bool mayStartPage = true;
  // Headers this call printed outside the unit: a new page does not print
  // them a second time.
  std::vector<bool> opened(count, false);

  auto groupValue = [&report, &groups](std::size_t i) {
    return report.mCursor ? GroupValue(*report.mCursor, groups[i]) : hkr::String();
  };
  auto forgetDeeper = [&groups, count](std::size_t i) {
    for (std::size_t k = i + 1; k < count; ++k) groups[k].mHeaderLastValue = kEmptySentinel;
  };
  // The unit: the headers from the first keep-together one on, and the
  // body. A header or body that does not fit throws.
  auto placeUnit = [&](std::size_t from, int headerFlags, int bodyFlags) {
    for (std::size_t j = from; j < count; ++j) {
      if (!groups[j].mHeader) continue;
      hkr::String const s = groupValue(j);
      if (first || s != groups[j].mHeaderLastValue) {
        forgetDeeper(j);
        if (!AddArea(*groups[j].mHeader, headerFlags)) throw ZColumnFullException();
      }
      groups[j].mHeaderLastValue = s;
    }
    if (!AddArea(*body, bodyFlags)) throw ZColumnFullException();
  };

  for (;;) {
    std::size_t unit = count;
    for (std::size_t i = 0; i < count; ++i) {
      ZArea* header = groups[i].mHeader;
      if (!header) continue;
      if (header->get_KeepBodyTogether()) {
        unit = i;
        break;
      }
      hkr::String const s = groupValue(i);
      if (s == groups[i].mHeaderLastValue && !(first && !opened[i])) continue;
      forgetDeeper(i);
      AddArea(*header, ePlacement_Normal);
      groups[i].mHeaderLastValue = s;
      opened[i] = true;
    }
    bool const together = unit < count;

    bool newPage = false;
    for (;;) {
      std::shared_ptr<ZPage> const page = top.mCurrentPage;
      std::optional<ZReportTransaction> transaction(std::in_place, report);
      try {
        placeUnit(unit, ePlacement_Trial, together ? ePlacement_Trial : ePlacement_Normal);
        mLastBodyRecord = report.mRecordIndex;
        return;
      } catch (ZColumnFullException const&) {
        transaction->Rollback();
      }
      bool nextColumn = false;
      try {
        nextColumn = page && page->GoToNextColumn();
      } catch (ZColumnFullException const&) {
        // Its column footers do not fit: the column cannot be left, so the
        // unit goes to a new page.
        nextColumn = false;
      }
      if (nextColumn) continue;
      if (top.mCurrentPage && mayStartPage) {
        StartNewPage();
        mayStartPage = false;
        newPage = true;
        break;
      }
      // It fits nowhere whole: printed apart rather than lost.
      transaction.reset();
      ZArea const* named = body;
      for (std::size_t j = unit; j < count && named == body; ++j)
        if (groups[j].mHeader) named = groups[j].mHeader;
      report.Log(LT::eLogFlag_Error, L"Area " + GetAreaLogName(*named) +
                                         (named == body ? L" kept with its column headers" : L" kept with its body") +
                                         L" too big to fit in page, printed apart");
      placeUnit(unit, ePlacement_Normal, ePlacement_Normal);
      mLastBodyRecord = report.mRecordIndex;
      return;
    }
    if (!newPage) return;
  }
}

void ZPageRun::ProcessSummaries() {
  ZReport& report = mReport;
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& cursor = report.mCursor;
  for (ZReportSummary& summary : report.mSummaries) {
    ++summary.mCount;
    if (summary.mKind == ZReportSummary::eCount || !cursor) continue;
    int const index = cursor->get_ColumnIndex(summary.mAliasColumn);
    if (index < 0) {
      report.Log(LT::eLogFlag_Error, L"Cannot find field \"" + summary.mAliasColumn.toWString() + L"\"");
      continue;
    }
    summary.Accumulate(ZSummaryValue::FromCell(cursor->get_ColumnValue(static_cast<unsigned int>(index))));
  }
  mSummariesDone = true;
}

// ---- pages ----

void ZPageRun::FreezeOldPage() {
  // Page building may go back a few pages (a band spanning pages, a column
  // change), never this far; a page it returns to is thawed anyway.
  constexpr std::size_t kLivePages = 16;
  if (mPages.size() <= kLivePages) return;
  std::shared_ptr<ZPage> const& old = mPages[mPages.size() - 1 - kLivePages];
  if (!old || old == mCurrentPage) return;
  for (ZReportTransaction const* transaction : mTransactions)
    if (transaction && transaction->Holds(old.get())) return;
  old->Freeze();
}

void ZPageRun::StartNewPage() {
  ZPageRun& top = Top();
  if (top.mStartingPage) return;
  auto const atLimit = [&top] {
    int const limit = top.mReport.mPageLimit;
    return limit > 0 && top.mPages.size() >= static_cast<std::size_t>(limit);
  };
  if (atLimit()) throw ZPagesLimitEception();

  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{top.mStartingPage};
  top.mStartingPage = true;

  if (top.mCurrentPage && !top.mCurrentPage->get_HasData()) {
    if (!top.mPages.empty() && top.mPages.back() == top.mCurrentPage) top.mPages.pop_back();
    top.mCurrentPage.reset();
  }

  if (top.mCurrentPage && top.mPages.size() >= 2) {
    auto const at = std::find(top.mPages.begin(), top.mPages.end(), top.mCurrentPage);
    if (at != top.mPages.end() && at + 1 != top.mPages.end()) {
      std::shared_ptr<ZPage> next = *(at + 1);
      SetCurrentPage(next);
      next->set_CurrentY(next->get_ColumnStartY().empty() ? 0 : next->get_ColumnStartY().back());
      StartReportOnPage();
      return;
    }
  }

  if (top.mCurrentPage) top.mCurrentPage->StopPrintingReport(top.mReport);
  if (atLimit()) throw ZPagesLimitEception();
  // The page left behind is kept until printing ends: without the room its
  // list grew into.
  std::size_t placed = 0;
  if (top.mCurrentPage) {
    placed = top.mCurrentPage->get_Instances().size();
    top.mCurrentPage->Instances().shrink_to_fit();
  }
  auto page = std::make_shared<ZPage>(mReport);
  // A list's pages hold about as many instances each: the new one's list
  // takes that room at once rather than growing into it.
  page->Instances().reserve(placed);
  SetCurrentPage(page);
  top.mPages.push_back(page);
  top.FreezeOldPage();
  StartReportOnPage();
  page->GoToFirstColumn();
}

void ZPageRun::SetCurrentPage(std::shared_ptr<ZPage> page) {
  if (!page) return;
  page->Thaw();
  ZPageRun& top = Top();
  top.mCurrentPageIndex = page->get_PageIndex();
  top.mCurrentPage = std::move(page);
}

void ZPageRun::StartReportOnPage() {
  ZPageRun& top = Top();
  if (!top.mCurrentPage) return;
  for (ZReport* r : GetReportStack(mReport)) {
    if (std::shared_ptr<ZPage> page = top.mCurrentPage) page->StartPrintingReport(*r);
    // Headers printed on each page count the next record as a change.
    for (ZReportGroup& group : r->get_Groups())
      if (group.mHeader && group.mHeader->get_OnEachPage()) group.mHeaderLastValue = kEmptySentinel;
  }
}
