/*
 * Registers three controls that show no value text and forwards their drawing to shared painters.
 * Circle and line leave the instance out when drawing, while the rectangle, built on the web base,
 * passes it on. The line alone adjusts its size.
 */
#include "controls/ZControl_SimpleShapes.h"

#include "controls/ZControlFactory.h"
#include "controls/zsControlBase_Label.h"
#include "LT/zsControlProperties.h"
#include "controls/ZControlTypes.h"

using LT::LString;

namespace {

ZControlRegistration<ZControl_Circle> const gRegisterCircle(eZControl_Circle);
ZControlRegistration<ZControl_Line> const gRegisterLine(eZControl_Line);
ZControlRegistration<ZControl_Rect> const gRegisterRect(eZControl_Rect);

}  // namespace

ZControl_Circle::ZControl_Circle(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}

unsigned long ZControl_Circle::get_Type() const { return eZControl_Circle; }

LString const& ZControl_Circle::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at, ZControlInstance const&) const {
  return zsControlBase_Circle::DrawSelf(*this, dc, at);
}

ZControl_Line::ZControl_Line(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}

unsigned long ZControl_Line::get_Type() const { return eZControl_Line; }

// Replaces one dimension of the designed size with the stroke thickness and keeps the other as the
// length. With border size 2 the thickness is 3, so a 100 by 20 line becomes 100 by 3, or 3 by 20
// when the orientation is non-zero.
LT::LSize ZControl_Line::get_Size() const {
  // The result is dropped; what counts is the mSize this leaves for the lines below.
  ZControl::get_Size();
  int const thickness = BorderThickness(*this);
  if (get_PropertyValue(gProp_Line_Orientation_Name).ToInt() != 0) mSize.width = thickness;
  else mSize.height = thickness;
  return mSize;
}

LString const& ZControl_Line::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at, ZControlInstance const&) const {
  return zsControlBase_Line::DrawSelf(*this, dc, at);
}

ZControl_Rect::ZControl_Rect(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_WebBase(report, properties) {}

unsigned long ZControl_Rect::get_Type() const { return eZControl_Rect; }

LString const& ZControl_Rect::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                            ZControlInstance const& instance) const {
  return zsControlBase_Rect::DrawSelf(*this, dc, at, &instance);
}
