// Grouping and sorting of the report's records, and the re-query that has
// the data source sort them and compute the report's expressions.
#include <exception>
#include <string>

#include "LT/LContainer.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "data/ZQueryBinds.h"
#include "data/ZQueryTrim.h"
#include "host/shared/hkrException.h"
#include "report/ZArea.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportGroup.h"

namespace {

// Levels of a grouping or sorting tree: "/field0" .. "/field8".
constexpr int kMaxLevels = 9;

// Level 3 of "/field" gives "/field3". One character is added, so levels must stay within 0 to 9,
// which kMaxLevels ensures.
std::wstring LevelPath(wchar_t const* name, int level) { return std::wstring(name) + wchar_t(L'0' + level); }

// Adds to the list without clearing it, giving text such as "city" DESC,"name". The first level
// without a field ends the reading, so levels after a gap are ignored.
void AppendOrderBy(LT::LString& list, ZControl const& report, std::wstring const& property, wchar_t quote) {
  LT::LContainer tree;
  tree.LoadFromXML(report.get_PropertyValue(property).ToString());
  for (int level = 0; level < kMaxLevels; ++level) {
    std::wstring const name = tree.Read(LevelPath(L"/field", level), L"");
    if (name.empty()) break;
    bool const desc = tree.ReadBool(LevelPath(L"/desc", level), false);
    // The test is on the whole list, not on the level, so a second call carries on after the
    // entries of the first.
    if (!list.empty()) list += L',';
    AppendQuotedIdentifier(list, name, quote);
    if (desc) list += L" DESC";
  }
}

// The first band whose "^index" (1 when absent) is the level.
ZArea* BandOfLevel(std::vector<ZArea*> const& areas, int level) {
  for (ZArea* area : areas) {
    LT::LSceneProperty const* p = area->get_BandControl().get_PropertyValuePtr(gProp_Index_Name);
    if ((p ? p->ToInt() : 1) == level) return area;
  }
  return nullptr;
}

}  // namespace

void ZReport::ReadGroupingData() {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = get_Datasource();
  ZControl const* report = get_ReportControl();
  if (!source || !report) return;
  // Must run before ReadSortingData: both append to mSortClause, and the group fields have to lead
  // it so that records of one group come out next to each other.
  AppendOrderBy(mSortClause, *report, gProp_Groups_Name, source->get_QuoteChar());
}

void ZReport::ReadSortingData() {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = get_Datasource();
  ZControl const* report = get_ReportControl();
  if (!source || !report) return;
  AppendOrderBy(mSortClause, *report, gProp_Sort_Name, source->get_QuoteChar());
}

// Rebuilds the groups from the layout, with their last printed values empty. It needs a cursor to
// look the columns up.
void ZReport::FillGroups() {
  mGroups.clear();
  ZControl const* report = get_ReportControl();
  if (!mCursor || !report) return;
  LT::LContainer tree;
  tree.LoadFromXML(report->get_PropertyValue(gProp_Groups_Name).ToString());
  for (int level = 0; level < kMaxLevels; ++level) {
    std::wstring const name = tree.Read(LevelPath(L"/field", level), L"");
    if (name.empty()) break;
    hkr::String const field(name);
    int const index = mCursor->get_ColumnIndex(field);
    if (index < 0) {
      Log(LT::eLogFlag_Error, L"Field \"" + name + L" not found");
      // A level whose field is not found is left out, so a place in mGroups can differ from its
      // level: if field0 is not found, mGroups[0] holds level 1.
      continue;
    }
    ZReportGroup group;
    group.mFieldIndex = index;
    group.mFieldName = field;
    group.mFooter = BandOfLevel(mData->mGroupFooters, level);
    group.mHeader = BandOfLevel(mData->mGroupHeaders, level);
    mGroups.push_back(std::move(group));
  }
}

void ZReport::UpdateGroupsFields() {
  if (!mCursor) return;
  // Only the column index is renewed; bands and last printed values stay, so page building can go
  // on with the new cursor. The index turns negative if the column is gone.
  for (ZReportGroup& group : mGroups) group.mFieldIndex = mCursor->get_ColumnIndex(group.mFieldName);
}

namespace {

// The report's query wrapped for the re-query: the extra columns (none for
// the kernel's own expression road), then the order-by list.
LT::LString WrappedQuery(LT::LString const& inner, std::map<std::wstring, std::wstring> const* expressions,
                         LT::LString const& sortClause) {
  // For the inner query SELECT a FROM t, alias x for a*2 and sort clause "a", the result is SELECT
  // * ,a*2 AS x FROM ( SELECT a FROM t) as foo ORDER BY "a".
  LT::LString query = L"SELECT * ";
  if (expressions) {
    for (auto const& [alias, expression] : *expressions) {
      // Half an entry would give broken SQL, so it is dropped.
      if (alias.empty() || expression.empty()) continue;
      query += L',';
      query += expression;
      query += L" AS ";
      query += alias;
    }
  }
  query += expressions ? L" FROM ( " : L"FROM ( ";
  query += inner;
  query += L") as foo";
  if (!sortClause.empty()) {
    query += L" ORDER BY ";
    query += sortClause;
  }
  return query;
}

}  // namespace

void ZReport::PostProcessCursor(hkr::smart_ptr<hkr::zsql::BindList> binds) {
  LT::LString query = mExpressions.empty() && mSortClause.empty()
                          ? mQueryText
                          : WrappedQuery(mQueryText, &mExpressions, mSortClause);
  // Only the text is compared, not the binds. SetSubReportQuery drops the cursor first, so the
  // same text with new binds still runs.
  if (mCursor && mCursor->get_Query().toWString() == query) return;
  // Noted before mCursor is replaced, as it decides whether the groups are kept and updated or
  // built afresh.
  bool const hadCursor = static_cast<bool>(mCursor);

  hkr::smart_ptr<hkr::zsql::I_DataSource> source = get_Datasource();
  auto refreshGroups = [&] {
    if (hadCursor)
      UpdateGroupsFields();
    else
      FillGroups();
  };
  if (!source) {
    refreshGroups();
    return;
  }

  // Once a failure is logged, the cursor keeps whatever was stored before
  // it and the groups are left as they are.
  auto logFailure = [&](std::wstring const& text) {
    // The query is captured by reference, so the log shows the text last sent, even after the
    // kernel road has rewritten it.
    hkr::zsql::LogQueryInfo(this, query, binds);
    Log(LT::eLogFlag_Error, L"Cannot execute internal query");
    if (!text.empty()) Log(LT::eLogFlag_Error, text);
  };
  try {
    hkr::zsql::ECursorLocation location = hkr::zsql::kClientSide;
    hkr::zsql::ELockType lockType = hkr::zsql::kReadOnly;
    hkr::zsql::ECursorDirection direction = hkr::zsql::kRandom;
    // Takes over the settings of the top report's cursor; without one, the defaults above hold.
    if (hkr::zsql::I_DataSourceCursor const* top = mTop->mCursor.get()) {
      location = top->get_CursorLocation();
      lockType = top->get_CursorLockType();
      direction = top->get_CursorDirection();
    }

    // The host kernel computes the expressions row by row instead, when the
    // layout asks for it and the data source cannot do it itself.
    ZControl const* report = get_ReportControl();
    LT::LSceneProperty const* engine = report ? report->get_PropertyValuePtr(gProp_Expression_Engine_Name) : nullptr;
    bool const kernelRoad =
        !mExpressions.empty() && !source->get_ExpressionEngineZelkor() && engine && engine->ToInt() == 1;
    if (kernelRoad) {
      query = WrappedQuery(mQueryText, nullptr, mSortClause);
    }

    mCursor = source->SqlSelect(hkr::String(query), location, lockType, direction, binds);

    if (kernelRoad) {
      // If no expressions cursor comes back, the plain one just stored stays in use and the groups
      // are still refreshed from it.
      if (hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> expressions = PrepareExpressionsCursor())
        mCursor = expressions;
      else
        Log(LT::eLogFlag_Error, L"Cannot prepare Zelkor Reports engine to evaluate expressions");
    }
    // Comes after the last change of mCursor, because the column indexes are looked up in the
    // cursor that will be read.
    refreshGroups();
  } catch (hkr::xException const& e) {
    logFailure(e.get_ErrorString().toWString());
  } catch (std::exception const& e) {
    LT::LString text;
    text.fromUtf8(e.what());
    logFailure(text);
  } catch (...) {
    logFailure(std::wstring());
  }
}

void ZReport::SetSubReportQuery(hkr::String const& query, hkr::smart_ptr<hkr::zsql::BindList> binds) {
  // Without a cursor, PostProcessCursor can't take its early return, and it fills the groups anew
  // instead of updating them.
  mCursor = nullptr;
  mQueryText = hkr::zsql::TrimQueryRight(LT::LString(query.toWString()));
  PostProcessCursor(std::move(binds));
}

// Gives an empty string for no cursor, an unknown column or a null value, so callers can't tell
// these from an empty field. Only an exception is logged.
LT::LString ZReport::GetFieldValue(hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor, LT::LString const& name) {
  if (!cursor) return LT::LString();
  try {
    int const index = cursor->get_ColumnIndex(hkr::String(name));
    if (index < 0) return LT::LString();
    hkr::smart_ptr<hkr::I_Value> value = cursor->get_ColumnValue(static_cast<unsigned int>(index));
    if (!value) return LT::LString();
    return LT::LString(value->get_String(-1).toWString());
  } catch (...) {
    Log(LT::eLogFlag_Error, L"Cannot find field \"" + name + L"\"");
    return LT::LString();
  }
}

// Returns a reference, so a caller who needs the name beyond the data source's life must copy it.
LT::LString const& ZReport::GetDatabaseName() const {
  hkr::smart_ptr<hkr::zsql::I_DataSource> source = get_Datasource();
  // The top report's cursor keeps the data source, and so the name, alive.
  return source ? source->get_DatabaseName() : LT::LString::Empty();
}
