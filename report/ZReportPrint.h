#pragma once

// The page printer: draws pages of a report's page list on one surface.
// It scales the surface once, from page pixels to the preview size, so that
// every road draws the same page whatever surface it prints on; the roads
// add their own scale first where the paper is measured in points.
class ZReport;

namespace LT {
class I_LDC;
class LRecordDC;
}  // namespace LT

class ZReportPrint {
 public:
  ZReportPrint(ZReport& report, LT::I_LDC& dc);
  // On recorded drawing, which also takes the layout-debug overlay.
  ZReportPrint(ZReport& report, LT::LRecordDC& dc);
  ZReportPrint(ZReportPrint const&) = delete;
  ZReportPrint& operator=(ZReportPrint const&) = delete;

  // Page n (from 1) of the top report's page list; any other number draws
  // nothing. The page-number macros drawn on it read n.
  void PrintPage(int page);

 private:
  LT::I_LDC& mDC;
  LT::LRecordDC* mRecorded = nullptr;
  ZReport& mReport;
};
