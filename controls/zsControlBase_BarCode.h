#pragma once

// The drawing class of barcode controls: encodes the control's value in the
// symbology its "symbology" property picks and draws the symbol with its
// human-readable text, or "Wrong data" when the value cannot be encoded.
#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LControlInstance.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

class zsControlBase_BarCode {
 public:
  virtual ~zsControlBase_BarCode();

  // The value to encode for a placed occurrence.
  virtual LT::LString const& get_StoredValue(LT::LControlInstance const* instance) const = 0;

  // Empty on success (also when there is nothing to draw), else "Wrong
  // data". Leaves the surface's origin and clip as it found them.
  LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                              LT::LControlInstance const* instance) const;

  // The symbology number of a "symbology" property value; absent is -2.
  static int SymbologyOf(int index);
};
