// Barcodes: every symbology number over any data, then the drawing of what
// was encoded. The first bytes pick the symbology, option, variant and the
// drawing settings; the rest is the data, cut at its first zero byte as the
// callers' texts are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "LT/LBrush.h"
#include "LT/LCairoDC.h"
#include "barcodes/zsBarSymbology.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size < 4) return 0;
  static auto const symbol = std::make_unique<zsBarSymbology>();
  zsBarSymbology& s = *symbol;
  InitBarcode(s);
  s.text.clear();
  s.symbology = data[0];
  s.option = static_cast<std::int8_t>(data[1]);
  s.variant = static_cast<std::int8_t>(data[2]);
  std::uint8_t const look = data[3];
  s.thin = look & 1;
  s.frame = (look >> 1) & 6;
  s.border_width = (look >> 3) & 3;
  s.height = look >> 5;
  std::string const text(reinterpret_cast<char const*>(data + 4), size - 4);
  if (EncodeBarcode(&s, reinterpret_cast<unsigned char const*>(text.c_str())) != 0) return 0;
  if (s.rows < 1 || s.rows > kBarMaxRows || s.width < 0 || s.width > kBarMaxColumns) __builtin_trap();
  LT::LCairoDC dc(48, 32);
  dc.put_Brush(LT::LBrush(LT::LColor::White()));
  dc.FillRectangle(0, 0, 48, 32);
  dc.put_Origin(4, 4);
  PrintBarcode(dc, &s);
  return 0;
}
