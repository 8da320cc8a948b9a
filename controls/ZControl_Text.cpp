/*
 * Measures, wraps and draws text for two families of controls. The value controls keep everything
 * in the placed instance: measuring or placement obtains the value, wraps it and stores the
 * height, and drawing reads those results back. The static label instead keeps its wrapped text
 * and its size in mutable members of the control, shared by all its instances, so whichever
 * instance was updated last decides what is drawn. Both take their wrapping width from
 * GetTextWidth.
 */
#include "controls/ZControl_Text.h"

#include <algorithm>
#include <cstdint>

#include "LT/LDrawing.h"
#include "controls/ZControlFactory.h"
#include "controls/zsControlBase_Label.h"
#include "LT/zsControlProperties.h"
#include "controls/ZControlTypes.h"

using LT::LString;

namespace {

ZControlRegistration<ZControl_Label> const gRegisterLabel(eZControl_Label);

}  // namespace

LT::LStoredText MakeStoredText(std::wstring text) { return LT::LStoredText(std::move(text)); }

LString const& StoredText(LT::LStoredText const& value) { return value.Wide(); }

// Only the width matters, so the rectangle has no height. A control 100 wide with two border sides
// of 2 and indents of 3 leaves 90. The result can be zero or negative in a narrow control, and
// callers test for that before wrapping.
int GetTextWidth(LT::I_LControl const& control) {
  std::int64_t const inside = InsideBorder(control, LT::LRect(0, 0, control.get_Size().width, 0)).width;
  return LT::SaturatedInt(inside - control.get_LeftIndent() - control.get_RightIndent());
}

// The factor is cut to a whole number before it is added: at 3.78 a text measuring 30 needs 33.
int GetValueHeight(ZControl_TextBase const& control, std::wstring const& text, ZControlInstance& instance) {
  if (text.empty()) return 0;
  double const factor = control.get_Report().get_ScaleX();
  return LT::MeasureTextHeight(text, control.get_FontActual(&instance), control.get_Interval()) +
         static_cast<int>(factor);
}

// ---- ZControl_TextBase ----

ZControl_TextBase::ZControl_TextBase(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_WebBase(report, properties) {}

// The first result is kept for good, so size, borders and indents must not change after the first
// call. The subtraction is done in 64 bits so that it cannot overflow at the lowest int.
int ZControl_TextBase::get_WrapWidth() const {
  if (!mWrapWidthRead) {
    mWrapWidth = LT::SaturatedInt(std::int64_t(GetTextWidth(*this)) - 1);
    mWrapWidthRead = true;
  }
  return mWrapWidth;
}

// A negative mHeight means not yet measured; anything else is returned untouched, so a later
// change of the value does not alter the height. Growing never shrinks the box: designed at 20, a
// need of 33 gives 33 and a need of 12 still gives 20.
int ZControl_TextBase::get_Height(ZControlInstance& instance) const {
  if (instance.mHeight >= 0) return instance.mHeight;
  int height = get_Size().height;
  if (get_CanGrow()) {
    int const width = get_WrapWidth();
    int needed;
    // Measuring has to wrap anyway, so the result stays in the instance and placement finds it
    // there instead of wrapping again.
    if (width > 0 && get_Wrap()) {
      LString const& value = get_Value(instance);
      std::wstring wrapped;
      if (LT::WrapText(value, width, get_FontActual(&instance), wrapped))
        instance.mWrappedText = MakeStoredText(std::move(wrapped));
      else if (instance.mValue && &value == &StoredText(instance.mValue))
        // A value that stays one line is kept once, not twice.
        instance.mWrappedText = instance.mValue;
      else
        instance.mWrappedText = MakeStoredText(value);
      needed = GetValueHeight(*this, *instance.mWrappedText, instance);
    } else {
      needed = GetValueHeight(*this, get_Value(instance), instance);
    }
    height = std::max(height, needed);
  }
  instance.mHeight = height;
  return height;
}

bool ZControl_TextBase::get_IsEmpty(ZControlInstance& instance) const { return get_Value(instance).empty(); }

// The order matters. The base runs first, then the height, which for a growing control also
// obtains the value and may wrap it.
void ZControl_TextBase::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_WebBase::OnPlaceOnPage(instance);
  get_Height(instance);
  // Called for its side effect: it asks for the value, which a control that cannot grow has not
  // done in get_Height.
  get_IsEmpty(instance);
  // Wrapped once, here, rather than at every drawing of the page; a value
  // that stays one line is kept once, not twice.
  // Only a value already made: some controls make theirs when drawn.
  if (instance.mWrappedText || !instance.mValue || !get_IsCacheable() || get_Size().width <= 0 || !get_Wrap())
    return;
  int const width = get_WrapWidth();
  if (width <= 0) return;
  std::wstring wrapped;
  // The view may refer into this buffer, so its text must be used up before the buffer is filled
  // again on the same thread.
  thread_local LString scratch;
  if (LT::WrapText(get_StoredValueView(instance, scratch), width, get_FontActual(&instance), wrapped))
    instance.mWrappedText = MakeStoredText(std::move(wrapped));
  else
    instance.mWrappedText = instance.mValue;
}

LString const& ZControl_TextBase::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                                ZControlInstance const& instance) const {
  if (get_Size().width > 0 && get_Wrap()) {
    if (get_IsCacheable() && instance.mWrappedText) {
      // Read without keeping a wide copy: the page has let go of those.
      thread_local LString scratch;
      return zsControlBase_Label::DrawSelf(*this, dc, at, instance.mWrappedText.View(scratch), &instance);
    }
    // Wrapped to the width it was measured with, which is what fits inside
    // the indents and borders.
    LString const& value = get_StoredValue(instance);
    int const width = get_WrapWidth();
    if (width > 0) {
      // The instance is const here, so this wrapping cannot be kept and is repeated at each
      // drawing.
      std::wstring const wrapped = LT::WrapText(value, width, get_FontActual(&instance));
      return zsControlBase_Label::DrawSelf(*this, dc, at, wrapped, &instance);
    }
    return zsControlBase_Label::DrawSelf(*this, dc, at, value, &instance);
  }
  thread_local LString scratch;
  return zsControlBase_Label::DrawSelf(*this, dc, at, get_StoredValueView(instance, scratch), &instance);
}

bool ZControl_TextBase::get_IsCacheable() const { return true; }

LString const& ZControl_TextBase::get_StoredValue(ZControlInstance const& instance) const {
  return StoredText(instance.mValue);
}

// ---- ZControl_Label ----

ZControl_Label::ZControl_Label(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_WebBase(report, properties) {}

unsigned long ZControl_Label::get_Type() const { return eZControl_Label; }

// Width, font and source text together form the key of the cached wrapping; a change in one of
// them wraps again.
void ZControl_Label::UpdateValue(ZControlInstance& instance) const {
  if (get_Wrap()) {
    int const width = GetTextWidth(*this);
    if (width > 0) {
      LT::LFont const font = get_FontActual(&instance);
      LString const& label = get_Label();
      if (width == mWrappedWidth && font == mWrappedFont && label == mWrappedFrom) return;
      mDisplayText = LT::WrapText(label, width, font);
      mWrappedFrom = label;
      mWrappedFont = font;
      mWrappedWidth = width;
      return;
    }
  }
  // No usable width equals -1, so the next wrapping call cannot mistake this unwrapped text for a
  // cached result.
  mWrappedWidth = -1;
  mDisplayText = get_Label();
}

// Starts again from the property because mSize may still hold the height grown for an earlier
// instance. A text measuring 30 with indents of 2 and 2 needs 38, which replaces a designed height
// of 20.
void ZControl_Label::UpdateSize(ZControlInstance& instance) const {
  mSize = LT::LSize();
  mSize.FromString(get_PropertyValue(LT::gProp_Size_Name).ToString());
  if (!get_CanGrow()) return;
  UpdateValue(instance);
  int needed = 0;
  if (!mDisplayText.empty())
    needed = LT::MeasureTextHeight(mDisplayText, get_FontActual(&instance), get_Interval()) + get_TopIndent() +
             get_BottomIndent() + 4;
  mSize.height = std::max(mSize.height, needed);
}

int ZControl_Label::get_Height(ZControlInstance& instance) const {
  UpdateSize(instance);
  return mSize.height;
}

bool ZControl_Label::get_IsEmpty(ZControlInstance& instance) const {
  UpdateValue(instance);
  return mDisplayText.empty();
}

void ZControl_Label::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_WebBase::OnPlaceOnPage(instance);
  UpdateSize(instance);
  // Growing has already wrapped the label.
  if (!get_CanGrow()) UpdateValue(instance);
}

LString const& ZControl_Label::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                             ZControlInstance const& instance) const {
  return zsControlBase_Label::DrawSelf(*this, dc, at, mDisplayText, &instance);
}
