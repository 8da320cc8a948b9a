#pragma once

// The cairo drawing surface: an image of its own, a bitmap's image, or a
// surface handed over by a subclass (the PDF, PostScript and SVG documents).
// Without a cairo context (a bitmap without a surface, or a surface cairo
// refused) every operation does nothing. Drawing never throws.
#include <memory>
#include <string>
#include <vector>

#include "LT/I_LDC.h"
#include "LT/LCairoFwd.h"
#include "LT/LCairoText.h"
#include "LT/LDocumentBytes.h"
#include "LT/LExport.h"

namespace LT {

class LBitmap;
class LCairoFaceCache;

class LT_EXPORT LCairoDC : public I_LDC {
public:
  // A new ARGB32 image of that size, owned. A size cairo cannot hold (negative,
  // above 32767, or too many bytes) leaves the surface without a context.
  LCairoDC(long width, long height);
  // Adopts a surface and a context made by the caller; both are destroyed with
  // this object. Either may be null (a subclass attaches them later).
  LCairoDC(cairo_surface_t* surface, cairo_t* context, long width, long height);
  // Draws straight into the bitmap's surface, which stays the bitmap's.
  explicit LCairoDC(LBitmap& bitmap);
  ~LCairoDC() override;

  LCairoDC(LCairoDC const&) = delete;
  LCairoDC& operator=(LCairoDC const&) = delete;

  // --- I_LDC ---
  LBrush const& get_Brush() override { return mBrush; }
  void put_Brush(LBrush const& brush) override { mBrush = brush; }
  LFont const& get_Font() override { return mFont; }
  void put_Font(LFont const& font) override { mFont = font; }
  LPoint const& get_Origin() override { return mOrigin; }
  void put_Origin(int x, int y) override { mOrigin = LPoint(x, y); }
  LPen const& get_Pen() override { return mPen; }
  void put_Pen(LPen const& pen) override { mPen = pen; }
  void get_Scale(double* sx, double* sy) override;
  // Multiplies into the current scale. A zero or non-finite factor is ignored:
  // cairo would put the context into a permanent error state.
  void put_Scale(double sx, double sy) override;
  LSize get_Size() override;
  void put_Size(LSize const&) override {}
  LColor const& get_TextColor() override { return mTextColor; }
  void put_TextColor(LColor const& color) override { mTextColor = color; }
  LSize get_TextSize(LString const& text) override;
  void AddPage() override;
  void Clear() override {}
  void DrawBitmap(LBitmap const& bitmap, int x, int y) override;
  bool DrawLabel(LString const& text, LRect const& box, int align, float spacing) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawLine(LPoint const& from, LPoint const& to) override;
  void DrawLine(LVector<LPoint> const& points) override;
  void DrawPoint(int x, int y) override;
  void DrawEllipse(int x, int y, int width, int height) override;
  void DrawPolygon(LVector<LPoint> const& points) override;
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

  // --- cairo specifics ---
  cairo_surface_t* get_CairoSurface() const;
  // The context, for code that draws with cairo directly (the chart plotter).
  cairo_t* get_Target() const;

  // Source colour, dash pattern (scaled by the pen width) and line width from the pen.
  void ApplyPen();
  // Selects the family (falling back to "Sans"), slant, weight and size; a font
  // with an empty family changes nothing.
  void ApplyFont(LFont const& font);

  // Measures zero-terminated UTF-8 in font (the current font when null):
  // ink width and height rounded; a lone blank measures its advance. The result
  // is kept as the last measured size.
  LSize const& get_TextSize(LVector<char> const& utf8, LFont const* font);
  LSize const& get_TextSize(std::wstring const& text, LFont const* font);
  // The text's advance, rounded.
  int get_TextExtents(LVector<char> const& utf8, LFont const* font);
  // height = ascent + descent, gap = line height - height, both rounded.
  void get_FontExtents(int& height, int& gap, LFont const* font);

  // Like DrawBitmap, painted with alpha 1 - transparency / 255.
  void DrawBitmapWithAlpha(LBitmap const& bitmap, int x, int y, unsigned char transparency);
  // One clip made of the union of the rectangles.
  void PushClip(LVector<LRect> const& rects);
  int get_ClipDepth() const { return mClipDepth; }

  // PNG of the surface in a block from new[] that the caller frees with
  // delete[]; on failure size 0 and a null pointer.
  void SaveToPNG(unsigned char*& data, unsigned int& size);

  // The surface encoded as an image: PNG (SaveToPNG's new[] block), JPEG or
  // BMP (the encoders' malloc buffers). Empty without a surface.
  enum ELImageFormat : int { kImagePNG, kImageJPEG, kImageBMP };
  LDocumentBytes EncodeImage(ELImageFormat format);

protected:
  // Hands a subclass's surface and context to this object, which then owns them
  // (any held before are released first).
  void AttachCairo(cairo_surface_t* surface, cairo_t* context);
  // Destroys the context, then the surface when owned (completing a document
  // surface's output), and leaves both null. Subclasses call it from Finish and
  // from their destructor, before their own output buffer goes.
  void ReleaseCairo();

private:
  struct CairoPair {
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;
  };

  // The context when drawing is possible, else null.
  LT_HIDDEN cairo_t* Cr() const;
  LT_HIDDEN void SetSource(LColor const& color, bool withAlpha);
  // ApplyFont with CairoFontMutex held.
  LT_HIDDEN void SelectFont(LFont const& font);
  // utf8 is the text as CairoUTF8 makes it; CairoFontMutex held.
  LT_HIDDEN void ShowTextAt(std::wstring const& text, char const* utf8, double x, double y);
  LT_HIDDEN void RoundedPath(double x, double y, double w, double h, double r);
  LT_HIDDEN void PolylinePath(LVector<LPoint> const& points, double shift);
  // A drawing position moved by the origin, in double: the int sum of a far
  // box and a far origin would overflow.
  double DeviceX(int x) const { return static_cast<double>(x) + mOrigin.x; }
  double DeviceY(int y) const { return static_cast<double>(y) + mOrigin.y; }
  // Points far off every surface are clamped; what lies wholly that far out
  // is not drawn (see kFarDevice).
  LT_HIDDEN bool Near(double x, double y) const;
  LT_HIDDEN void Clamp(double& x, double& y) const;
  LT_HIDDEN void MoveTo(double x, double y);
  LT_HIDDEN void LineTo(double x, double y);
  LT_HIDDEN void Rectangle(double x, double y, double w, double h);

  LBrush mBrush;
  LFont mFont;
  long mHeight = 0;
  LPoint mOrigin;
  LPen mPen;
  int mClipDepth = 0;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  LColor mTextColor;
  LSize mTextSize;
  long mWidth = 0;
  CairoPair mCairo;
  bool mOwnsSurface = false;
  std::unique_ptr<LCairoFaceCache> mFaces;
  // The font last set on the context by ApplyFont, while the context still has it.
  LFont mApplied;
  mutable bool mFontApplied = false;
  // The context's scaled font for mApplied, once asked for: cairo checks its
  // font anew on every call for it. Null whenever the font or scale may
  // have changed since.
  mutable cairo_scaled_font_t* mScaledFont = nullptr;
  LT_HIDDEN cairo_scaled_font_t* ScaledFont(cairo_t* cr);
};

}  // namespace LT
