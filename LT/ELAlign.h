#pragma once

// Text alignment bits: exactly one horizontal and one vertical bit are set.
#include "LT/LSceneProperty.h"

namespace LT {

enum ELAlign : unsigned int {
  eAlign_Left = 1,
  eAlign_HCenter = 2,
  eAlign_Right = 4,
  eAlign_Top = 8,
  eAlign_VCenter = 16,
  eAlign_Bottom = 32,
};

// The bits of a control's "align_horizontal" (0 left, 1 centre, 2 right;
// absent or any other number left) and "align_vertical" (0 top, 1 centre,
// 2 bottom, any other number top; absent centre) properties, either null
// when the control lacks it.
inline unsigned int AlignFromProperties(LSceneProperty const* horizontal, LSceneProperty const* vertical) {
  unsigned int bits = eAlign_Left;
  if (horizontal) {
    int h = horizontal->ToInt();
    if (h == 1) bits = eAlign_HCenter;
    else if (h == 2) bits = eAlign_Right;
  }
  if (!vertical) return bits | eAlign_VCenter;
  int v = vertical->ToInt();
  return bits | (v == 1 ? eAlign_VCenter : v == 2 ? eAlign_Bottom : eAlign_Top);
}

}  // namespace LT
