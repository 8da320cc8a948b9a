#pragma once

// One conditional style of a control: colours and font flags that replace
// the control's own for the records on which it applies.
#include <cstdint>

#include "LT/LColor.h"
#include "host/shared/hkrString.h"

enum EZConditionStyleKind : int32_t {
  eZStyle_Condition = 0,  // the condition column reads true
  eZStyle_Even = 1,       // the report's record index is even
  eZStyle_Odd = 2,        // the record index is odd
};

struct ZConditionalStyle {
  LT::LColor mBackground;
  LT::LColor mForeground;
  unsigned char mBold : 1 = 0;
  unsigned char mItalic : 1 = 0;
  unsigned char mStrikeThrough : 1 = 0;
  unsigned char mTransparent : 1 = 0;
  unsigned char mUnderline : 1 = 0;
  // The alias column of the condition in the report's cursor (kind 0 only);
  // cleared when it cannot be found, so it is looked up once.
  hkr::String mColumn;
  EZConditionStyleKind mKind = eZStyle_Condition;
};
