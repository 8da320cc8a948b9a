/*
 * Draws the plain controls (label, circle, line and rectangle) and supplies the border, link and
 * scaling helpers that other controls can call. DrawBase paints background and border for a label
 * and, through DrawControlBase, for outside callers; the label then puts its text on top. A solid
 * border is made of filled strips, other styles are drawn with a pen. On an HTML surface the
 * background and the label text are each wrapped in the control's link. Coordinates are added in
 * 64 bits and saturated to int when handed to the surface.
 */
#include "controls/zsControlBase_Label.h"

#include <cstdint>
#include <limits>

#include "LT/LBrush.h"
#include "LT/LDrawing.h"
#include "LT/LHTML_DC.h"
#include "LT/LPen.h"
#include "LT/zsControlProperties.h"

using LT::I_LControl;
using LT::I_LDC;
using LT::LBrush;
using LT::LPen;
using LT::LPoint;
using LT::LSize;
using LT::LString;

namespace {

// Bits of get_Border, combined freely: left and right together are 5, and 0 means no border.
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
  // Transparent wins over whatever background colour the control has.
  if (control.get_Transparent(instance)) return LBrush::Transparent();
  return LBrush(control.get_BackgroundActual(instance));
}

// A horizontal strip of the solid border, kept clear of the side strips so
// that no corner is painted twice.
template <class Fill>
void FillHorizontalStrip(Fill const& fill, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t s,
                         int sides) {
  // With x 0, w 100 and s 2, both sides present give a strip from 2 that is 96 wide; the left side
  // alone gives one from 2 that is 98 wide.
  bool const left = sides & kLeft;
  bool const right = sides & kRight;
  if (left && right) fill(x + s, y, w - 2 * s, s);
  else if (left) fill(x + s, y, w - s, s);
  else if (right) fill(x, y, w - s, s);
  else fill(x, y, w, s);
}

// Draws on the HTML surface inside the link, when there is one.
template <class Draw>
void DrawLinked(LT::LHTML_DC& html, LString const& url, Draw draw) {
  // The opening and closing tags hang on the same test, so draw must not change url or the link
  // would be left unbalanced.
  if (!url.empty()) html.AddHTML(HTMLLinkStart(url));
  draw();
  if (!url.empty()) html.AddHTML(L"</a>");
}

}  // namespace

int BorderThickness(I_LControl const& control) {
  // A border size of 0 still gives a thickness of 1. The sum is made in 64 bits so that the
  // largest int saturates instead of overflowing.
  return LT::SaturatedInt(std::int64_t(control.get_BorderSize()) + 1);
}

LT::LRect InsideBorder(I_LControl const& control, LT::LRect box) {
  // Each side takes its thickness only if its bit is set. A box at 10, 10 of 100 by 40 with left
  // and top set and a thickness of 2 becomes 12, 12 of 98 by 38. Nothing stops at zero, so a box
  // smaller than its border gets a negative size.
  int const sides = control.get_Border();
  std::int64_t const s = BorderThickness(control);
  std::int64_t x = box.x, y = box.y, w = box.width, h = box.height;
  if (sides & kLeft) x += s, w -= s;
  if (sides & kTop) y += s, h -= s;
  if (sides & kRight) w -= s;
  if (sides & kBottom) h -= s;
  return LT::LRect(LT::SaturatedInt(x), LT::SaturatedInt(y), LT::SaturatedInt(w), LT::SaturatedInt(h));
}

std::wstring HTMLLinkStart(std::wstring const& url) {
  // Escaped because the URL lands inside a quoted attribute, where a bare quote would end it
  // early.
  return L"<a href=\"" + LT::EscapeHTMLAttribute(url) + L"\">";
}

LString GetDrawnURL(I_LControl const& control, LT::LControlInstance const* instance) {
  // An instance URL that is set but empty still replaces the control's own, which leaves that
  // occurrence without a link.
  if (instance && instance->mURL) return LString(*instance->mURL);
  return control.get_URL();
}

namespace {

// DrawControlBase for a control of the given size, the box inside its border
// and the HTML surface (or null) already found: a label needs them again for
// its text.
void DrawBase(I_LControl const& control, I_LDC& dc, LPoint const& at, LSize const& size, LT::LRect const& inside,
              LT::LControlInstance const* instance, LT::LHTML_DC* html) {
  std::int64_t const x = at.x;
  std::int64_t const y = at.y;
  std::int64_t const w = size.width;
  std::int64_t const h = size.height;
  int const sides = control.get_Border();
  std::int64_t const s = BorderThickness(control);
  int const style = control.get_BorderStyle();
  auto fillRect = [&dc](std::int64_t fx, std::int64_t fy, std::int64_t fw, std::int64_t fh) {
    dc.FillRectangle(LT::SaturatedInt(fx), LT::SaturatedInt(fy), LT::SaturatedInt(fw), LT::SaturatedInt(fh));
  };
  auto line = [&dc](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    dc.DrawLine(LT::SaturatedInt(x1), LT::SaturatedInt(y1), LT::SaturatedInt(x2), LT::SaturatedInt(y2));
  };

  // The shared transparent brush as it is, not through a copy: most fields
  // draw no background.
  if (control.get_Transparent(instance)) dc.put_Brush(LBrush::Transparent());
  else dc.put_Brush(LBrush(control.get_BackgroundActual(instance)));

  // A solid border covers its strips completely, so the fill stops at its inner edge. For other
  // styles the fill spans the whole box and the pen lines go over it.
  LT::LRect const b = style == LT::kPenSolid ? inside : LT::LRect(at, size);
  auto fill = [&] { dc.FillRectangle(b.x, b.y, b.width, b.height); };
  // Just the fill goes inside the link; the border is drawn after the link is closed.
  if (html) DrawLinked(*html, GetDrawnURL(control, instance), fill);
  else fill();

  if (sides == 0) return;
  bool const left = sides & kLeft;
  bool const right = sides & kRight;
  if (style == LT::kPenSolid) {
    dc.put_Brush(LBrush(control.get_BorderColor()));
    // The side strips take the full height and with it the corners; top and bottom are fitted
    // between them.
    if (left) fillRect(x, y, s, h);
    if (sides & kTop) FillHorizontalStrip(fillRect, x, y, w, s, sides);
    if (right) fillRect(x + w - s, y, s, h);
    if (sides & kBottom) FillHorizontalStrip(fillRect, x, y + h - s, w, s, sides);
    return;
  }
  dc.put_Pen(BorderPen(control, static_cast<int>(s)));
  // The right and bottom lines lie one thickness in from the far edge: with w 100 and s 2 the
  // right one is at x + 98.
  if (left) line(x, y, x, y + h - s);
  // left and right count as 0 or 1 here, so each side present shortens the line by one thickness:
  // with both, w 100 and s 2, it ends at x + 96.
  if (sides & kTop) line(x, y, x + w - s * left - s * right, y);
  if (right) line(x + w - s, y, x + w - s, y + h - s);
  if (sides & kBottom) {
    if (left) line(x + s, y + h - s, x + w - s - s * right, y + h - s);
    else line(x, y + h - s, x + w - s, y + h - s);
  }
}

}  // namespace

void DrawControlBase(I_LControl const& control, I_LDC& dc, LPoint const& at, LT::LControlInstance const* instance) {
  LSize const size = control.get_SizeActual(instance);
  DrawBase(control, dc, at, size, InsideBorder(control, LT::LRect(at, size)), instance,
           LT::SurfaceAs<LT::LHTML_DC>(dc));
}

void ScaleProportional(LT::LBitmap& bitmap, unsigned long width, unsigned long height, bool fast) {
  // An empty bitmap, a zero size on either side or a size that already matches leaves the bitmap
  // untouched.
  if (bitmap.IsEmpty()) return;
  unsigned const bw = bitmap.get_Width();
  unsigned const bh = bitmap.get_Height();
  if (bw == 0 || bh == 0 || width == 0 || height == 0) return;
  if (bw == width && bh == height) return;
  double const fx = static_cast<double>(width) / bw;
  double const fy = static_cast<double>(height) / bh;
  // The smaller factor keeps both sides within the target: 200 by 100 into 100 by 100 has factors
  // 0.5 and 1, and becomes 100 by 50. Smaller bitmaps are enlarged in the same way.
  double const f = fy < fx ? fy : fx;
  auto scaled = [f](unsigned side) {
    double const v = static_cast<double>(side) * f + 0.5;
    double const most = static_cast<double>(std::numeric_limits<unsigned>::max());
    // Adding 0.5 rounds to the nearest unit. The cap comes before the cast because converting a
    // double beyond the range of unsigned is undefined.
    return static_cast<unsigned>(v < most ? v : most);
  };
  bitmap.ScaleSelf(scaled(bw), scaled(bh), fast);
}

LString const& zsControlBase_Label::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at,
                                              LString const& text, LT::LControlInstance const* instance) {
  LSize const size = control.get_SizeActual(instance);
  LT::LRect const inside = InsideBorder(control, LT::LRect(at.x, at.y, size.width, size.height));
  auto* const html = LT::SurfaceAs<LT::LHTML_DC>(dc);
  // Has to come before the text, which would otherwise be covered by the background.
  DrawBase(control, dc, at, size, inside, instance, html);

  std::int64_t const left = control.get_LeftIndent(), top = control.get_TopIndent();
  // The indents are taken from the box inside the border: a left indent of 4 and a right one of 6
  // move x by 4 and narrow the width by 10.
  LT::LRect const box(LT::SaturatedInt(inside.x + left), LT::SaturatedInt(inside.y + top),
                      LT::SaturatedInt(inside.width - left - control.get_RightIndent()),
                      LT::SaturatedInt(inside.height - top - control.get_BottomIndent()));

  dc.put_TextColor(control.get_ForegroundActual(instance));
  dc.put_Font(control.get_FontActual(instance));
  auto const align = static_cast<int>(control.get_Align());
  auto const spacing = static_cast<float>(control.get_Interval());
  LString const& label = text;

  // The HTML surface takes the control's extra attributes and reports no failure here; "text too
  // big" can come from the other branch only.
  if (html) {
    DrawLinked(*html, GetDrawnURL(control, instance),
               [&] { html->DrawLabel(label, box, align, spacing, control.get_AttributesHTML()); });
    return LString::Empty();
  }
  return dc.DrawLabel(label, box, align, spacing) ? LString::Empty() : gStrError;
}

LString const& zsControlBase_Circle::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at) {
  LSize const size = control.get_SizeActual(nullptr);
  // Fill first, then outline, so the pen stays visible over the edge of the ellipse.
  if (!control.get_Transparent(nullptr)) {
    dc.put_Brush(LBrush(control.get_BackgroundActual(nullptr)));
    dc.FillEllipse(at.x, at.y, size.width, size.height);
  }
  if (DrawsBorder(control)) {
    dc.put_Pen(BorderPen(control, BorderThickness(control)));
    dc.DrawEllipse(at.x, at.y, size.width, size.height);
  }
  return LString::Empty();
}

LString const& zsControlBase_Line::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at) {
  LSize const size = control.get_SizeActual(nullptr);
  int const s = BorderThickness(control);
  // Zero is horizontal, any other value vertical. Only the size along that direction is used; the
  // thickness comes from the border size.
  bool const vertical = control.get_PropertyValue(gProp_Line_Orientation_Name).ToInt() != 0;
  int const x = at.x;
  int const y = at.y;
  if (control.get_BorderStyle() != LT::kPenSolid) {
    dc.put_Pen(BorderPen(control, s));
    // The end point is the last unit inside the control: a height of 50 ends at y + 49.
    if (vertical) dc.DrawLine(x, y, x, LT::SaturatedInt(std::int64_t(y) + size.height - 1));
    else dc.DrawLine(x, y, LT::SaturatedInt(std::int64_t(x) + size.width - 1), y);
  } else {
    dc.put_Brush(LBrush(control.get_BorderColor()));
    if (vertical) dc.FillRectangle(x, y, s, size.height);
    else dc.FillRectangle(x, y, size.width, s);
  }
  return LString::Empty();
}

LString const& zsControlBase_Rect::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at) {
  // Without an instance the link is the control's own URL.
  return DrawSelf(control, dc, at, nullptr);
}

LString const& zsControlBase_Rect::DrawSelf(I_LControl const& control, I_LDC& dc, LPoint const& at,
                                             LT::LControlInstance const* instance) {
  // The instance matters for the link only; size and background are the control's own.
  LSize const size = control.get_SizeActual(nullptr);
  std::int64_t const x = at.x;
  std::int64_t const y = at.y;
  std::int64_t const w = size.width;
  std::int64_t const h = size.height;
  int const r = control.get_BorderRadius();
  std::int64_t const s = BorderThickness(control);
  int const style = control.get_BorderStyle();
  bool const draw = DrawsBorder(control);
  auto fillRect = [&dc](std::int64_t fx, std::int64_t fy, std::int64_t fw, std::int64_t fh) {
    dc.FillRectangle(LT::SaturatedInt(fx), LT::SaturatedInt(fy), LT::SaturatedInt(fw), LT::SaturatedInt(fh));
  };

  dc.put_Brush(BackgroundBrush(control, nullptr));
  // The fill is inset only where a solid border will really be drawn: with w 100 and s 2 it is 96
  // wide, otherwise it spans the full box.
  std::int64_t const i = (style == LT::kPenSolid && draw) ? s : 0;
  LT::LRect const inner(LT::SaturatedInt(x + i), LT::SaturatedInt(y + i), LT::SaturatedInt(w - 2 * i),
                        LT::SaturatedInt(h - 2 * i));
  // Tested before the radius, so on an HTML surface the background is filled by this call whatever
  // the radius.
  if (auto* html = dynamic_cast<LT::LHTML_DC*>(&dc))
    DrawLinked(*html, GetDrawnURL(control, instance), [&] {
      html->FillRectangle(inner.x, inner.y, inner.width, inner.height, control.get_AttributesHTML());
    });
  else if (r != 0) dc.FillRoundedRectangle(inner.x, inner.y, inner.width, inner.height, static_cast<double>(r));
  else dc.FillRectangle(inner.x, inner.y, inner.width, inner.height);

  if (!draw) return LString::Empty();
  // A rounded border needs the pen even when solid; the strips below serve solid borders with
  // square corners.
  if (style != LT::kPenSolid || r != 0) {
    dc.put_Pen(BorderPen(control, static_cast<int>(s)));
    if (r != 0) dc.DrawRoundedRectangle(at.x, at.y, size.width, size.height, static_cast<double>(r));
    else dc.DrawRectangle(at.x, at.y, size.width, size.height);
  } else {
    dc.put_Brush(LBrush(control.get_BorderColor()));
    fillRect(x, y, s, h);
    // Starts and ends one thickness in, because the side strips already paint the corners.
    fillRect(x + s, y, w - 2 * s, s);
    fillRect(x + w - s, y, s, h);
    fillRect(x + s, y + h - s, w - 2 * s, s);
  }
  return LString::Empty();
}
