#pragma once

// The drawing class of chart controls: runs the chart's script through the
// plotter, straight onto a cairo page that is the control's own box, else
// into a transparent bitmap drawn into the box.
#include <string>

#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LControlInstance.h"
#include "LT/LExport.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

class LT_HIDDEN zsControlBase_Chart {
 public:
  virtual ~zsControlBase_Chart();

  // Always the empty text; an engine error goes to OnScriptError.
  LT::LString const& DrawSelf(LT::I_LControl const& control, std::wstring const& script, LT::I_LDC& dc,
                              LT::LPoint const& at, LT::LControlInstance const* instance) const;

 protected:
  // The message of the error that stopped the chart's script.
  virtual void OnScriptError(std::wstring const& message) const;
};
