#pragma once

// The parsed layout of one report: it owns the report control, every other
// control the layout made and the bands, which point into the controls (so
// the bands go first when it is destroyed). A band's own band control stays
// in the controls list.
#include <initializer_list>
#include <vector>

class ZArea;
class ZControl;

struct ZReportData {
  ZReportData() = default;
  ZReportData(ZReportData const&) = delete;
  ZReportData& operator=(ZReportData const&) = delete;
  ~ZReportData();

  // The "report" or "reportlabel" item; null when the layout has none.
  ZControl* mReportControl = nullptr;
  // Every other control and band, in top-edge order.
  std::vector<ZControl*> mControls;
  ZArea* mColumnHeader = nullptr;
  ZArea* mColumnFooter = nullptr;
  // In top-edge order.
  std::vector<ZArea*> mGroupFooters;
  std::vector<ZArea*> mGroupHeaders;
  ZArea* mReportBody = nullptr;
  ZArea* mPageFooter = nullptr;
  ZArea* mPageHeader = nullptr;
  ZArea* mReportFooter = nullptr;
  ZArea* mReportHeader = nullptr;

  // Every band there is, in the order above the group lists first; with
  // columnBandsOnly, only the bands that carry columns (body, column and
  // group bands).
  template <class F>
  void ForEachArea(F&& f, bool columnBandsOnly = false) const {
    for (ZArea* area : {mColumnFooter, mColumnHeader, mReportBody})
      if (area) f(area);
    if (!columnBandsOnly)
      for (ZArea* area : {mPageFooter, mPageHeader, mReportFooter, mReportHeader})
        if (area) f(area);
    for (ZArea* area : mGroupFooters) f(area);
    for (ZArea* area : mGroupHeaders) f(area);
  }
};
