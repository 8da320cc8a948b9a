#pragma once

// The recorded-drawing surface: draws nothing and records every drawing call as
// lines of text, which the host reads to show page previews. The text is a wire
// format: a "%LRecordDC" header line, then per call a command line ("/line",
// "/text", ...) and one line per argument. Integers are decimal, colours their
// 8-digit text form, free text has its line feeds written as U+001F.
// Coordinates are recorded as given; the origin is a state command of its own.
// State commands (brush, font, origin, pen, scale, text colour, kind) are
// written only when the state differs from what this text last recorded; the
// first of each in a text is always written.
//
//   LRecordDC dc;
//   ... draw one page ...
//   LString page = dc.TakeText(); // UTF-32; pages are joined with "/newpage\n"
#include "LT/I_LDC.h"
#include "LT/LString.h"

namespace LT {

class LRecordDC : public I_LDC {
public:
  LRecordDC();
  // Both take over the text, the kind and the object count; the drawing state
  // starts as in a new recorder (and is recorded anew). The move leaves the
  // source's text empty.
  LRecordDC(LRecordDC const& other);
  LRecordDC(LRecordDC&& other);
  LRecordDC& operator=(LRecordDC const&) = delete;
  LRecordDC& operator=(LRecordDC&&) = delete;

  // --- I_LDC ---
  LBrush const& get_Brush() override { return mBrush; }
  void put_Brush(LBrush const& brush) override;
  LFont const& get_Font() override { return mFont; }
  // An unset font is ignored.
  void put_Font(LFont const& font) override;
  LPoint const& get_Origin() override { return mOrigin; }
  void put_Origin(int x, int y) override;
  LPen const& get_Pen() override { return mPen; }
  void put_Pen(LPen const& pen) override;
  void get_Scale(double* sx, double* sy) override;
  // Keeps the factors as given (they are not multiplied).
  void put_Scale(double sx, double sy) override;
  // Stored, never recorded.
  LSize get_Size() override { return mSize; }
  void put_Size(LSize const& size) override { mSize = size; }
  LColor const& get_TextColor() override { return mTextColor; }
  void put_TextColor(LColor const& color) override;
  // Always (0, 0).
  LSize get_TextSize(LString const&) override { return LSize(); }
  void AddPage() override;
  // The text becomes the header line alone; the kind and the object count
  // restart at 0. The drawing state keeps its value and is recorded anew.
  void Clear() override;
  void DrawBitmap(LBitmap const& bitmap, int x, int y) override;
  // True when the text, measured in the current font, fits the box.
  bool DrawLabel(LString const& text, LRect const& box, int align, float spacing) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawLine(LPoint const& from, LPoint const& to) override;
  void DrawLine(LVector<LPoint> const& points) override;
  void DrawPoint(int x, int y) override;
  void DrawEllipse(int x, int y, int width, int height) override;
  // Not recorded.
  void DrawPolygon(LVector<LPoint> const&) override {}
  void DrawRectangle(int x, int y, int width, int height) override;
  void DrawRectangle(LRect const& rect) override;
  void DrawRoundedRectangle(int x, int y, int width, int height, double radius) override;
  void DrawText(LString const& text, int x, int y) override;
  void FillEllipse(int x, int y, int width, int height) override;
  void FillGradient(LRect const& rect, LColor const& from, LColor const& to,
                    ELOrientation orientation) override;
  void FillPolygon(LVector<LPoint> const& points) override;
  void FillRectangle(int x, int y, int width, int height) override;
  void FillRectangle(LRect const& rect) override;
  void FillRectangles(LVector<LRect> const& rects) override;
  void FillRoundedRectangle(int x, int y, int width, int height, double radius) override;
  void PopClip() override;
  void PushClip(LRect const& rect) override;
  void PushClip(int x, int y, int width, int height) override;

  // --- layout debug overlay ---
  // Records an object's rectangle and caption; returns the object count after
  // it (1 for the first object after Clear).
  int AddObject(int x, int y, int width, int height, LString const& caption);
  // Tags what follows with a kind, recorded when it changes.
  void SetKind(int kind);
  int get_Kind() const { return mKind; }
  int get_ObjectCount() const { return mObjectCount; }

  LString const& get_Text() const { return mText; }

private:
  enum RecordedState : unsigned {
    kBrushRecorded = 1,
    kFontRecorded = 2,
    kOriginRecorded = 4,
    kPenRecorded = 8,
    kScaleRecorded = 16,
    kTextColorRecorded = 32,
  };

  void Command(wchar_t const* name);
  void Arg(long long value);
  void Arg(std::wstring const& line);
  // Free text on one line: line feeds become U+001F.
  void TextArg(std::wstring const& freeText);
  void Rect4(wchar_t const* name, int x, int y, int width, int height);

  LBrush mBrush;
  LFont mFont;
  LPoint mOrigin;
  LPen mPen;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  LSize mSize;
  LColor mTextColor;
  int mKind = 0;
  int mObjectCount = 0;
  unsigned mRecorded = 0;  // RecordedState bits written to the current text

  // The recorded text.
  LString mText;

public:
  // Hands the text over and starts an empty one.
  LString TakeText() {
    LString taken;
    taken.swap(mText);
    return taken;
  }
  void AppendText(LString const& more) { mText += more; }
  void ClearText() { mText.clear(); }
};

}  // namespace LT
