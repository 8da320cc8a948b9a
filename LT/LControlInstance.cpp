/*
 * Defines the instance's destructor where LBitmap, only forward-declared in the header, is
 * included.
 */
#include "LT/LControlInstance.h"

#include "LT/LBitmap.h"

namespace LT {

LControlInstance::~LControlInstance() = default;

}  // namespace LT
