// The report's side of page generation: what it hands its run (ZPageRun),
// the author's SQL around a build and the column count of labels.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"

void ZReport::GeneratePages(int horizontalOffset) {
  // A report without a parent is built only while its pages are dirty; one with a parent runs on
  // every call, whatever the flag says.
  if (!mPagesDirty && !mParent) return;
  if (!mData || !mData->mReportControl) return;
  mRun.Generate(horizontalOffset);
}

// This and the forwards below do no work of their own; the run holds the state of the build.
void ZReport::AddGroupsFooters() { mRun.AddGroupsFooters(); }

void ZReport::AddGroupsHeadersAndBody(ZAreaInstance& bodyInstance) { mRun.AddGroupsHeadersAndBody(bodyInstance); }

void ZReport::ProcessSummaries() { mRun.ProcessSummaries(); }

void ZReport::StartNewPage() { mRun.StartNewPage(); }

void ZReport::SetCurrentPage(std::shared_ptr<ZPage> page) { mRun.SetCurrentPage(std::move(page)); }

bool ZReport::AddArea(ZArea& area, int flags) { return mRun.AddArea(area, flags); }

bool ZReport::ProcessAreasFlags(ZArea& area, int flags) { return mRun.ProcessAreasFlags(area, flags); }

bool ZReport::PasteColumnHeadersIfNeed(ZArea& area, int flags) { return mRun.PasteColumnHeadersIfNeed(area, flags); }

ZAnchorPosition ZReport::GetAreaPartPosition(ZAreaInstance& instance, ZAnchorPosition& bandStart, ZAreaPart& part,
                                             int collapsed, int firstOffset) {
  return mRun.GetAreaPartPosition(instance, bandStart, part, collapsed, firstOffset);
}

ZAnchorPosition ZReport::GetBottomAnchor(ZAnchorPosition const& a, ZAnchorPosition const& b) {
  return ZPageRun::GetBottomAnchor(a, b);
}

void ZReport::FillAreaBack(ZArea& area, ZAnchorPosition const& bandStart, int extra) {
  mRun.FillAreaBack(area, bandStart, extra);
}

void AddReportToNewPage(ZReport& report) { report.get_Run().StartReportOnPage(); }

namespace {

// Does nothing when the report control, the statement text or the data source is absent, so a
// layout without the property costs no query. An exception from the query is not caught here and
// reaches the caller of the build step.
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
  // Reports that are not labels, or have no design width, keep the column count they had.
  if (!mIsLabel || mDesignWidth == 0 || !report) return;
  LT::LSceneProperty const* p = report->get_PropertyValuePtr(gProp_ColSpace_Name);
  // The spacing is 5 when the property is absent, and mScaleX then turns it into the units of the
  // widths below.
  double const mm = p ? p->ToInt() : 5;
  // Clamping comes before the cast because converting a double that doesn't fit the integer type
  // is undefined.
  std::int64_t const spacing = static_cast<std::int64_t>(std::clamp(mm * mScaleX, double(INT_MIN), double(INT_MAX)));
  std::int64_t const pitch = spacing + mDesignWidth;
  // A preview width of 800 with margins of 50 each and no gutter leaves 700. A spacing of 20 and a
  // design width of 200 make a pitch of 220, so 3 columns result.
  std::int64_t const width = std::int64_t(mPreviewWidth) - mMarginLeft - mMarginRight - mGutterWidth;
  // A pitch of zero or less would break the division, so it gives one column. The clamp below also
  // lifts a width smaller than one pitch to one column.
  std::int64_t columns = pitch > 0 ? width / pitch : 1;
  mColumnCount = static_cast<int>(std::clamp<std::int64_t>(columns, 1, kMaxColumns));
}
