#pragma once

// The read interface to one control's properties. Every drawing class reads
// a control only through it, so one drawing serves the report's controls
// and any other implementation. The getters that take an instance answer
// for one placed occurrence (conditional styles, grown heights); a null
// instance asks for the control's own values.
#include <string>

#include "LT/ELAlign.h"
#include "LT/LColor.h"
#include "LT/LExport.h"
#include "LT/LFont.h"
#include "LT/LGeometry.h"
#include "LT/LSceneProperty.h"
#include "LT/LString.h"

namespace LT {

class LControlInstance;

class LT_EXPORT I_LControl {
 public:
  virtual ~I_LControl() {}

  // The control type code.
  virtual unsigned long get_Type() const = 0;
  // Never fails: a missing name gives the shared empty property.
  virtual LSceneProperty const& get_PropertyValue(std::wstring const& name) const = 0;
  // Null when the name is missing.
  virtual LSceneProperty const* get_PropertyValuePtr(std::wstring const& name) const = 0;

  virtual unsigned int get_Align() const = 0;  // ELAlign bits
  virtual LString const& get_AttributesHTML() const = 0;
  virtual LColor const& get_BackgroundActual(LControlInstance const* instance) const = 0;
  virtual int get_Border() const = 0;  // sides: 1 left, 2 top, 4 right, 8 bottom
  virtual LColor const& get_BorderColor() const = 0;
  virtual int get_BorderRadius() const = 0;
  virtual int get_BorderSize() const = 0;
  virtual int get_BorderStyle() const = 0;  // ELPenStyle
  virtual int get_BottomIndent() const = 0;
  virtual bool get_CanGrow() const = 0;
  virtual LFont const& get_FontActual(LControlInstance const* instance) const = 0;
  virtual LColor const& get_ForegroundActual(LControlInstance const* instance) const = 0;
  virtual double get_Interval() const = 0;  // line spacing factor
  virtual LString const& get_Label() const = 0;
  virtual int get_LeftIndent() const = 0;
  virtual int get_Level() const = 0;  // drawing order
  virtual LPoint get_Position() const = 0;
  virtual int get_RightIndent() const = 0;
  virtual LSize get_Size() const = 0;
  virtual LSize get_SizeActual(LControlInstance const* instance) const = 0;
  virtual int get_TopIndent() const = 0;
  // True when no background is painted.
  virtual bool get_Transparent(LControlInstance const* instance) const = 0;
  virtual LString get_URL() const = 0;
  virtual bool get_Wrap() const = 0;

  // The property's text form when it is present, else the default.
  template <class T>
  T get_PropertyValueDef(std::wstring const& name, T const& fallback) const {
    if (LSceneProperty const* p = get_PropertyValuePtr(name)) return T(p->ToString());
    return fallback;
  }
};

// The line spacing factor of a "lines_interval" index: 0 to 7 index the
// table 1.0, 1.05, 1.15, 1.25, 1.5, 2.0, 2.5, 3.0; anything else is 1.05.
LT_EXPORT double LineIntervalByIndex(int index);

}  // namespace LT
