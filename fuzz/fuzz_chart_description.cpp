// A chart control's description, titles and legend (the input, split at
// the first two zero bytes) through the chart-script builder, without a
// data source: the script is built, sample data files are written and
// removed again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "LT/LControl.h"
#include "LT/LString.h"
#include "LT/zsControlProperties.h"
#include "charts/zsChartData.h"
#include "report/ZDetachedReport.h"

namespace {

class FuzzControl final : public LT::LControl {
 public:
  std::map<std::wstring, LT::LSceneProperty> mProperties;

  unsigned long get_Type() const override { return 8004; }
  LT::LSceneProperty const& get_PropertyValue(std::wstring const& name) const override {
    auto it = mProperties.find(name);
    return it == mProperties.end() ? *LT::gEmptyPropertyValue : it->second;
  }
  LT::LSceneProperty const* get_PropertyValuePtr(std::wstring const& name) const override {
    auto it = mProperties.find(name);
    return it == mProperties.end() ? nullptr : &it->second;
  }
  LT::LSize get_SizeActual(LT::LControlInstance const*) const override { return get_Size(); }
};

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
  FuzzControl control;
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
