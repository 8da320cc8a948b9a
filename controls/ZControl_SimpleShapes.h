#pragma once

// The circle, line and rectangle controls: the control side of the simple
// shapes, drawn by the zsControlBase_ classes with the control's own
// settings.
#include "controls/ZControl.h"
#include "controls/ZControl_WebBase.h"

class ZControl_Circle : public ZControl {
 public:
  ZControl_Circle(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  bool get_DrawsFromRecord() const override { return true; }
};

// A horizontal line, or vertical with a non-zero "orientation"; its box is
// always exactly as thick as its stroke (border size + 1).
class ZControl_Line : public ZControl {
 public:
  ZControl_Line(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  LT::LSize get_Size() const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  bool get_DrawsFromRecord() const override { return true; }
};

// May carry a link and HTML attributes.
class ZControl_Rect : public ZControl_WebBase {
 public:
  ZControl_Rect(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  bool get_DrawsFromRecord() const override { return true; }
};
