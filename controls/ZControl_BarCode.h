#pragma once

// The barcode control: the raw text of one field of the data cursor, kept
// per placed instance, drawn as a barcode.
#include "controls/ZControl.h"
#include "controls/ZControl_Field.h"
#include "controls/zsControlBase_BarCode.h"

class ZControl_BarCode : public ZControl_FieldBase<ZControl>, public zsControlBase_BarCode {
 public:
  ZControl_BarCode(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  bool get_IsEmpty(ZControlInstance& instance) const override;
  LT::LString const& get_StoredValue(LT::LControlInstance const* instance) const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  // Drawn from the value alone.
  bool get_DrawsFromRecord() const override { return true; }
};
