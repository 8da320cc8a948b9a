/*
 * Draws a check mark chosen by a column's raw value, followed by the control's label. Placement or
 * an emptiness test caches the value in the instance; drawing only compares that text and picks a
 * bitmap. The report's own images take precedence over the two built in here, which are created on
 * first use and shared by all controls.
 */
#include "controls/ZRP_Control_FieldBool.h"

#include <cstdint>
#include <mutex>

#include "controls/ZControlFactory.h"
#include "controls/ZControlTypes.h"
#include "controls/ZControl_Text.h"
#include "controls/zsControlBase_Label.h"

using LT::LBitmap;
using LT::LString;

namespace {

ZControlRegistration<ZRP_Control_FieldBool> const gRegisterFieldBool(eZControl_FieldBool);

// Our own 13 x 13 RGBA drawings: a white box in a grey frame with clear
// corners, and the same with a dark tick.
char const kIconFalse[] =
    "iVBORw0KGgoAAAANSUhEUgAAAA0AAAANCAYAAABy6+R8AAAAIUlEQVR42mNgAIKCgoL/xGIGmAZSAFjjqKZRTaiayEl7AIQqR883pF6oAAAAAElFTkSuQmCC";
char const kIconTrue[] =
    "iVBORw0KGgoAAAANSUhEUgAAAA0AAAANCAYAAABy6+R8AAAAR0lEQVR42mNgAIKCgoL/xGIGmAZSAFgjTTUpKCiQpgmkgSRNyBqwakKWxKYBpyaYImwacDoPphibBrx+wqWBPvGEoomctAcApVQd//fbVi8AAAAASUVORK5CYII=";

std::mutex gIconMutex;

}  // namespace

// Each icon is built at its first request and lives until the program ends, so the reference stays
// valid after the lock is released.
LBitmap const& GetBuiltInCheckIcon(bool checked) {
  std::lock_guard<std::mutex> lock(gIconMutex);
  if (checked) {
    static LBitmap const icon(kIconTrue);
    return icon;
  }
  static LBitmap const icon(kIconFalse);
  return icon;
}

// Works in 64 bits and narrows only when calling the surface, so that large positions or indents
// do not overflow on the way.
LString const& zsControlBase_FieldBool::DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                                 std::wstring const& label, bool checked,
                                                 LT::LControlInstance const* instance) const {
  DrawControlBase(control, dc, at, instance);

  LT::LSize const size = control.get_SizeActual(nullptr);
  LT::LRect const inner = InsideBorder(control, LT::LRect(at.x, at.y, size.width, size.height));
  std::int64_t const left = control.get_LeftIndent(), top = control.get_TopIndent();
  std::int64_t x = std::int64_t(inner.x) + left;
  std::int64_t const y = std::int64_t(inner.y) + top;
  std::int64_t w = std::int64_t(inner.width) - left - control.get_RightIndent();
  std::int64_t const h = std::int64_t(inner.height) - top - control.get_BottomIndent();

  LBitmap const& image = checked ? get_BitmapTRUE() : get_BitmapFALSE();
  // The icon is centred vertically, an odd spare pixel going above it: height 20 with a 13 pixel
  // icon gives an offset of 4. The label then starts 16 further right and has 16 less width.
  // Without an image it keeps the full area.
  if (!image.IsEmpty()) {
    std::int64_t const iw = image.get_Width(), ih = image.get_Height();
    dc.DrawBitmap(image, LT::SaturatedInt(x), LT::SaturatedInt(y + (h + 1 - ih) / 2));
    x += iw + 3;
    w -= iw + 3;
  }
  dc.put_TextColor(control.get_ForegroundActual(instance));
  dc.put_Font(control.get_FontActual(instance));
  dc.DrawLabel(LString(label),
               LT::LRect(LT::SaturatedInt(x), LT::SaturatedInt(y), LT::SaturatedInt(w), LT::SaturatedInt(h)),
               static_cast<int>(control.get_Align()), static_cast<float>(control.get_Interval()));
  return LString::Empty();
}

ZRP_Control_FieldBool::ZRP_Control_FieldBool(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_FieldBase<ZControl>(report, properties) {}

unsigned long ZRP_Control_FieldBool::get_Type() const { return eZControl_FieldBool; }

// The value has to be read now, while its record is current, since drawing gets a const instance
// and cannot fetch it.
void ZRP_Control_FieldBool::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl::OnPlaceOnPage(instance);
  UpdateValue(instance);
}

// May run before placement, so it caches the value itself. A value of "0" is not empty, although
// it draws unchecked.
bool ZRP_Control_FieldBool::get_IsEmpty(ZControlInstance& instance) const {
  UpdateValue(instance);
  return !instance.mValue || instance.mValue->empty();
}

LString const& ZRP_Control_FieldBool::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                                    ZControlInstance const& instance) const {
  // Only the exact text "1" counts as checked; "0", "true" and a missing value all show the
  // unchecked image.
  bool const checked = StoredText(instance.mValue) == L"1";
  return DrawSelf(*this, dc, at, get_Label(), checked, &instance);
}

// An image supplied by the report is used even if it is empty, in which case DrawSelf draws the
// label alone.
LBitmap const& ZRP_Control_FieldBool::get_BitmapFALSE() const {
  if (LBitmap const* own = get_Report().get_CheckEmptyImage()) return *own;
  return GetBuiltInCheckIcon(false);
}

LBitmap const& ZRP_Control_FieldBool::get_BitmapTRUE() const {
  if (LBitmap const* own = get_Report().get_CheckImage()) return *own;
  return GetBuiltInCheckIcon(true);
}
