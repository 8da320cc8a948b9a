#pragma once

// The boolean field: a check box for one column of the data cursor,
// checked when the column's text is exactly "1", followed by the control's
// label. The boxes are the report's own "checkmark" and "checkmark_empty"
// images, or else two built-in 13 x 13 icons.
#include <string>

#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LControlInstance.h"
#include "LT/LGeometry.h"
#include "controls/ZControl.h"
#include "controls/ZControl_Field.h"

class zsControlBase_FieldBool {
 public:
  virtual ~zsControlBase_FieldBool() = default;
  virtual LT::LBitmap const& get_BitmapFALSE() const = 0;
  virtual LT::LBitmap const& get_BitmapTRUE() const = 0;

  // The box inside the borders and indents: the icon vertically centred at
  // its left (overhanging a box lower than itself), the label 3 pixels after
  // it. A label that does not fit is cut, never an error.
  LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                              std::wstring const& label, bool checked, LT::LControlInstance const* instance) const;
};

// The built-in boxes, decoded once per process.
LT::LBitmap const& GetBuiltInCheckIcon(bool checked);

class ZRP_Control_FieldBool : public ZControl_FieldBase<ZControl>, public zsControlBase_FieldBool {
 public:
  ZRP_Control_FieldBool(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  bool get_IsEmpty(ZControlInstance& instance) const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  // Drawn from the value and the style alone.
  bool get_DrawsFromRecord() const override { return true; }

  LT::LBitmap const& get_BitmapFALSE() const override;
  LT::LBitmap const& get_BitmapTRUE() const override;
};
