/*
 * Sets the surface's scale when constructed, then finds a page in the top report's list and lets
 * the page draw itself. The recording constructor delegates, so both kinds of surface get the same
 * scale.
 */
#include "report/ZReportPrint.h"

#include "LT/I_LDC.h"
#include "LT/LRecordDC.h"
#include "report/ZPage.h"
#include "report/ZReport.h"

ZReportPrint::ZReportPrint(ZReport& report, LT::I_LDC& dc) : mDC(dc), mReport(report) {
  LT::LSize const page = report.get_SizeInPixels();
  // A page with no width or height would divide by zero below, so the surface keeps its scale.
  if (page.width == 0 || page.height == 0) return;
  mDC.put_Scale(static_cast<double>(report.get_PreviewWidth()) / page.width,
                static_cast<double>(report.get_PreviewHeight()) / page.height);
}

ZReportPrint::ZReportPrint(ZReport& report, LT::LRecordDC& dc)
    : ZReportPrint(report, static_cast<LT::I_LDC&>(dc)) {
  mRecorded = &dc;
}

void ZReportPrint::PrintPage(int page) {
  ZReport& top = *mReport.get_TopReport();
  auto& pages = top.get_Pages();
  if (page < 1 || static_cast<unsigned long long>(page) > pages.size()) return;
  mReport.set_LastPrintedPage(page);
  if (ZPage* target = pages[static_cast<std::size_t>(page - 1)].get()) target->RenderingOnDC(mDC, mRecorded);
}
