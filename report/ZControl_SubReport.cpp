/*
 * Prints a child report once for each master record. OnInit builds the child and turns the
 * control's properties into a query text and parallel parameter lists. SetParamField then names
 * the master column behind a parameter, and PasteForRecord reads those columns through
 * MasterValue, hands the values to the child as binds and has it generate its pages. Entry k of
 * mParamNames, mMasterExpressions, mParamFields and mFieldIndices, and bind k, belong to the same
 * parameter.
 */
#include "report/ZControl_SubReport.h"

#include <cstdint>
#include <exception>

#include "LT/LContainer.h"
#include "LT/LGeometry.h"
#include "LT/zsControlProperties.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControlTypes.h"
#include "data/ZQueryTrim.h"
#include "host/shared/hkrDataSource.h"
#include "host/shared/hkrValue.h"
#include "report/ZReport.h"
#include "report/ZReportGroup.h"
#include "report/ZRP_QueryDocument.h"

namespace {

ZControlRegistration<ZControl_SubReport, ZReport> const gRegisterSubReport(eZControl_SubReport);

constexpr int kDefaultMaxPages = 10000;

int Depth(ZReport const& report) {
  int depth = 0;
  for (ZReport const* r = report.get_Parent(); r; r = r->get_Parent()) ++depth;
  return depth;
}

}  // namespace

ZControl_SubReport::ZControl_SubReport(ZReport& report, PropertyMap& properties)
    : ZControl(report, properties), mOwner(report) {}

ZControl_SubReport::~ZControl_SubReport() = default;

unsigned long ZControl_SubReport::get_Type() const { return eZControl_SubReport; }

void ZControl_SubReport::OnInit() { CreateReportInstance(); }

void ZControl_SubReport::CreateReportInstance() {
  if (mBuilt) return;
  // Set before the work, so a build refused for its depth is not tried or logged a second time;
  // mChild stays null then and PasteForRecord prints nothing.
  mBuilt = true;
  // The top report has depth 0, so owners at depths 0 to 15 get a child and one at 16 is refused.
  if (Depth(mOwner) >= kMaxNesting) {
    mOwner.Log(LT::eLogFlag_Error, L"Sub-report nesting too deep");
    return;
  }
  mChild = hkr::smart_ptr<ZReport>(new ZReport(mOwner.get_Project(), hkr::smart_ptr<hkr::zsql::I_DataSourceCursor>(),
                                               get_PropertyValue(gProp_ReportData_Name).ToString(), &mOwner));

  LT::LString datasource;
  LT::LString query;
  LT::LString parameters;
  UnPackQuery(get_PropertyValue(gProp_QueryText_Name).ToString(), datasource, query, parameters, nullptr);

  LT::LContainer tree;
  tree.LoadFromXML(get_PropertyValue(gProp_MapOfParameters_Name).ToString());
  tree.put_Path(L"/");
  for (std::wstring const& name : tree.get_Entries(LT::eLEntryPath_Relative)) {
    mParamNames.push_back(name);
    mMasterExpressions.push_back(tree.Read(L"/" + name, L""));
  }

  tree.LoadFromXML(get_PropertyValue(gProp_MapOfFields_Name).ToString());
  tree.put_Path(L"/");
  hkr::smart_ptr<hkr::zsql::I_DataSource> const source = mOwner.get_Datasource();
  wchar_t const quote = source ? source->get_QuoteChar() : L'"';
  std::vector<std::wstring> const pairs = tree.get_Groups(LT::eLEntryPath_Full);
  LT::LString wrapped = query;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::wstring const master = tree.Read(pairs[i] + L"Main", L"");
    std::wstring const detail = tree.Read(pairs[i] + L"Sub", L"");
    // The first incomplete pair ends the list, and pairs after it add no filter. Without a
    // complete pair the query stays unwrapped.
    if (master.empty() || detail.empty()) break;
    std::wstring name = L"_P1";
    name[2] = static_cast<wchar_t>(L'0' + i);
    mParamNames.push_back(name);
    mMasterExpressions.push_back(master);
    if (i == 0) {
      // A trailing ";" or comment would end the inner query or swallow the
      // filter that follows it.
      wrapped = L"SELECT * FROM (" + hkr::zsql::TrimQueryRight(query) + L") as foo WHERE ";
    } else {
      wrapped += L" AND ";
    }
    // For the query "SELECT * FROM t;", a detail column id and a double quote as the quote
    // character, the text ends up as SELECT * FROM (SELECT * FROM t) as foo WHERE "id"=$P(_P0).
    // UpdateQueryParameters later swaps the reference for a bind name.
    AppendQuotedIdentifier(wrapped, detail, quote);
    wrapped += L"=$P(" + name + L")";
  }

  // Sized only once both property maps have added their parameters. An index of -1 means the
  // column has not been found yet.
  mParamFields.assign(mParamNames.size(), hkr::String());
  mFieldIndices.assign(mParamNames.size(), -1);

  LT::LSceneProperty const* maxPages = get_PropertyValuePtr(gProp_MaxPages_Name);
  LT::LSceneProperty const* maxRecords = get_PropertyValuePtr(gProp_MaxRecords_Name);
  mChild->set_PageLimit(maxPages ? maxPages->ToInt() : kDefaultMaxPages);
  mChild->set_RecordLimit(maxRecords ? maxRecords->ToInt() : 0);

  UpdateQueryParameters(wrapped, parameters);
}

// Call this before the first PasteForRecord: once MasterValue has found a column number it does
// not look at the name again.
void ZControl_SubReport::SetParamField(unsigned long index, std::wstring const& field) {
  if (index >= mParamFields.size()) return;
  mParamFields[index] = hkr::String(field);
}

void ZControl_SubReport::UpdateQueryParameters(LT::LString& query, LT::LString const& parameters) {
  hkr::smart_ptr<hkr::zsql::I_DataSource> const source = mOwner.get_Datasource();
  for (std::size_t k = 0; k < mParamNames.size(); ++k) {
    // Bind names are asked for by position, so PasteForRecord has to add its values in this same
    // order.
    std::wstring const bind = source ? std::wstring(source->GetBindName(static_cast<unsigned long>(k))) : L"?";
    query.replace(LT::LString(L"$P(" + mParamNames[k] + L")"), LT::LString(bind));
  }
  query = QueryApplyDefaultParameters(query, parameters);
  mQueryText = hkr::String(query);
}

// An empty pointer stands for NULL: no field name, no cursor, an unknown column, a null value and
// a failed read all end that way, and the child still runs.
hkr::smart_ptr<hkr::I_Value> ZControl_SubReport::MasterValue(std::size_t k, unsigned long record) const {
  if (mParamFields[k].isEmpty()) return {};
  hkr::zsql::I_DataSourceCursor* cursor = mOwner.get_Cursor().get();
  if (!cursor) return {};
  if (mFieldIndices[k] == -1) {
    try {
      mFieldIndices[k] = cursor->get_ColumnIndex(mParamFields[k]);
    } catch (...) {
      mFieldIndices[k] = -1;
    }
  }
  if (mFieldIndices[k] < 0) return {};
  try {
    // Moves only when needed, since a move can be costly: the expression cursor runs its SELECT on
    // each put_Position.
    if (cursor->get_Position() != record) cursor->put_Position(static_cast<unsigned int>(record));
    hkr::smart_ptr<hkr::I_Value> const value = cursor->get_ColumnValue(static_cast<unsigned int>(mFieldIndices[k]));
    if (!value || value->get_IsNull()) return {};
    return value->Clone(true);
  } catch (...) {
    if (!mValueFailureLogged) {
      mValueFailureLogged = true;
      mOwner.Log(LT::eLogFlag_Error,
                 L"Cannot read the master value of sub-report parameter " + mParamNames[k] + L", NULL bound");
    }
    return {};
  }
}

void ZControl_SubReport::PasteForRecord(unsigned long record) const {
  // A child without a layout prints nothing: its query need not run (and
  // fail) once per master record.
  if (!mChild || !mChild->get_ReportControl()) return;
  // Summed in 64 bits because the int sum could overflow. Position 500, offset 200 and margin 100
  // give 600.
  int const offset = LT::SaturatedInt(std::int64_t(get_Position().x) + mOwner.get_HorizontalOffset() -
                                      mChild->get_MarginLeft());
  hkr::smart_ptr<hkr::zsql::BindList> binds(new hkr::zsql::BindList());
  // A parameter without a value still adds an item, or the values after it would slip to the wrong
  // binds.
  for (std::size_t k = 0; k < mParamNames.size(); ++k) binds->AddItem(MasterValue(k, record));

  // What the connector logs about the child's queries belongs under the
  // child's heading, not the master's.
  struct ParentForLog {
    hkr::smart_ptr<hkr::zsql::I_DataSource> mSource;
    hkr::zsql::I_ZReportEx* mPrevious = nullptr;
    // Puts the previous report back on each way out, including the early return for an empty child
    // and an exception while generating.
    ~ParentForLog() {
      if (mSource) mSource->SetParentReport(mPrevious);
    }
  } parent{mOwner.get_Datasource()};
  if (parent.mSource) {
    parent.mPrevious = parent.mSource->GetParentReport();
    parent.mSource->SetParentReport(mChild.get());
  }

  mChild->SetSubReportQuery(mQueryText, binds);
  // This can be asked only after SetSubReportQuery has run for the record. A missing cursor counts
  // as empty.
  if (!get_PrintIfEmpty()) {
    hkr::zsql::I_DataSourceCursor const* cursor = mChild->get_Cursor().get();
    if (!cursor || cursor->get_RecordCount() == 0) return;
  }
  mChild->GeneratePages(offset);
}
