// Connection strings: the scheme test and the key=value list.
#include <cstddef>
#include <cstdint>

#include "data/ZConnectionString.h"
#include "fuzz/FuzzText.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  hkr::String text(zrfuzz::WideText(data, size));
  hkr::zsql::ExtractParamsIf(text, hkr::String("zserver://"));
  hkr::zsql::ZConnectionParams const params = hkr::zsql::ParseURL(text);
  (void)hkr::zsql::ParamValue(params, L"password");
  return 0;
}
