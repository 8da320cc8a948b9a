#pragma once

// What one placed occurrence of a control keeps: its measured height, its
// place on the page, the values and link computed for the record it was
// placed for, and the conditional style chosen for that record. The control
// getters that take an instance read it; the report's own instances extend
// it.
#include <memory>
#include <string>
#include <vector>

#include "LT/LExport.h"
#include "LT/LGeometry.h"
#include "LT/LSharedSlot.h"
#include "LT/LStoredText.h"

struct ZConditionalStyle;

namespace LT {

class LBitmap;

class LT_EXPORT LControlInstance {
 public:
  LControlInstance() = default;
  LControlInstance(LControlInstance const&) = default;
  LControlInstance& operator=(LControlInstance const&) = default;
  // Polymorphic so a control can tell its own instances from others.
  virtual ~LControlInstance();

  int mHeight = -1;                  // -1 until measured
  LPoint mPosition;                  // page pixels
  // The conditional style is chosen once, for the record current when the
  // instance is first asked; a cache, so a getter on a const instance may
  // fill it. (The flag sits here, in the gap before the pointers: a long
  // report keeps millions of instances.)
  mutable bool mStyleResolved = false;
  mutable ZConditionalStyle const* mStyle = nullptr;
  LStoredText mValue;        // the value text, or a chart's script
  LStoredText mWrappedText;  // the value wrapped to the control's width
  // The link substituted for the record the instance was placed for; null
  // when the control computes it at drawing (or has none).
  LStoredText mURL;
  LSharedSlot<LBitmap> mBitmap;  // picture controls
  // The encoded picture mBitmap was decoded from, for a picture read from
  // the record: kept instead of mBitmap once the page is left far behind.
  LSharedSlot<std::vector<char> const> mPicture;

  // Drops the wide copies of the texts; they are made again when read.
  void ReleaseWideTexts() const noexcept {
    mValue.ReleaseWide();
    mWrappedText.ReleaseWide();
    mURL.ReleaseWide();
  }
  // Drops a picture that its encoded bytes can give again: a long report
  // then holds each picture as its file holds it, not decoded.
  void ReleaseDecodedPicture() noexcept {
    if (mPicture) mBitmap.reset();
  }
};

}  // namespace LT
