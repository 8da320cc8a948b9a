#pragma once

// One placed occurrence of a report control on a page.
#include "LT/LControlInstance.h"

class ZControl;

class ZControlInstance : public LT::LControlInstance {
 public:
  explicit ZControlInstance(ZControl const* control = nullptr) : mControl(control) {}

  // Forgets what was measured and computed; the style choice stays.
  void Reset() {
    mHeight = -1;
    mBitmap.reset();
    mPicture.reset();
    mValue.reset();
    mWrappedText.reset();
  }

  ZControl const* mControl;
};
