#pragma once

// Reports whose bands come from layout text and whose content is fixed-height
// test controls added to the loaded bands, so that page building can be
// followed row by row.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "LT/I_LDC.h"
#include "ReportFixture.h"
#include "controls/ZControl.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"

namespace zrtest {

// A control of a fixed height (or of the height it is told to grow to) that
// draws its name where it was placed and fails with the error it is given.
class FixedControl final : public ZControl {
 public:
  FixedControl(ZReport& report, PropertyMap& properties) : ZControl(report, properties) {}

  unsigned long get_Type() const override { return 8023; }
  int get_Height(ZControlInstance&) const override { return mGrowTo >= 0 ? mGrowTo : get_Size().height; }
  void OnPlaceOnPage(ZControlInstance& instance) const override {
    ++mPlaced;
    ZControl::OnPlaceOnPage(instance);
  }
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at, ZControlInstance const&) const override {
    dc.DrawText(get_PropertyValue(L"name").ToString(), at.x, at.y);
    return mError;
  }

  int mGrowTo = -1;
  LT::LString mError;
  mutable int mPlaced = 0;
};

// One layout item: a type, a name, a position and a size, and more
// properties as XML elements.
inline std::wstring Item(std::wstring const& type, std::wstring const& name, int y, int height,
                         std::wstring const& more = L"", int width = 360) {
  return L"<i_" + name + L"><Type value=\"" + type + L"\"/><Properties><name value=\"" + name +
         L"\"/><position value=\"0;" + std::to_wstring(y) + L"\"/><size value=\"" + std::to_wstring(width) + L";" +
         std::to_wstring(height) + L"\"/>" + more + L"</Properties></i_" + name + L">";
}

inline std::wstring Prop(std::wstring const& name, std::wstring const& value) {
  return L"<" + name + L" value=\"" + value + L"\"/>";
}

// A report item on a 100 x 100 mm page (400 x 400 pixels) with 5 mm
// (20 pixel) margins, and the given height and extra properties.
inline std::wstring ReportItem(int height, std::wstring const& more = L"") {
  return Item(L"report", L"R", 0, height,
              Prop(L"^paper_width", L"100") + Prop(L"^paper_height", L"100") + Prop(L"margin_top", L"5") +
                  Prop(L"margin_bottom", L"5") + Prop(L"margin_left", L"5") + Prop(L"margin_right", L"5") + more);
}

// Adds a test control to a loaded band, y counted from the top of the
// band's content; the report's layout record owns it. Call ZArea::Init
// once all of a band's controls are in.
inline FixedControl& AddFixed(ZReport& report, ZArea& area, std::wstring const& name, int x, int y, int width,
                              int height, std::map<std::wstring, std::wstring> const& more = {}) {
  ZControl const& bar = area.get_BandControl();
  int const top = bar.get_Top() + bar.get_Size().height + y;
  ZControl::PropertyMap properties;
  properties.emplace(L"name", LT::LSceneProperty(name));
  properties.emplace(L"position", LT::LSceneProperty(std::to_wstring(x) + L";" + std::to_wstring(top)));
  properties.emplace(L"size", LT::LSceneProperty(std::to_wstring(width) + L";" + std::to_wstring(height)));
  for (auto const& [key, value] : more) properties.emplace(key, LT::LSceneProperty(value));
  auto* control = new FixedControl(report, properties);
  report.get_ReportData()->mControls.push_back(control);
  area.AddControl(control);
  return *control;
}

// A sub-report made from layout text, as a sub-report control makes it.
inline hkr::smart_ptr<ZReport> MakeChild(ZReport& parent, std::wstring const& layout) {
  return hkr::smart_ptr<ZReport>(
      new ZReport(nullptr, hkr::smart_ptr<hkr::zsql::I_DataSourceCursor>(), LT::LString(layout), &parent));
}

inline std::wstring NameOf(ZControlInstance const& instance) {
  return instance.mControl ? instance.mControl->get_PropertyValue(L"name").ToString() : L"";
}

// What a page placed, in placing order: name, x, y.
using Placed = std::vector<std::tuple<std::wstring, int, int>>;

inline Placed PlacedOn(ZPage const& page) {
  Placed placed;
  for (auto const& instance : page.get_Instances())
    placed.emplace_back(NameOf(*instance), instance->mPosition.x, instance->mPosition.y);
  return placed;
}

}  // namespace zrtest
