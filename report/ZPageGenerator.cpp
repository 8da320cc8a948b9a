// Page generation: the report header, then for every record the footers of
// the groups that end, the headers of the groups that start and the body,
// then the last footers and the report footer, with page and column breaks
// and keep-together units. A sub-report runs its own generation once per
// master record, into its top report's pages.
//
// Grouping follows the records that are printed: a record whose body is
// hidden opens and closes no group, and the footers of a group that ends
// are printed with the cursor on its last printed record.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "LT/LTimeCounter.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "host/shared/hkrException.h"
#include "report/ZArea.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportPlacement.h"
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

void ZReport::GeneratePages(int horizontalOffset) {
  if (!mPagesDirty && !mParent) return;
  if (!mData || !mData->mReportControl) return;
  LT::LTimeCounter counter;
  ZReport& top = *mTop;
  bool const isTop = &top == this;
  ZReportData& data = *mData;

  // What a generation leaves, however it ends.
  auto close = [&] {
    if (isTop) {
      if (mRun.mPages.size() >= 2 && mRun.mPages.back() && !mRun.mPages.back()->get_HasData()) mRun.mPages.pop_back();
      mRun.mCurrentPage.reset();
      mRun.mCurrentPageIndex = -1;
    }
    mPagesDirty = false;
  };
  // The last page keeps its column footers and page footer values, and a
  // sub-report leaves its master's page as it found it.
  auto stopPrinting = [&] {
    try {
      if (top.mRun.mCurrentPage) top.mRun.mCurrentPage->StopPrintingReport(*this);
    } catch (...) {
    }
  };
  auto logStop = [&](std::wstring const& text) {
    Log(LT::eLogFlag_Error, L"Page generation stopped: " + text);
    if (!isTop) stopPrinting();
  };

  try {
    if (isTop) {
      ResetMoments();
      // The page numbers of the new pages come from placement, not from
      // the page last printed.
      mLastPrintedPage = -1;
      mRun.mPages.clear();
      mRun.mCurrentPage.reset();
      mRun.mCurrentPageIndex = -1;
      // A new document: nothing accumulated before counts.
      for (ZReportSummary& summary : mSummaries) summary.Reset();
      CalcColumnCountForLabels();
    }
    UserPreBuildStep();

    mRecordIndex = 1;
    mRun.mSummariesDone = false;
    mRun.mLastRecord = 0;
    mRun.mLastBodyRecord = 0;
    if (mCursor) mCursor->FirstRecord();
    mRun.mHorizontalOffset = horizontalOffset;

    if (!top.mRun.mCurrentPage) StartNewPage();
    if (top.mRun.mCurrentPage && !top.mRun.mCurrentPage->StartPrintingReport(*this)) {
      StartNewPage();
      if (top.mRun.mCurrentPage) top.mRun.mCurrentPage->StartPrintingReport(*this);
    }

    if (data.mReportHeader) AddArea(*data.mReportHeader, ePlacement_Normal);

    if (data.mReportBody && mCursor) {
      std::int64_t n = mCursor->get_RecordCount();
      if (mRecordLimit > 0 && mRecordLimit <= n) n = mRecordLimit;
      mRun.mLastRecord = LT::SaturatedInt(n);
      for (int r = 1; r <= mRun.mLastRecord; ++r) {
        mCursor->put_Position(static_cast<unsigned int>(r));
        mRecordIndex = r;
        mRun.mSummariesDone = false;
        AddGroupsFooters();
        ZAreaInstance body(*data.mReportBody);
        AddGroupsHeadersAndBody(body);
      }
    }

    // The closing pass stands one past the last record.
    mRecordIndex = LT::SaturatedInt(std::int64_t(mRecordIndex) + 1);
    AddGroupsFooters();

    // The column key is reset when the report stops; a footer after records
    // that ended in a later column goes on a new page, not over the first.
    bool const inLaterColumn = top.mRun.mCurrentPage && top.mRun.mCurrentPage->get_ColumnKey() != 0;
    if (top.mRun.mCurrentPage) top.mRun.mCurrentPage->StopPrintingReport(*this);
    if (data.mReportFooter) {
      if (inLaterColumn) StartNewPage();
      AddArea(*data.mReportFooter, ePlacement_Normal);
      // A footer that had to start a page put the report back on it; its
      // page footer values and its place on that page's stack end here too.
      if (top.mRun.mCurrentPage) top.mRun.mCurrentPage->StopPrintingReport(*this);
    }

    if (isTop && mRun.mCurrentPage && (mRun.mCurrentPage->get_HasData() || mRun.mPages.empty()) &&
        std::find(mRun.mPages.begin(), mRun.mPages.end(), mRun.mCurrentPage) == mRun.mPages.end())
      mRun.mPages.push_back(mRun.mCurrentPage);

    UserPostBuildStep();
    if (isTop) Log(LT::eLogFlag_Progress, L"Preprocess all pages: " + counter.ToString() + L"\n");
  } catch (ZPagesLimitEception const& limit) {
    stopPrinting();
    if (!isTop) {
      close();
      throw;
    }
    if (mPageLimit > 0 && mRun.mPages.size() > static_cast<std::size_t>(mPageLimit)) mRun.mPages.resize(mPageLimit);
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

void ZReport::AddGroupsFooters() {
  ZArea* body = mData ? mData->mReportBody : nullptr;
  if (!mCursor || !mTop->mRun.mCurrentPage || !body) return;
  if (mCursor->get_Position() != static_cast<unsigned int>(mRecordIndex))
    mCursor->put_Position(static_cast<unsigned int>(mRecordIndex));

  bool const closing = mRecordIndex > mRun.mLastRecord;
  if (!closing) {
    ZAreaInstance probe(*body);
    if (!body->get_IsShown(probe)) return;
  }

  std::size_t const count = mGroups.size();
  std::vector<hkr::String> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = GroupValue(*mCursor, mGroups[i]);

  int footerRecord = mRun.mLastBodyRecord;
  bool print;
  if (mRun.mLastBodyRecord > 0) {
    print = true;
  } else {
    // Nothing printed yet. An empty cursor still closes its groups once,
    // unless its body would not print.
    print = false;
    if (closing && mRun.mLastRecord == 0) {
      ZAreaInstance probe(*body);
      print = body->get_IsShown(probe);
      footerRecord = 1;
    }
  }

  // A group ends when its own value changes or an outer group ends.
  std::size_t changed = closing ? 0 : count;
  for (std::size_t i = 0; i < count && changed == count; ++i)
    if (values[i] != mGroups[i].mFooterLastValue) changed = i;

  for (std::size_t k = count; k-- > 0;) {
    // Placement rolls the group list back by exchanging it: index afresh.
    if (print && k >= changed && mGroups[k].mFooter) {
      int const current = mRecordIndex;
      mRecordIndex = footerRecord;
      mCursor->put_Position(static_cast<unsigned int>(footerRecord));
      try {
        AddArea(*mGroups[k].mFooter, ePlacement_Normal);
      } catch (...) {
        mRecordIndex = current;
        mCursor->put_Position(static_cast<unsigned int>(current));
        throw;
      }
      mRecordIndex = current;
      mCursor->put_Position(static_cast<unsigned int>(current));
    }
    mGroups[k].mFooterLastValue = values[k];
  }
}

void ZReport::AddGroupsHeadersAndBody(ZAreaInstance& bodyInstance) {
  ZArea* body = mData ? mData->mReportBody : nullptr;
  if (!body) return;
  // A hidden record is no part of any group.
  if (!body->get_IsShown(bodyInstance)) return;
  ZReport& top = *mTop;
  std::size_t const count = mGroups.size();
  bool const first = mRun.mLastBodyRecord == 0;
  bool mayStartPage = true;
  // Headers this call printed outside the unit: a new page does not print
  // them a second time.
  std::vector<bool> opened(count, false);

  auto groupValue = [this](std::size_t i) {
    return mCursor ? GroupValue(*mCursor, mGroups[i]) : hkr::String();
  };
  auto forgetDeeper = [this, count](std::size_t i) {
    for (std::size_t k = i + 1; k < count; ++k) mGroups[k].mHeaderLastValue = kEmptySentinel;
  };
  // The unit: the headers from the first keep-together one on, and the
  // body. A header or body that does not fit throws.
  auto placeUnit = [&](std::size_t from, int headerFlags, int bodyFlags) {
    for (std::size_t j = from; j < count; ++j) {
      if (!mGroups[j].mHeader) continue;
      hkr::String const s = groupValue(j);
      if (first || s != mGroups[j].mHeaderLastValue) {
        forgetDeeper(j);
        if (!AddArea(*mGroups[j].mHeader, headerFlags)) throw ZColumnFullException();
      }
      mGroups[j].mHeaderLastValue = s;
    }
    if (!AddArea(*body, bodyFlags)) throw ZColumnFullException();
  };

  for (;;) {
    std::size_t unit = count;
    for (std::size_t i = 0; i < count; ++i) {
      ZArea* header = mGroups[i].mHeader;
      if (!header) continue;
      if (header->get_KeepBodyTogether()) {
        unit = i;
        break;
      }
      hkr::String const s = groupValue(i);
      if (s == mGroups[i].mHeaderLastValue && !(first && !opened[i])) continue;
      forgetDeeper(i);
      AddArea(*header, ePlacement_Normal);
      mGroups[i].mHeaderLastValue = s;
      opened[i] = true;
    }
    bool const together = unit < count;

    bool newPage = false;
    for (;;) {
      std::shared_ptr<ZPage> const page = top.mRun.mCurrentPage;
      auto transaction = std::make_shared<ZReportTransaction>(*this);
      try {
        placeUnit(unit, ePlacement_Trial, together ? ePlacement_Trial : ePlacement_Normal);
        mRun.mLastBodyRecord = mRecordIndex;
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
      if (top.mRun.mCurrentPage && mayStartPage) {
        StartNewPage();
        mayStartPage = false;
        newPage = true;
        break;
      }
      // It fits nowhere whole: printed apart rather than lost.
      transaction.reset();
      ZArea const* named = body;
      for (std::size_t j = unit; j < count && named == body; ++j)
        if (mGroups[j].mHeader) named = mGroups[j].mHeader;
      Log(LT::eLogFlag_Error, L"Area " + GetAreaLogName(*named) +
                                  (named == body ? L" kept with its column headers" : L" kept with its body") +
                                  L" too big to fit in page, printed apart");
      placeUnit(unit, ePlacement_Normal, ePlacement_Normal);
      mRun.mLastBodyRecord = mRecordIndex;
      return;
    }
    if (!newPage) return;
  }
}

// ---- pages ----

namespace {

void FreezeOldPage(ZPageRun& run) {
  // Page building may go back a few pages (a band spanning pages, a column
  // change), never this far; a page it returns to is thawed anyway.
  constexpr std::size_t kLivePages = 16;
  auto const& pages = run.mPages;
  if (pages.size() <= kLivePages) return;
  std::shared_ptr<ZPage> const& old = pages[pages.size() - 1 - kLivePages];
  if (!old || old == run.mCurrentPage) return;
  for (ZReportTransaction const* transaction : run.mTransactions)
    if (transaction && transaction->Holds(old.get())) return;
  old->Freeze();
}

}  // namespace

void ZReport::StartNewPage() {
  ZReport& top = *mTop;
  if (top.mRun.mStartingPage) return;
  auto const atLimit = [&top] {
    return top.mPageLimit > 0 && top.mRun.mPages.size() >= static_cast<std::size_t>(top.mPageLimit);
  };
  if (atLimit()) throw ZPagesLimitEception();

  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{top.mRun.mStartingPage};
  top.mRun.mStartingPage = true;

  if (top.mRun.mCurrentPage && !top.mRun.mCurrentPage->get_HasData()) {
    if (!top.mRun.mPages.empty() && top.mRun.mPages.back() == top.mRun.mCurrentPage) top.mRun.mPages.pop_back();
    top.mRun.mCurrentPage.reset();
  }

  if (top.mRun.mCurrentPage && top.mRun.mPages.size() >= 2) {
    auto const at = std::find(top.mRun.mPages.begin(), top.mRun.mPages.end(), top.mRun.mCurrentPage);
    if (at != top.mRun.mPages.end() && at + 1 != top.mRun.mPages.end()) {
      std::shared_ptr<ZPage> next = *(at + 1);
      SetCurrentPage(next);
      next->set_CurrentY(next->get_ColumnStartY().empty() ? 0 : next->get_ColumnStartY().back());
      AddReportToNewPage(*this);
      return;
    }
  }

  if (top.mRun.mCurrentPage) top.mRun.mCurrentPage->StopPrintingReport(top);
  if (atLimit()) throw ZPagesLimitEception();
  // The page left behind is kept until printing ends: without the room its
  // list grew into.
  if (top.mRun.mCurrentPage) top.mRun.mCurrentPage->Instances().shrink_to_fit();
  auto page = std::make_shared<ZPage>(*this);
  SetCurrentPage(page);
  top.mRun.mPages.push_back(page);
  FreezeOldPage(top.mRun);
  AddReportToNewPage(*this);
  page->GoToFirstColumn();
}

void AddReportToNewPage(ZReport& report) {
  ZReport& top = *report.get_TopReport();
  if (!top.get_CurrentPage()) return;
  for (ZReport* r : GetReportStack(report)) {
    if (std::shared_ptr<ZPage> page = top.get_CurrentPage()) page->StartPrintingReport(*r);
    // Headers printed on each page count the next record as a change.
    for (ZReportGroup& group : r->get_Groups())
      if (group.mHeader && group.mHeader->get_OnEachPage()) group.mHeaderLastValue = kEmptySentinel;
  }
}

// ---- the author's SQL and label columns ----

namespace {

void RunAuthorStatement(ZReport& report, std::wstring const& name) {
  ZControl const* control = report.get_ReportControl();
  if (!control) return;
  LT::LString const& text = control->get_PropertyValue(name).ToString();
  if (text.empty()) return;
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = report.get_Datasource();
  if (!source) return;
  // The author's own SQL, run as written; a cursor it gives is not used.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor =
      source->SqlSelect(hkr::String(text), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                        hkr::smart_ptr<hkr::zsql::BindList>());
}

}  // namespace

void ZReport::UserPreBuildStep() { RunAuthorStatement(*this, gProp_Pre_Name); }

void ZReport::UserPostBuildStep() { RunAuthorStatement(*this, gProp_Post_Name); }

void ZReport::CalcColumnCountForLabels() {
  ZControl const* report = get_ReportControl();
  if (!mIsLabel || mDesignWidth == 0 || !report) return;
  LT::LSceneProperty const* p = report->get_PropertyValuePtr(gProp_ColSpace_Name);
  double const mm = p ? p->ToInt() : 5;
  std::int64_t const spacing = static_cast<std::int64_t>(std::clamp(mm * mScaleX, double(INT_MIN), double(INT_MAX)));
  std::int64_t const pitch = spacing + mDesignWidth;
  std::int64_t const width = std::int64_t(mPreviewWidth) - mMarginLeft - mMarginRight - mGutterWidth;
  std::int64_t columns = pitch > 0 ? width / pitch : 1;
  mColumnCount = static_cast<int>(std::clamp<std::int64_t>(columns, 1, kMaxColumns));
}
