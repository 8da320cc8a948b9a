/*
 * Builds a report from a layout's property tree: page measures, controls, the bands that hold
 * them, and the extra columns their expressions need. LoadLayout runs the steps in a fixed order,
 * as later ones use what earlier ones stored in the report and its mData. ReadControls creates the
 * controls, collects their expressions in mExpressions and sorts them by top position; CreateAreas
 * then walks that list once and hands controls to the band above them. Expressions are exchanged
 * for column names, either the cursor's own or an alias from AddExpression.
 */
#include "report/ZRP_ReportLoad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "LT/LColor.h"
#include "LT/LContainer.h"
#include "controls/ZControl.h"
#include "controls/ZControlFactory.h"
#include "report/ZControl_SubReport.h"
#include "LT/zsControlProperties.h"
#include "data/ZDeferredCursor.h"
#include "report/ZArea.h"
#include "controls/ZControlTypes.h"
#include "report/ZPage.h"
#include "report/ZCON_DataSource_ExpressionEngineCursor.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "controls/ZReportSummary.h"

LT::LString const gStrExprPrefix(L"InternalReportField");

namespace {

constexpr int kMaxPages = 32768;
constexpr double kDefaultScale = 4.0;

std::wstring const kUnknownType = L"Unknown control type: ";

// Compares exactly, letter case included: with a column Price, the text price is not a column and
// gets an alias as an expression.
bool Contains(std::vector<std::wstring> const& names, std::wstring const& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// CreateAreas relies on this list: a type named here that has no case in its switch lands among
// the group headers. A new kind of band must be added in both places.
bool IsAreaControlType(unsigned long type) {
  switch (type) {
    case eZControl_ColumnFooter:
    case eZControl_ColumnHeader:
    case eZControl_GroupFooter:
    case eZControl_GroupHeader:
    case eZControl_PageFooter:
    case eZControl_PageHeader:
    case eZControl_ReportBody:
    case eZControl_ReportHeader:
    case eZControl_ReportFooter:
      return true;
    default:
      return false;
  }
}

// ---- loading ----

void ZReport::LoadFromXML(LT::LString const& xml) {
  LT::LContainer layout;
  layout.LoadFromXML(xml);
  LoadLayout(layout);
}

void ZReport::LoadLayout(LT::LContainer& layout) {
  mPagesDirty = true;
  // The report goes on with what was read, but the host hears of it now
  // rather than as a missing page when it prints.
  if (!layout.get_ParseError().empty())
    Log(LT::eLogFlag_Error, L"Layout not read whole: " + layout.get_ParseError() + L" at byte " +
                                std::to_wstring(layout.get_ParseErrorOffset()));
  // Read once before the controls, so their expressions are checked against the same columns.
  // Without a cursor the list is empty and even a plain name becomes an aliased expression.
  std::vector<std::wstring> const fieldNames = GetCursorFieldsNames();

  // A missing scale takes the default silently; a zero, negative or non-finite one is logged and
  // replaced, since lengths multiplied by it would be useless. A stored -2 gives 4.
  auto scale = [&](std::wstring const& path) {
    double const value = layout.ReadDouble(path, kDefaultScale);
    if (std::isfinite(value) && value > 0) return value;
    Log(LT::eLogFlag_Error,
        L"Invalid layout scale " + path + L" \"" + layout.Read(path, L"") + L"\", 4 pixels per millimetre used");
    return kDefaultScale;
  };
  mScaleX = scale(L"/PMX");
  mScaleY = scale(L"/PMY");

  // Must come before the steps below: it sets mReportControl for the page properties, fills
  // mExpressions for the cursor test and sorts the controls for CreateAreas.
  ReadControls(layout, fieldNames);
  ReadReportOriginalProperties();
  ReadGroupingData();
  ReadSortingData();
  // A sub-report queries only when its master record gives it a query.
  if (!mParent && (!mExpressions.empty() || !mSortClause.empty())) PostProcessCursor(nullptr);
  // A host cursor that has put off its query: its rows are the report's.
  mCursor = hkr::zsql::ResolveWhenRead(std::move(mCursor));
  CreateAreas();
  FillGroups();

  ZReportData& data = *mData;
  data.ForEachArea([](ZArea* area) { area->Init(); });
  CheckFonts();

  // A report without the band gives false; a band that lacks the property counts as set, so a
  // layout has to switch it off explicitly.
  auto onTitle = [](ZArea const* area) {
    if (!area) return false;
    LT::LSceneProperty const* p = area->get_BandControl().get_PropertyValuePtr(gProp_OnTitle_Name);
    return p ? p->ToBool() : true;
  };
  mPageFooterOnTitle = onTitle(data.mPageFooter);
  mPageHeaderOnTitle = onTitle(data.mPageHeader);
}

void ZReport::ReadControls(LT::LContainer& layout, std::vector<std::wstring> const& fieldNames) {
  ZReportData& data = *mData;
  layout.put_Path(L"/Controls");
  // Full keys, ascending path text: the creation order.
  std::vector<std::wstring> const items = layout.get_Groups(LT::eLEntryPath_Full);
  for (std::wstring const& item : items) {
    // The closing slash belongs to the prefix whose length is cut from each full key:
    // /Controls/A/Properties/Top leaves Top as the property name.
    std::wstring const properties = item + L"Properties/";
    layout.put_Path(item + L"Properties");
    ZControl::PropertyMap map;
    for (std::wstring const& key : layout.get_Entries(LT::eLEntryPath_Full))
      map.emplace(key.substr(properties.size()), LT::LSceneProperty(layout.Read(key, L"")));
    LT::LString const typeName = layout.Read(item + L"Type", L"");

    ZControl* control = CreateControl(typeName, map);
    if (!control) continue;
    // The report item is kept in mReportControl and holds the page properties; in this list it
    // would be sorted among the placed controls and could be given to a band.
    if (control->get_Type() != eZControl_Report) data.mControls.push_back(control);

    AddExpressionsFromControl(control, fieldNames);
    AddExpressionsFromControlCStyle(control, fieldNames);
    AddExpressionFromControlPrintIf(control, fieldNames);
    if (control->get_Type() == eZControl_SubReport) AddExpressionsFromSubReport(control, fieldNames);
    AddSummariesFromControl(control, fieldNames);
    control->OnInit();
  }
  layout.put_Path(L"/");
  // Stable, so that controls on one height keep their creation order and a
  // layout always loads into the same bands.
  std::stable_sort(data.mControls.begin(), data.mControls.end(),
                   [](ZControl const* a, ZControl const* b) { return a->get_Top() < b->get_Top(); });
}

ZControl* ZReport::CreateControl(LT::LString const& typeName, std::map<std::wstring, LT::LSceneProperty>& properties) {
  unsigned long const code = ZControlFactory::ResolveTypeName(typeName);
  ZControl* control = ZControlFactory::Create(code, *this, properties);
  if (!control) {
    Log(LT::eLogFlag_Error, kUnknownType + typeName);
    return nullptr;
  }
  if (code == eZControl_Report || code == eZControl_ReportLabel) {
    mIsLabel = code == eZControl_ReportLabel;
    // The last report item wins; the one it replaces is owned by no one else.
    delete mData->mReportControl;
    mData->mReportControl = control;
  }
  return control;
}

void ZReport::CreateAreas() {
  // current is the band last opened and previousBand its bar. The walk needs the list sorted by
  // top: only then do the controls met between two bars belong to the first of them.
  ZReportData& data = *mData;
  ZArea* current = nullptr;
  ZControl const* previousBand = nullptr;
  for (ZControl* control : data.mControls) {
    unsigned long const type = control->get_Type();
    if (!IsAreaControlType(type)) {
      // Controls above the first band belong to no band.
      if (current) current->AddControl(control);
      continue;
    }
    ZArea** single = nullptr;
    std::vector<ZArea*>* list = nullptr;
    switch (type) {
      case eZControl_ColumnFooter: single = &data.mColumnFooter; break;
      case eZControl_ColumnHeader: single = &data.mColumnHeader; break;
      case eZControl_ReportBody: single = &data.mReportBody; break;
      case eZControl_PageFooter: single = &data.mPageFooter; break;
      case eZControl_PageHeader: single = &data.mPageHeader; break;
      case eZControl_ReportHeader: single = &data.mReportHeader; break;
      case eZControl_ReportFooter: single = &data.mReportFooter; break;
      case eZControl_GroupFooter: list = &data.mGroupFooters; break;
      default: list = &data.mGroupHeaders; break;
    }
    if (single && *single) {
      // A second band of a kind that has one slot ends the walk. The bands made so far stay; this
      // bar and the controls after it are given to no band.
      Log(LT::eLogFlag_Error, L"Unsupported area type or mailformer report!");
      return;
    }
    auto area = std::make_unique<ZArea>(*control);
    if (single)
      *single = area.get();
    else
      list->push_back(area.get());
    // What lies between this bar and the next belongs to the band above.
    if (current)
      current->set_ContentHeight(LT::SaturatedInt(std::int64_t(control->get_Top()) - previousBand->get_Top() -
                                            control->get_Size().height));
    current = area.release();
    previousBand = control;
  }
  // The last band runs to the report's bottom edge: report height 500, bar top 400 and bar height
  // 20 leave 80. The subtraction is done in 64 bits so that extreme coordinates do not wrap.
  if (current && data.mReportControl)
    current->set_ContentHeight(LT::SaturatedInt(std::int64_t(data.mReportControl->get_Size().height) -
                                          previousBand->get_Top() - previousBand->get_Size().height));
}

void ZReport::ReadReportOriginalProperties() {
  ZControl const* report = mData->mReportControl;
  if (!report) return;
  auto read = [report](std::wstring const& name, int absent) {
    LT::LSceneProperty const* p = report->get_PropertyValuePtr(name);
    return p ? p->ToInt() : absent;
  };
  // Every length of the report item is converted with the horizontal scale.
  auto pixels = [&](std::wstring const& name) { return LT::TruncatedInt(read(name, 0) * mScaleX); };

  mDesignWidth = report->get_Size().width;

  int paperW = read(gProp_PaperW_Name, 297);
  int paperH = read(gProp_PaperH_Name, 210);
  // One side out of range is enough to log, but only that side changes. The clamp must come before
  // the casts below, where a negative size would turn into a huge unsigned one.
  if (paperW < kMinPaperMM || paperW > kMaxPaperMM || paperH < kMinPaperMM || paperH > kMaxPaperMM) {
    paperW = std::clamp(paperW, kMinPaperMM, kMaxPaperMM);
    paperH = std::clamp(paperH, kMinPaperMM, kMaxPaperMM);
    Log(LT::eLogFlag_Error, L"Paper size out of range, " + std::to_wstring(paperW) + L" x " +
                                std::to_wstring(paperH) + L" mm used");
  }
  set_PaperSize(static_cast<unsigned long>(paperW), static_cast<unsigned long>(paperH));

  mMarginBottom = pixels(gProp_MB_Name);
  mGutterWidth = pixels(gProp_GWidth_Name);
  mMarginLeft = pixels(gProp_ML_Name);
  mMarginRight = pixels(gProp_MR_Name);
  mMarginTop = pixels(gProp_MT_Name);

  // A missing count, zero and negatives all become one column without a log entry; only the upper
  // bound below is reported.
  mColumnCount = std::max(read(gProp_Columns_Name, 1), 1);
  if (mColumnCount > kMaxColumns) {
    Log(LT::eLogFlag_Error, L"Too many columns (" + std::to_wstring(mColumnCount) + L"), " +
                                std::to_wstring(kMaxColumns) + L" used");
    mColumnCount = kMaxColumns;
  }
  mColumnSpacing = LT::TruncatedInt(read(gProp_ColSpace_Name, 5) * mScaleX);

  LT::LSceneProperty const* gutterRight = report->get_PropertyValuePtr(gProp_GStart_Name);
  mGutterStartRight = gutterRight ? gutterRight->ToBool() : false;
  mPageLimit = std::min(read(gProp_MaxPages_Name, 10000), kMaxPages);
  mRecordLimit = read(gProp_MaxRecords_Name, 0);
  SetPaperOrientation(static_cast<LT::ELPaperOrientation>(read(gProp_Orientation_Name, 0)));
}

std::vector<std::wstring> ZReport::GetCursorFieldsNames() const {
  std::vector<std::wstring> names;
  if (!mCursor) return names;
  unsigned int const count = mCursor->get_ColumnCount();
  names.reserve(count);
  for (unsigned int i = 0; i < count; ++i) names.push_back(mCursor->get_ColumnName(i).toWString());
  return names;
}

// ---- expression gathering ----

std::wstring ZReport::AddExpression(std::wstring const& expression, std::vector<std::wstring> const& fieldNames) {
  // A plain column name stands for itself, and a text met before gets its old alias, so two
  // controls that print a+b share one column. The search runs over the values, as mExpressions is
  // keyed by alias.
  if (Contains(fieldNames, expression)) return expression;
  for (auto const& [alias, text] : mExpressions)
    if (text == expression) return alias;
  std::wstring alias = gStrExprPrefix + std::to_wstring(mAliasCounter++);
  mExpressions.emplace(alias, expression);
  return alias;
}

std::wstring ZReport::AddBooleanExpression(std::wstring const& condition, std::vector<std::wstring> const& fieldNames) {
  // A column used as a condition is read directly. Other text is wrapped to yield a number: qty >
  // 5 becomes CASE WHEN (qty > 5) THEN 1 ELSE 0 END, so a null qty gives 0. Equal conditions wrap
  // to equal text and share an alias.
  if (Contains(fieldNames, condition)) return condition;
  // An empty list of names: the wrapped text is never a column.
  return AddExpression(L"CASE WHEN (" + condition + L") THEN 1 ELSE 0 END", {});
}

void ZReport::AddExpressionsFromControl(ZControl* control, std::vector<std::wstring> const& fieldNames) {
  LT::LString const expression = control->get_Expression();
  if (expression.empty()) return;
  control->MapExpressionToField(AddExpression(expression, fieldNames));
}

void ZReport::AddExpressionsFromControlCStyle(ZControl* control, std::vector<std::wstring> const& fieldNames) {
  LT::LString const& text = control->get_PropertyValue(gProp_HCond_Name).ToString();
  if (text.empty()) return;
  LT::LContainer styles;
  styles.LoadFromXML(text);
  for (int k = 1; k <= 4; ++k) {
    std::wstring const group = L"/EXP" + std::to_wstring(k) + L"/";
    if (!styles.ReadBool(group + L"Enabled", false)) continue;
    std::wstring const expression = styles.Read(group + L"Expression", L"");
    auto const kind = static_cast<EZConditionStyleKind>(static_cast<int32_t>(styles.ReadLong(group + L"Kind", 0)));
    // Only the condition kind needs an expression; the other kinds go on and are added with an
    // empty column name.
    if (expression.empty() && kind == eZStyle_Condition) continue;
    hkr::String const column =
        kind == eZStyle_Condition ? hkr::String(AddBooleanExpression(expression, fieldNames)) : hkr::String();
    bool const transparent = styles.ReadBool(group + L"Transparent", false);
    LT::LColor back;
    back.FromString(LT::LString(styles.Read(group + L"Back", L"")));
    LT::LColor fore;
    fore.FromString(LT::LString(styles.Read(group + L"Fore", L"")));
    bool const bold = styles.ReadBool(group + L"Bold", false);
    bool const italic = styles.ReadBool(group + L"Italic", false);
    bool const underline = styles.ReadBool(group + L"Underline", false);
    bool const strike = styles.ReadBool(group + L"Strike", false);
    control->AddConditionalStyle(kind, column, transparent, back, fore, bold, italic, underline, strike);
  }
}

void ZReport::AddExpressionFromControlPrintIf(ZControl* control, std::vector<std::wstring> const& fieldNames) {
  LT::LString const& text = control->get_PropertyValue(gProp_PrintIf_Name).ToString();
  if (text.empty()) return;
  control->set_PrintCondition(hkr::String(AddBooleanExpression(text, fieldNames)));
}

void ZReport::AddExpressionsFromSubReport(ZControl* control, std::vector<std::wstring> const& fieldNames) {
  auto* sub = dynamic_cast<ZControl_SubReport*>(control);
  if (!sub) return;
  sub->CreateReportInstance();
  std::vector<std::wstring> const& masters = sub->get_MasterExpressions();
  std::size_t const count = sub->get_ParamNames().size();
  // The list of master expressions may be shorter than that of parameters; a missing or empty one
  // sets no field. The index is kept across gaps: with "id", "" and "no", parameters 0 and 2 are
  // set.
  for (std::size_t i = 0; i < count; ++i) {
    std::wstring const master = i < masters.size() ? masters[i] : std::wstring();
    if (!master.empty()) sub->SetParamField(static_cast<unsigned long>(i), AddExpression(master, fieldNames));
  }
}

void ZReport::AddSummariesFromControl(ZControl* control, std::vector<std::wstring> const& fieldNames) {
  // get_Summary hands over an object this method must free; what stays in mSummaries is a copy.
  std::unique_ptr<ZReportSummary> record(control->get_Summary());
  if (!record) return;
  record->mAliasColumn = hkr::String(AddExpression(record->mExpression, fieldNames));
  // The index is the list's size before the append, so the first summary gets 0.
  control->set_SummaryIndex(static_cast<int>(mSummaries.size()));
  mSummaries.push_back(*record);
}

// Useful only after ReadControls, which fills mExpressions. The new cursor is returned and mCursor
// is not replaced here.
hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> ZReport::PrepareExpressionsCursor() {
  return hkr::zsql::CreateExpressionsCursor(hkr::smart_ptr<hkr::zsql::I_ZProjectEx>(mProject), mCursor, mExpressions);
}
