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

  // Starts a new printing of the band, as a new object would. Instances no
  // page holds are started afresh where they are; those a page holds stay
  // as they are and new ones are made. The list keeps its room.
  void Renew(ZArea& area);
  // Starts a new printing for a question about the band only, as Renew
  // would, when no question has reached the controls' instances since they
  // were started (mControlsAsked): those are left as they are. False, and
  // nothing done, otherwise.
  bool RenewBandOnly(ZArea& area);
  // Whether something besides this printing holds one of its instances.
  bool get_IsKept() const;

  ZArea* mArea;
  // Filled on the first question (ZArea::get_IsShown), never cleared.
  bool mKnownHidden = false;
  bool mKnownShown = false;
  // Set when a question about the band went on to its controls' instances
  // (ZArea::get_IsShown); clear while they are as they were started.
  bool mControlsAsked = false;
  std::vector<std::shared_ptr<ZControlInstance>> mInstances;
  ZControlInstance mBandInstance;
  // The anchors this printing's placement pass has gone by.
  ZAnchorScan mAnchorScan;

 private:
  void MakeInstances(ZArea& area);
};
