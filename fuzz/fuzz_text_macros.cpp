// Text macros: "$(name)", "$F(column)" and "$E(expression)" in label texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzText.h"
#include "report/ZRP_TextMacros.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::wstring const text = zrfuzz::WideText(data, size);
  ParseTextMacros(text, [](std::wstring const& expression) { return L"E" + std::to_wstring(expression.size()); });
  TextMacroKindOfName(text);
  return 0;
}
