#include "controls/zsControlBase_Label.h"

#include <limits>

#include "LT/LBrush.h"
#include "LT/LHTML_DC.h"
#include "LT/LPen.h"
#include "controls/zsControlProperties.h"

using LT::I_LControl;
using LT::I_LDC;
using LT::LBrush;
using LT::LPen;
using LT::LPoint;
using LT::LSize;
using LT::LString;

namespace {

enum : int { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

LString const gStrError(L"text too big");

LPen BorderPen(I_LControl const& control, int thickness) {
  return LPen(control.get_BorderColor(), thickness, static_cast<LT::ELPenStyle>(control.get_BorderStyle()));
}

// "draw_border" is true when absent.
bool DrawsBorder(I_LControl const& control) {
  LT::LSceneProperty const* p = control.get_PropertyValuePtr(gProp_Draw_Border_Name);
  return !p || p->ToBool();
}

LBrush BackgroundBrush(I_LControl const& control, LT::LControlInstance const* instance) {
  if (control.get_Transparent(instance)) return LBrush::Transparent();
  return LBrush(control.get_BackgroundActual(instance));
}

// A horizontal strip of the solid border, kept clear of the side strips so
// that no corner is painted twice.
void FillHorizontalStrip(I_LDC& dc, int x, int y, int w, int s, int sides) {
  bool const left = sides & kLeft;
  bool const right = sides & kRight;
  if (left && right) dc.FillRectangle(x + s, y, w - 2 * s, s);
  else if (left) dc.FillRectangle(x + s, y, w - s, s);
  else if (right) dc.FillRectangle(x, y, w - s, s);
  else dc.FillRectangle(x, y, w, s);
}

// Draws on the HTML surface inside the link, when there is one.
template <class Draw>
void DrawLinked(LT::LHTML_DC& html, LString const& url, Draw draw) {
  if (!url.empty()) html.AddHTML(HTMLLinkStart(url));
  draw();
  if (!url.empty()) html.AddHTML(L"</a>");
}

}  // namespace

LT::LRect InsideBorder(I_LControl const& control, LT::LRect box) {
  int const sides = control.get_Border();
  int const s = control.get_BorderSize() + 1;
  if (sides & kLeft) box.x += s, box.width -= s;
  if (sides & kTop) box.y += s, box.height -= s;
  if (sides & kRight) box.width -= s;
  if (sides & kBottom) box.height -= s;
  return box;
}

std::wstring HTMLLinkStart(std::wstring const& url) {
  return L"<a href=\"" + LT::EscapeHTMLAttribute(url) + L"\">";
}

LString GetDrawnURL(I_LControl const& control, LT::LControlInstance const* instance) {
  if (instance && instance->mURL) return LString(*instance->mURL);
  return control.get_URL();
}

void DrawControlBase(I_LControl const& control, I_LDC& dc, LPoint const& at, LT::LControlInstance const* instance) {
  LSize const size = control.get_SizeActual(instance);
  int const x = at.x;
  int const y = at.y;
  int const w = size.width;
  int const h = size.height;
  int const sides = control.get_Border();
  int const s = control.get_BorderSize() + 1;
  int const style = control.get_BorderStyle();

  dc.put_Brush(BackgroundBrush(control, instance));

  LT::LRect const whole(x, y, w, h);
  LT::LRect const b = style == LT::kPenSolid ? InsideBorder(control, whole) : whole;
  auto fill = [&] { dc.FillRectangle(b.x, b.y, b.width, b.height); };
  if (auto* html = dynamic_cast<LT::LHTML_DC*>(&dc)) DrawLinked(*html, GetDrawnURL(control, instance), fill);
  else fill();

  if (sides == 0) return;
  bool const left = sides & kLeft;
  bool const right = sides & kRight;
  if (style == LT::kPenSolid) {
    dc.put_Brush(LBrush(control.get_BorderColor()));
    if (left) dc.FillRectangle(x, y, s, h);
    if (sides & kTop) FillHorizontalStrip(dc, x, y, w, s, sides);
    if (right) dc.FillRectangle(x + w - s, y, s, h);
    if (sides & kBottom) FillHorizontalStrip(dc, x, y + h - s, w, s, sides);
    return;
  }
  dc.put_Pen(BorderPen(control, s));
  if (left) dc.DrawLine(x, y, x, y + h - s);
  if (sides & kTop) dc.DrawLine(x, y, x + w - s * left - s * right, y);
  if (right) dc.DrawLine(x + w - s, y, x + w - s, y + h - s);
  if (sides & kBottom) {
    if (left) dc.DrawLine(x + s, y + h - s, x + w - s - s * right, y + h - s);
    else dc.DrawLine(x, y + h - s, x + w - s, y + h - s);
  }
}

void ScaleProportional(LT::LBitmap& bitmap, unsigned long width, unsigned long height, bool fast) {
  if (bitmap.IsEmpty()) return;
  unsigned const bw = bitmap.get_Width();
  unsigned const bh = bitmap.get_Height();
  if (bw == 0 || bh == 0 || width == 0 || height == 0) return;
  if (bw == width && bh == height) return;
  double const fx = static_cast<double>(width) / bw;
  double const fy = static_cast<double>(height) / bh;
  double const f = fy < fx ? fy : fx;
  auto scaled = [f](unsigned side) {
    double const v = static_cast<double>(side) * f + 0.5;
    double const most = static_cast<double>(std::numeric_limits<unsigned>::max());
    return static_cast<unsigned>(v < most ? v : most);
  };
  bitmap.ScaleSelf(scaled(bw), scaled(bh), fast);
}

LString const& zsControlBase_Label::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at,
                                              std::wstring const& text, LT::LControlInstance const* instance) {
  DrawControlBase(control, dc, at, instance);

  LSize const size = control.get_SizeActual(instance);
  LT::LRect box = InsideBorder(control, LT::LRect(at.x, at.y, size.width, size.height));
  box.x += control.get_LeftIndent();
  box.y += control.get_TopIndent();
  box.width -= control.get_LeftIndent() + control.get_RightIndent();
  box.height -= control.get_TopIndent() + control.get_BottomIndent();

  dc.put_TextColor(control.get_ForegroundActual(instance));
  dc.put_Font(control.get_FontActual(instance));
  auto const align = static_cast<int>(control.get_Align());
  auto const spacing = static_cast<float>(control.get_Interval());
  LString const label(text);

  if (auto* html = dynamic_cast<LT::LHTML_DC*>(&dc)) {
    DrawLinked(*html, GetDrawnURL(control, instance),
               [&] { html->DrawLabel(label, box, align, spacing, control.get_AttributesHTML()); });
    return LString::Empty();
  }
  return dc.DrawLabel(label, box, align, spacing) ? LString::Empty() : gStrError;
}

LString const& zsControlBase_Circle::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at) {
  LSize const size = control.get_SizeActual(nullptr);
  if (!control.get_Transparent(nullptr)) {
    dc.put_Brush(LBrush(control.get_BackgroundActual(nullptr)));
    dc.FillEllipse(at.x, at.y, size.width, size.height);
  }
  if (DrawsBorder(control)) {
    dc.put_Pen(BorderPen(control, control.get_BorderSize() + 1));
    dc.DrawEllipse(at.x, at.y, size.width, size.height);
  }
  return LString::Empty();
}

LString const& zsControlBase_Line::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at) {
  LSize const size = control.get_SizeActual(nullptr);
  int const s = control.get_BorderSize() + 1;
  bool const vertical = control.get_PropertyValue(gProp_Line_Orientation_Name).ToInt() != 0;
  int const x = at.x;
  int const y = at.y;
  if (control.get_BorderStyle() != LT::kPenSolid) {
    dc.put_Pen(BorderPen(control, s));
    if (vertical) dc.DrawLine(x, y, x, y + size.height - 1);
    else dc.DrawLine(x, y, x + size.width - 1, y);
  } else {
    dc.put_Brush(LBrush(control.get_BorderColor()));
    if (vertical) dc.FillRectangle(x, y, s, size.height);
    else dc.FillRectangle(x, y, size.width, s);
  }
  return LString::Empty();
}

LString const& zsControlBase_Rect::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at) {
  return DrawSelf(control, dc, at, nullptr);
}

LString const& zsControlBase_Rect::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at,
                                             LT::LControlInstance const* instance) {
  LSize const size = control.get_SizeActual(nullptr);
  int const x = at.x;
  int const y = at.y;
  int const w = size.width;
  int const h = size.height;
  int const r = control.get_BorderRadius();
  int const s = control.get_BorderSize() + 1;
  int const style = control.get_BorderStyle();
  bool const draw = DrawsBorder(control);

  dc.put_Brush(BackgroundBrush(control, nullptr));
  int const i = (style == LT::kPenSolid && draw) ? s : 0;
  if (auto* html = dynamic_cast<LT::LHTML_DC*>(&dc))
    DrawLinked(*html, GetDrawnURL(control, instance),
               [&] { html->FillRectangle(x + i, y + i, w - 2 * i, h - 2 * i, control.get_AttributesHTML()); });
  else if (r != 0) dc.FillRoundedRectangle(x + i, y + i, w - 2 * i, h - 2 * i, static_cast<double>(r));
  else dc.FillRectangle(x + i, y + i, w - 2 * i, h - 2 * i);

  if (!draw) return LString::Empty();
  if (style != LT::kPenSolid || r != 0) {
    dc.put_Pen(BorderPen(control, s));
    if (r != 0) dc.DrawRoundedRectangle(x, y, w, h, static_cast<double>(r));
    else dc.DrawRectangle(x, y, w, h);
  } else {
    dc.put_Brush(LBrush(control.get_BorderColor()));
    dc.FillRectangle(x, y, s, h);
    dc.FillRectangle(x + s, y, w - 2 * s, s);
    dc.FillRectangle(x + w - s, y, s, h);
    dc.FillRectangle(x + s, y + h - s, w - 2 * s, s);
  }
  return LString::Empty();
}
