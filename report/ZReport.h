#pragma once

// One report being built and printed: what the host works through
// I_ZReportEx, and the hub that the layout loader, the controls and the
// connectors call back into. Its page generation is a run of its own
// (ZPageRun); the placement operations below forward to it.
//
// Geometry is kept in layout pixels: pixels = trunc(mm x factor), with the
// horizontal factor for widths and horizontal margins and the vertical
// factor for heights and vertical margins (both 4.0 until a layout says
// otherwise). A sub-report shares its top report's pages, log and moments.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LT/LBitmap.h"
#include "LT/LColor.h"
#include "LT/LDocumentBytes.h"
#include "LT/LGeometry.h"
#include "LT/LSceneProperty.h"
#include "LT/LString.h"
#include "LT/LVector.h"
#include "controls/I_ZControlReport.h"
#include "host/shared/hkrDataSource.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrForeignPlugin.h"
#include "host/shared/hkrImageConvert.h"
#include "host/shared/hkrRefCounted.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrValue.h"
#include "LT/ELLogFlags.h"
#include "report/ELPaperOrientation.h"
#include "interfaces/I_ZProjectEx.h"
#include "interfaces/I_ZReportEx.h"
#include "report/ZReportGroup.h"
#include "report/ZPageRun.h"
#include "report/ZReportLog.h"
#include "controls/ZReportSummary.h"

class ZArea;
class ZAreaInstance;
class ZControl;
class ZPage;
class ZReportTransaction;
struct ZAnchorPosition;
struct ZAreaPart;
struct ZReportData;

namespace LT {
class LContainer;
}  // namespace LT

// Error codes of the report object.
inline constexpr unsigned int kErrReportNoCursor = 0x95000;
inline constexpr unsigned int kErrReportPageIndex = 0x95502;
// A document's last page comes before its first.
inline constexpr unsigned int kErrReportPageRange = 0x95516;
inline constexpr unsigned int kErrReportZoom = 0x95503;
inline constexpr unsigned int kErrReportPreviewWidth = 0x95504;
inline constexpr unsigned int kErrReportPreviewHeight = 0x95505;
inline constexpr unsigned int kErrReportLocation = 0x95506;
inline constexpr unsigned int kErrReportNoReportItem = 0x95515;
// The paper sizes a layout or the host may ask for, in millimetres.
inline constexpr int kMinPaperMM = 1;
inline constexpr int kMaxPaperMM = 5000;
// xOSFileError: an output file that cannot be opened or written.
inline constexpr unsigned int kErrOutputFile = 0x59503;

// Where a print's bytes go as they are made; false fails the print.
using ZOutputStream = LT::LByteSink;

// How a buffer handed to the host was allocated, and so how it is freed.
enum EZAllocation : int {
  eAllocation_Malloc = 0,     // free
  eAllocation_NewArray = 1,   // delete[]
  eAllocation_Paintlib = 2,   // hkr::ReleasePaintlibBuffer
};

// The third base is what the controls it owns call back into.
class ZReport final : public hkr::RefCounted<hkr::zsql::I_ZReportEx, hkr::ForeignPlugin_imp>, public I_ZControlReport {
 public:
  // A top report from a layout file. Throws xReportError 0x95000 for an
  // empty cursor, 0x95506 for an empty location or a missing file.
  ZReport(hkr::zsql::I_ZProjectEx* project, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor,
          hkr::smart_ptr<hkr::I_Disk_Location> layoutFile);
  // A report from layout text: a sub-report with a parent (its cursor may
  // come later), else a top report, which needs a cursor (0x95000).
  ZReport(hkr::zsql::I_ZProjectEx* project, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor,
          LT::LString const& layoutXml, ZReport* parent);
  // A top report from the layout tree its project has read already; needs
  // a cursor (0x95000).
  ZReport(hkr::zsql::I_ZProjectEx* project, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor,
          LT::LContainer& layout);
  ZReport(ZReport const&) = delete;
  ZReport& operator=(ZReport const&) = delete;

  // Lookup ({kIID_ZReport, kIID_ForeignPlugin}). A new report has count 0;
  // the Release that reaches 0 deletes it.
  void* QueryInterface(unsigned int id) const override;

  // The host interface, in millimetres and preview pixels.
  unsigned int get_PageCount() override;
  void get_PaperSize(unsigned long& width, unsigned long& height) const override;
  void set_PaperSize(unsigned long width, unsigned long height) override;
  unsigned int get_PreviewHeight() const override;
  // 1..32767, with the page size not 0 and the width that follows within
  // 32767 too; else the entry "Invalid preview height - " and 0x95505.
  void set_PreviewHeight(unsigned int height) override;
  unsigned int get_PreviewWidth() const override;
  // As set_PreviewHeight, for the width: 0x95504.
  void set_PreviewWidth(unsigned int width) override;
  unsigned int get_PreviewZoom() const override;
  // 1..400 with a preview within 32767 per side; else 0x95503.
  void set_PreviewZoom(unsigned int zoom) override;
  hkr::Pict* PreviewPage(unsigned int page) override;
  void PrintToBuffer(void*& buffer, unsigned int& size, hkr::ReportPrintType type, unsigned int first,
                     unsigned int last) override;
  void PrintToDisk(hkr::smart_ptr<hkr::I_Disk_Location> location, hkr::ReportPrintType type, unsigned int first,
                   unsigned int last) override;
  void ReleaseBuffer(void* buffer) override;
  bool get_PaperOrientationLandscape() const override;
  void set_PaperOrientationLandscape(bool landscape) override;
  unsigned int get_TopMargin() const override;
  void set_TopMargin(unsigned int margin) override;
  unsigned int get_BottomMargin() const override;
  void set_BottomMargin(unsigned int margin) override;
  unsigned int get_LeftMargin() const override;
  void set_LeftMargin(unsigned int margin) override;
  unsigned int get_RightMargin() const override;
  void set_RightMargin(unsigned int margin) override;
  hkr::String get_Logs() const override;
  void EnableDebugInfo(bool enable) override;
  void EnableLogging(bool enable) override;
  void Log(LT::ELLogFlags flags, std::wstring const& text) override;
  std::vector<ZPropertyField> ParseExpression(LT::LString text) override;
  LT::LString SubstiteProperties(std::vector<ZPropertyField> const& fields) override;

  // Page geometry, for the engine.
  // The paper size in pixels as the orientation stands.
  LT::LSize get_SizeInPixels() const;
  // 2 or more only logs "Invalid paper orientation".
  void SetPaperOrientation(LT::ELPaperOrientation orientation);
  void Init();
  // Empties the page list (and, with the summaries, their list).
  void Clear();
  void UdatePreviewSize();
  void CalculateZoomForPicture();
  int get_ColumnWidth() const;
  int get_MarginTop() const { return mMarginTop; }
  int get_MarginBottom() const { return mMarginBottom; }
  int get_MarginLeft() const { return mMarginLeft; }
  int get_MarginRight() const { return mMarginRight; }
  int get_GutterWidth() const { return mGutterWidth; }
  bool get_GutterStartRight() const { return mGutterStartRight; }
  double get_ScaleX() const override { return mScaleX; }
  double get_ScaleY() const { return mScaleY; }
  bool get_DebugInfo() const { return mDebugInfo; }

  // What controls and pages read of the report.
  LT::LColor const& get_Background() const;
  LT::LBitmap* get_CheckImage() const override;
  LT::LBitmap* get_CheckEmptyImage() const override;
  // The top report's cache, for the whole tree.
  LT::LBitmapCache& get_BitmapCache() const override { return mTop->mBitmapCache; }
  // The same moments for every report of the tree until the pages are
  // rebuilt.
  hkr::smart_ptr<hkr::I_Value> get_Date() const override;
  hkr::smart_ptr<hkr::I_Value> get_DateTime() const override;
  hkr::smart_ptr<hkr::I_Value> get_Time() const override;
  unsigned long get_PrintingAreaType() const;
  // The data source behind the top report's cursor, or empty.
  hkr::smart_ptr<hkr::zsql::I_DataSource> get_Datasource() const;

  // The report tree and its data.
  ZReport* get_Parent() const { return mParent; }
  ZReport* get_TopReport() const { return mTop; }
  hkr::zsql::I_ZProjectEx* get_Project() const { return mProject; }
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> const& get_Cursor() const { return mCursor; }
  LT::LString const& get_QueryText() const { return mQueryText; }
  // The record being processed, from 1; -1 before the first.
  int get_RecordIndex() const override { return mRecordIndex; }
  hkr::zsql::I_DataSourceCursor* get_DataCursorPtr() const override { return mCursor.get(); }
  // The loaded layout's report control, or null.
  ZControl* get_ReportControl() const;
  std::shared_ptr<ZReportData> const& get_ReportData() const { return mData; }
  // The page the page printer is drawing, read by the page-number macros.
  void set_LastPrintedPage(int page) { mLastPrintedPage = page; }
  // Print-road checks: every control font cairo refuses is logged at load;
  // the XMP metadata that PDF output carries, when the layout asks for it,
  // is read by the first PDF print.
  void CheckFonts();
  void GenerateMetaData();

  // Builds the controls, bands, groups, sort keys and expressions of a
  // layout, and re-runs the query when the layout asks for it. Called once,
  // by the constructor: on the text, or on the tree already read from it
  // (whose parse error is logged here).
  void LoadFromXML(LT::LString const& xml);
  void LoadLayout(LT::LContainer& layout);
  // ---- layout loading and expression gathering ----
  // Creates the items of "/Controls" in path order and gathers their
  // expressions; fieldNames are the cursor's column names.
  void ReadControls(LT::LContainer& layout, std::vector<std::wstring> const& fieldNames);
  // The control of a layout item (taking the map over), or null after the
  // entry "Unknown control type: " for a kind without an object.
  ZControl* CreateControl(LT::LString const& typeName, std::map<std::wstring, LT::LSceneProperty>& properties);
  // Builds the bands from the sorted controls.
  void CreateAreas();
  // Copies the report item's paper, margins, columns and limits.
  void ReadReportOriginalProperties();
  std::vector<std::wstring> GetCursorFieldsNames() const;
  // The column under which the expression's value will be found: a field
  // name as it is, else the alias of an equal expression or a new one.
  std::wstring AddExpression(std::wstring const& expression, std::vector<std::wstring> const& fieldNames);
  // The same for a condition, gathered as CASE WHEN (...) THEN 1 ELSE 0 END.
  std::wstring AddBooleanExpression(std::wstring const& condition, std::vector<std::wstring> const& fieldNames);
  void AddExpressionsFromControl(ZControl* control, std::vector<std::wstring> const& fieldNames);
  void AddExpressionsFromControlCStyle(ZControl* control, std::vector<std::wstring> const& fieldNames);
  void AddExpressionFromControlPrintIf(ZControl* control, std::vector<std::wstring> const& fieldNames);
  void AddExpressionsFromSubReport(ZControl* control, std::vector<std::wstring> const& fieldNames);
  void AddSummariesFromControl(ZControl* control, std::vector<std::wstring> const& fieldNames);
  // The expression cursor over the report cursor, or null.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> PrepareExpressionsCursor();
  // Alias to expression, in alias-text order.
  std::map<std::wstring, std::wstring> const& get_Expressions() const { return mExpressions; }
  std::vector<ZReportSummary>& get_Summaries() { return mSummaries; }
  ZReportSummary* get_SummaryRecord(int index) override;

  // ---- grouping, sorting and the data re-query ----
  // Append the grouping (sorting) fields of the report item to the
  // order-by list, quoted with the data source's quote character.
  void ReadGroupingData();
  void ReadSortingData();
  // Rebuilds the group list from "^groups" and the current cursor.
  void FillGroups();
  // Looks each group's field up again in the current cursor.
  void UpdateGroupsFields();
  // Re-runs the query with one column per expression and the order-by
  // list, and makes the result the report cursor.
  void PostProcessCursor(hkr::smart_ptr<hkr::zsql::BindList> binds);
  // A child report's query for one master record, with its bind values.
  void SetSubReportQuery(hkr::String const& query, hkr::smart_ptr<hkr::zsql::BindList> binds);
  // The text of the named column in the cursor's current record; empty when
  // there is none.
  LT::LString GetFieldValue(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor, LT::LString const& name);
  LT::LString const& GetDatabaseName() const;
  LT::LString const& get_OrderBy() const { return mSortClause; }
  std::vector<ZReportGroup>& get_Groups() { return mGroups; }
  std::vector<ZReportGroup> const& get_Groups() const { return mGroups; }

  // What the layout's report item set.
  int get_ColumnCount() const { return mColumnCount; }
  int get_ColumnSpacing() const { return mColumnSpacing; }
  bool get_IsLabel() const { return mIsLabel; }
  int get_DesignWidth() const { return mDesignWidth; }
  int get_PageLimit() const { return mPageLimit; }
  int get_RecordLimit() const { return mRecordLimit; }
  // A sub-report's limits come from its control, not from its layout.
  void set_PageLimit(int limit) { mPageLimit = limit; }
  void set_RecordLimit(int limit) { mRecordLimit = limit; }
  bool get_PageFooterOnTitle() const { return mPageFooterOnTitle; }
  bool get_PageHeaderOnTitle() const { return mPageHeaderOnTitle; }
  // Builds the pages when they are out of date (always for a sub-report);
  // a layout without a report control never builds any.
  void GeneratePages(int horizontalOffset);

  // ---- areas, pages and trial placement ----
  // The x added to every control this report places.
  int get_HorizontalOffset() const { return mRun.get_HorizontalOffset(); }
  bool get_SummariesDone() const { return mRun.get_SummariesDone(); }
  void set_SummariesDone(bool done) { mRun.set_SummariesDone(done); }
  // The bands this report is printing, innermost last.
  std::vector<ZArea*>& get_PrintingAreas() { return mRun.PrintingAreas(); }
  std::vector<ZArea*> const& get_PrintingAreas() const { return mRun.get_PrintingAreas(); }
  // This report's page generation, which the operations below forward to.
  ZPageRun& get_Run() { return mRun; }
  // The page list, the current page and the live transactions; used in the
  // top report.
  LT::LVector<std::shared_ptr<ZPage>>& get_Pages() { return mRun.Pages(); }
  std::shared_ptr<ZPage> const& get_CurrentPage() const { return mRun.get_CurrentPage(); }
  std::vector<ZReportTransaction*>& get_Transactions() { return mRun.Transactions(); }
  // Makes the page the top report's current page; null changes nothing.
  void SetCurrentPage(std::shared_ptr<ZPage> page);
  // Where the part must start on the current page; page -1 when no anchor
  // applies.
  ZAnchorPosition GetAreaPartPosition(ZAreaInstance& instance, ZAnchorPosition& bandStart, ZAreaPart& part,
                                      int collapsed, int firstOffset);
  // The later of two positions; the second when they are equal.
  static ZAnchorPosition GetBottomAnchor(ZAnchorPosition const& a, ZAnchorPosition const& b);
  // The band's background filler from the band start down to the current y.
  void FillAreaBack(ZArea& area, ZAnchorPosition const& bandStart, int extra);
  // new_page and on_separate_page before a band; false refuses the band.
  bool ProcessAreasFlags(ZArea& area, int flags);
  // Prints pending column headers before a data band.
  bool PasteColumnHeadersIfNeed(ZArea& area, int flags);
  // Prints one band for the current record (flags: EZPlacement modes);
  // false when nothing could be placed or a trial did not fit.
  bool AddArea(ZArea& area, int flags);
  // Makes the next page current: the following one of the list, or a new
  // one. Throws ZPagesLimitEception at the page limit.
  void StartNewPage();

  // ---- page generation and summaries ----
  // Adds the current record to every summary record (once per record whose
  // body is placed) and sets the summaries-done flag.
  void ProcessSummaries();
  // The footers of the groups that end before the current record, printed
  // with the cursor on the last record of the ending group.
  void AddGroupsFooters();
  // The headers of the groups that start at the current record, and the
  // body, with the keep-together unit moved whole when it does not fit.
  void AddGroupsHeadersAndBody(ZAreaInstance& bodyInstance);
  // The report author's "pre_build" and "post_build" SQL.
  void UserPreBuildStep();
  void UserPostBuildStep();
  // A label report's column count from the label width and spacing.
  void CalcColumnCountForLabels();

 private:
  // The run is this report's generation, kept in its own room: it works on
  // the record index, the cursor, the groups and the summaries directly.
  friend class ZPageRun;

  ~ZReport() override;

  // Sets up what every constructor shares, Init included, before anything
  // can fail.
  void Setup(hkr::zsql::I_ZProjectEx* project, ZReport* parent);
  // Points the cursor's data source at this report for its log entries.
  void BecomeParentOfDataSource();
  [[noreturn]] void Fail(unsigned int code, std::wstring const& entry, hkr::String const& text = hkr::String());
  void ReadCheckImages() const;
  // The page being built and its index, for the log (top report only).
  int CurrentPageIndex() const { return mRun.get_CurrentPageIndex(); }
  // The moments are taken afresh after this (page building calls it).
  void ResetMoments();

  // The one output road: the document of a print type over the generated
  // pages. On the file road the recorded-drawing text covers the range;
  // the buffer road gives the first page only, and knows type 100.
  // A stream, when given, takes PDF (without metadata) and PostScript
  // bytes as the pages finish instead of the document.
  LT::LDocumentBytes MakeDocument(int road, unsigned int first, unsigned int last, bool fileRoad,
                                  ZOutputStream const& stream = {});

  // Print roads over the generated pages.
  LT::LString PrintToMetaFile(unsigned int page);
  void PrintToPostscript(std::vector<char>& out, unsigned int first, unsigned int last,
                         ZOutputStream const& stream = {});
  void PrintToPDF(std::vector<char>& out, unsigned int first, unsigned int last, ZOutputStream const& stream = {});
  // With a stream the document goes there as UTF-8, and the text returned is empty.
  LT::LString PrintToHTML(unsigned int first, unsigned int last, ZOutputStream const& stream = {});
  void PrintToSVG(std::vector<char>& out, unsigned int page);
  EZAllocation PrintToImage(unsigned int page, unsigned char*& data, unsigned int& size, hkr::PictType type);
  static void ReleaseBufferInternal(void* buffer, EZAllocation kind);

  // Clears the data source's back pointer when this report goes, so a
  // source that outlives it never logs into a destroyed report.
  class DataSourceLink {
   public:
    DataSourceLink() = default;
    DataSourceLink(DataSourceLink const&) = delete;
    DataSourceLink& operator=(DataSourceLink const&) = delete;
    ~DataSourceLink();
    void Attach(hkr::smart_ptr<hkr::zsql::I_DataSource> source, hkr::zsql::I_ZReportEx* report);

   private:
    hkr::smart_ptr<hkr::zsql::I_DataSource> mSource;
    hkr::zsql::I_ZReportEx* mReport = nullptr;
  };

  // Geometry and flags are given their values by Init, their one home,
  // before anything reads them.

  // Page geometry, in pixels.
  int mMarginBottom;
  bool mGutterStartRight;
  int mGutterWidth;
  int mMarginLeft;
  int mPaperHeight;
  LT::ELPaperOrientation mOrientation;
  int mPaperWidth;
  int mPreviewHeight = 0;
  int mPreviewWidth = 0;
  int mMarginRight;
  int mMarginTop;
  int mPreviewZoom;
  double mScaleX;
  double mScaleY;

  // Data.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> mCursor;
  LT::LString mSortClause;
  LT::LString mQueryText;

  // Flags and page building.
  bool mPagesDirty;
  bool mDebugInfo;
  int mRecordIndex;
  int mAliasCounter;
  int mLastPrintedPage;

  std::map<void*, EZAllocation> mBuffers;

  // Log (the text and last writer are used in the top report only).
  LT::LString mIndent;
  mutable ZReportLog mLog;
  bool mLoggingOn;

  // The layout and what it sets.
  std::shared_ptr<ZReportData> mData;
  std::map<std::wstring, std::wstring> mExpressions;
  std::vector<ZReportGroup> mGroups;
  std::vector<ZReportSummary> mSummaries;
  mutable LT::LColor mBackground;
  int mColumnCount;
  int mColumnSpacing;
  bool mIsLabel;
  int mDesignWidth;
  int mPageLimit;
  int mRecordLimit;
  bool mPageFooterOnTitle = false;
  bool mPageHeaderOnTitle = false;
  mutable int mColumnWidth;

  mutable hkr::smart_ptr<hkr::I_Value> mDate;
  mutable hkr::smart_ptr<hkr::I_Value> mDateTime;
  mutable hkr::smart_ptr<hkr::I_Value> mTime;

  std::map<std::string, std::string> mMetaData;
  bool mMetaDataRead = false;

  hkr::zsql::I_ZProjectEx* mProject = nullptr;
  ZReport* mTop = this;
  ZReport* mParent = nullptr;

  // This report's page generation (its pages in the top report only).
  ZPageRun mRun{*this};

  mutable bool mCheckImagesRead;
  mutable LT::LBitmap* mCheckFalse = nullptr;
  mutable LT::LBitmap* mCheckTrue = nullptr;
  // Used in the top report only.
  mutable LT::LBitmapCache mBitmapCache;

  DataSourceLink mDataSourceLink;
};

// Starts the report's chain on the top report's current page.
void AddReportToNewPage(ZReport& report);
