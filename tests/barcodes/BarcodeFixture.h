#pragma once

// Symbols encoded into a fresh record, drawn on a cairo image with a white
// margin, saved as PNG and read back by the decoders on PATH.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LBrush.h"
#include "LT/LCairoDC.h"
#include "barcodes/zsBarSymbology.h"
#include "common/TestSupport.h"

namespace zrtest {

inline std::unique_ptr<zsBarSymbology> NewSymbol(int symbology, bool thin = true) {
  auto symbol = std::make_unique<zsBarSymbology>();
  InitBarcode(*symbol);
  symbol->thin = thin;
  symbol->symbology = symbology;
  return symbol;
}

inline int Encode(zsBarSymbology& symbol, std::string const& data) {
  return EncodeBarcode(&symbol, reinterpret_cast<unsigned char const*>(data.c_str()));
}

// The bar cells of one row as "1"/"0", up to the symbol's width.
inline std::string RowOf(zsBarSymbology const& symbol, int row = 0) {
  return std::string(reinterpret_cast<char const*>(symbol.modules[row]), static_cast<std::size_t>(symbol.width));
}

// The cells a width string writes from a bar, as "1"/"0".
inline std::string Cells(std::string const& widths) {
  std::string out;
  bool bar = true;
  for (char w : widths) {
    out.append(static_cast<std::size_t>(w - '0'), bar ? '1' : '0');
    bar = !bar;
  }
  return out;
}

// Draws the symbol with `margin` device units of white all round and writes
// a PNG; thin off doubles the modules, which the decoders read more surely.
inline std::string DrawPng(zsBarSymbology& symbol, std::string const& path, int margin = 40) {
  long const width = 2 * (symbol.width + 2 * (symbol.quiet_zone + symbol.border_width + 10)) + 2 * margin + 40;
  LT::LCairoDC dc(width, 2 * (symbol.height ? symbol.height : 50) + 2 * 9 + 4 * symbol.border_width + 2 * margin);
  dc.put_Brush(LT::LBrush(LT::LColor::White()));
  LT::LSize const size = dc.get_Size();
  dc.FillRectangle(0, 0, size.width, size.height);
  dc.put_Origin(margin + 20, margin);
  PrintBarcode(dc, &symbol);
  cairo_surface_flush(dc.get_CairoSurface());
  EXPECT_EQ(cairo_surface_write_to_png(dc.get_CairoSurface(), path.c_str()), CAIRO_STATUS_SUCCESS);
  return path;
}

// Every line a decoder printed.
inline std::vector<std::string> Lines(std::string const& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// zbarimg's "TYPE:text" lines, UPC and ISBN forms enabled.
inline std::vector<std::string> Zbar(std::string const& png) {
  CommandResult r = Run(
      "zbarimg -q -Sean2.enable -Sean5.enable -Supca.enable -Supce.enable -Sisbn10.enable -Sisbn13.enable '" + png +
      "' 2>/dev/null");
  return Lines(r.output);
}

// ZXingReader's exact bytes of the symbol(s) it found.
inline std::string ZxingBytes(std::string const& png, std::string const& format) {
  return Run("ZXingReader -bytes -format " + format + " '" + png + "' 2>/dev/null").output;
}

// ZXingReader's report: "Text:", "Format:", "Identifier:" ... lines.
inline std::string Zxing(std::string const& png, std::string const& format) {
  return Run("ZXingReader -format " + format + " '" + png + "' 2>&1").output;
}

// The value of one "Name: value" line of ZXingReader's report.
inline std::string ZxingField(std::string const& report, std::string const& name) {
  for (std::string const& line : Lines(report)) {
    std::size_t const colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && key.front() == ' ') key.erase(0, 1);
    if (key != name) continue;
    std::size_t start = line.find_first_not_of(' ', colon + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return "";
}

// Encodes, draws and returns the PNG's path; the encoding must succeed.
inline std::string EncodedPng(int symbology, std::string const& data, std::string const& dir,
                              std::string* text = nullptr) {
  auto symbol = NewSymbol(symbology, false);
  EXPECT_EQ(Encode(*symbol, data), 0) << symbology << " " << data;
  if (text) *text = symbol->text;
  return DrawPng(*symbol, dir + "/s" + std::to_string(symbology) + ".png");
}

// Whether the pixel of a cairo image surface is darker than mid grey.
inline bool IsDark(LT::LCairoDC& dc, int x, int y) {
  cairo_surface_t* surface = dc.get_CairoSurface();
  cairo_surface_flush(surface);
  unsigned char const* data = cairo_image_surface_get_data(surface);
  int const stride = cairo_image_surface_get_stride(surface);
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
    return false;
  unsigned char const* p = data + y * stride + 4 * x;
  return p[0] + p[1] + p[2] < 3 * 128;
}

inline std::string Hex(std::string const& bytes) {
  static char const digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Tests that read symbols back with both decoders, in a fresh folder.
class DecoderTest : public testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("zbarimg");
    ZR_REQUIRE_TOOL("ZXingReader");
    mDir = TempDir();
  }
  std::string mDir;
};

}  // namespace zrtest
