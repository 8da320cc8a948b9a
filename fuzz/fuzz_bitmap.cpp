// Image bytes as a report's picture receives them: PNG, JPEG and whatever
// else a layout holds.
#include <cstddef>
#include <cstdint>

#include "LT/LBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  LT::LBitmap bitmap;
  if (bitmap.LoadData(reinterpret_cast<char const*>(data), static_cast<unsigned>(size)))
    (void)bitmap.get_Color(bitmap.get_Width() - 1, bitmap.get_Height() - 1);
  return 0;
}
