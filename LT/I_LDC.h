#pragma once

// The one drawing interface: controls, pages, charts, barcodes and every output
// format draw through it. Integer pixels (points on document surfaces), origin
// at the top-left corner, y growing downwards. The order of the operations is
// the interface's slot order; implementations keep it.
#include "LT/LBrush.h"
#include "LT/LColor.h"
#include "LT/LExport.h"
#include "LT/LFont.h"
#include "LT/LGeometry.h"
#include "LT/LPen.h"
#include "LT/LString.h"
#include "LT/LVector.h"

namespace LT {

class LBitmap;

// Direction of FillGradient: 1 left to right, any other value top to bottom.
enum ELOrientation : int {
  kOrientationTopToBottom = 0,
  kOrientationLeftToRight = 1,
};

// Bits of a label's alignment (left and top when none is set).
enum ELLabelAlign : int {
  kAlignCenter = 2,
  kAlignRight = 4,
  kAlignVCenter = 16,
  kAlignBottom = 32,
};

class LT_EXPORT I_LDC {
public:
  virtual ~I_LDC() = default;

  virtual LBrush const& get_Brush() = 0;
  virtual void put_Brush(LBrush const& brush) = 0;
  virtual LFont const& get_Font() = 0;
  virtual void put_Font(LFont const& font) = 0;
  virtual LPoint const& get_Origin() = 0;
  virtual void put_Origin(int x, int y) = 0;
  virtual LPen const& get_Pen() = 0;
  virtual void put_Pen(LPen const& pen) = 0;
  // Either pointer may be null.
  virtual void get_Scale(double* sx, double* sy) = 0;
  // Scales all later drawing.
  virtual void put_Scale(double sx, double sy) = 0;
  virtual LSize get_Size() = 0;
  virtual void put_Size(LSize const& size) = 0;
  virtual LColor const& get_TextColor() = 0;
  virtual void put_TextColor(LColor const& color) = 0;
  // The text's size in the current font.
  virtual LSize get_TextSize(LString const& text) = 0;
  // Ends the current page and starts the next.
  virtual void AddPage() = 0;
  // Starts the output afresh (meaningful for the text writers).
  virtual void Clear() = 0;
  // (x, y) is the bitmap's top-left corner.
  virtual void DrawBitmap(LBitmap const& bitmap, int x, int y) = 0;
  // True when the text fits the box. align: ELLabelAlign bits.
  virtual bool DrawLabel(LString const& text, LRect const& box, int align, float spacing) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual void DrawLine(LPoint const& from, LPoint const& to) = 0;
  // An open polyline.
  virtual void DrawLine(LVector<LPoint> const& points) = 0;
  virtual void DrawPoint(int x, int y) = 0;
  // The ellipse inscribed in the box.
  virtual void DrawEllipse(int x, int y, int width, int height) = 0;
  // A closed outline.
  virtual void DrawPolygon(LVector<LPoint> const& points) = 0;
  virtual void DrawRectangle(int x, int y, int width, int height) = 0;
  virtual void DrawRectangle(LRect const& rect) = 0;
  virtual void DrawRoundedRectangle(int x, int y, int width, int height, double radius) = 0;
  // One line; (x, y) is the top-left corner of the line.
  virtual void DrawText(LString const& text, int x, int y) = 0;
  virtual void FillEllipse(int x, int y, int width, int height) = 0;
  // Uses only its two colours, never the brush.
  virtual void FillGradient(LRect const& rect, LColor const& from, LColor const& to,
                            ELOrientation orientation) = 0;
  virtual void FillPolygon(LVector<LPoint> const& points) = 0;
  virtual void FillRectangle(int x, int y, int width, int height) = 0;
  virtual void FillRectangle(LRect const& rect) = 0;
  virtual void FillRectangles(LVector<LRect> const& rects) = 0;
  virtual void FillRoundedRectangle(int x, int y, int width, int height, double radius) = 0;
  // Restores the clip in force before the matching push.
  virtual void PopClip() = 0;
  virtual void PushClip(LRect const& rect) = 0;
  virtual void PushClip(int x, int y, int width, int height) = 0;
};

// A surface that aligns label text itself (the HTML writer) instead of being
// handed positioned lines: DrawLabel gives it each centred or right-aligned line.
class LT_EXPORT I_LAlignedTextDC {
public:
  virtual ~I_LAlignedTextDC() = default;
  // One line in the band (x, y, width); align carries the label's bits.
  virtual void DrawTextAligned(LString const& text, int x, int width, int y, int align) = 0;
};

}  // namespace LT
