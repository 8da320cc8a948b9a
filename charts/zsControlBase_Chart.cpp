/*
 * Draws a control's frame, then runs its script through a plotter clipped to the area inside the
 * border. The script goes straight onto the target when that is a cairo surface exactly matching
 * the control, and otherwise into a temporary bitmap that is copied into place. On both paths the
 * plotter's last error is kept until drawing is done and then passed to a hook that ignores it by
 * default.
 */
#include "charts/zsControlBase_Chart.h"

#include "LT/LBitmap.h"
#include "LT/LCairoDC.h"
#include "charts/LPlotter.h"
#include "controls/zsControlBase_Label.h"

using LT::LString;

zsControlBase_Chart::~zsControlBase_Chart() = default;

void zsControlBase_Chart::OnScriptError(std::wstring const&) const {}

LString const& zsControlBase_Chart::DrawSelf(LT::I_LControl const& control, std::wstring const& script,
                                             LT::I_LDC& dc, LT::LPoint const& at,
                                             LT::LControlInstance const* instance) const {
  DrawControlBase(control, dc, at, nullptr);
  LT::LSize const size = control.get_SizeActual(nullptr);
  LT::LRect const box = InsideBorder(control, LT::LRect(at, size));
  // A box under one pixel draws nothing: the engine has no page to draw on.
  if (box.width < 1 || box.height < 1) return LString::Empty();
  // Pushed only after the early return, so that return leaves no clip behind.
  dc.PushClip(box);

  auto* const cairo = dynamic_cast<LT::LCairoDC*>(&dc);
  LString const text(script);
  std::wstring error;
  // A 200 by 100 control at 0,0 on a 200 by 100 cairo page passes; at 0,10 it takes the bitmap.
  if (cairo && at.x == 0 && at.y == 0 && dc.get_Size() == size) {
    LT::LPlotter plotter(*cairo, box);
    plotter.Execute(text);
    error = plotter.get_LastError();
  } else {
    LT::LBitmap bitmap(static_cast<unsigned>(box.width), static_cast<unsigned>(box.height), true);
    {
      // The inner scope ends the plotter and its surface before the bitmap is drawn.
      LT::LCairoDC surface(bitmap);
      surface.put_Font(control.get_FontActual(instance));
      LT::LPlotter plotter(surface, box.width, box.height);
      plotter.Execute(text);
      error = plotter.get_LastError();
    }
    dc.DrawBitmap(bitmap, box.x, box.y);
  }
  if (!error.empty()) OnScriptError(error);
  dc.PopClip();
  return LString::Empty();
}
