#pragma once

// Pages drawn by the cairo terminal on a host's context (an image surface
// of its own, or a drawing context's), and what the
// independent readers find on them: the words pdftotext places on a PDF
// page, the grey levels and colours ImageMagick reads from a PNG; the
// default palette's colours computed with numpy.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LT/LCairoDC.h"
#include "PdfWordsSupport.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"

namespace zptest {

struct Rgb {
  int r, g, b;
};

// A host page: an image surface and a context with state of the host's own.
struct HostPage {
  cairo_surface_t* surface;
  cairo_t* cr;
  HostPage(int width, int height) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~HostPage() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  HostPage(HostPage const&) = delete;
  HostPage& operator=(HostPage const&) = delete;

  Rgb At(int x, int y) {
    cairo_surface_flush(surface);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    uint32_t const px = *reinterpret_cast<uint32_t const*>(data + y * stride + 4 * x);
    return Rgb{static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF), static_cast<int>(px & 0xFF)};
  }
};

// Runs "set terminal cairo" and the lines in a fresh engine on `cr` of a
// width × height pixel page, then `after` in a run of its own (to read the
// page's state back).
inline ScriptResult RunOnCairo(cairo_t* cr, int width, int height, std::vector<std::string> const& lines,
                               std::function<void()> const& after = {}) {
  zplot::session_options options;
  options.terminal.cairo = cr;
  options.terminal.width = width;
  options.terminal.height = height;
  zplot::engine_session session(options);
  session.fresh_state();
  std::vector<std::string> all = {"set terminal cairo"};
  all.insert(all.end(), lines.begin(), lines.end());
  zplot::run_result const r = session.run_lines(all);
  if (after) session.run(after);
  session.run_script({});
  return ScriptResult{r.ok, r.diagnostics, r.output};
}

// A white page to probe dark pixels on.
inline void PaintWhite(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

inline void SavePng(LT::LCairoDC& dc, std::string const& path) {
  unsigned char* data = nullptr;
  unsigned size = 0;
  dc.SaveToPNG(data, size);
  zrtest::WriteFile(path, std::string(reinterpret_cast<char*>(data), size));
  delete[] data;
}

// The words pdftotext finds, from the one reader of PdfWordsSupport.h (a
// second inline PdfWords with another box type would break the one
// definition rule across the test program).
using word_box = pdf_box;

// ImageMagick's reading of each pixel's grey level (0 black, 255 white).
inline std::vector<int> GreyAt(std::string const& png, std::vector<std::pair<double, double>> const& points) {
  std::string format;
  for (auto const& [x, y] : points)
    format += "%[fx:int(255*p{" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
              "}.intensity+0.5)]\\n";
  auto const out = zrtest::Run("convert '" + png + "' -format '" + format + "' info:");
  EXPECT_EQ(out.status, 0) << out.output;
  std::vector<int> grey;
  std::istringstream in(out.output);
  int g = 0;
  while (in >> g) grey.push_back(g);
  grey.resize(points.size(), -1);
  return grey;
}

// The script's page on a white width × height image, written to `png`.
inline void CairoPagePng(std::vector<std::string> const& lines, std::string const& png, int width, int height) {
  LT::LCairoDC dc(width, height);
  cairo_t* cr = dc.get_Target();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  zplot::session_options options;
  options.terminal.cairo = cr;
  options.terminal.width = width;
  options.terminal.height = height;
  zplot::engine_session session(options);
  auto const r = session.run_script(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  SavePng(dc, png);
}

// "r g b" per probe, each 0..255.
inline std::string ProbePng(std::string const& png, std::vector<std::pair<int, int>> const& at) {
  std::string format;
  for (auto const& [x, y] : at) {
    std::string const p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    format += "%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" + p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)]\\n";
  }
  auto const out = zrtest::Run("convert '" + png + "' -format '" + format + "' info:");
  EXPECT_EQ(out.status, 0) << out.output;
  return out.output;
}

// numpy's colours of the gray levels in the default palette (formulas 7, 5,
// 15), "r g b" per line; `script` is where the oracle's program goes.
inline std::string DefaultPaletteRgb(std::vector<double> const& grays, std::string const& script) {
  std::ostringstream text;
  text.precision(17);
  text << "import numpy as np\ng = np.array([";
  for (double g : grays) text << g << ",";
  text << "])\n"
          "rgb = np.clip(np.stack([np.sqrt(g), g ** 3, np.sin(2 * np.pi * g)]), 0, 1)\n"
          "for c in (rgb.T * 255 + 0.5).astype(int): print(*c)\n";
  zrtest::WriteFile(script, text.str());
  return zrtest::Run("/usr/bin/python3 '" + script + "'").output;
}

inline std::vector<int> IntsOf(std::string const& text) {
  std::vector<int> out;
  std::istringstream in(text);
  int v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

}  // namespace zptest
