/*
 * Constructs a report from a cursor and a layout, writes its log, and answers what controls and
 * the host ask for. The constructors run Setup first, then note the query text and tie the data
 * source to the report where that applies, and load the layout last. Through mTop a sub-report
 * uses the top report's log, moments, pages and data source. Several getters work a value out on
 * first use and keep it in a mutable field until it is reset. Page building itself is passed to
 * mRun.
 */
#include "report/ZReport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "LT/LBase64.h"
#include "LT/LFile.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "data/ZQueryTrim.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrRefCount.h"
#include "host/shared/hkrValueDate.h"
#include "report/ZArea.h"
#include "report/ZReportData.h"

namespace {

wchar_t const kSubReportIndent[] = L"        ";

LT::LString QueryTextOf(hkr::zsql::I_DataSourceCursor const& cursor) {
  return hkr::zsql::TrimQueryRight(LT::LString(cursor.get_Query().toWString()));
}

}  // namespace

// ---- construction ----

ZReport::ZReport(hkr::zsql::I_ZProjectEx* project, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor,
                 hkr::smart_ptr<hkr::I_Disk_Location> layoutFile)
    : mCursor(std::move(cursor)) {
  // Setup comes before the checks because Fail writes to the log, and Log reads mLoggingOn, which
  // has no value until Init has run.
  Setup(project, nullptr);
  if (!mCursor) Fail(kErrReportNoCursor, L"Please put not NULL cursor to constructor");
  if (!layoutFile) Fail(kErrReportLocation, L"Please put not NULL location to constructor");
  // If a later step throws, ~ZReport does not run, but the member mDataSourceLink is still
  // destroyed and takes the back pointer away again.
  BecomeParentOfDataSource();
  mQueryText = QueryTextOf(*mCursor);

  hkr::String path = layoutFile->get_FullPath();
  if (!layoutFile->get_Exists())
    Fail(kErrReportLocation, L"Report file \"" + path.toWString() + L"\" not found", path);
  LT::LFile file(LT::LString(path.toWString()), L"rb");
  std::vector<char> bytes = file.Read(LT::LFile::kReadAll);
  LT::LString xml;
  if (!bytes.empty()) xml.fromUtf8(bytes.data(), bytes.size());
  LoadFromXML(xml);
  if (!get_ReportControl())
    Fail(kErrReportNoReportItem, L"The layout \"" + path.toWString() + L"\" holds no report.", path);
}

ZReport::ZReport(hkr::zsql::I_ZProjectEx* project, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor,
                 LT::LString const& layoutXml, ZReport* parent)
    : mCursor(std::move(cursor)) {
  Setup(project, parent);
  // A sub-report may be given its query only later.
  if (!parent && !mCursor) Fail(kErrReportNoCursor, L"Please put not NULL cursor to constructor");
  if (mCursor) mQueryText = QueryTextOf(*mCursor);
  // The top report alone owns the connectors' log entries.
  if (!parent) BecomeParentOfDataSource();
  if (!layoutXml.empty())
    LoadFromXML(layoutXml);
  else
    Log(LT::eLogFlag_Error,
        parent ? L"Internal error - no data for subreport" : L"Please put not NULL cursor to constructor");
}

ZReport::ZReport(hkr::zsql::I_ZProjectEx* project, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor,
                 LT::LContainer& layout)
    : mCursor(std::move(cursor)) {
  Setup(project, nullptr);
  if (!mCursor) Fail(kErrReportNoCursor, L"Please put not NULL cursor to constructor");
  mQueryText = QueryTextOf(*mCursor);
  BecomeParentOfDataSource();
  LoadLayout(layout);
}

ZReport::~ZReport() {
  Clear();
  // Buffers still listed here are freed with the report, each by the way it was allocated, so the
  // host must not use one after the last Release.
  for (auto const& [buffer, kind] : mBuffers) ReleaseBufferInternal(buffer, kind);
  mBuffers.clear();
  delete mCheckFalse;
  delete mCheckTrue;
}

void ZReport::Setup(hkr::zsql::I_ZProjectEx* project, ZReport* parent) {
  mProject = project;
  mParent = parent;
  // Taking the parent's mTop and not the parent leads straight to the root at any depth.
  mTop = parent ? parent->mTop : this;
  mRun.set_Top(mTop->mRun);
  if (parent) mIndent = LT::LString(kSubReportIndent) + parent->mIndent;
  mData = std::make_shared<ZReportData>();
  Init();
}

void ZReport::BecomeParentOfDataSource() {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = get_Datasource();
  if (!source) return;
  // This call must precede the move below, which leaves source empty.
  source->SetParentReport(this);
  mDataSourceLink.Attach(std::move(source), this);
}

void ZReport::Fail(unsigned int code, std::wstring const& entry, hkr::String const& text) {
  Log(LT::eLogFlag_Error, entry);
  if (text.isEmpty()) throw hkr::xReportError(code);
  throw hkr::xReportError(code, text);
}

void ZReport::DataSourceLink::Attach(hkr::smart_ptr<hkr::zsql::I_DataSource> source,
                                     hkr::zsql::I_ZReportEx* report) {
  mSource = std::move(source);
  mReport = report;
}

ZReport::DataSourceLink::~DataSourceLink() {
  // Another report may have become the source's parent in the meantime; clearing the pointer then
  // would cut that report off.
  if (mSource && mSource->GetParentReport() == mReport) mSource->SetParentReport(nullptr);
}

void ZReport::Init() {
  mMarginTop = mMarginBottom = mMarginLeft = mMarginRight = 0;
  mGutterWidth = 0;
  mGutterStartRight = false;
  mPaperWidth = mPaperHeight = 0;
  mOrientation = LT::ePaperOrientation_Portrait;
  mPreviewZoom = 100;
  mPagesDirty = true;
  mDebugInfo = false;
  mLoggingOn = false;
  mRecordIndex = -1;
  mAliasCounter = 0;
  mLastPrintedPage = -1;
  mColumnCount = 1;
  mColumnSpacing = -1;
  mIsLabel = false;
  mDesignWidth = 0;
  mPageLimit = 0;
  mRecordLimit = 0;
  mScaleX = mScaleY = 4.0;
  mColumnWidth = -1;
  mLog.ResetWriter();
  delete mCheckFalse;
  delete mCheckTrue;
  mCheckFalse = mCheckTrue = nullptr;
  mCheckImagesRead = false;

  // The setters come last because they work with the factors set above: at 4.0, 210 mm become 840
  // pixels and 297 mm become 1188.
  set_PaperSize(210, 297);
  SetPaperOrientation(LT::ePaperOrientation_Portrait);
  set_PreviewZoom(100);
}

void ZReport::Clear() {
  mSummaries.clear();
  mRun.Pages().clear();
}

// ---- lookup ----

void* ZReport::QueryInterface(unsigned int id) const {
  hkr::INTERFACE_ITEM const table[] = {
      {hkr::kIID_ZReport, hkr::InterfaceOffset<hkr::zsql::I_ZReportEx>(this)},
      {hkr::kIID_ForeignPlugin, hkr::InterfaceOffset<hkr::I_ForeignPlugin>(this)},
      {0, 0},
  };
  return hkr::InterfaceTableQueryInterface(this, table, id);
}

hkr::zsql::I_ZReportEx* hkr::zsql::CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSourceCursor> cursor,
                                                 smart_ptr<I_Disk_Location> layoutFile) {
  // Only the host's exception type crosses: there is no report yet to log in.
  try {
    return new ZReport(project, std::move(cursor), std::move(layoutFile));
  } catch (hkr::xException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    // bad_alloc derives from std::exception, so this handler must stay ahead of the next one, or
    // lack of memory would be reported as an internal error.
    throw hkr::xException(hkr::kErrOutOfMemory, hkr::String("loading the layout"));
  } catch (std::exception const& e) {
    throw hkr::xException(hkr::kErrInternal, hkr::String(e.what()));
  }
}

// ---- log ----

void ZReport::Log(LT::ELLogFlags flags, std::wstring const& text) {
  ZReportLog::Writer writer;
  writer.mId = this;
  // The switch is this report's own, though the entry goes to the top report's log; EnableLogging
  // on the top does not reach a sub-report by itself.
  writer.mLoggingOn = mLoggingOn;
  writer.mIndent = &mIndent;
  writer.mPageIndex = mTop->CurrentPageIndex();
  if (ZControl* report = get_ReportControl())
    writer.mName = &report->get_PropertyValue(LT::gProp_Name_Name).ToString();
  mTop->mLog.Write(writer, flags, text);
}

// Entries are written to the top report's log, so a sub-report's own mLog yields none of them.
hkr::String ZReport::get_Logs() const { return hkr::String(mLog.Take()); }

void ZReport::EnableLogging(bool enable) { mLoggingOn = enable; }

void ZReport::EnableDebugInfo(bool enable) { mDebugInfo = enable; }

// ---- layout and pages ----

ZControl* ZReport::get_ReportControl() const { return mData ? mData->mReportControl : nullptr; }

// LoadFromXML and the loading steps are in ZRP_ReportLoad.cpp.

// GeneratePages hands the work to the run (ZPageRun, ZReportGeneration.cpp).

void ZReport::ResetMoments() {
  // Null makes the getters read the clock again. They read the top report's fields, so the reset
  // has effect only there.
  mDate = nullptr;
  mDateTime = nullptr;
  mTime = nullptr;
}

unsigned int ZReport::get_PageCount() {
  GeneratePages(0);
  return static_cast<unsigned int>(mTop->mRun.get_Pages().size());
}

// ParseExpression and SubstiteProperties are in ZRP_TextMacros.cpp.

// ---- what controls read ----

LT::LColor const& ZReport::get_Background() const {
  if (mBackground.IsValid()) return mBackground;
  if (ZControl* report = get_ReportControl()) {
    LT::LColor const& color = report->get_BackgroundActual(nullptr);
    if (color.IsValid()) mBackground = color;
  }
  return mBackground;
}

void ZReport::ReadCheckImages() const {
  if (mCheckImagesRead) return;
  // Set before any further return, so a missing image is looked for once and stays null until Init
  // clears the flag.
  mCheckImagesRead = true;
  ZControl* report = get_ReportControl();
  if (!report) return;
  auto read = [report](std::wstring const& name) -> LT::LBitmap* {
    std::vector<char> bytes = LT::base64decode(report->get_PropertyValue(name).ToString());
    // The report owns the bitmap; callers of the getters only borrow it until Init or the
    // destructor deletes it.
    return bytes.empty() ? nullptr : new LT::LBitmap(bytes);
  };
  mCheckTrue = read(gProp_Checkmark_Name);
  mCheckFalse = read(gProp_CFalse_Name);
}

LT::LBitmap* ZReport::get_CheckImage() const {
  ReadCheckImages();
  return mCheckTrue;
}

LT::LBitmap* ZReport::get_CheckEmptyImage() const {
  ReadCheckImages();
  return mCheckFalse;
}

// The width is taken from the label's design width, else from the widest column band, else from
// the preview width, and then kept; -1 means not worked out yet.
int ZReport::get_ColumnWidth() const {
  if (mColumnWidth != -1) return mColumnWidth;
  std::int64_t width;
  if (mIsLabel && get_ReportControl() && mDesignWidth != 0) {
    width = mDesignWidth;
  } else if (ZControl* report = get_ReportControl();
             report && report->get_PropertyValuePtr(gProp_Columns_Name) &&
             report->get_PropertyValuePtr(gProp_Columns_Name)->ToInt() >= 2) {
    // Several columns: the widest band that carries columns.
    width = 0;
    mData->ForEachArea([&width](ZArea const* area) { width = std::max<std::int64_t>(width, area->get_Width()); },
                       true);
  } else {
    // With a preview width of 840, margins of 40 on both sides and no gutter this gives 760; a
    // parent column of 600 then narrows it to 600.
    width = std::int64_t(mPreviewWidth) - mMarginLeft - mMarginRight - mGutterWidth;
    if (mParent) width = std::min<std::int64_t>(width, mParent->get_ColumnWidth());
  }
  // The sums are made in 64 bits so they cannot overflow, and only the result is cut to the int
  // range.
  width = std::clamp<std::int64_t>(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  mColumnWidth = static_cast<int>(width);
  return mColumnWidth;
}

namespace {

template <class Value>
hkr::smart_ptr<hkr::I_Value> NewMoment(void const* raw, std::size_t size) {
  hkr::smart_ptr<hkr::I_Value> value(new Value());
  // Copies the smaller of the two sizes, so neither the source nor the value's storage is overrun.
  std::memcpy(value->get_RawData(), raw, std::min<std::size_t>(size, value->get_RawSize()));
  return value;
}

}  // namespace

hkr::smart_ptr<hkr::I_Value> ZReport::get_Date() const {
  // A sub-report asks the top, so the whole tree shows one date until ResetMoments, even when the
  // day changes midway.
  if (mTop != this) return mTop->get_Date();
  if (!mDate) {
    std::uint32_t date = hkr::GetCurrentDate();
    mDate = NewMoment<hkr::Value_date>(&date, sizeof date);
  }
  return mDate;
}

hkr::smart_ptr<hkr::I_Value> ZReport::get_DateTime() const {
  if (mTop != this) return mTop->get_DateTime();
  if (!mDateTime) {
    std::uint64_t moment = hkr::GetCurrentDateTime();
    mDateTime = NewMoment<hkr::Value_datetime>(&moment, sizeof moment);
  }
  return mDateTime;
}

hkr::smart_ptr<hkr::I_Value> ZReport::get_Time() const {
  if (mTop != this) return mTop->get_Time();
  if (!mTime) {
    // The cast keeps the low 32 bits of the 64-bit moment. The clock is read anew here, so the
    // time need not equal that of a kept get_DateTime.
    std::uint32_t time = static_cast<std::uint32_t>(hkr::GetCurrentDateTime());
    mTime = NewMoment<hkr::Value_time>(&time, sizeof time);
  }
  return mTime;
}

unsigned long ZReport::get_PrintingAreaType() const {
  // Area placement pushes the bands it prints.
  std::vector<ZArea*> const& printing = mRun.get_PrintingAreas();
  return printing.empty() ? 0 : printing.back()->get_Type();
}

hkr::smart_ptr<hkr::zsql::I_DataSource> ZReport::get_Datasource() const {
  // Even a sub-report with a cursor of its own gets the top report's source.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& cursor = mTop->mCursor;
  return cursor ? cursor->get_DataSource() : hkr::smart_ptr<hkr::zsql::I_DataSource>();
}
