// Value-format patterns: the first byte picks the display format, the rest
// is the pattern; every value kind is formatted through it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/FuzzText.h"
#include "host/shared/hkrValueFormater.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  // The format byte must exist, and size - 1 below would wrap around for an empty input.
  if (size == 0) return 0;
  // The remainder keeps the format within 0 to 15, so a first byte of 0x23 (35) selects 3.
  auto const format = static_cast<hkr::EFormat>(data[0] % 16);
  hkr::String const pattern(zrfuzz::WideText(data + 1, size - 1));
  hkr::smart_ptr<hkr::I_ValueFormater> formater = hkr::CreateLocalValueFormater(&pattern, format, nullptr);
  if (!formater) return 0;
  for (std::int64_t v : {std::int64_t(0), std::int64_t(-1234567), std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max()})
    delete formater->FormatLLong(v);
  for (double v : {0.0, -0.5, 1234.5678, 1e300, -1e-300, std::nan(""), HUGE_VAL})
    delete formater->FormatDouble(v);
  // The caller owns each formatted result, so it is deleted at once and does not pile up over the
  // run.
  delete formater->FormatDate(0x07DF0A10u);
  delete formater->FormatDate(0xFFFFFFFFu);
  delete formater->FormatTime(0x0C1E2D00u);
  delete formater->FormatTime(0xFFFFFFFFu);
  // The upper 32 bits repeat the date value used above and the lower 32 bits the time value.
  delete formater->FormatDateTime(0x07DF0A100C1E2D00ull);
  delete formater->FormatDateTime(0xFFFFFFFFFFFFFFFFull);
  return 0;
}
