#include "controls/ZControl_Field.h"

#include <memory>
#include <string_view>

#include "controls/ZControlFactory.h"
#include "LT/LStoredText.h"
#include "LT/zsControlProperties.h"
#include "interfaces/I_DataSource.h"
#include "data/ZValueConvert.h"
#include "controls/ZControlTypes.h"

using LT::LString;

namespace {

ZControlRegistration<ZRP_Control_FieldLabel> const gRegisterField(eZControl_Field);

bool IsFloatingPoint(LT::ELFieldType type) { return type == 12 || type == 13 || type == 14; }

}  // namespace

template <class Base>
ZControl_FieldBase<Base>::ZControl_FieldBase(I_ZControlReport& report, PropertyMap& properties)
    : Base(report, properties), mFieldName(this->get_PropertyValue(gProp_Field_Name).ToString()) {}

template <class Base>
int ZControl_FieldBase<Base>::GetFieldIndex() const {
  hkr::zsql::I_DataSourceCursor* cursor = this->get_Report().get_DataCursorPtr();
  if (mFieldName.isEmpty() || !cursor) return -1;
  return cursor->get_ColumnIndex(mFieldName);
}

template <class Base>
hkr::smart_ptr<hkr::I_Value> ZControl_FieldBase<Base>::GetFieldValue() const {
  return GetFieldValue(GetFieldIndex());
}

template <class Base>
hkr::smart_ptr<hkr::I_Value> ZControl_FieldBase<Base>::GetFieldValue(int index) const {
  if (index < 0) return nullptr;
  try {
    return this->get_Report().get_DataCursorPtr()->get_ColumnValue(static_cast<unsigned int>(index));
  } catch (...) {
    // A failing data source gives no value rather than stopping the page.
    return nullptr;
  }
}

template <class Base>
LT::ELFieldType ZControl_FieldBase<Base>::get_FieldType() const {
  return get_FieldType(GetFieldIndex());
}

template <class Base>
LT::ELFieldType ZControl_FieldBase<Base>::get_FieldType(int index) const {
  if (index < 0) return LT::eFieldType_None;
  return hkr::zsql::ConvertZelkorFieldType(
      this->get_Report().get_DataCursorPtr()->get_ColumnType(static_cast<unsigned int>(index)));
}

template <class Base>
bool ZControl_FieldBase<Base>::ShowsCellAsIs(int index) const {
  return index >= 0 && this->get_Pattern().isEmpty() && this->get_PatternKind() == hkr::kFormatNone;
}

template <class Base>
bool ZControl_FieldBase<Base>::ReadPlainText(hkr::zsql::I_DataSourceCursorText& cached, int index,
                                             std::wstring& text) const {
  // A floating-point column's text is trimmed: read straight only when
  // it plainly has nothing to trim.
  auto const plain = [](wchar_t c) { return c > L' ' && c < 0x7F; };
  text.clear();
  return cached.get_CurrentText(static_cast<unsigned int>(index), text) &&
         (text.empty() || (plain(text.front()) && plain(text.back())) || !IsFloatingPoint(get_FieldType(index)));
}

template <class Base>
LString ZControl_FieldBase<Base>::FormatFieldValue() const {
  // The column looked up once for the value and its type.
  int const index = GetFieldIndex();
  if (ShowsCellAsIs(index)) {
    // A cached cell's text read straight, without a value object made and
    // its text copied and converted: what a long list's fields mostly are.
    std::wstring text;
    if (auto const cached = hkr::zsql::CursorTextOf(this->get_Report().get_DataCursorPtr());
        cached && ReadPlainText(*cached, index, text))
      return LString(std::move(text));
  }
  return FormatOtherwise(index);
}

template <class Base>
LString ZControl_FieldBase<Base>::FormatOtherwise(int index) const {
  hkr::String const& pattern = this->get_Pattern();
  hkr::EFormat const format = this->get_PatternKind();
  hkr::smart_ptr<hkr::I_Value> value = GetFieldValue(index);
  if (!value) return LString();
  LT::ELFieldType const type = get_FieldType(index);
  if (!pattern.isEmpty() || format != hkr::kFormatNone) {
    std::unique_ptr<hkr::String> formatted(hkr::zsql::FormatValue(type, value, pattern, format));
    if (formatted) return LString(formatted->toWString());
  }
  hkr::String text = value->get_String(-1);
  if (IsFloatingPoint(type)) text.trim();
  return LString(text.toWString());
}

template <class Base>
void ZControl_FieldBase<Base>::UpdateFormattedValue(ZControlInstance& instance) const {
  if (instance.mValue) return;
  int const index = GetFieldIndex();
  auto const cached = ShowsCellAsIs(index) ? hkr::zsql::CursorTextOf(this->get_Report().get_DataCursorPtr())
                                           : hkr::smart_ptr<hkr::zsql::I_DataSourceCursorText>();
  if (cached) {
    // A cell printed as it is shares the cursor's bytes: a long report's
    // pages then hold each such text once, in the row cache.
    LT::LStoredText shared;
    std::string_view bytes;
    // As ReadPlainText reads: a floating-point text with anything to trim
    // goes the long way (the column's type asked only then).
    auto const plain = [](char c) { return c > ' ' && c < 0x7F; };
    if (cached->get_CurrentStoredText(static_cast<unsigned int>(index), shared) && shared.GetStored(bytes) &&
        (bytes.empty() || (plain(bytes.front()) && plain(bytes.back())) || !IsFloatingPoint(get_FieldType(index)))) {
      instance.mValue = std::move(shared);
      return;
    }
    // One text for every value read on the thread: the instance keeps the
    // stored form, and placing reads it through a view.
    thread_local std::wstring text;
    if (ReadPlainText(*cached, index, text)) {
      instance.mValue = LT::LStoredText::Encoded(text);
      return;
    }
  }
  instance.mValue = MakeStoredText(FormatOtherwise(index));
}

template <class Base>
void ZControl_FieldBase<Base>::UpdateValue(ZControlInstance& instance) const {
  if (instance.mValue) return;
  hkr::smart_ptr<hkr::I_Value> value = GetFieldValue();
  instance.mValue = MakeStoredText(value ? value->get_String(-1).toWString() : std::wstring());
}

template class ZControl_FieldBase<ZControl>;
template class ZControl_FieldBase<ZControl_TextBase>;

// ---- ZRP_Control_FieldLabel ----

ZRP_Control_FieldLabel::ZRP_Control_FieldLabel(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_FieldBase<ZControl_TextBase>(report, properties) {}

unsigned long ZRP_Control_FieldLabel::get_Type() const { return eZControl_Field; }

void ZRP_Control_FieldLabel::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_TextBase::OnPlaceOnPage(instance);
  UpdateFormattedValue(instance);
}

LString const& ZRP_Control_FieldLabel::get_Value(ZControlInstance& instance) const {
  UpdateFormattedValue(instance);
  return StoredText(instance.mValue);
}

bool ZRP_Control_FieldLabel::get_IsEmpty(ZControlInstance& instance) const {
  UpdateFormattedValue(instance);
  return instance.mValue.empty();
}

LString const& ZRP_Control_FieldLabel::get_StoredValueView(ZControlInstance const& instance, LString& scratch) const {
  return instance.mValue.View(scratch);
}
