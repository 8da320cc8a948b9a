#pragma once

// Whole reports generated from layout text over SQLite data, read back page
// by page: what each page shows, in the order it shows it. Summary values
// come from a stand-in summary control that prints the aggregate record the
// engine accumulated and starts it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "ReportFixture.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_Text.h"
#include "report/ZPage.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"
#include "controls/ZReportSummary.h"

namespace zrtest {

// Prints the result of its summary record when it is first asked, then
// resets the record: the part of the summary control page generation
// relies on.
class SummaryStandIn final : public ZControl_TextBase {
 public:
  SummaryStandIn(I_ZControlReport& report, PropertyMap& properties) : ZControl_TextBase(report, properties) {}

  unsigned long get_Type() const override { return eZControl_Summary; }
  ZReportSummary* get_Summary() const override {
    std::wstring text = get_PropertyValue(L"value").ToString();
    if (text.empty()) return nullptr;
    auto* summary = new ZReportSummary;
    summary->mControl = this;
    summary->mExpression = text[0] == L'=' ? text.substr(1) : text;
    LT::LSceneProperty const* kind = get_PropertyValuePtr(L"type");
    summary->mKind = kind ? kind->ToInt() : 4;
    return summary;
  }
  LT::LString const& get_Value(ZControlInstance& instance) const override {
    if (!instance.mValue) {
      ZReport* report = dynamic_cast<ZReport*>(&get_Report());
      int const index = get_SummaryIndex();
      if (!report || index < 0) {
        instance.mValue = MakeStoredText(L"");
      } else {
        ZReportSummary& summary = report->get_Summaries()[index];
        instance.mValue = MakeStoredText(summary.get_Result().ToString());
        summary.Reset();
      }
    }
    return StoredText(instance.mValue);
  }

  // The value is fixed at the first placement, and every placement starts
  // the aggregate again (a retry in another column places it once more).
  void OnPlaceOnPage(ZControlInstance& instance) const override {
    ZControl_TextBase::OnPlaceOnPage(instance);
    get_Value(instance);
    ZReport* report = dynamic_cast<ZReport*>(&get_Report());
    if (report && get_SummaryIndex() >= 0) report->get_Summaries()[get_SummaryIndex()].Reset();
  }

  static ZControl* Make(I_ZControlReport& report, PropertyMap& properties) {
    return new SummaryStandIn(report, properties);
  }
};

// Makes a control type's items with a stand-in while it lives, and gives
// the type back what was registered before, for the tests that follow.
class KindStandIn {
 public:
  KindStandIn(unsigned long code, ZControlFactory::Constructor make)
      : mCode(code), mPrevious(ZControlFactory::Find(code)) {
    ZControlFactory::Register(code, make);
  }
  ~KindStandIn() { ZControlFactory::Register(mCode, mPrevious); }
  KindStandIn(KindStandIn const&) = delete;
  KindStandIn& operator=(KindStandIn const&) = delete;

 private:
  unsigned long mCode;
  ZControlFactory::Constructor mPrevious;
};

// Installs the stand-in for the summary type while it lives.
struct SummaryKind : KindStandIn {
  SummaryKind() : KindStandIn(eZControl_Summary, &SummaryStandIn::Make) {}
};

// One layout item at (x, y) with a size and more properties.
inline std::wstring At(std::wstring const& type, std::wstring const& name, int x, int y, int width, int height,
                       std::wstring const& more = L"") {
  return L"<i_" + name + L"><Type value=\"" + type + L"\"/><Properties><name value=\"" + name +
         L"\"/><position value=\"" + std::to_wstring(x) + L";" + std::to_wstring(y) + L"\"/><size value=\"" +
         std::to_wstring(width) + L";" + std::to_wstring(height) + L"\"/>" + more + L"</Properties></i_" + name +
         L">";
}

inline std::wstring P(std::wstring const& name, std::wstring const& value) {
  return L"<" + name + L" value=\"" + Nested(value) + L"\"/>";
}

// A band of the type across the page at y, two rows high.
inline std::wstring Bar(std::wstring const& type, std::wstring const& name, int y, std::wstring const& more = L"") {
  return At(type, name, 0, y, 360, 2, more);
}

inline std::wstring Label(std::wstring const& name, int x, int y, int width, int height, std::wstring const& text,
                          std::wstring const& more = L"") {
  return At(L"label", name, x, y, width, height, P(L"label", text) + more);
}

inline std::wstring Field(std::wstring const& name, int x, int y, int width, int height, std::wstring const& column,
                          std::wstring const& more = L"") {
  return At(L"field", name, x, y, width, height, P(L"field", column) + more);
}

// A "^groups" or "^sort" tree naming its fields by level.
inline std::wstring Levels(std::vector<std::wstring> const& fields) {
  std::wstring xml = L"<t>";
  for (std::size_t i = 0; i < fields.size(); ++i)
    xml += L"<field" + std::to_wstring(i) + L" value=\"" + fields[i] + L"\"/>";
  return xml + L"</t>";
}

// A report item on a 100 x 100 mm page (400 x 400 pixels) with 5 mm
// (20 pixel) margins: 360 rows between the margins.
inline std::wstring Report(int height, std::wstring const& more = L"") {
  return At(L"report", L"R", 0, 0, 360, height,
            P(L"^paper_width", L"100") + P(L"^paper_height", L"100") + P(L"margin_top", L"5") +
                P(L"margin_bottom", L"5") + P(L"margin_left", L"5") + P(L"margin_right", L"5") + more);
}

// One placed instance as a reader sees it: the control's name, its y, and
// the text it shows (a label's text, a value's text).
struct Shown {
  std::wstring name;
  int y;
  std::wstring text;
  bool operator==(Shown const&) const = default;
};

inline void PrintTo(Shown const& s, std::ostream* os) {
  *os << "{" << Utf8(s.name) << " y=" << s.y << " '" << Utf8(s.text) << "'}";
}

inline std::wstring NameOf(ZControlInstance const& instance) {
  return instance.mControl ? instance.mControl->get_PropertyValue(L"name").ToString() : L"";
}

// What a page shows, top to bottom (left to right on one row), of the
// controls whose names the filter accepts (all when it is empty).
inline std::vector<Shown> ShownOn(ZPage const& page, std::vector<std::wstring> const& only = {}) {
  std::vector<std::shared_ptr<ZControlInstance>> instances(page.get_Instances().begin(), page.get_Instances().end());
  std::stable_sort(instances.begin(), instances.end(), [](auto const& a, auto const& b) {
    return a->mPosition.y != b->mPosition.y ? a->mPosition.y < b->mPosition.y : a->mPosition.x < b->mPosition.x;
  });
  std::vector<Shown> shown;
  for (auto const& instance : instances) {
    std::wstring const name = NameOf(*instance);
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    std::wstring text = instance->mValue ? *instance->mValue
                                         : std::wstring(instance->mControl->get_PropertyValue(L"label").ToString());
    shown.push_back({name, instance->mPosition.y, text});
  }
  return shown;
}

inline std::vector<std::vector<Shown>> ShownOnPages(ZReport& report, std::vector<std::wstring> const& only = {}) {
  std::vector<std::vector<Shown>> pages;
  for (auto const& page : report.get_Pages()) pages.push_back(ShownOn(*page, only));
  return pages;
}

// The shown texts of one control name over all pages, in page order.
inline std::vector<std::wstring> TextsOf(ZReport& report, std::wstring const& name) {
  std::vector<std::wstring> texts;
  for (auto const& page : ShownOnPages(report, {name}))
    for (Shown const& s : page) texts.push_back(s.text);
  return texts;
}

}  // namespace zrtest
