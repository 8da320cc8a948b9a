#pragma once

// A host's control over a plain property map that may change between reads:
// what the tests, benchmarks and fuzz targets hand the engine where a host
// would hand its own control. Label (8017) unless another type is asked for.
#include <map>
#include <string>
#include <utility>

#include "LT/LControl.h"
#include "LT/zsControlProperties.h"

namespace zrtest {

using PropertyMap = std::map<std::wstring, LT::LSceneProperty>;

class MapControl final : public LT::LControl {
 public:
  PropertyMap mProperties;

  explicit MapControl(PropertyMap properties = {}, unsigned long type = 8017)
      : mProperties(std::move(properties)), mType(type) {}

  unsigned long get_Type() const override { return mType; }
  LT::LSceneProperty const& get_PropertyValue(std::wstring const& name) const override {
    auto it = mProperties.find(name);
    return it == mProperties.end() ? *LT::gEmptyPropertyValue : it->second;
  }
  LT::LSceneProperty const* get_PropertyValuePtr(std::wstring const& name) const override {
    auto it = mProperties.find(name);
    return it == mProperties.end() ? nullptr : &it->second;
  }
  LT::LSize get_SizeActual(LT::LControlInstance const*) const override { return get_Size(); }

 private:
  unsigned long mType;
};

// The chart control's type.
constexpr unsigned long kChartControl = 8004;

}  // namespace zrtest
