/*
 * Registers the shape control under its type number and hands its drawing to the shared shape
 * painter, passing the instance along so that what was kept at placement is available there.
 */
#include "controls/ZControl_Shape.h"

#include "controls/ZControlFactory.h"
#include "controls/zsControlBase_Shape.h"
#include "controls/ZControlTypes.h"

namespace {

ZControlRegistration<ZControl_Shape> const gRegisterShape(eZControl_Shape);

}  // namespace

ZControl_Shape::ZControl_Shape(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_WebBase(report, properties) {}

unsigned long ZControl_Shape::get_Type() const { return eZControl_Shape; }

LT::LString const& ZControl_Shape::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                                 ZControlInstance const& instance) const {
  return zsControlBase_Shape::DrawSelf(*this, dc, at, &instance);
}
