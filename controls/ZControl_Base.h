#pragma once

// The control object of the item kinds that have no class of their own
// (bands, breaks, the report item, and any kind whose class is not
// registered): a plain control with a stored type code.
#include "controls/ZControl.h"

class ZControl_Base : public ZControl {
 public:
  ZControl_Base(I_ZControlReport& report, PropertyMap& properties, unsigned long type);

  unsigned long get_Type() const override;

 private:
  unsigned long mType;
};
