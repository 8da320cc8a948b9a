/*
 * Keeps the raw text of a field, without pattern or number formatting, in the placed instance for
 * drawing as a barcode. Placing and the emptiness test both fill it through UpdateValue, which
 * reads the cursor only while the instance holds no value.
 */
#include "controls/ZControl_BarCode.h"

#include "controls/ZControlFactory.h"
#include "controls/ZControl_Text.h"
#include "controls/ZControlTypes.h"

using LT::LString;

namespace {

ZControlRegistration<ZControl_BarCode> const gRegisterBarCode(eZControl_BarCode);

}  // namespace

ZControl_BarCode::ZControl_BarCode(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_FieldBase<ZControl>(report, properties) {}

unsigned long ZControl_BarCode::get_Type() const { return eZControl_BarCode; }

void ZControl_BarCode::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl::OnPlaceOnPage(instance);
  UpdateValue(instance);
}

bool ZControl_BarCode::get_IsEmpty(ZControlInstance& instance) const {
  UpdateValue(instance);
  return !instance.mValue || instance.mValue->empty();
}

// An unfilled instance gives empty text; the cursor is not read here, since it may have moved on
// from the placed record.
LString const& ZControl_BarCode::get_StoredValue(LT::LControlInstance const* instance) const {
  if (instance && instance->mValue) return StoredText(instance->mValue);
  return LString::Empty();
}

LString const& ZControl_BarCode::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                               ZControlInstance const& instance) const {
  return DrawSelf(*this, dc, at, &instance);
}
