/*
 * Produces an expression's text by a route the constructor picks from the label: SQL is read from
 * the cursor column named by mFieldName, and other text has its macros substituted by the report.
 * Placing keeps the result in the instance, and later reads return it. A page-total text is left
 * out of that and substituted again when drawing asks for it. An SQL column has to be mapped
 * before instances are placed, because a kept value is not read again.
 */
#include "controls/ZControl_Expression.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "controls/ZControlFactory.h"
#include "data/ZValueConvert.h"
#include "host/shared/hkrValue.h"
#include "controls/ZControlTypes.h"

using LT::LString;

namespace {

ZControlRegistration<ZControl_Expression> const gRegisterExpression(eZControl_Expression);

bool HasKind(std::vector<ZPropertyField> const& macros, std::initializer_list<int32_t> kinds) {
  return std::any_of(macros.begin(), macros.end(), [&](ZPropertyField const& f) {
    return std::find(kinds.begin(), kinds.end(), f.mKind) != kinds.end();
  });
}

bool IsSqlLabel(LString const& label) { return !label.empty() && label[0] == L'='; }

}  // namespace

ZControl_Expression::ZControl_Expression(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_FieldBase<ZControl_TextBase>(report, properties) {
  LString const& label = get_Label();
  mSQL = IsSqlLabel(label);
  bool const macroText = !label.empty() && !mSQL;
  if (macroText) mMacros = report.ParseExpression(label);
  if (macroText && HasKind(mMacros, {eZField_PageTotal})) {
    // Substitution waits until drawing, when the cursor may no longer stand on the placed record,
    // so record macros could show another record's data.
    if (HasKind(mMacros, {eZField_Field, eZField_Record, eZField_RecordTotal}))
      report.Log(LT::eLogFlag_Error, L"$(pagetotal) can't be used into expression with cursor related macroses");
    if (get_CanGrow()) report.Log(LT::eLogFlag_Error, L"$(pagetotal) can't be used if 'can_grow' property is enabled");
    mCacheable = false;
  }
  mColumn = macroText && HasKind(mMacros, {eZField_Column});
}

unsigned long ZControl_Expression::get_Type() const { return eZControl_Expression; }

// "=qty * 2" gives "qty * 2". A lone "=" still counts as SQL for the constructor but has no
// expression to give.
LString ZControl_Expression::get_Expression() const {
  LString const& label = get_Label();
  if (label.size() < 2 || label[0] != L'=') return LString();
  return LString(label.substr(1));
}

void ZControl_Expression::MapExpressionToField(std::wstring const& column) { mFieldName = hkr::String(column); }

bool ZControl_Expression::get_IsEmpty(ZControlInstance&) const { return mFieldName.isEmpty() && mMacros.empty(); }

void ZControl_Expression::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_TextBase::OnPlaceOnPage(instance);
  // Called for its effect: it stores the text while the record being placed is current.
  if (mCacheable) get_Value(instance);
}

LString const& ZControl_Expression::get_Value(ZControlInstance& instance) const {
  // Must come before the test for a kept value, or the first page total substituted would stick.
  if (!mCacheable) return get_NonCacheableValue(instance);
  if (instance.mValue) return StoredText(instance.mValue);
  if (mSQL) {
    instance.mValue = MakeStoredText(FormatFieldValue());
    return StoredText(instance.mValue);
  }
  if (mMacros.empty()) {
    instance.mValue = MakeStoredText(std::wstring());
    return StoredText(instance.mValue);
  }
  // A date or time macro standing alone is passed on as a typed value, so a pattern can format it
  // as a date. Among other macros it is just part of the substituted text.
  if (mMacros.size() == 1) {
    int32_t const kind = mMacros.front().mKind;
    if (kind == eZField_Date || kind == eZField_DateTime || kind == eZField_Time) return get_DateTimeValue(instance);
  }
  return get_CacheableValue(instance);
}

LString const& ZControl_Expression::get_StoredValue(ZControlInstance const& instance) const {
  if (mCacheable) return StoredText(instance.mValue);
  // One member serves all instances of the control, so the returned reference holds this text only
  // until the next such call.
  mDrawnValue = get_Report().SubstiteProperties(mMacros);
  return mDrawnValue;
}

LString const& ZControl_Expression::get_CacheableValue(ZControlInstance& instance) const {
  instance.mValue = MakeStoredText(get_Report().SubstiteProperties(mMacros));
  hkr::String const& pattern = get_Pattern();
  hkr::EFormat const format = get_PatternKind();
  if (pattern.isEmpty() && format == hkr::kFormatNone) return StoredText(instance.mValue);
  auto* text = new hkr::Value_string(static_cast<int>(instance.mValue->size()));
  hkr::smart_ptr<hkr::I_Value> value(text);
  text->put_String(hkr::String(*instance.mValue));
  // With no field name or no cursor the column index is -1, and the type passed is
  // eFieldType_None.
  std::unique_ptr<hkr::String> formatted(hkr::zsql::FormatValue(get_FieldType(), value, pattern, format));
  if (formatted) instance.mValue = MakeStoredText(formatted->toWString());
  return StoredText(instance.mValue);
}

LString const& ZControl_Expression::get_NonCacheableValue(ZControlInstance& instance) const {
  instance.mValue = MakeStoredText(get_Report().SubstiteProperties(mMacros));
  return StoredText(instance.mValue);
}

LString const& ZControl_Expression::get_DateTimeValue(ZControlInstance& instance) const {
  I_ZControlReport const& report = get_Report();
  hkr::smart_ptr<hkr::I_Value> value;
  LT::ELFieldType type;
  switch (mMacros.front().mKind) {
    case eZField_Date:
      value = report.get_Date();
      type = LT::eFieldType_Date;
      break;
    case eZField_DateTime:
      value = report.get_DateTime();
      type = LT::eFieldType_DateTime;
      break;
    // get_Value sends only the three date and time kinds here, so what remains is the time; as the
    // default it also leaves the type set on every path.
    default:
      value = report.get_Time();
      type = LT::eFieldType_Time;
      break;
  }
  hkr::String const& pattern = get_Pattern();
  hkr::EFormat const format = get_PatternKind();
  if (!pattern.isEmpty() || format != hkr::kFormatNone) {
    std::unique_ptr<hkr::String> formatted(hkr::zsql::FormatValue(type, value, pattern, format));
    if (formatted) {
      instance.mValue = MakeStoredText(formatted->toWString());
      return StoredText(instance.mValue);
    }
  }
  // Reached without a pattern or when the formatter gives null; a missing moment becomes empty
  // text.
  instance.mValue = MakeStoredText(value ? value->get_String(-1).toWString() : std::wstring());
  return StoredText(instance.mValue);
}
