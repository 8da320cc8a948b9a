// HTML text as an HTML control hands it to the renderer: laid out and
// painted on a small image, then laid out again narrower (the restarts).
#include <cstddef>
#include <cstdint>

#include "LT/LCairoDC.h"
#include "controls/html/LHTML_Renderer.h"
#include "fuzz/FuzzText.h"

namespace {

// No file or URL is opened while fuzzing: sources resolve to nothing.
LT::LBitmap NoImage(LT::LString const&) { return LT::LBitmap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  LT::LString const text = zrfuzz::WideText(data, size);
  LT::LCairoDC dc(64, 48);
  for (int width : {64, 7}) {
    LT::LHTML_Renderer renderer(&dc, width, 48);
    renderer.mImageLoader = NoImage;
    renderer.put_HTML(text);
    renderer.Paint();
  }
  return 0;
}
