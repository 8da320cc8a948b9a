#pragma once

// Binding of a control to one column of the report's data cursor, by the
// "field" property, and the field control that prints the column's value.
//
// ZControl_FieldBase<ZControl> serves the kinds that take the raw value text
// (barcode, boolean field); ZControl_FieldBase<ZControl_TextBase> the text
// kinds, which format the value with "pattern" and "kind". A value is read
// from the record current when the instance is first measured or placed,
// and stays with the instance.
#include "controls/ZControl.h"
#include "controls/ZControl_Text.h"
#include "interfaces/ELFieldType.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"

namespace hkr {
namespace zsql {
class I_DataSourceCursorText;
}  // namespace zsql
}  // namespace hkr

template <class Base>
class ZControl_FieldBase : public Base {
 public:
  using PropertyMap = ZControl::PropertyMap;

  // The field name is read here, once.
  ZControl_FieldBase(I_ZControlReport& report, PropertyMap& properties);

  // -1 for an empty field name or no cursor; negative when the cursor has
  // no such column.
  int GetFieldIndex() const;
  // The column's value in the current record, or null.
  hkr::smart_ptr<hkr::I_Value> GetFieldValue() const;
  // The column's type, 0 without the column.
  LT::ELFieldType get_FieldType() const;
  // The same for the column GetFieldIndex gave.
  hkr::smart_ptr<hkr::I_Value> GetFieldValue(int index) const;
  LT::ELFieldType get_FieldType(int index) const;
  // The current value as the control shows it: formatted by the pattern
  // and format kind when either is set and the formatter gives a text, else
  // the value's own text (floating-point types trimmed of blanks); empty
  // without a value.
  LT::LString FormatFieldValue() const;
  // Caches the instance's value once: the formatted value. A cached cell's
  // text goes into the instance as its stored form alone.
  void UpdateFormattedValue(ZControlInstance& instance) const;
  // Caches the instance's value once: the raw value text.
  void UpdateValue(ZControlInstance& instance) const;

  hkr::String const& get_FieldName() const { return mFieldName; }

 private:
  // Whether the field shows its column's cell as it is: no pattern.
  bool ShowsCellAsIs(int index) const;
  // The cached cell's text of the column at index into text, when it has
  // nothing to trim; false otherwise.
  bool ReadPlainText(hkr::zsql::I_DataSourceCursorText& cached, int index, std::wstring& text) const;
  // FormatFieldValue past that reading.
  LT::LString FormatOtherwise(int index) const;

 protected:
  // The expression control puts its alias column here.
  hkr::String mFieldName;
};

extern template class ZControl_FieldBase<ZControl>;
extern template class ZControl_FieldBase<ZControl_TextBase>;

// The field control: a column's formatted value as text.
class ZRP_Control_FieldLabel : public ZControl_FieldBase<ZControl_TextBase> {
 public:
  ZRP_Control_FieldLabel(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  LT::LString const& get_Value(ZControlInstance& instance) const override;
  bool get_IsEmpty(ZControlInstance& instance) const override;
  LT::LString const& get_StoredValueView(ZControlInstance const& instance, LT::LString& scratch) const override;
  bool get_DrawsFromRecord() const override { return true; }
};
