#pragma once

// The shape control: a vector shape given as SVG text in "value", drawn by
// zsControlBase_Shape; may carry a link and HTML attributes.
#include "controls/ZControl_WebBase.h"

class ZControl_Shape : public ZControl_WebBase {
 public:
  ZControl_Shape(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
};
