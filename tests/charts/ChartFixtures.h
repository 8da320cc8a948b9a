#pragma once

// Chart descriptions as a layout stores them, and a chart control over a
// plain property map.
#include <string>
#include <utility>
#include <vector>

#include "LT/LContainer.h"
#include "charts/zsChartData.h"
#include "controls/ControlFixtures.h"

namespace zrchart {

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// A property-tree XML text holding the values.
inline std::wstring Xml(Entries const& entries) {
  LT::LContainer c;
  for (auto const& [key, value] : entries) c.Write(key, value);
  std::wstring xml;
  c.SaveToXML(xml);
  return xml;
}

// A data description of the plots (each an XML text), numbered from 0.
inline std::wstring Description(std::vector<std::wstring> const& plots) {
  Entries entries;
  for (std::size_t i = 0; i < plots.size(); ++i) entries.emplace_back(L"/Data" + std::to_wstring(i), plots[i]);
  return Xml(entries);
}

inline std::wstring const kPrologue =
    L"set samples 40,40\nset isosamples 40,40\nset grid\nset boxwidth 0.8 relative\n"
    L"set style fill transparent solid 0.50 border\nset border 3 front linetype -1 linewidth 1.000\n";
inline std::wstring const kKey = L"set key on inside right top vertical nobox noreverse\n";

// The script of a chart control with these properties.
inline std::wstring ScriptOf(zrtest::PropertyMap const& properties, I_ZControlReport* report = nullptr,
                             hkr::smart_ptr<hkr::zsql::I_DataSource> source = {}) {
  zrtest::MapControl control(properties);
  zsChartData data(report, control, source);
  return data.get_Data();
}

inline zrtest::PropertyMap WithData(std::wstring const& description, zrtest::PropertyMap more = {}) {
  more.emplace(L"data", LT::LSceneProperty(description));
  return more;
}

// Every occurrence of `from` replaced.
inline std::wstring Replace(std::wstring text, std::wstring const& from, std::wstring const& to) {
  for (std::size_t at = text.find(from); !from.empty() && at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace zrchart
