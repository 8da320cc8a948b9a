/*
 * Turns drawing calls into HTML text gathered in mHtml, each element put together from CSS pieces.
 * The methods that place an element add the origin to their coordinates, and GetPositionStyle then
 * adds the offset of the current page. Lines and ellipses are first drawn by an LCairoDC into an
 * LBitmap and go on through DrawBitmap. Pen, brush, font, text colour and clip are read at the
 * moment of the call, so they must be set beforehand. A finished element ends in ElementDone,
 * which may pass the text on to a sink.
 */
#include "LT/LHTML_DC.h"

#include <array>
#include <cstdlib>
#include <type_traits>

#include "LT/LBitmap.h"
#include "LT/LCairoDC.h"
#include "LT/LDrawing.h"

namespace LT {

namespace {

// Integers only reach these pieces, but a decimal comma must never end up in CSS.
LString CommasToPoints(LString text) {
  text.replace(L',', L'.');
  return text;
}

std::wstring Num(long long value) { return std::to_wstring(value); }

// What each ASCII character is written as; null where it stays itself.
using EscapeTable = std::array<wchar_t const*, 128>;

// The markup characters as entities, and line ends as the caller's.
constexpr EscapeTable MakeEscapeTable(wchar_t const* newline, wchar_t const* carriageReturn) {
  EscapeTable table{};
  table[L'&'] = L"&amp;";
  table[L'\''] = L"&apos;";
  table[L'"'] = L"&quot;";
  table[L'<'] = L"&lt;";
  table[L'>'] = L"&gt;";
  table[L'\n'] = newline;
  table[L'\r'] = carriageReturn;
  return table;
}

// Characters from 128 up fail the size check and are copied without a table lookup. The room is
// only a first reserve; a longer result makes the string grow.
std::wstring Escape(std::wstring const& text, EscapeTable const& table, std::size_t room) {
  std::wstring out;
  out.reserve(text.size() + room);
  for (wchar_t c : text) {
    wchar_t const* with = static_cast<std::make_unsigned_t<wchar_t>>(c) < table.size() ? table[c] : nullptr;
    if (with)
      out += with;
    else
      out += c;
  }
  return out;
}

}  // namespace

std::wstring EscapeHTML(std::wstring const& text) {
  static constexpr EscapeTable kText = MakeEscapeTable(L"<BR>", nullptr);
  return Escape(text, kText, text.size() / 8);
}

std::wstring EscapeHTMLAttribute(std::wstring const& text) {
  static constexpr EscapeTable kAttribute = MakeEscapeTable(L"&#10;", L"&#13;");
  return Escape(text, kAttribute, 0);
}

std::wstring ColorToString(LColor const& color) {
  static wchar_t const kHex[] = L"0123456789ABCDEF";
  std::wstring out = L"#";
  // High half first, then low half: 128 gives 8 and 0, so the colour (255, 128, 0) becomes
  // #FF8000.
  for (unsigned char byte : {color.r, color.g, color.b}) {
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

LHTML_DC::LHTML_DC() {
  mTextColor = LColor(0, 0, 0);
  Clear();
}

void LHTML_DC::get_Scale(double* sx, double* sy) {
  if (sx) *sx = mScaleX;
  if (sy) *sy = mScaleY;
}

// Reads the page height as it is now, so put_Size has to come first. With a height of 1000 the
// offset goes from 0 to 1020 and then to 2040.
void LHTML_DC::AddPage() { mPageOffset += static_cast<long long>(mPageSize.height) + 20; }

void LHTML_DC::Clear() {
  mHtml = L"<!doctype html>\n"
         L"<meta http-equiv=content-type content=\"text/html; charset=UTF-8\">\n"
         L"<title></title>\n";
}

// ---------------------------------------------------------------------------
// Style pieces

LString LHTML_DC::GetPositionStyle(int x, int y) const {
  LString s;
  // Centring starts at the middle of the window and goes back by half the page width: with a width
  // of 800, x = 100 gives a margin of -300px. Computing in long long keeps extreme coordinates
  // from overflowing.
  if (mCentered) {
    s = L"position: absolute;left: 50%;margin-left:";
    s += Num(static_cast<long long>(x) - mPageSize.width / 2);
    s += L"px;";
  } else {
    s = L"position: absolute;left:";
    s += Num(x);
    s += L"px;";
  }
  s += L"top:";
  s += Num(static_cast<long long>(y) + mPageOffset);
  s += L"px;";
  return CommasToPoints(s);
}

LString LHTML_DC::GetClipStyle(LRect const& rect) const {
  // A clip with no width or no height counts as no clip at all; PopClip relies on this.
  if (mClip.width == 0 || mClip.height == 0) return LString();
  LRect cut = rect;
  // Only the size of the overlap is used: a rect at (100, 20) that reaches past a clip of (0, 0,
  // 150, 50) keeps 50 by 30 pixels.
  cut.Intersect(mClip);
  // Nothing of the element is visible, so an empty CSS clip hides it; that property works only on
  // absolutely positioned elements.
  if (cut.width == 0 || cut.height == 0) return LString(L"clip:rect(0,0,0,0);");
  return GetSizeStyle(cut.width, cut.height) + LString(L"overflow:hidden;");
}

LString LHTML_DC::GetFontStyle() const {
  LString s = L"font-family:";
  // The family name ends up inside a quoted style attribute, where a raw quote would end the
  // attribute early.
  s += EscapeHTMLAttribute(mFont.family);
  s += L";font-size:";
  s += Num(mFont.size);
  s += L"px;";
  if (mFont.italic) s += L"font-style:italic;";
  if (mFont.bold) s += L"font-weight:bold;";
  if (mFont.underline || mFont.strikeThrough) {
    // Both decorations go into one declaration, because a second text-decoration would replace the
    // first.
    s += L"text-decoration:";
    if (mFont.underline) s += L"underline";
    if (mFont.underline && mFont.strikeThrough) s += L" ";
    if (mFont.strikeThrough) s += L"line-through";
    s += L";";
  }
  return s;
}

LString LHTML_DC::GetSizeStyle(int width, int height) const {
  LString s = L"width:";
  s += Num(width);
  s += L"px;height:";
  s += Num(height);
  s += L"px;";
  return CommasToPoints(s);
}

// ---------------------------------------------------------------------------
// Elements

void LHTML_DC::AppendPendingAttributes() {
  if (!mExtraAttributes) return;
  if (!mExtraAttributes->empty()) {
    mHtml += L" ";
    mHtml += *mExtraAttributes;
  }
  mExtraAttributes = nullptr;
}

// Font, position, clip and colour pieces of a text element at (x, y), origin added.
void LHTML_DC::AppendTextStyle(int x, int y) {
  mHtml += GetFontStyle();
  mHtml += GetPositionStyle(x, y);
  // The extent of the text is not known here, so a very large box starting at its position is cut
  // against the clip instead.
  mHtml += GetClipStyle(LRect(x, y, 32768, 32768));
  LColor const& c = mTextColor;
  // A colour whose four components are all 0 is not written, which leaves the text in the colour
  // it inherits.
  if (c.r || c.g || c.b || c.a) {
    mHtml += L"color:";
    mHtml += ColorToString(c);
    mHtml += L";";
  }
}

void LHTML_DC::DrawText(LString const& text, int x, int y) {
  mHtml += L"<div style=\"white-space:nowrap;";
  AppendTextStyle(SaturatedSum(x, mOrigin.x), SaturatedSum(y, mOrigin.y));
  mHtml += L"\"";
  AppendPendingAttributes();
  mHtml += L">";
  mHtml += EscapeHTML(text);
  mHtml += L"</div>\n";
  ElementDone();
}

void LHTML_DC::DrawTextAligned(LString const& text, int x, int width, int y, int align) {
  mHtml += L"<div style=\"white-space:nowrap;width:";
  mHtml += Num(width);
  mHtml += L"px;";
  AppendTextStyle(SaturatedSum(x, mOrigin.x), SaturatedSum(y, mOrigin.y));
  mHtml += L"\"";
  // One align attribute: centring wins over right alignment, as for labels
  // drawn on the other surfaces (a second attribute would be a parse error).
  if (align & kAlignCenter)
    mHtml += L" align=\"center\"";
  else if (align & kAlignRight)
    mHtml += L" align=\"right\"";
  AppendPendingAttributes();
  mHtml += L">";
  mHtml += EscapeHTML(text);
  mHtml += L"</div>\n";
  ElementDone();
}

void LHTML_DC::DrawBitmap(LBitmap const& bitmap, int x, int y) { DrawBitmap(bitmap, x, y, LString::Empty()); }

void LHTML_DC::DrawBitmap(LBitmap const& bitmap, int x, int y, LString const& attributes) {
  if (bitmap.IsEmpty()) return;
  LString png;
  bitmap.SaveToString(png);
  mHtml += L"<img style=\"";
  mHtml += GetPositionStyle(SaturatedSum(x, mOrigin.x), SaturatedSum(y, mOrigin.y));
  mHtml += L"\" ";
  if (!attributes.empty()) {
    mHtml += attributes;
    mHtml += L" ";
  }
  mHtml += L" src=\"data:image/png;base64,";
  mHtml += png;
  mHtml += L"\">\n";
  ElementDone();
}

void LHTML_DC::DrawPoint(int x, int y) {
  int px = SaturatedSum(x, mOrigin.x), py = SaturatedSum(y, mOrigin.y);
  mHtml += L"<div style=\"";
  mHtml += GetPositionStyle(px, py);
  mHtml += GetClipStyle(LRect(px, py, 1, 1));
  mHtml += L"background:";
  mHtml += ColorToString(mPen.color);
  mHtml += L";width:1px;height:1px;\"></div>\n";
  ElementDone();
}

void LHTML_DC::FillRectangle(int x, int y, int width, int height) {
  FillRectangle(x, y, width, height, LString::Empty());
}

void LHTML_DC::FillRectangle(int x, int y, int width, int height, LString const& attributes) {
  mHtml += L"<div style=\"";
  mHtml += GetPositionStyle(SaturatedSum(x, mOrigin.x), SaturatedSum(y, mOrigin.y));
  if (mBrush.IsEmpty()) {
    mHtml += L"background-color:transparent;";
  } else {
    mHtml += L"background:";
    mHtml += ColorToString(mBrush.get_Color());
    mHtml += L";";
  }
  mHtml += L"width:";
  mHtml += Num(width);
  mHtml += L"px;height:";
  mHtml += Num(height);
  mHtml += L"px;\"";
  if (!attributes.empty()) {
    mHtml += L" ";
    mHtml += attributes;
  }
  mHtml += L"></div>\n";
  ElementDone();
}

void LHTML_DC::FillRectangle(LRect const& rect) { FillRectangle(rect.x, rect.y, rect.width, rect.height); }

void LHTML_DC::FillRectangles(LVector<LRect> const& rects) {
  for (LRect const& r : rects) FillRectangle(r);
}

void LHTML_DC::FillRoundedRectangle(int x, int y, int width, int height, double) {
  FillRectangle(x, y, width, height);
}

void LHTML_DC::FillGradient(LRect const& rect, LColor const& from, LColor const&, ELOrientation) {
  // put_Brush overwrites mBrush, so the caller's brush is kept as a copy and put back after the
  // fill.
  LBrush previous = mBrush;
  put_Brush(LBrush(from));
  FillRectangle(rect);
  put_Brush(previous);
}

void LHTML_DC::AddHTML(std::wstring const& text) {
  mHtml += text;
  ElementDone();
}

void LHTML_DC::StreamTo(LByteSink sink) {
  mSink = std::move(sink);
  // A refusal by an earlier sink does not count for the new one. The call below sends at once only
  // if 65536 characters or more are already waiting.
  mSinkOk = true;
  ElementDone();
}

bool LHTML_DC::Flush() {
  if (!mSink) return true;
  if (mSinkOk && !mHtml.empty()) {
    LDocumentBytes const piece = LDocumentBytes::FromText(mHtml, true);
    mSinkOk = mSink(piece.data(), piece.size());
  }
  // The text is dropped even after a refusal, so a failed stream does not keep growing in memory;
  // the refusal itself stays in mSinkOk.
  mHtml.clear();
  return mSinkOk;
}

bool LHTML_DC::DrawLabel(LString const& text, LRect const& box, int align, float spacing) {
  return DrawLabel(text, box, align, spacing, LString::Empty());
}

bool LHTML_DC::DrawLabel(LString const& text, LRect const& box, int align, float spacing,
                         LString const& attributes) {
  // Only the address is stored, so it must not outlive this call. It is reset below in case the
  // label drew no text and nothing consumed it.
  mExtraAttributes = &attributes;
  bool fits = LT::DrawLabel(this, text, box, align, spacing);
  mExtraAttributes = nullptr;
  return fits;
}

// ---------------------------------------------------------------------------
// Lines and ellipses, as images

void LHTML_DC::DrawLine(int x1, int y1, int x2, int y2) {
  if (x1 != x2 && y1 != y2) return;
  long long dx = std::llabs(static_cast<long long>(x2) - x1);
  long long dy = std::llabs(static_cast<long long>(y2) - y1);
  // The image needs room for the pen as well as the length: a horizontal line from x = 10 to 110
  // with pen width 2 takes 102 by 2 pixels. With pen width 0 one side is empty and nothing is
  // drawn.
  long long w = dx + mPen.width, h = dy + mPen.width;
  if (w <= 0 || h <= 0 || w > LBitmap::kMaxDimension || h > LBitmap::kMaxDimension) return;
  LBitmap image(static_cast<unsigned>(w), static_cast<unsigned>(h), true);
  {
    LCairoDC dc(image);
    dc.put_Pen(mPen);
    dc.DrawLine(0, 0, static_cast<int>(dx), static_cast<int>(dy));
  }
  // The coordinates go on without the origin, because DrawBitmap adds it. Taking the smaller ones
  // puts a line drawn right to left or upwards in the same place.
  DrawBitmap(image, x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2);
}

void LHTML_DC::DrawLine(LPoint const& from, LPoint const& to) { DrawLine(from.x, from.y, to.x, to.y); }

void LHTML_DC::DrawLine(LVector<LPoint> const& points) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) DrawLine(points[i], points[i + 1]);
}

void LHTML_DC::DrawRectangle(int x, int y, int width, int height) {
  int const right = SaturatedSum(x, width), bottom = SaturatedSum(y, height);
  // The right and bottom edges are placed on the last column and row inside: x = 10 and width 100
  // give right = 110 and lastX = 109.
  int const lastX = SaturatedSum(right, -1), lastY = SaturatedSum(bottom, -1);
  DrawLine(x, y, right, y);
  DrawLine(lastX, y, lastX, bottom);
  DrawLine(x, lastY, right, lastY);
  DrawLine(x, y, x, bottom);
}

void LHTML_DC::DrawRectangle(LRect const& rect) { DrawRectangle(rect.x, rect.y, rect.width, rect.height); }

void LHTML_DC::DrawRoundedRectangle(int x, int y, int width, int height, double) {
  DrawRectangle(x, y, width, height);
}

// Draws the shape at (0, 0) of an image exactly width by height, then places that image at x and
// y. Empty, negative or too large sizes draw nothing.
void LHTML_DC::DrawEllipseImage(int x, int y, int width, int height, bool fill) {
  if (width <= 0 || height <= 0 || static_cast<unsigned>(width) > LBitmap::kMaxDimension ||
      static_cast<unsigned>(height) > LBitmap::kMaxDimension)
    return;
  LBitmap image(static_cast<unsigned>(width), static_cast<unsigned>(height), true);
  {
    LCairoDC dc(image);
    dc.put_Pen(mPen);
    if (fill) {
      dc.put_Brush(mBrush);
      dc.FillEllipse(0, 0, width, height);
    } else {
      dc.DrawEllipse(0, 0, width, height);
    }
  }
  DrawBitmap(image, x, y);
}

void LHTML_DC::DrawEllipse(int x, int y, int width, int height) { DrawEllipseImage(x, y, width, height, false); }

void LHTML_DC::FillEllipse(int x, int y, int width, int height) { DrawEllipseImage(x, y, width, height, true); }

// ---------------------------------------------------------------------------
// Clip

void LHTML_DC::PushClip(int x, int y, int width, int height) {
  // The clip is stored with the origin of this moment added, to match the coordinates GetClipStyle
  // gets; a later put_Origin does not move it.
  mClip = LRect(SaturatedSum(x, mOrigin.x), SaturatedSum(y, mOrigin.y), width, height);
}

void LHTML_DC::PushClip(LRect const& rect) { PushClip(rect.x, rect.y, rect.width, rect.height); }

void LHTML_DC::PopClip() { mClip = LRect(); }

}  // namespace LT
