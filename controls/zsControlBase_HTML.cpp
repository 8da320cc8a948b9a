/*
 * Draws HTML text over a control's usual background and border. DrawControlBase paints first, then
 * the origin moves to the corner inside border and indents, and a renderer made for this one call
 * gets its settings, the HTML and finally the order to paint. The origin is put back at the end.
 */
#include "controls/zsControlBase_HTML.h"

#include <cstdint>

#include "LT/LColor.h"
#include "LT/LFont.h"
#include "LT/zsControlProperties.h"
#include "controls/html/LHTML_Renderer.h"
#include "controls/zsControlBase_Label.h"

LT::LString const& zsControlBase_HTML::DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                                LT::LString const& html, LT::LBitmapCache* cache,
                                                LT::LControlInstance const* instance) {
  DrawControlBase(control, dc, at, instance);
  LT::LSize const size = control.get_SizeActual(instance);
  LT::LRect const box = InsideBorder(control, LT::LRect(at.x, at.y, size.width, size.height));
  std::int64_t const x = std::int64_t(box.x) + control.get_LeftIndent();
  std::int64_t const y = std::int64_t(box.y) + control.get_TopIndent();
  LT::LPoint const saved = dc.get_Origin();
  // The renderer is told a width and height but no position; the place of the text comes from this
  // origin.
  dc.put_Origin(LT::SaturatedInt(saved.x + x), LT::SaturatedInt(saved.y + y));

  LT::LHTML_Renderer renderer;
  renderer.mBitmapCache = cache;
  renderer.mDC = &dc;
  LT::LSceneProperty const* color = control.get_PropertyValuePtr(LT::gProp_ForeColor_Name);
  renderer.mHostTextColor = renderer.mTextColor =
      color ? LT::LColor().FromString(color->ToString()) : LT::LColor::Black();
  renderer.mBaseFont = GetHTMLFont(control);
  // With a box 200 wide, a border of 2 on both sides and indents of 5, InsideBorder leaves 196 and
  // the text gets 186.
  renderer.mWidth = LT::SaturatedInt(std::int64_t(box.width) - control.get_LeftIndent() - control.get_RightIndent());
  renderer.mHeight = LT::SaturatedInt(std::int64_t(box.height) - control.get_TopIndent() - control.get_BottomIndent());
  renderer.put_HTML(html);
  renderer.Paint();

  dc.put_Origin(saved.x, saved.y);
  return LT::LString::Empty();
}

LT::LFont GetHTMLFont(LT::I_LControl const& control) {
  LT::LFont font;
  if (LT::LSceneProperty const* p = control.get_PropertyValuePtr(LT::gProp_Font_Name)) font.FromString(p->ToString());
  // Catches both a missing property and one whose string leaves the font unset.
  if (!font.IsSet()) font = LT::LFont(L"Arial", 11, false, false);
  return font;
}
