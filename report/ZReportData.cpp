/*
 * Destroys a layout: bands through ForEachArea first, then the controls they use.
 */
#include "report/ZReportData.h"

#include "controls/ZControl.h"
#include "report/ZArea.h"

ZReportData::~ZReportData() {
  ForEachArea([](ZArea* area) { delete area; });
  delete mReportControl;
  for (ZControl* control : mControls) delete control;
}
