// A chart control's description, titles and legend (the input, split at
// the first two zero bytes) through the chart-script builder, without a
// data source: the script is built, sample data files are written and
// removed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LT/LString.h"
#include "LT/zsControlProperties.h"
#include "charts/zsChartData.h"
#include "report/ZDetachedReport.h"
#include "tests/common/MapControl.h"

namespace {

std::wstring Wide(std::string const& bytes) {
  LT::LString text;
  text.fromUtf8(bytes.c_str(), static_cast<unsigned long>(bytes.size()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string const input(reinterpret_cast<char const*>(data), size);
  std::size_t const a = input.find('\0');
  std::size_t const b = a == std::string::npos ? a : input.find('\0', a + 1);
  zrtest::MapControl control({}, zrtest::kChartControl);
  control.mProperties.emplace(L"data", LT::LSceneProperty(Wide(input.substr(0, a))));
  if (a != std::string::npos)
    control.mProperties.emplace(L"labels", LT::LSceneProperty(Wide(input.substr(a + 1, b - a - 1))));
  if (b != std::string::npos) control.mProperties.emplace(L"legend", LT::LSceneProperty(Wide(input.substr(b + 1))));
  ZSilentReport report;
  zsChartData chart(&report, control, {});
  std::wstring const script = chart.get_Data();
  (void)script;
  return 0;
}
