#pragma once

// Draws a control's HTML text inside its border and indents with the
// HTML-subset renderer, in the control's font and text colour.
#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LControlInstance.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

class zsControlBase_HTML {
 public:
  // Always succeeds (the empty text).
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                     LT::LString const& html, LT::LBitmapCache* cache,
                                     LT::LControlInstance const* instance);
};


// The control's "font", "Arial" 11 when it gives none: the font the text is
// drawn and measured in.
LT::LFont GetHTMLFont(LT::I_LControl const& control);
