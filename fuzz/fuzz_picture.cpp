// A picture control as a layout gives it: option bytes (scale, proportion,
// alignment, size, indents, border sides), then the "picture" text, inline
// base64 image data or a source prefix. It is classified, loaded and drawn
// on a cairo image and on the recorded-drawing surface. File and URL names
// are skipped: the fuzzer must not read files or reach the network.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LT/LBitmap.h"
#include "LT/LRecordDC.h"
#include "controls/ZContentSource.h"
#include "controls/ZRP_Control_Picture.h"
#include "fuzz/FuzzText.h"
#include "report/ZDetachedReport.h"

namespace {

std::wstring Choice(std::uint8_t byte) { return std::to_wstring(static_cast<int>(byte % 4)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size < 8 || size > (1u << 20)) return 0;
  std::wstring const picture = zrfuzz::WideText(data + 8, size - 8);
  for (std::wstring const* prefix : {&gSourcePrefix_File, &gSourcePrefix_URLField})
    if (picture.compare(0, prefix->size(), *prefix) == 0) return 0;

  ZControl::PropertyMap props;
  auto put = [&props](std::wstring const& name, std::wstring const& value) {
    props.emplace(name, LT::LSceneProperty(value));
  };
  put(L"picture", picture);
  if (data[0] % 3 != 2) put(L"scale", Choice(data[0] % 2));
  if (data[1] % 3 != 2) put(L"proportional", Choice(data[1] % 2));
  if (data[2] % 4 != 3) put(L"align_horizontal", Choice(data[2]));
  if (data[3] % 4 != 3) put(L"align_vertical", Choice(data[3]));
  put(L"size", std::to_wstring(data[4]) + L";" + std::to_wstring(data[5]));
  for (wchar_t const* side : {L"left", L"top", L"right", L"bottom"}) put(side, std::to_wstring(data[6] % 16));
  put(L"^border", std::to_wstring(data[7] % 16));
  put(L"border_size", std::to_wstring(data[7] / 16));

  ZSilentReport report;
  ZControl_Picture control(report, props);
  control.OnInit();
  ZControlInstance instance(&control);
  control.OnPlaceOnPage(instance);
  (void)control.get_IsEmpty(instance);

  LT::LBitmap page(64, 64);
  if (auto dc = page.CreateDC()) control.RenderingOnDC(*dc, LT::LPoint(3, 2), instance);
  LT::LRecordDC recorded;
  control.RenderingOnDC(recorded, LT::LPoint(-5, 7), instance);
  return 0;
}
