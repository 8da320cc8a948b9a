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
  m_pen.color.SetValid(false);
  Clear();
  m_scaleX = 1.0;
  m_scaleY = 1.0;
}

LRecordDC::LRecordDC(LRecordDC const& other)
    : m_kind(other.m_kind), m_objectCount(other.m_objectCount), text(other.text) {
  m_pen.color.SetValid(false);
}

LRecordDC::LRecordDC(LRecordDC&& other)
    : m_kind(other.m_kind), m_objectCount(other.m_objectCount), text(std::move(other.text)) {
  m_pen.color.SetValid(false);
  other.text.clear();
}

// ---------------------------------------------------------------------------
// Writing

void LRecordDC::Command(wchar_t const* name) {
  text += name;
  text += L'\n';
}

void LRecordDC::Arg(long long value) {
  text += std::to_wstring(value);
  text += L'\n';
}

void LRecordDC::Arg(std::wstring const& line) { TextArg(line); }

void LRecordDC::TextArg(std::wstring const& freeText) {
  std::size_t start = text.size();
  text += freeText;
  for (std::size_t i = start; i < text.size(); ++i)
    if (text[i] == L'\n') text[i] = kLineFeedMark;
  text += L'\n';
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
  bool same = (m_recorded & kBrushRecorded) && brush.get_Pattern() == m_brush.get_Pattern();
  m_brush = brush;
  if (same) return;
  m_recorded |= kBrushRecorded;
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
  if ((m_recorded & kFontRecorded) && font == m_font) return;
  m_font = font;
  m_recorded |= kFontRecorded;
  Command(L"/font");
  // A family holding a line feed must not start a line of its own.
  TextArg(font.ToString());
}

void LRecordDC::put_Origin(int x, int y) {
  if ((m_recorded & kOriginRecorded) && x == m_origin.x && y == m_origin.y) return;
  m_origin = LPoint(x, y);
  m_recorded |= kOriginRecorded;
  Command(L"/orig");
  Arg(m_origin.ToString());
}

void LRecordDC::put_Pen(LPen const& pen) {
  if ((m_recorded & kPenRecorded) && pen == m_pen) return;
  m_pen = pen;
  m_recorded |= kPenRecorded;
  Command(L"/pen");
  Arg(static_cast<int>(pen.style));
  if (pen.style != kPenNull) {
    Arg(pen.color.ToString());
    Arg(pen.width);
  }
}

void LRecordDC::get_Scale(double* sx, double* sy) {
  if (sx) *sx = m_scaleX;
  if (sy) *sy = m_scaleY;
}

void LRecordDC::put_Scale(double sx, double sy) {
  if ((m_recorded & kScaleRecorded) && sx == m_scaleX && sy == m_scaleY) return;
  m_scaleX = sx;
  m_scaleY = sy;
  m_recorded |= kScaleRecorded;
  Command(L"/scale");
  Arg(FormatFixed6(sx));
  Arg(FormatFixed6(sy));
}

void LRecordDC::put_TextColor(LColor const& color) {
  if ((m_recorded & kTextColorRecorded) && color == m_textColor) return;
  m_textColor = color;
  m_recorded |= kTextColorRecorded;
  Command(L"/textcolor");
  Arg(color.ToString());
}

void LRecordDC::SetKind(int kind) {
  if (kind == m_kind) return;
  m_kind = kind;
  Command(L"/kind");
  Arg(kind);
}

void LRecordDC::Clear() {
  text = kHeader;
  m_kind = 0;
  m_objectCount = 0;
  // A reader of the new text knows none of the state written before.
  m_recorded = 0;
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
  LSize size = MeasureMultiLineText(label, m_font, spacing);
  return size.width <= box.width && size.height <= box.height;
}

void LRecordDC::DrawLine(int x1, int y1, int x2, int y2) { Rect4(L"/line", x1, y1, x2, y2); }

void LRecordDC::DrawLine(LPoint const& from, LPoint const& to) { DrawLine(from.x, from.y, to.x, to.y); }

void LRecordDC::DrawLine(LVector<LPoint> const& points) {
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
  return ++m_objectCount;
}

}  // namespace LT
