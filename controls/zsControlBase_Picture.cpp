/*
 * Draws a picture control and computes the copy of its image that drawing needs. DrawSelf paints
 * the control base, derives the inner and image boxes, clips, asks the derived class's get_Bitmap
 * for the image, then places it or falls back to the "None" box. The free functions use the same
 * BoxesOf geometry, so a picture fitted ahead of time has the size DrawSelf will ask for.
 */
#include "controls/zsControlBase_Picture.h"

#include <algorithm>
#include <cstdint>

#include "LT/LBrush.h"
#include "LT/LColor.h"
#include "LT/LFont.h"
#include "LT/LHTML_DC.h"
#include "LT/LPen.h"
#include "LT/zsControlProperties.h"
#include "controls/zsControlBase_Label.h"

using LT::LBitmap;
using LT::LString;

namespace {

// The default counts only when the property is missing; one that is present and false stays false.
bool ReadBool(LT::I_LControl const& control, std::wstring const& name, bool absent) {
  LT::LSceneProperty const* p = control.get_PropertyValuePtr(name);
  return p ? p->ToBool() : absent;
}

int ReadInt(LT::I_LControl const& control, std::wstring const& name, int absent) {
  LT::LSceneProperty const* p = control.get_PropertyValuePtr(name);
  return p ? p->ToInt() : absent;
}

// Where a natural-size image starts along one side of the box: 2 at the far
// end, 1 centred (a larger image overhangs both ends equally), else at the
// start.
std::int64_t Place(std::int64_t start, std::int64_t box, std::int64_t image, int align) {
  // With start 10, box 100 and image 40, align 2 gives 70, align 1 gives 40 and other values give
  // 10.
  if (align == 2) return start + box - image;
  if (align == 1) return start + (box - image) / 2;
  return start;
}

LT::LFont const& NoneFont() {
  static LT::LFont const font(LString(L"Arial"), 11, false, false);
  return font;
}

LString const& NoneText() {
  static LString const text(L"None");
  return text;
}

void DrawNoneBox(LT::I_LControl const& control, LT::I_LDC& dc, LT::LRect const& box, LT::LHTML_DC* html) {
  dc.put_Pen(LT::LPen(LT::LColor(192, 192, 192), 1, LT::kPenSolid));
  dc.DrawRectangle(box);
  dc.put_Font(NoneFont());
  dc.put_TextColor(LT::LColor(0, 0, 0));
  if (html) html->DrawLabel(NoneText(), box, 18, 1.05f, control.get_AttributesHTML());
  else dc.DrawLabel(NoneText(), box, 18, 1.05f);
}

}  // namespace

LBitmap ScaledPicture(LT::I_LControl const& control, LBitmap const& stored, unsigned int width, unsigned int height,
                      bool scale) {
  LBitmap copy(stored);
  if (!scale || copy.IsEmpty()) return copy;
  if (!ReadBool(control, LT::gProp_Proportional_Name, true)) {
    copy.ScaleSelf(width, height, false);
    return copy;
  }
  ScaleProportional(copy, width, height, true);
  if (copy.IsEmpty() && width > 0 && height > 0) {
    // A sliver whose short side rounds to nothing keeps one pixel: it is a
    // picture, not the "None" box.
    double const sw = stored.get_Width(), sh = stored.get_Height();
    // A 1000 x 1 picture in a 100 x 100 box has f = 0.1: the sides become 100.5, cut to 100, and
    // 0.6, raised to 1, so 100 x 1 is kept.
    double const f = std::min(width / sw, height / sh);
    auto side = [f](double s) { return static_cast<unsigned>(std::clamp(s * f + 0.5, 1.0, 32767.0)); };
    copy = stored.Scale(side(sw), side(sh), true);
  }
  return copy;
}

namespace {

// The box inside the border, and the image box inside the indents, of a
// control at a point.
struct PictureBoxes {
  LT::LRect inner;
  std::int64_t x = 0, y = 0, width = 0, height = 0;
  bool HasInner() const { return inner.width > 0 && inner.height > 0; }
  bool HasImage() const { return HasInner() && width > 0 && height > 0; }
};

// Works in 64 bits so that large indents cannot overflow int. An inner box 100 wide with indents 5
// and 15 leaves 80; indents wider than the box give a negative width, which HasImage rejects.
PictureBoxes BoxesOf(LT::I_LControl const& control, LT::LRect const& whole) {
  PictureBoxes b;
  b.inner = InsideBorder(control, whole);
  std::int64_t const left = control.get_LeftIndent(), top = control.get_TopIndent();
  b.x = std::int64_t(b.inner.x) + left;
  b.y = std::int64_t(b.inner.y) + top;
  b.width = std::int64_t(b.inner.width) - left - control.get_RightIndent();
  b.height = std::int64_t(b.inner.height) - top - control.get_BottomIndent();
  return b;
}

}  // namespace

// Measured at the origin, since only the size matters. On false both outputs are set to 0.
bool PictureImageBox(LT::I_LControl const& control, unsigned int& width, unsigned int& height) {
  LT::LSize const size = control.get_SizeActual(nullptr);
  PictureBoxes const b = BoxesOf(control, LT::LRect(0, 0, size.width, size.height));
  width = b.HasImage() ? static_cast<unsigned int>(b.width) : 0u;
  height = b.HasImage() ? static_cast<unsigned int>(b.height) : 0u;
  return b.HasImage();
}

std::size_t PictureKeptSizeBound(LT::I_LControl const& control) {
  if (!ReadBool(control, LT::gProp_Scale_Name, false)) return SIZE_MAX;
  unsigned int width = 0, height = 0;
  // The bytes of one pixel, matching the 1 x 1 copy PictureKeptForDrawing returns in this case.
  if (!PictureImageBox(control, width, height)) return 4;
  // Widened before multiplying, so the product is not formed in unsigned int: 100 x 50 gives 20000
  // bytes.
  return std::size_t(width) * height * 4;
}

LBitmap PictureKeptForDrawing(LT::I_LControl const& control, LBitmap const& picture) {
  if (picture.IsEmpty() || !ReadBool(control, LT::gProp_Scale_Name, false)) return picture;
  unsigned int width = 0, height = 0;
  // Must not be empty: DrawSelf takes an empty bitmap for a missing picture and would draw the
  // "None" box.
  if (!PictureImageBox(control, width, height)) return picture.Scale(1, 1, true);
  return ScaledPicture(control, picture, width, height, true);
}

bool PictureKeptAsDrawn(LT::I_LControl const& control, unsigned int width, unsigned int height, bool scale) {
  unsigned int boxWidth = 0, boxHeight = 0;
  return scale && ReadBool(control, LT::gProp_Scale_Name, false) && PictureImageBox(control, boxWidth, boxHeight) &&
         boxWidth == width && boxHeight == height;
}

LString const& zsControlBase_Picture::DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                               LT::LControlInstance const* instance) const {
  // Comes before the clip, which would cut the border off.
  DrawControlBase(control, dc, at, nullptr);

  LT::LSize const size = control.get_SizeActual(nullptr);
  LT::LRect const whole(at.x, at.y, size.width, size.height);
  PictureBoxes const boxes = BoxesOf(control, whole);
  // Nothing to show inside borders that fill the control, and a clip of a
  // negative size would not be empty.
  if (!boxes.HasInner()) return LString::Empty();
  bool const scale = ReadBool(control, LT::gProp_Scale_Name, false);
  std::int64_t const bx = boxes.x, by = boxes.y, bw = boxes.width, bh = boxes.height;
  bool const boxOk = boxes.HasImage();

  dc.PushClip(boxes.inner);
  auto* html = dynamic_cast<LT::LHTML_DC*>(&dc);
  // Stays empty off the HTML surface, so a non-empty url below also means html is not null.
  LString const url = html ? GetDrawnURL(control, instance) : LString();
  if (!url.empty()) html->AddHTML(HTMLLinkStart(url));

  // Without an image box the picture is asked for unscaled, just to learn whether there is one.
  LBitmap const bitmap = get_Bitmap(instance, boxOk ? static_cast<unsigned int>(bw) : 0u,
                                    boxOk ? static_cast<unsigned int>(bh) : 0u, scale && boxOk);
  if (bitmap.IsEmpty()) {
    DrawNoneBox(control, dc, whole, html);
  } else if (boxOk) {
    // A scaled image starts at the box's corner even when its aspect leaves room; alignment moves
    // only natural-size images.
    std::int64_t x = bx, y = by;
    if (!scale) {
      x = Place(bx, bw, bitmap.get_Width(), ReadInt(control, LT::gProp_AlignH_Name, 0));
      y = Place(by, bh, bitmap.get_Height(), ReadInt(control, LT::gProp_AlignV_Name, 1));
    }
    if (html) html->DrawBitmap(bitmap, LT::SaturatedInt(x), LT::SaturatedInt(y), control.get_AttributesHTML());
    else dc.DrawBitmap(bitmap, LT::SaturatedInt(x), LT::SaturatedInt(y));
  }

  // The link closes before the clip is popped, the reverse of the order they were opened in.
  if (!url.empty()) html->AddHTML(L"</a>");
  dc.PopClip();
  return LString::Empty();
}
