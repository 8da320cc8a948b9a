#pragma once

// The chart control: its description becomes a plotting script once per
// placed occurrence; the data files the script reads live as long as the
// control.
#include <mutex>
#include <string>
#include <vector>

#include "charts/zsControlBase_Chart.h"
#include "controls/ZControl.h"

class LT_HIDDEN ZControl_Chart : public ZControl, public zsControlBase_Chart {
 public:
  ZControl_Chart(I_ZControlReport& report, PropertyMap& properties);
  ~ZControl_Chart() override;

  unsigned long get_Type() const override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  void UpdateValue(ZControlInstance& instance) const;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;

  // The data files made so far (for tests and the host's inspection).
  std::vector<std::wstring> get_TempFiles() const;

 protected:
  void OnScriptError(std::wstring const& message) const override;

 private:
  mutable std::mutex mFilesMutex;
  mutable std::vector<std::wstring> mTempFiles;
};
