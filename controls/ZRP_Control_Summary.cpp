/*
 * Turns the running aggregate of a summary control into text for a placed instance and then
 * restarts the aggregate. get_Summary describes the aggregate as a record, and get_Value later
 * finds the report's record through the summary index. Reading is destructive, so the text is
 * stored in the instance and repeated calls return that.
 */
#include "controls/ZRP_Control_Summary.h"

#include <memory>
#include <string>

#include "LT/zsControlProperties.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControlTypes.h"
#include "host/shared/hkrException.h"
#include "controls/ZReportSummary.h"

namespace {

ZControlRegistration<ZRP_Control_Summary> const gRegisterSummary(eZControl_Summary);

// The formatter's text of the value, or null when it gives none.
std::unique_ptr<hkr::String> Formatted(hkr::I_ValueFormater const& formatter, ZSummaryValue const& value) {
  try {
    if (value.get_Kind() == ZSummaryValue::eInteger) return std::unique_ptr<hkr::String>(formatter.FormatLLong(value.ToLLong()));
    return std::unique_ptr<hkr::String>(formatter.FormatDouble(value.ToDouble()));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

ZRP_Control_Summary::ZRP_Control_Summary(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_TextBase(report, properties) {
  hkr::String const& pattern = get_Pattern();
  hkr::EFormat const format = get_PatternKind();
  // A pattern without a kind is formatted as general; with neither, no formatter is made and the
  // value's own text is used.
  if (pattern.isEmpty() && format == hkr::kFormatNone) return;
  try {
    mFormatter = hkr::CreateLocalValueFormater(&pattern, format == hkr::kFormatNone ? hkr::kFormatGeneral : format,
                                               nullptr);
  } catch (hkr::xException const&) {
    // Without a formatter the plain text is shown.
  }
}

unsigned long ZRP_Control_Summary::get_Type() const { return eZControl_Summary; }

ZReportSummary* ZRP_Control_Summary::get_Summary() const {
  LT::LString const& text = get_PropertyValue(gProp_AgrExpr_Name).ToString();
  if (text.empty()) return nullptr;
  // The caller owns the new record. One leading "=" is dropped, so "=Price*2" is stored as
  // "Price*2".
  auto* record = new ZReportSummary;
  record->mControl = this;
  record->mExpression = text[0] == L'=' ? text.substr(1) : std::wstring(text);
  LT::LSceneProperty const* kind = get_PropertyValuePtr(gProp_Type_Name);
  record->mKind = kind ? kind->ToInt() : ZReportSummary::eSum;
  return record;
}

LT::LString const& ZRP_Control_Summary::get_Value(ZControlInstance& instance) const {
  // Must come before any use of the record, which was restarted when this text was made and would
  // now give a wrong result.
  if (instance.mValue) return StoredText(instance.mValue);
  int const index = get_SummaryIndex();
  ZReportSummary* record = index < 0 ? nullptr : get_Report().get_SummaryRecord(index);
  if (!record) {
    instance.mValue = MakeStoredText(std::wstring());
    return StoredText(instance.mValue);
  }
  if (record->mKind == ZReportSummary::eCount) {
    instance.mValue = MakeStoredText(std::to_wstring(record->mCount));
    record->mCount = 0;
    return StoredText(instance.mValue);
  }
  // The range covers kinds 0 to 4; any other kind formats an empty value instead of the record's
  // first one.
  bool const known = record->mKind >= ZReportSummary::eAverage && record->mKind <= ZReportSummary::eSum;
  ZSummaryValue const result = known ? record->get_Result() : ZSummaryValue();
  std::unique_ptr<hkr::String> text = mFormatter ? Formatted(*mFormatter, result) : nullptr;
  instance.mValue = MakeStoredText(text ? text->toWString() : std::wstring(result.ToString()));
  // Restarted after the text is built, because Reset clears the value it is built from.
  record->Reset();
  return StoredText(instance.mValue);
}

void ZRP_Control_Summary::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_TextBase::OnPlaceOnPage(instance);
  get_Value(instance);
  int const index = get_SummaryIndex();
  // Needed although get_Value resets too: it returns early when the instance already has its text,
  // and for a count it clears just mCount.
  if (ZReportSummary* record = index < 0 ? nullptr : get_Report().get_SummaryRecord(index)) record->Reset();
}
