#include "report/ZRP_DebugInfo.h"

#include <utility>

#include "LT/LRecordDC.h"

ZDebugInfo::ZDebugInfo(ZPage& page) : mPage(&page) {}

ZDebugInfo::~ZDebugInfo() { delete mDC; }

ZDebugInfo& ZDebugInfo::operator=(ZDebugInfo const& other) {
  if (this == &other) return *this;
  LT::LRecordDC* copy = other.mDC ? new LT::LRecordDC(*other.mDC) : nullptr;
  delete mDC;
  mDC = copy;
  mLastAreaLine = other.mLastAreaLine;
  return *this;
}

void ZDebugInfo::Swap(ZDebugInfo& other) {
  std::swap(mDC, other.mDC);
  std::swap(mLastAreaLine, other.mLastAreaLine);
}

void ZDebugInfo::InitDC() {
  if (mDC) return;
  mDC = new LT::LRecordDC();
  mDC->ClearText();
}

// The elements themselves are drawn by the debug overlay, which is not in
// this build yet.
void ZDebugInfo::AddSpaceBack(ZReport&, int, LT::ELAlign) {}
void ZDebugInfo::AddAreaFull(ZArea&) {}
void ZDebugInfo::AddArrow(LT::LPoint const&, LT::LPoint const&) {}
void ZDebugInfo::AddMeasure(LT::LPoint const&, LT::LPoint const&) {}
void ZDebugInfo::AddMeasureDist(LT::LPoint const&, LT::LPoint const&) {}
void ZDebugInfo::AddMeasureDistAfter(LT::LPoint const&, LT::LPoint const&) {}
int ZDebugInfo::AddObject(LT::LRect const&, LT::LString const&) { return mDC ? mDC->get_ObjectCount() : 0; }
bool ZDebugInfo::AddWarning(LT::LRect const&, LT::LString const&) { return true; }
