#include "report/ZReportData.h"

#include "controls/ZControl.h"
#include "report/ZArea.h"

ZReportData::~ZReportData() {
  delete mColumnFooter;
  delete mColumnHeader;
  delete mReportBody;
  delete mPageFooter;
  delete mPageHeader;
  delete mReportFooter;
  delete mReportHeader;
  for (ZArea* area : mGroupFooters) delete area;
  for (ZArea* area : mGroupHeaders) delete area;
  delete mReportControl;
  for (ZControl* control : mControls) delete control;
}
