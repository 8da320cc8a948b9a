/*
 * Stores the type code it is given and returns it unchanged.
 */
#include "controls/ZControl_Base.h"

ZControl_Base::ZControl_Base(I_ZControlReport& report, PropertyMap& properties, unsigned long type)
    : ZControl(report, properties), mType(type) {}

unsigned long ZControl_Base::get_Type() const { return mType; }
