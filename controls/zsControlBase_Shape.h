#pragma once

// The drawing class of shape controls: the control's SVG text (or the
// default arrow) rendered into a transparent bitmap of the control's size,
// filled with the background colour and outlined with the border, then
// drawn on the surface.
#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LControlInstance.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

class zsControlBase_Shape {
 public:
  // Always succeeds. The instance gives only the link on the HTML surface.
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                     LT::LControlInstance const* instance = nullptr);
};
