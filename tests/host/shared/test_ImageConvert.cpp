/*
 * Checks the export of rendered pixels to TIFF and the wrapping of encoded images as pictures. For
 * the export one palette is written in two forms: premultiplied words as the converter's input,
 * and straight RGBA in a PAM file as the reference. External tools then inspect the TIFF and count
 * the pixels that differ. Results of both converters are handed back through
 * ReleasePaintlibBuffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrImageConvert.h"

namespace {

struct Straight {
  unsigned r, g, b, a;
};

// The colours of a small picture as straight (unpremultiplied) RGBA; the
// semi-transparent ones are chosen so premultiplying to 8 bits loses
// nothing.
Straight PixelAt(int x, int y) {
  // For example 100 at alpha 51 becomes exactly 20, and 20 * 255 / 51 gives 100 again.
  static Straight const palette[] = {
      {255, 255, 255, 255}, {0, 0, 0, 255},     {255, 0, 0, 255},   {12, 200, 99, 255},
      {255, 128, 64, 128},  {0, 64, 255, 128},  {255, 100, 0, 51},  {0, 0, 0, 0},
  };
  // The weights of x and y differ, so swapped axes would show: (1,0) picks entry 3 and (0,1) picks
  // entry 5.
  return palette[(x * 3 + y * 5 + x * y) % 8];
}

// As a cairo ARGB32 surface holds it: premultiplied, 0xAARRGGBB words.
std::uint32_t Premultiplied(Straight s) {
  // Adding 127 before the division rounds to the nearest value: (200 * 255 + 127) / 255 stays 200.
  auto mul = [&](unsigned c) { return (c * s.a + 127) / 255; };
  return (s.a << 24) | (mul(s.r) << 16) | (mul(s.g) << 8) | mul(s.b);
}

}  // namespace

TEST(HostImageConvert, TiffIsReadBackWithTheSourcePixels) {
  ZR_REQUIRE_TOOL("tiffinfo");
  ZR_REQUIRE_TOOL("compare");
  // Unequal odd sizes expose a swapped width and height. The PAM header below repeats both numbers
  // as text and has to change with them.
  int const w = 37, h = 23;
  std::vector<std::uint32_t> pixels(w * h);
  std::string pam = "P7\nWIDTH 37\nHEIGHT 23\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Straight s = PixelAt(x, y);
      pixels[y * w + x] = Premultiplied(s);
      pam += static_cast<char>(s.r);
      pam += static_cast<char>(s.g);
      pam += static_cast<char>(s.b);
      pam += static_cast<char>(s.a);
    }

  // The outputs start with junk, so the converter must neither read nor free them. A size left at
  // 1 would fail the check against 8, the length of a TIFF header.
  unsigned char* data = reinterpret_cast<unsigned char*>(1);
  unsigned int size = 1;
  hkr::ConvertRAW2TIFF(pixels.data(), w, h, data, size);
  ASSERT_NE(data, nullptr);
  ASSERT_GT(size, 8u);
  std::string dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/page.tif", std::string(reinterpret_cast<char*>(data), size));
  zrtest::WriteFile(dir + "/expect.pam", pam);
  hkr::ReleasePaintlibBuffer(data);

  // Warnings go to the error stream; merging it lets the search for "Warning" below see them.
  auto info = zrtest::Run("tiffinfo " + dir + "/page.tif 2>&1");
  ASSERT_EQ(info.status, 0) << info.output;
  EXPECT_NE(info.output.find("Image Width: 37 Image Length: 23"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Bits/Sample: 8"), std::string::npos);
  EXPECT_NE(info.output.find("Samples/Pixel: 4"), std::string::npos);
  // Unassociated alpha means the file stores straight colours, so the converter has to undo the
  // premultiplication of its input.
  EXPECT_NE(info.output.find("unassoc-alpha"), std::string::npos);
  EXPECT_EQ(info.output.find("Warning"), std::string::npos) << info.output;

  // The AE metric is the number of differing pixels. compare writes it to the error stream, hence
  // the redirection, and null: discards the difference image.
  auto diff = zrtest::Run("compare -metric AE " + dir + "/page.tif " + dir + "/expect.pam null: 2>&1");
  EXPECT_EQ(diff.output, "0") << "pixels that differ from the source";
  std::filesystem::remove_all(dir);
}

TEST(HostImageConvert, BadInputThrowsAndLeavesNoBuffer) {
  std::uint32_t px = 0xFFFFFFFF;
  unsigned char* data = nullptr;
  unsigned int size = 0;
  struct Case {
    void* pixels;
    int w, h;
  };
  // One bad argument per row: no pixels, a zero width, a negative height.
  Case const cases[] = {{nullptr, 1, 1}, {&px, 0, 1}, {&px, 1, -3}};
  for (Case const& c : cases) {
    try {
      hkr::ConvertRAW2TIFF(c.pixels, c.w, c.h, data, size);
      ADD_FAILURE() << "no exception for " << c.w << "x" << c.h;
    } catch (hkr::xException const& e) {
      EXPECT_EQ(e.get_ErrorCode(), hkr::kErrInvalidArgument);
    }
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
  }
}

TEST(HostImageConvert, PictureIsACopyOfTheEncodedBytes) {
  // The array opens like a JPEG, but the rest is no image. It is still accepted, so recognition
  // rests on the leading bytes and not on decoding.
  unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
  hkr::Pict* pict = hkr::ConvertAny2Pict(jpeg, sizeof jpeg);
  ASSERT_NE(pict, nullptr);
  jpeg[4] = 9;  // the picture does not share the caller's bytes
  EXPECT_EQ(hkr::GetPictSize(pict), sizeof jpeg);
  EXPECT_EQ(hkr::GetPictData(pict)[4], 1);
  EXPECT_EQ(std::memcmp(hkr::GetPictData(pict), jpeg, 4), 0);
  hkr::ReleasePaintlibBuffer(pict);

  unsigned char text[] = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_THROW(hkr::ConvertAny2Pict(text, sizeof text), hkr::xException);
  EXPECT_THROW(hkr::ConvertAny2Pict(nullptr, 0), hkr::xException);
  EXPECT_EQ(hkr::GetPictSize(nullptr), 0u);
}
