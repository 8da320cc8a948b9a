#pragma once

// The HTML drawing surface: a report's drawing as one HTML document. Texts,
// filled rectangles and points become absolutely positioned divs, bitmaps img
// elements with their PNG inline; lines and ellipses are drawn on a small
// bitmap first. Pages stack vertically, 20 pixels apart. Polygons, diagonal
// lines, gradients and rounded corners degrade (see the .cpp).
//
//   LHTML_DC dc;
//   dc.put_Size(LSize(pageWidth, pageHeight));
//   dc.put_Centered(false);      // optional; centred by default
//   ... draw page 1, dc.AddPage(), draw page 2 ...
//   LString html = dc.TakeHTML(); // UTF-32; the caller encodes it
//
// Or, for a document of any size, dc.StreamTo(sink) before drawing and
// dc.Flush() at the end: the document goes to the sink as UTF-8, in pieces
// of whole elements, the bytes LDocumentBytes::FromText makes of it.
#include <cstddef>

#include "LT/I_LDC.h"
#include "LT/LDocumentBytes.h"
#include "LT/LString.h"

namespace LT {

// Text content: & ' " < > as entities, a line feed as <BR>.
std::wstring EscapeHTML(std::wstring const& text);
// Text inside a quoted attribute value: & ' " < > as entities, line feeds and
// carriage returns as character references.
std::wstring EscapeHTMLAttribute(std::wstring const& text);
// "#RRGGBB" in upper-case hexadecimal; the transparency is not written.
std::wstring ColorToString(LColor const& color);

class LHTML_DC : public I_LDC, public I_LAlignedTextDC {
public:
  LHTML_DC();
  LHTML_DC(LHTML_DC const&) = delete;
  LHTML_DC& operator=(LHTML_DC const&) = delete;

  // --- I_LDC ---
  LBrush const& get_Brush() override { return mBrush; }
  void put_Brush(LBrush const& brush) override { mBrush = brush; }
  LFont const& get_Font() override { return mFont; }
  void put_Font(LFont const& font) override { mFont = font; }
  LPoint const& get_Origin() override { return mOrigin; }
  void put_Origin(int x, int y) override { mOrigin = LPoint(x, y); }
  LPen const& get_Pen() override { return mPen; }
  void put_Pen(LPen const& pen) override { mPen = pen; }
  // Always 1 and 1: the document is not scaled.
  void get_Scale(double* sx, double* sy) override;
  void put_Scale(double, double) override {}
  // The page size.
  LSize get_Size() override { return mPageSize; }
  void put_Size(LSize const& size) override { mPageSize = size; }
  LColor const& get_TextColor() override { return mTextColor; }
  void put_TextColor(LColor const& color) override { mTextColor = color; }
  // Always (0, 0): the browser lays the text out.
  LSize get_TextSize(LString const&) override { return LSize(); }
  // The next page starts one page height plus 20 pixels further down.
  void AddPage() override;
  // The document becomes the head alone; the page offset stays.
  void Clear() override;
  void DrawBitmap(LBitmap const& bitmap, int x, int y) override;
  bool DrawLabel(LString const& text, LRect const& box, int align, float spacing) override;
  // Horizontal and vertical segments only; others draw nothing.
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawLine(LPoint const& from, LPoint const& to) override;
  void DrawLine(LVector<LPoint> const& points) override;
  void DrawPoint(int x, int y) override;
  void DrawEllipse(int x, int y, int width, int height) override;
  void DrawPolygon(LVector<LPoint> const&) override {}
  void DrawRectangle(int x, int y, int width, int height) override;
  void DrawRectangle(LRect const& rect) override;
  // The radius is ignored.
  void DrawRoundedRectangle(int x, int y, int width, int height, double radius) override;
  void DrawText(LString const& text, int x, int y) override;
  void FillEllipse(int x, int y, int width, int height) override;
  // A solid fill in the from colour.
  void FillGradient(LRect const& rect, LColor const& from, LColor const& to,
                    ELOrientation orientation) override;
  void FillPolygon(LVector<LPoint> const&) override {}
  void FillRectangle(int x, int y, int width, int height) override;
  void FillRectangle(LRect const& rect) override;
  void FillRectangles(LVector<LRect> const& rects) override;
  // The radius is ignored.
  void FillRoundedRectangle(int x, int y, int width, int height, double radius) override;
  // One clip, not a stack: a pop removes any clip.
  void PopClip() override;
  void PushClip(LRect const& rect) override;
  void PushClip(int x, int y, int width, int height) override;

  // --- HTML specifics ---
  // Raw HTML, appended unchanged.
  void AddHTML(std::wstring const& html);
  // The attribute texts below are placed in the element as given (raw HTML
  // attributes from the layout), not escaped.
  void DrawBitmap(LBitmap const& bitmap, int x, int y, LString const& attributes);
  void FillRectangle(int x, int y, int width, int height, LString const& attributes);
  // Only the first text element of the label carries the attributes.
  bool DrawLabel(LString const& text, LRect const& box, int align, float spacing,
                 LString const& attributes);
  // One line in the band (x, y, width), aligned by the browser: align bit 2
  // centres, bit 4 right-aligns.
  void DrawTextAligned(LString const& text, int x, int width, int y, int align) override;

  // Horizontal centring of the pages in the browser window (default true).
  bool get_Centered() const { return mCentered; }
  void put_Centered(bool centered) { mCentered = centered; }
  long long get_PageOffset() const { return mPageOffset; }
  LRect const& get_Clip() const { return mClip; }

  // CSS pieces; coordinates with the origin already added.
  LString GetPositionStyle(int x, int y) const;
  LString GetClipStyle(LRect const& rect) const;
  LString GetFontStyle() const;
  LString GetSizeStyle(int width, int height) const;

  // From now on the document goes to the sink, the part already made
  // first; get_HTML and TakeHTML hold only what is not yet sent, and Clear
  // cannot take back what was.
  void StreamTo(LByteSink sink);
  // Sends the rest; false when the sink has refused a piece (nothing more
  // is sent after that).
  bool Flush();

  LString const& get_HTML() const { return mHtml; }
  // Hands the document over and starts an empty one.
  LString TakeHTML() {
    LString taken;
    taken.swap(mHtml);
    return taken;
  }

private:
  // Appends the pending extra attributes (when not empty) and consumes them.
  void AppendPendingAttributes();
  void AppendTextStyle(int x, int y);
  void DrawEllipseImage(int x, int y, int width, int height, bool fill);
  // After each element: a stream takes the document once enough of it is made.
  void ElementDone() {
    if (mSink && mHtml.size() >= kStreamPiece) Flush();
  }

  static constexpr std::size_t kStreamPiece = 1 << 16;

  LString const* mExtraAttributes = nullptr;
  LBrush mBrush;
  bool mCentered = true;
  LFont mFont;
  // The document text, or on a stream what is not yet sent.
  LString mHtml;
  LByteSink mSink;
  bool mSinkOk = true;
  LRect mClip;
  long long mPageOffset = 0;
  LPoint mOrigin;
  LPen mPen;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  LSize mPageSize;
  LColor mTextColor;
};

}  // namespace LT
