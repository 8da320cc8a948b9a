#pragma once

// One printing of one band: the band, whether it is known to be shown, and
// one placed-control object per control of the band (same order), plus the
// band control's own. The instances outlive the printing in the pages that
// placed them.
#include <memory>
#include <vector>

#include "controls/ZControlInstance.h"
#include "report/ZAnchorScan.h"

class ZArea;

class ZAreaInstance {
 public:
  explicit ZAreaInstance(ZArea& area);

  ZArea* mArea;
  // Filled on the first question (ZArea::get_IsShown), never cleared.
  bool mKnownHidden = false;
  bool mKnownShown = false;
  std::vector<std::shared_ptr<ZControlInstance>> mInstances;
  ZControlInstance mBandInstance;
  // The anchors this printing's placement pass has gone by.
  ZAnchorScan mAnchorScan;
};
