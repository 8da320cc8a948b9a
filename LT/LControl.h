#pragma once

// An abstract control over a plain property lookup, for hosts that show
// controls outside a report. A derived class supplies the type code, the
// lookup and the actual size. Nothing is cached: every getter reads its
// property again, so the derived class may change properties at any time.
// The getters that return a reference keep the last value in the object,
// so one object is used by one thread at a time.
#include "LT/I_LControl.h"

namespace LT {

class LT_EXPORT LControl : public I_LControl {
 public:
  LControl() = default;
  ~LControl() override;

  unsigned int get_Align() const override;
  LString const& get_AttributesHTML() const override;
  // Absent "back_color" is white; "border_color" and "fore_color" black.
  LColor const& get_BackgroundActual(LControlInstance const* instance) const override;
  int get_Border() const override;
  LColor const& get_BorderColor() const override;
  int get_BorderRadius() const override;
  int get_BorderSize() const override;
  int get_BorderStyle() const override;
  int get_BottomIndent() const override;
  bool get_CanGrow() const override;
  // Absent or unset "font" is Arial 11, neither bold nor italic.
  LFont const& get_FontActual(LControlInstance const* instance) const override;
  LColor const& get_ForegroundActual(LControlInstance const* instance) const override;
  double get_Interval() const override;
  LString const& get_Label() const override;
  int get_LeftIndent() const override;
  int get_Level() const override;
  LPoint get_Position() const override;
  int get_RightIndent() const override;
  LSize get_Size() const override;
  int get_TopIndent() const override;
  bool get_Transparent(LControlInstance const* instance) const override;
  LString get_URL() const override;
  bool get_Wrap() const override;

 private:
  mutable LColor mBackground;
  mutable LColor mBorderColor;
  mutable LFont mFont;
  mutable LColor mForeground;
  mutable LPoint mPosition;
  mutable LSize mSize;
};

}  // namespace LT
