#pragma once

// Control drawing shared by the control kinds, and the drawing classes of
// the text, circle, line and rectangle kinds. Each drawing reads the control
// only through LT::I_LControl and draws only on LT::I_LDC, so it serves the
// report's controls and any other implementation alike. A drawing returns
// LT::LString::Empty() on success, else one of its fixed error texts, which
// the page logs against the control; drawing never throws.
#include <string>

#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LControlInstance.h"
#include "LT/LGeometry.h"

// Paints the background and the border sides of a control whose top-left
// corner is at; with a solid border the background stops inside it. On the
// HTML surface the background alone is wrapped in the control's link.
void DrawControlBase(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                     LT::LControlInstance const* instance);

// Scales the bitmap in place to fit inside width x height, keeping its
// aspect ratio (up or down); an empty bitmap or size, or the exact size
// already, leaves it untouched.
void ScaleProportional(LT::LBitmap& bitmap, unsigned long width, unsigned long height, bool fast);

// The box less the border sides the control draws (border size + 1 each).
LT::LRect InsideBorder(LT::I_LControl const& control, LT::LRect box);
// The border's drawn thickness, border_size + 1, saturated into int.
int BorderThickness(LT::I_LControl const& control);

// "<a href="url">" with the URL attribute-escaped.
std::wstring HTMLLinkStart(std::wstring const& url);

// The link drawn for a placed occurrence: the one its placement kept, else
// the control's link of the moment (controls that keep none).
LT::LString GetDrawnURL(LT::I_LControl const& control, LT::LControlInstance const* instance);

// A text inside the control's border and indents, over DrawControlBase.
class zsControlBase_Label {
 public:
  // "text too big" when the text overflows its box (what fits is drawn);
  // never on the HTML surface, where the browser lays the text out.
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                     LT::LString const& text, LT::LControlInstance const* instance);
};

// The shapes draw with the control's own settings (no instance, so no
// conditional style) and always succeed.
class zsControlBase_Circle {
 public:
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at);
};

class zsControlBase_Line {
 public:
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at);
};

class zsControlBase_Rect {
 public:
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at);
  // The instance gives only the link; the shape keeps the control's own
  // settings.
  static LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                     LT::LControlInstance const* instance);
};
