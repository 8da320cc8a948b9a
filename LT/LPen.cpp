/*
 * Creates the shared null pen on first use and forces that use during static initialisation.
 */
#include "LT/LPen.h"

namespace LT {

LPen const& LPen::Transparent() {
  static LPen const pen(LColor(0, 0, 0), 1, kPenNull);
  return pen;
}

namespace {
struct LT_HIDDEN LPenStaticInit {
  LPenStaticInit() { LPen::Transparent(); }
};
LPenStaticInit gPenStaticInit;
}  // namespace

}  // namespace LT
