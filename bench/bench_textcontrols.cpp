// Drawing a wrapped label control on a cairo image, against the label drawing
// it rests on, and parsing a text with macros.
#include <benchmark/benchmark.h>

#include <string>

#include "LT/LCairoDC.h"
#include "LT/LDrawing.h"
#include "LT/LRecordDC.h"
#include "controls/ZControl_Text.h"
#include "LT/zsControlProperties.h"
#include "report/ZDetachedReport.h"
#include "report/ZRP_TextMacros.h"

namespace {

std::wstring const kText = L"Invoice total for the customer, with taxes and the delivery charges included";

// Values are given as text, numbers included. The size of 160 by 60 is what the rectangle in
// BM_WrappedLabelStraight is derived from, so change both together.
ZControl::PropertyMap Props() {
  ZControl::PropertyMap m;
  m.emplace(L"label", LT::LSceneProperty(kText));
  m.emplace(L"size", LT::LSceneProperty(std::wstring(L"160;60")));
  m.emplace(L"^border", LT::LSceneProperty(std::wstring(L"15")));
  m.emplace(L"transparent", LT::LSceneProperty(std::wstring(L"0")));
  return m;
}

void BM_LabelControlOnCairo(benchmark::State& state) {
  ZSilentReport report;
  ZControl::PropertyMap props = Props();
  // The label is built from the report and the properties, and the instance points at the label;
  // declared in this order, each is destroyed before what it was built from.
  ZControl_Label label(report, props);
  ZControlInstance instance(&label);
  LT::LCairoDC dc(400, 200);
  for (auto _ : state) {
    // Placing comes before rendering in every pass, so both are timed.
    label.OnPlaceOnPage(instance);
    benchmark::DoNotOptimize(label.RenderingOnDC(dc, LT::LPoint(10, 10), instance));
  }
}
BENCHMARK(BM_LabelControlOnCairo);

void BM_WrappedLabelStraight(benchmark::State& state) {
  LT::LCairoDC dc(400, 200);
  LT::LFont const font(L"Arial", 11, false, false);
  dc.put_Font(font);
  for (auto _ : state) {
    // The control's box at (10, 10) less 2 pixels at each side and 1 at top and bottom: x 12, y
    // 11, 156 by 58. Wrapping uses the same 156 and is repeated in each pass.
    std::wstring const wrapped = LT::WrapText(kText, 156, font);
    benchmark::DoNotOptimize(LT::DrawLabel(&dc, wrapped, LT::LRect(12, 11, 156, 58), 1 + 16, 1.05));
  }
}
BENCHMARK(BM_WrappedLabelStraight);

void BM_LabelControlRecorded(benchmark::State& state) {
  ZSilentReport report;
  ZControl::PropertyMap props = Props();
  ZControl_Label label(report, props);
  ZControlInstance instance(&label);
  for (auto _ : state) {
    // A new recorder for each pass, so nothing recorded earlier carries over; its construction and
    // destruction count too.
    LT::LRecordDC dc;
    label.OnPlaceOnPage(instance);
    benchmark::DoNotOptimize(label.RenderingOnDC(dc, LT::LPoint(10, 10), instance));
  }
}
BENCHMARK(BM_LabelControlRecorded);

void BM_ParseTextMacros(benchmark::State& state) {
  std::wstring const text = L"Page $(page) of $(paget), printed $(datetime) for $F(customer) ($E(total * 1.2))";
  // The callback answers "col" whatever it is asked, which keeps any real name lookup out of the
  // figure.
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseTextMacros(text, [](std::wstring const&) { return std::wstring(L"col"); }));
}
BENCHMARK(BM_ParseTextMacros);

}  // namespace
