// Expression field parser: the first line holds the known names (separated
// by commas), the rest the expression, parsed twice by the same parser as
// a host rewriting several expressions would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LT/LString.h"
#include "fuzz/FuzzText.h"
#include "report/ZRP_ExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::wstring const input = zrfuzz::WideText(data, size);
  std::size_t const cut = input.find(L'\n');
  std::wstring const head = cut == std::wstring::npos ? L"price,qty,name" : input.substr(0, cut);
  std::wstring const text = cut == std::wstring::npos ? input : input.substr(cut + 1);
  std::vector<std::wstring> const names = LT::Split(head, L',');

  ZRP_ExpressionParser parser(names);
  for (std::wstring const& expression : {text, text.substr(text.size() / 2)}) {
    bool const found = parser.Parse(expression);
    // Nothing found leaves the text as it was; fields are known names only.
    if (!found && parser.get_Query() != expression) __builtin_trap();
    if (parser.get_Fields().size() > names.size()) __builtin_trap();
  }
  return 0;
}
