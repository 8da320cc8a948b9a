#pragma once

// One aggregate of a summary control, copied by value into the report's
// summary list when the layout is loaded; page generation accumulates it.
#include <string>

#include "LT/LSceneProperty.h"
#include "host/shared/hkrString.h"

class ZControl;

struct ZReportSummary {
  ZControl const* mControl = nullptr;
  // Records accumulated since the last reset.
  unsigned int mCount = 0;
  // The control's "value" without its leading "=".
  std::wstring mExpression;
  // The cursor column that delivers the expression's value.
  hkr::String mAliasColumn;
  // 0 average, 1 count, 2 maximum, 3 minimum, 4 sum.
  int mKind = 4;
  LT::LSceneProperty mValue;
};
