/*
 * Turns drawing calls into lines appended to mText: Command writes the name, Arg and TextArg one
 * argument line each, and Rect4 handles the common case of four integers. State setters compare
 * the new value with the stored one and check a bit in mRecorded, so an unchanged value is not
 * written twice. Clear writes the header and drops those bits, which makes the next setter calls
 * write again even with unchanged values. A reader has to consume arguments by count and order,
 * since nothing marks where a command's arguments end.
 */
#include "LT/LRecordDC.h"

#include "LT/LBitmap.h"
#include "LT/LDrawing.h"
#include "LT/LNumberText.h"

namespace LT {

namespace {
constexpr wchar_t kHeader[] = L"%LRecordDC\n";
constexpr wchar_t kLineFeedMark = 0x1F;
}  // namespace

LRecordDC::LRecordDC() {
  mPen.color.SetValid(false);
  Clear();
  mScaleX = 1.0;
  mScaleY = 1.0;
}

// The copied text already holds whatever header it had, so Clear is not called here. mRecorded
// stays 0 from its initialiser, because the new object's brush, font and other state are defaults
// that need not match what the copied text last set.
LRecordDC::LRecordDC(LRecordDC const& other)
    : mKind(other.mKind), mObjectCount(other.mObjectCount), mText(other.mText) {
  mPen.color.SetValid(false);
}

LRecordDC::LRecordDC(LRecordDC&& other)
    : mKind(other.mKind), mObjectCount(other.mObjectCount), mText(std::move(other.mText)) {
  mPen.color.SetValid(false);
  // A moved-from string has unspecified contents, hence the explicit clear. The source has no
  // header line until Clear is called on it.
  other.mText.clear();
}

// ---------------------------------------------------------------------------
// Writing

void LRecordDC::Command(wchar_t const* name) {
  mText += name;
  mText += L'\n';
}

void LRecordDC::Arg(long long value) {
  mText += std::to_wstring(value);
  mText += L'\n';
}

void LRecordDC::Arg(std::wstring const& line) { TextArg(line); }

void LRecordDC::TextArg(std::wstring const& freeText) {
  std::size_t start = mText.size();
  mText += freeText;
  // Only the part from start onwards is scanned, so the line feeds that end earlier lines survive.
  // A text of a, line feed, b becomes a, U+001F, b and one closing line feed, which the reader
  // still sees as a single line.
  for (std::size_t i = start; i < mText.size(); ++i)
    if (mText[i] == L'\n') mText[i] = kLineFeedMark;
  mText += L'\n';
}

void LRecordDC::Rect4(wchar_t const* name, int x, int y, int width, int height) {
  Command(name);
  Arg(x);
  Arg(y);
  Arg(width);
  Arg(height);
}

// ---------------------------------------------------------------------------
// State

void LRecordDC::put_Brush(LBrush const& brush) {
  bool same = (mRecorded & kBrushRecorded) && brush.get_Pattern() == mBrush.get_Pattern();
  // Stored even when nothing is written, so get_Brush returns the last brush given.
  mBrush = brush;
  if (same) return;
  mRecorded |= kBrushRecorded;
  Command(L"/brush");
  if (brush.IsEmpty()) {
    Arg(1);
  } else {
    Arg(0);
    Arg(brush.get_Color().ToString());
  }
}

void LRecordDC::put_Font(LFont const& font) {
  if (!font.IsSet()) return;
  if ((mRecorded & kFontRecorded) && font == mFont) return;
  mFont = font;
  mRecorded |= kFontRecorded;
  Command(L"/font");
  // A family holding a line feed must not start a line of its own.
  TextArg(font.ToString());
}

void LRecordDC::put_Origin(int x, int y) {
  if ((mRecorded & kOriginRecorded) && x == mOrigin.x && y == mOrigin.y) return;
  mOrigin = LPoint(x, y);
  mRecorded |= kOriginRecorded;
  Command(L"/orig");
  Arg(mOrigin.ToString());
}

void LRecordDC::put_Pen(LPen const& pen) {
  if ((mRecorded & kPenRecorded) && pen == mPen) return;
  mPen = pen;
  mRecorded |= kPenRecorded;
  Command(L"/pen");
  Arg(static_cast<int>(pen.style));
  // A null pen has one argument line, other styles three, so the reader must look at the style
  // before reading on: a solid pen of width 2 gives 0, the colour, 2.
  if (pen.style != kPenNull) {
    Arg(pen.color.ToString());
    Arg(pen.width);
  }
}

void LRecordDC::get_Scale(double* sx, double* sy) {
  if (sx) *sx = mScaleX;
  if (sy) *sy = mScaleY;
}

void LRecordDC::put_Scale(double sx, double sy) {
  if ((mRecorded & kScaleRecorded) && sx == mScaleX && sy == mScaleY) return;
  mScaleX = sx;
  mScaleY = sy;
  mRecorded |= kScaleRecorded;
  Command(L"/scale");
  Arg(FormatFixed6(sx));
  Arg(FormatFixed6(sy));
}

void LRecordDC::put_TextColor(LColor const& color) {
  if ((mRecorded & kTextColorRecorded) && color == mTextColor) return;
  mTextColor = color;
  mRecorded |= kTextColorRecorded;
  Command(L"/textcolor");
  Arg(color.ToString());
}

void LRecordDC::SetKind(int kind) {
  // The kind has no bit in mRecorded: Clear resets it to 0 without writing it, so SetKind(0) right
  // after Clear adds nothing.
  if (kind == mKind) return;
  mKind = kind;
  Command(L"/kind");
  Arg(kind);
}

void LRecordDC::Clear() {
  mText = kHeader;
  mKind = 0;
  mObjectCount = 0;
  // A reader of the new text knows none of the state written before.
  mRecorded = 0;
}

// ---------------------------------------------------------------------------
// Drawing

void LRecordDC::AddPage() { Command(L"/newpage"); }

void LRecordDC::DrawBitmap(LBitmap const& bitmap, int x, int y) {
  if (bitmap.IsEmpty()) return;
  LString png;
  bitmap.SaveToString(png);
  Command(L"/image");
  Arg(x);
  Arg(y);
  Arg(png);
}

bool LRecordDC::DrawLabel(LString const& label, LRect const& box, int align, float spacing) {
  if (label.empty()) return true;
  Rect4(L"/label", box.x, box.y, box.width, box.height);
  Arg(align);
  Arg(spacing == 1.0f ? std::wstring(L"1") : DoubleToWString(spacing));
  TextArg(label);
  LSize size = MeasureMultiLineText(label, mFont, spacing);
  // The label is recorded whether or not it fits; a size equal to the box counts as fitting.
  return size.width <= box.width && size.height <= box.height;
}

// The second point takes the places of width and height: a line from (2, 3) to (10, 5) writes 2,
// 3, 10, 5.
void LRecordDC::DrawLine(int x1, int y1, int x2, int y2) { Rect4(L"/line", x1, y1, x2, y2); }

void LRecordDC::DrawLine(LPoint const& from, LPoint const& to) { DrawLine(from.x, from.y, to.x, to.y); }

void LRecordDC::DrawLine(LVector<LPoint> const& points) {
  // Testing i + 1 against the size avoids the unsigned wrap of size() - 1 on an empty list; three
  // points give two lines, one point none.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) DrawLine(points[i], points[i + 1]);
}

void LRecordDC::DrawPoint(int x, int y) {
  Command(L"/point");
  Arg(x);
  Arg(y);
}

void LRecordDC::DrawEllipse(int x, int y, int width, int height) { Rect4(L"/ellipse", x, y, width, height); }

void LRecordDC::DrawRectangle(int x, int y, int width, int height) { Rect4(L"/rect", x, y, width, height); }

void LRecordDC::DrawRectangle(LRect const& rect) { DrawRectangle(rect.x, rect.y, rect.width, rect.height); }

void LRecordDC::DrawRoundedRectangle(int x, int y, int width, int height, double radius) {
  Rect4(L"/rrect", x, y, width, height);
  Arg(FormatFixed6(radius));
}

void LRecordDC::DrawText(LString const& line, int x, int y) {
  if (line.empty()) return;
  Command(L"/text");
  Arg(x);
  Arg(y);
  TextArg(line);
}

void LRecordDC::FillEllipse(int x, int y, int width, int height) { Rect4(L"/fellipse", x, y, width, height); }

void LRecordDC::FillGradient(LRect const& rect, LColor const& from, LColor const& to,
                             ELOrientation orientation) {
  Rect4(L"/fgradient", rect.x, rect.y, rect.width, rect.height);
  Arg(from.ToString());
  Arg(to.ToString());
  Arg(static_cast<int>(orientation));
}

void LRecordDC::FillPolygon(LVector<LPoint> const& points) {
  Command(L"/fpolygon");
  // The count goes first because the number of coordinate lines varies: three points write 3 and
  // then six numbers.
  Arg(static_cast<long long>(points.size()));
  for (LPoint const& p : points) {
    Arg(p.x);
    Arg(p.y);
  }
}

void LRecordDC::FillRectangle(int x, int y, int width, int height) { Rect4(L"/frect", x, y, width, height); }

void LRecordDC::FillRectangle(LRect const& rect) { FillRectangle(rect.x, rect.y, rect.width, rect.height); }

void LRecordDC::FillRectangles(LVector<LRect> const& rects) {
  for (LRect const& r : rects) FillRectangle(r);
}

void LRecordDC::FillRoundedRectangle(int x, int y, int width, int height, double radius) {
  Rect4(L"/frrect", x, y, width, height);
  Arg(FormatFixed6(radius));
}

void LRecordDC::PopClip() { Command(L"/unclip"); }

void LRecordDC::PushClip(LRect const& rect) { PushClip(rect.x, rect.y, rect.width, rect.height); }

void LRecordDC::PushClip(int x, int y, int width, int height) { Rect4(L"/clip", x, y, width, height); }

int LRecordDC::AddObject(int x, int y, int width, int height, LString const& caption) {
  Rect4(L"/object", x, y, width, height);
  TextArg(caption);
  return ++mObjectCount;
}

}  // namespace LT
