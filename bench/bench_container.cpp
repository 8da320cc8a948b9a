// Loading and saving a property tree of about 1 MB of XML, shaped like a
// report layout: many items, each with a group of short properties.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LT/LContainer.h"

namespace {

// The tree is built once, on the first call, and every later call returns the same object by const
// reference, so building it costs a benchmark nothing after that.
LT::LContainer const& Layout() {
  static LT::LContainer const tree = [] {
    LT::LContainer t;
    std::string xml;
    // The size tested here is that of the latest save, refreshed only at every hundredth item,
    // which spares a full save per item. The loop can therefore end only just after an item
    // divisible by 100.
    for (int item = 0; xml.size() < 1000000; ++item) {
      std::wstring const base = L"/Controls/Item" + std::to_wstring(item);
      t.Write(base + L"/Type", L"Label");
      std::wstring const p = base + L"/Properties/";
      t.Write(p + L"left", item * 4);
      t.Write(p + L"top", item * 7 % 1000);
      t.Write(p + L"width", 240);
      t.Write(p + L"height", 40);
      // The ampersand and quotes are special in XML and the dash and accented letters are not
      // ASCII, so the text is more than plain bytes to copy.
      t.Write(p + L"text", L"Invoice total for customer #" + std::to_wstring(item) + L" — Grüße & \"thanks\"");
      t.Write(p + L"font", L"Arial;10;0;0");
      t.Write(p + L"color", L"000000");
      t.Write(p + L"ratio", 0.75);
      if (item % 100 == 0) {
        xml.clear();
        t.SaveToXML(xml);
      }
    }
    return t;
  }();
  return tree;
}

std::string const& LayoutXML() {
  static std::string const xml = [] {
    std::string s;
    Layout().SaveToXML(s);
    return s;
  }();
  return xml;
}

void BM_LoadFromXML(benchmark::State& state) {
  std::string const& xml = LayoutXML();
  // Declared outside the loop so its capacity is reused; the copying itself is still timed.
  std::vector<char> buffer;
  for (auto _ : state) {
    // The parser works in place, so each round gets a fresh copy.
    buffer.assign(xml.c_str(), xml.c_str() + xml.size() + 1);
    LT::LContainer t;
    t.LoadFromXML(buffer.data());
    benchmark::DoNotOptimize(t.Exist(L"/Controls"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_LoadFromXML)->Unit(benchmark::kMillisecond);

void BM_LoadFromWideXML(benchmark::State& state) {
  std::string const& xml = LayoutXML();
  std::wstring wide;
  Layout().SaveToXML(wide);
  for (auto _ : state) {
    LT::LContainer t;
    t.LoadFromXML(wide);
    benchmark::DoNotOptimize(t.Exist(L"/Controls"));
  }
  // The bytes counted are those of the narrow XML, not of the wide string parsed here, so the rate
  // compares directly with BM_LoadFromXML.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_LoadFromWideXML)->Unit(benchmark::kMillisecond);

void BM_SaveToXML(benchmark::State& state) {
  LT::LContainer const& t = Layout();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new string each round makes its growth from empty part of the measured time.
    std::string xml;
    t.SaveToXML(xml);
    bytes = xml.size();
    benchmark::DoNotOptimize(xml.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveToXML)->Unit(benchmark::kMillisecond);

}  // namespace
