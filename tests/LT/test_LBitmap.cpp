// Bitmaps and image coding, checked against ImageMagick's own reading and writing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LImageCodec.h"
#include "common/TestSupport.h"

using LT::LBitmap;
using LT::LColor;
using LT::LString;

namespace {

// Checks decoding, encoding, pixel operations and sharing of bitmaps, using ImageMagick's
// command-line tools as an independent reader and writer. Helpers make the inputs: a drawn
// picture, a CMYK JPEG and a computed pixel pattern. Decode turns a file into plain RGB bytes, and
// Compare measures how far a bitmap is from them. Each test works in a temporary directory of its
// own, removed afterwards. Pixels in memory are cairo's: blue, green, red, alpha on a
// little-endian machine, with colours premultiplied. In a colour read from a bitmap the fourth
// byte is alpha, so 255 is opaque.
LString Wide(std::string const& s) { return LString(std::wstring(s.begin(), s.end())); }

std::vector<char> Bytes(std::string const& s) { return std::vector<char>(s.begin(), s.end()); }

// Pixels as ImageMagick decodes them: 8-bit RGB, row by row.
struct Reference {
  int width = 0, height = 0;
  std::string rgb;
};

// Asks identify for the size and lets convert write the pixels next to the input file. When the
// size cannot be read, the reference stays 0 by 0 without pixels, and Compare fails on its size
// check.
Reference Decode(std::string const& file) {
  Reference ref;
  auto size = zrtest::Run("identify -format '%w %h' '" + file + "' 2>/dev/null");
  if (std::sscanf(size.output.c_str(), "%d %d", &ref.width, &ref.height) != 2) return ref;
  std::string raw = file + ".rgb";
  // The forced sRGB colour space gives three channels for grey and CMYK files too, which the fixed
  // three bytes per pixel rely on.
  zrtest::Run("convert '" + file + "' -colorspace sRGB -depth 8 rgb:'" + raw + "' 2>/dev/null");
  ref.rgb = zrtest::ReadFile(raw);
  return ref;
}

// Largest channel difference between the bitmap and the reference, and the mean one.
void Compare(LBitmap const& bmp, Reference const& ref, int& maxDiff, double& meanDiff) {
  // A failed assertion returns from this helper only, and the caller goes on. The outputs
  // therefore start at 1000, which no byte difference can reach, so the caller's own limits fail
  // as well.
  maxDiff = 1000;
  meanDiff = 1000;
  ASSERT_EQ(bmp.get_Width(), unsigned(ref.width));
  ASSERT_EQ(bmp.get_Height(), unsigned(ref.height));
  // Checked before the raw pointer is used below. A picture of 61 by 45 needs 61 * 45 * 3 = 8235
  // bytes.
  ASSERT_EQ(ref.rgb.size(), size_t(ref.width) * ref.height * 3);
  long total = 0;
  maxDiff = 0;
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) {
      LColor c = bmp.get_Color(x, y);
      // The rows have no padding, so the pixel's offset follows from the width alone. The cast to
      // unsigned matters: as signed char, bytes from 128 up would turn negative.
      unsigned char const* p =
          reinterpret_cast<unsigned char const*>(ref.rgb.data()) + (size_t(y) * ref.width + x) * 3;
      int d[3] = {std::abs(c.r - p[0]), std::abs(c.g - p[1]), std::abs(c.b - p[2])};
      for (int v : d) {
        maxDiff = std::max(maxDiff, v);
        total += v;
      }
    }
  meanDiff = double(total) / (double(ref.width) * ref.height * 3);
}

// A small picture with edges and flat areas, at a size that is no multiple of the block size.
std::string MakeSource(std::string const& dir) {
  std::string src = dir + "/source.png";
  zrtest::Run("convert -size 61x45 gradient:red-blue -fill white -draw 'circle 30,22 30,8' "
              "-fill '#20C040' -draw 'rectangle 4,4 19,14' '" + src + "'");
  return src;
}

// A CMYK JPEG written without an Adobe marker: plain (not inverted) ink values.
std::string PlainCmykJpeg(unsigned char const cmyk[4], int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself and enlarges it as needed; the caller
  // has to release it with free.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // The defaults depend on in_color_space, so that has to be set first.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_CMYK);
  jpeg_set_quality(&cinfo, 100, TRUE);
  // This has to follow jpeg_set_colorspace, which turns the Adobe marker on for CMYK.
  cinfo.write_Adobe_marker = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(width) * 4);
  // One row is filled once and then written for each scan line, as the picture has a single
  // colour.
  for (int x = 0; x < width; ++x) std::memcpy(&row[size_t(x) * 4], cmyk, 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The size is final only after jpeg_finish_compress, and the bytes must be copied before the
  // buffer is freed.
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

// A bitmap whose every pixel differs, so orientation and padding mistakes show.
LBitmap Pattern(unsigned w, unsigned h, bool alpha) {
  LBitmap b(w, h, alpha);
  unsigned char* d = b.get_Data();
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      // Rows are found through the stride that the bitmap reports, not through its width.
      unsigned char* p = d + y * b.get_Stride() + x * 4;
      // Alpha runs through 255, 215, 175 and 135 along the diagonals. With alpha 135 the colour
      // bytes are taken modulo 136, so they end at 135.
      unsigned char a = alpha ? static_cast<unsigned char>(255 - 40 * ((x + y) % 4)) : 255;
      // Premultiplied: no colour byte above alpha.
      p[0] = static_cast<unsigned char>((x * 37 + y * 11) % (a + 1));
      p[1] = static_cast<unsigned char>((x * 5 + y * 71) % (a + 1));
      p[2] = static_cast<unsigned char>((x * 13 + y * 3 + 100) % (a + 1));
      p[3] = a;
    }
  // The bytes were changed behind cairo's back, so it has to be told before it uses the surface
  // again.
  cairo_surface_mark_dirty(b.get_Surface());
  return b;
}

class LBitmapTest : public testing::Test {
protected:
  void SetUp() override {
    dir = zrtest::TempDir();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // An empty name means that SetUp got no directory, so there is nothing to remove.
    if (!dir.empty()) zrtest::Run("rm -rf '" + dir + "'");
  }
  std::string dir;
};

}  // namespace

TEST_F(LBitmapTest, JpegDecodingMatchesImageMagick) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("identify");
  std::string src = MakeSource(dir);
  // The options cover grey, progressive, chroma-subsampled and CMYK files besides the plain one,
  // since each takes a different way through the decoder.
  struct Case {
    char const* name;
    char const* options;
    int maxDiff;  // worst single channel; CMYK goes through a lossier route
  } const cases[] = {
      {"rgb", "-quality 90", 3},
      {"grey", "-colorspace Gray -quality 90", 3},
      {"progressive", "-interlace Plane -quality 85", 3},
      {"subsampled", "-sampling-factor 2x2 -quality 75", 3},
      {"cmyk-adobe", "-colorspace CMYK -quality 95", 4},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = dir + "/" + c.name + ".jpg";
    ASSERT_EQ(zrtest::Run("convert '" + src + "' " + c.options + " '" + file + "'").status, 0);
    std::string bytes = zrtest::ReadFile(file);
    LBitmap bmp(Bytes(bytes));
    ASSERT_FALSE(bmp.IsEmpty());
    EXPECT_FALSE(bmp.HasAlpha());
    int maxDiff;
    double mean;
    Compare(bmp, Decode(file), maxDiff, mean);
    EXPECT_LE(maxDiff, c.maxDiff);
    // The limit on the mean catches a slight shift over the whole picture, which the limit on the
    // worst channel would let pass.
    EXPECT_LT(mean, 1.0);
  }
}

TEST_F(LBitmapTest, PlainCmykJpegUsesStraightInks) {
  // Cyan ink only, then half magenta with some black; values are not inverted.
  unsigned char const cyan[4] = {255, 0, 0, 0};
  unsigned char const mixed[4] = {0, 128, 0, 51};
  // Each colour is (255 - ink) * (255 - black) / 255. For the mixed ink, black 51 leaves 204, so
  // red and blue are 204 and green is 127 * 204 / 255 = 101. Inverted reading would give very
  // different values.
  struct { unsigned char const* ink; int r, g, b; } const cases[] = {
      {cyan, 0, 255, 255},
      {mixed, 204, (255 - 128) * 204 / 255, 204},
  };
  for (auto const& c : cases) {
    LBitmap bmp(Bytes(PlainCmykJpeg(c.ink, 16, 8)));
    ASSERT_EQ(bmp.get_Width(), 16u);
    LColor px = bmp.get_Color(5, 3);
    // JPEG is lossy even at quality 100, hence the tolerance of 2.
    EXPECT_NEAR(px.r, c.r, 2);
    EXPECT_NEAR(px.g, c.g, 2);
    EXPECT_NEAR(px.b, c.b, 2);
  }
}

TEST_F(LBitmapTest, TruncatedJpegNeverReadsPastItsBytes) {
  ZR_REQUIRE_TOOL("convert");
  std::string src = MakeSource(dir);
  // The two kinds lose different things when cut: a baseline file its lower rows, a progressive
  // one its later refinement passes.
  for (char const* options : {"-quality 90", "-interlace Plane -quality 90"}) {
    SCOPED_TRACE(options);
    std::string file = dir + "/whole.jpg";
    ASSERT_EQ(zrtest::Run("convert '" + src + "' " + options + " '" + file + "'").status, 0);
    std::string whole = zrtest::ReadFile(file);
    ASSERT_GT(whole.size(), 400u);

    // Cut in the middle of the image data: the decoder fills the missing part the
    // way ImageMagick's reading does.
    std::string cut = dir + "/cut.jpg";
    zrtest::WriteFile(cut, whole.substr(0, whole.size() * 2 / 3));
    LBitmap half(Bytes(zrtest::ReadFile(cut)));
    ASSERT_FALSE(half.IsEmpty());
    int maxDiff;
    double mean;
    // ImageMagick reads the same cut file, so both sides have to fill the gap alike.
    Compare(half, Decode(cut), maxDiff, mean);
    EXPECT_LE(maxDiff, 3);

    // Every length, in an exactly sized heap buffer (the sanitizer sees any overread).
    for (size_t n = 1; n < whole.size(); n += 3) {
      std::vector<char> exact(whole.begin(), whole.begin() + n);
      cairo_surface_t* s = LT::cairo_image_surface_create_from_jpeg(exact.data(), int(n));
      // Null is a valid answer when too little of the file is there. If a surface does come back,
      // it must be error-free and have the full width, and the caller has to destroy it.
      if (s) {
        EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(s), 61);
        cairo_surface_destroy(s);
      }
    }
  }
}

TEST_F(LBitmapTest, RefusesBadAndOversizedData) {
  ZR_REQUIRE_TOOL("convert");
  LBitmap b;
  // A PNG signature has eight bytes, so four of them are not enough to recognise one.
  std::string const pngHead("\x89PNG", 4);
  EXPECT_FALSE(b.LoadData(pngHead.data(), 4));
  EXPECT_TRUE(b.IsEmpty());
  // The length is given because the second byte is zero, where a plain C string would end. A JPEG
  // begins with FF D8, so FF alone must not be enough.
  std::string notJpeg("\xFF\x00 garbage that is no image", 27);
  EXPECT_FALSE(b.LoadData(notJpeg.data(), unsigned(notJpeg.size())));
  EXPECT_FALSE(b.LoadData("GIF89a", 6));
  EXPECT_FALSE(b.LoadData(nullptr, 0));
  EXPECT_EQ(LT::cairo_image_surface_create_from_jpeg(nullptr, 10), nullptr);
  EXPECT_EQ(LT::cairo_image_surface_create_from_jpeg("\xFF", 1), nullptr);

  // Headers claiming 40000 pixels are refused before any pixel memory is taken.
  std::string jpg = dir + "/tiny.jpg", png = dir + "/tiny.png";
  ASSERT_EQ(zrtest::Run("convert -size 8x8 xc:red '" + jpg + "' && convert -size 8x8 xc:red '" + png + "'").status, 0);
  std::string j = zrtest::ReadFile(jpg);
  // FF C0 opens the baseline frame header. After the marker come two bytes of length and one of
  // precision, then the height at offset 5 and the width at offset 7. The search starts at 2 to
  // pass over the FF D8 at the beginning.
  size_t sof = j.find("\xFF\xC0", 2);
  ASSERT_NE(sof, std::string::npos);
  // The unchanged file loads, so the refusal below comes from the altered width.
  EXPECT_TRUE(LBitmap(Bytes(j)).get_Width() == 8u);
  // 40000 is hexadecimal 9C40, so the two bytes become 9C and 40.
  j[sof + 7] = char(40000 >> 8);  // width field, big-endian
  j[sof + 8] = char(40000 & 0xFF);
  EXPECT_TRUE(LBitmap(Bytes(j)).IsEmpty());
  std::string p = zrtest::ReadFile(png);
  // The IHDR name stands at offset 12, followed by the width at 16 and the height at 20, each of
  // four bytes with the highest first.
  ASSERT_EQ(p.substr(12, 4), "IHDR");
  p[20] = 0;
  p[21] = 0;
  p[22] = char(40000 >> 8);  // height
  p[23] = char(40000 & 0xFF);
  EXPECT_TRUE(LBitmap(Bytes(p)).IsEmpty());

  // The limits hold for bitmaps made in memory and for the result of scaling too, and a side of 0
  // gives an empty bitmap.
  EXPECT_TRUE(LBitmap(40000, 10, true).IsEmpty());
  EXPECT_TRUE(LBitmap(0, 10, true).IsEmpty());
  EXPECT_TRUE(Pattern(4, 4, true).Scale(40000, 4, true).IsEmpty());
  EXPECT_TRUE(Pattern(4, 4, true).Scale(0, 4, true).IsEmpty());
}

// A small file whose header claims more than 2^26 pixels (each side within
// the side limit) is refused before decoding: a bomb costs no memory.
TEST_F(LBitmapTest, RefusesImagesPastThePixelLimit) {
  ZR_REQUIRE_TOOL("convert");
  std::string jpg = dir + "/bomb.jpg", png = dir + "/bomb.png";
  ASSERT_EQ(zrtest::Run("convert -size 8x8 xc:red '" + jpg + "' && convert -size 8x8 xc:red '" + png + "'").status, 0);
  std::string const j = zrtest::ReadFile(jpg);
  std::string const p = zrtest::ReadFile(png);
  size_t const sof = j.find("\xFF\xC0", 2);
  ASSERT_NE(sof, std::string::npos);
  // 2^26 is 67108864. 8193 * 8193 = 67125249 and 32767 * 2049 = 67139583 lie just above it, so
  // these rows sit close to the limit.
  struct {
    unsigned width, height;
  } const cases[] = {{32767, 32767}, {8193, 8193}, {32767, 2049}};
  for (auto const& c : cases) {
    std::string bomb = j;
    // In the frame header the height comes before the width; in the PNG header below it is the
    // other way round.
    bomb[sof + 5] = char(c.height >> 8);
    bomb[sof + 6] = char(c.height & 0xFF);
    bomb[sof + 7] = char(c.width >> 8);
    bomb[sof + 8] = char(c.width & 0xFF);
    EXPECT_EQ(LT::cairo_image_surface_create_from_jpeg(bomb.data(), int(bomb.size())), nullptr) << c.width;
    EXPECT_TRUE(LBitmap(Bytes(bomb)).IsEmpty()) << c.width;
    std::string big = p;
    // The shifts are 24, 16, 8 and 0, so 8193, hexadecimal 2001, becomes 00 00 20 01.
    for (int k = 0; k < 4; ++k) {
      big[16 + k] = char(c.width >> (24 - 8 * k));
      big[20 + k] = char(c.height >> (24 - 8 * k));
    }
    EXPECT_TRUE(LBitmap(Bytes(big)).IsEmpty()) << c.width;
  }
  EXPECT_TRUE(LBitmap(8193, 8193, false).IsEmpty());
  // About four million pixels are far below the limit: ordinary large bitmaps must still be
  // possible.
  EXPECT_FALSE(LBitmap(2048, 2048, false).IsEmpty());
}

TEST_F(LBitmapTest, PngRoundTripsExactly) {
  ZR_REQUIRE_TOOL("identify");
  for (bool alpha : {true, false}) {
    LBitmap original = Pattern(17, 9, alpha);
    std::vector<char> png;
    original.SaveData(png, LBitmap::FormatPNG);
    ASSERT_GT(png.size(), 8u);
    LBitmap back(png);
    // Equal is demanded only for the bitmap with alpha; without alpha, agreement under == is
    // enough.
    EXPECT_TRUE(back.Equal(original) || (!alpha && back == original));
    EXPECT_TRUE(back == original);
    EXPECT_EQ(back.HasAlpha(), alpha);
    std::string file = dir + "/rt.png";
    zrtest::WriteFile(file, std::string(png.begin(), png.end()));
    // Another program has to accept the file too, so a matching mistake in writing and reading
    // cannot go unnoticed.
    EXPECT_EQ(zrtest::Run("identify -format '%m %w %h' '" + file + "'").output, "PNG 17 9");

    LString text;
    original.SaveToString(text);
    LBitmap fromText;
    ASSERT_TRUE(fromText.LoadString(text));
    EXPECT_TRUE(fromText == original);
    std::vector<char> ascii(text.begin(), text.end());
    // The constructor from char const* gets no length, so the text must end with a zero.
    ascii.push_back('\0');
    EXPECT_TRUE(LBitmap(ascii.data()) == original);
  }
  LString none;
  LBitmap().SaveToString(none);
  EXPECT_TRUE(none.empty());
  // The byte put in beforehand shows that the output is cleared when there is nothing to save. The
  // same holds for GIF, which is not written.
  std::vector<char> out{'x'};
  LBitmap().SaveData(out, LBitmap::FormatPNG);
  EXPECT_TRUE(out.empty());
  Pattern(2, 2, true).SaveData(out, LBitmap::FormatGIF);
  EXPECT_TRUE(out.empty());
}

TEST_F(LBitmapTest, BmpIsReadBackIdenticallyByImageMagick) {
  ZR_REQUIRE_TOOL("convert");
  LBitmap one = Pattern(3, 1, false);
  std::vector<char> bmp;
  one.SaveData(bmp, LBitmap::FormatBMP);
  ASSERT_EQ(bmp.size(), 66u);  // 54 header bytes and one row of 9 + 3 padding bytes
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // The file size follows the two letters, lowest byte first; 66 fits into that byte.
  EXPECT_EQ(static_cast<unsigned char>(bmp[2]), 66);
  // The pixels end at 54 + 9 = 63, so the last three bytes are the padding, and it has to be zero.
  EXPECT_EQ(std::string(bmp.begin() + 63, bmp.end()), std::string(3, '\0'));

  // Rows are filled up to a multiple of four bytes. Widths 3, 4 and 7 take 9, 12 and 21 bytes,
  // which need 3, 0 and 3 bytes of padding.
  for (unsigned w : {3u, 4u, 7u}) {
    LBitmap b = Pattern(w, 5, false);
    b.SaveData(bmp, LBitmap::FormatBMP);
    std::string file = dir + "/p.bmp";
    zrtest::WriteFile(file, std::string(bmp.begin(), bmp.end()));
    Reference ref = Decode(file);
    int maxDiff;
    double mean;
    Compare(b, ref, maxDiff, mean);
    EXPECT_EQ(maxDiff, 0) << "width " << w;
  }
}

TEST_F(LBitmapTest, JpegEncodingAndFileNames) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("identify");
  // Library defaults subsample the chroma, so only a smooth picture is close everywhere;
  // the detailed one is close on average.
  std::string smoothFile = dir + "/smooth.png";
  ASSERT_EQ(zrtest::Run("convert -size 61x45 gradient:red-blue '" + smoothFile + "'").status, 0);
  LBitmap smooth(Bytes(zrtest::ReadFile(smoothFile)));
  LBitmap src(Bytes(zrtest::ReadFile(MakeSource(dir))));
  ASSERT_FALSE(src.IsEmpty());
  std::vector<char> jpg;
  // After the loop jpg still holds the encoding of the last picture, which the marker checks below
  // look at.
  for (LBitmap const* b : {&smooth, &src}) {
    b->SaveData(jpg, LBitmap::FormatJPEG);
    std::string file = dir + "/enc.jpg";
    zrtest::WriteFile(file, std::string(jpg.begin(), jpg.end()));
    int maxDiff;
    double mean;
    Compare(*b, Decode(file), maxDiff, mean);
    if (b == &smooth) {
      EXPECT_LE(maxDiff, 4);  // quality 100
    }
    EXPECT_LT(mean, 4.0);
  }
  // Neither a JFIF nor an Adobe marker is written.
  EXPECT_EQ(std::string(jpg.begin(), jpg.end()).find("JFIF"), std::string::npos);
  EXPECT_EQ(std::string(jpg.begin(), jpg.end()).find("Adobe"), std::string::npos);

  // The ending after the last dot chooses the format, so "b.x.png" is a PNG. An empty format means
  // that identify reports nothing for that path: "c.Jpg" is not matched because of its capital
  // letter.
  struct { char const* name; char const* format; } const names[] = {
      {"a.jpeg", "JPEG"}, {"b.x.png", "PNG"}, {"c.Jpg", ""}, {"noext", ""},
      {"d.bmp", ""},      {"e.gif", ""},      {"f.tif", ""},
  };
  for (auto const& n : names) {
    std::string path = dir + "/" + n.name;
    src.SaveToFile(Wide(path), LBitmap::FormatByName);
    std::string found = zrtest::Run("identify -format '%m' '" + path + "' 2>/dev/null").output;
    EXPECT_EQ(found, n.format) << n.name;
  }
  std::string forced = dir + "/forced.bin";
  // A format given explicitly wins over the file name, whose ending means nothing here.
  src.SaveToFile(Wide(forced), LBitmap::FormatPNG);
  EXPECT_EQ(zrtest::Run("identify -format '%m' '" + forced + "'").output, "PNG");
  src.SaveToFile(Wide(dir + "/no/such/dir/x.jpg"), LBitmap::FormatByName);  // silently not written
  LBitmap().SaveToFile(Wide(dir + "/empty.png"), LBitmap::FormatByName);
  // test -e returns 1 when the file does not exist: saving an empty bitmap creates none.
  EXPECT_EQ(zrtest::Run("test -e '" + dir + "/empty.png'").status, 1);
}

TEST_F(LBitmapTest, LoadFileAndCache) {
  ZR_REQUIRE_TOOL("convert");
  std::string png = dir + "/pic.png";
  ASSERT_EQ(zrtest::Run("convert -size 5x3 xc:'#102030' '" + png + "'").status, 0);
  LBitmap b(Wide(png));
  ASSERT_EQ(b.get_Width(), 5u);
  LColor c = b.get_Color(4, 2);
  EXPECT_EQ(c.r, 0x10);
  EXPECT_EQ(c.b, 0x30);
  // A colour read from a bitmap has no valid bit, although its bytes are right.
  EXPECT_FALSE(c.IsValid());

  // Not a readable file and no web address: fails without any download.
  LBitmap missing;
  EXPECT_FALSE(missing.LoadFile(Wide(dir + "/absent.png")));
  EXPECT_TRUE(missing.IsEmpty());

  LT::LBitmapCache cache;
  LString later = Wide(dir + "/later.png");
  EXPECT_TRUE(cache.get_Bitmap(later).IsEmpty());
  ASSERT_EQ(zrtest::Run("cp '" + png + "' '" + dir + "/later.png'").status, 0);
  EXPECT_TRUE(cache.get_Bitmap(later).IsEmpty());  // the failure is kept, not retried
  EXPECT_EQ(cache.get_Bitmap(Wide(png)).get_Width(), 5u);
  // Equal addresses show that the cache hands out its stored bitmap and not a new one for each
  // request.
  EXPECT_EQ(&cache.get_Bitmap(Wide(png)), &cache.get_Bitmap(Wide(png)));
}

TEST_F(LBitmapTest, CopiesShareUntilChanged) {
  LBitmap a = Pattern(6, 4, true);
  LBitmap b = a;
  EXPECT_EQ(a.get_Surface(), b.get_Surface());
  LColor before = a.get_Color(1, 1);
  // Fill has to give b its own pixels first, because a still uses the same surface. Code that
  // writes into shared data without this step would change each copy.
  b.Fill(0, 0, 6, 4, LColor(9, 8, 7, 200));
  EXPECT_NE(a.get_Surface(), b.get_Surface());
  EXPECT_EQ(a.get_Color(1, 1), before);
  LColor filled = b.get_Color(1, 1);
  EXPECT_EQ(filled.r, 9);
  EXPECT_EQ(filled.a, 255);  // the fill is opaque; the colour's transparency is ignored

  LBitmap c = a;
  c.MirrorHorizontal();
  // In a bitmap six pixels wide, column x changes places with column 5 - x.
  EXPECT_EQ(c.get_Color(0, 2), a.get_Color(5, 2));
  EXPECT_EQ(c.get_Color(5, 2), a.get_Color(0, 2));
  // Comparing with a freshly made pattern shows that mirroring the copy did not touch a.
  EXPECT_EQ(a.get_Color(0, 2), Pattern(6, 4, true).get_Color(0, 2));

  // A copy's drawing surface draws into the shared data, by design.
  LBitmap d = a;
  auto dc = d.CreateDC();
  ASSERT_TRUE(dc);
  dc->put_Brush(LT::LBrush(LColor(0, 255, 0)));
  dc->FillRectangle(0, 0, 1, 1);
  dc.reset();
  EXPECT_EQ(a.get_Color(0, 0).g, 255);
  EXPECT_EQ(d.get_Surface(), a.get_Surface());
}

TEST_F(LBitmapTest, GeometryOperations) {
  LBitmap two(2, 1, false);
  two.Fill(0, 0, 1, 1, LColor(255, 0, 0));  // A
  two.Fill(1, 0, 1, 1, LColor(0, 0, 255));  // B
  LBitmap turned = two.Rotate90();
  ASSERT_EQ(turned.get_Width(), 1u);
  ASSERT_EQ(turned.get_Height(), 2u);
  EXPECT_EQ(turned.get_Color(0, 0).b, 255);  // B on top
  EXPECT_EQ(turned.get_Color(0, 1).r, 255);  // A below
  EXPECT_FALSE(turned.HasAlpha());

  LBitmap p = Pattern(7, 5, true);
  LBitmap r = p.Rotate90();
  // This is a quarter turn to the left: pixel (x, y) moves to (y, 6 - x), so the top left corner
  // (0, 0) ends at the bottom left, (0, 6).
  for (unsigned y = 0; y < 5; ++y)
    for (unsigned x = 0; x < 7; ++x) EXPECT_EQ(r.get_Color(y, 6 - x), p.get_Color(x, y));

  // The rectangle is x, y, width and height. Pixel (2, 1) of the part is therefore (2 + 2, 1 + 1)
  // = (4, 2) of the whole.
  LBitmap sub = p.GetSubBitmap(LT::LRect(2, 1, 3, 2));
  ASSERT_EQ(sub.get_Width(), 3u);
  EXPECT_EQ(sub.get_Color(0, 0), p.get_Color(2, 1));
  EXPECT_EQ(sub.get_Color(2, 1), p.get_Color(4, 2));
  EXPECT_TRUE(p.GetSubBitmap(LT::LRect(0, 0, 0, 3)).IsEmpty());
  EXPECT_TRUE(LBitmap().GetSubBitmap(LT::LRect(0, 0, 2, 2)).IsEmpty());

  LBitmap canvas(7, 5, true);
  // UINT_MAX as width and height sets no limit, so the whole source is pasted.
  canvas.Paste(p, 0, 0, UINT_MAX, UINT_MAX, true);
  EXPECT_TRUE(canvas.Equal(p));
  LBitmap part(7, 5, true);
  part.Paste(p, 1, 1, 2, 2, true);
  EXPECT_EQ(part.get_Color(1, 1), p.get_Color(0, 0));
  EXPECT_EQ(part.get_Color(3, 3).a, 0);  // outside the rectangle: untouched
  LBitmap self = p;
  // Everything moves one column to the right. If pixels were read after being overwritten, the
  // first column would be smeared across each row.
  self.Paste(self, 1, 0, UINT_MAX, UINT_MAX, true);  // from itself: reads the old pixels
  EXPECT_EQ(self.get_Color(1, 0), p.get_Color(0, 0));
  EXPECT_EQ(self.get_Color(6, 4), p.get_Color(5, 4));

  LBitmap big = p.Scale(14, 10, false);
  EXPECT_EQ(big.get_Width(), 14u);
  EXPECT_TRUE(big.HasAlpha());
  EXPECT_EQ(p.Scale(7, 5, true).get_Surface(), p.get_Surface());  // same size: shared
  LBitmap flat(4, 4, false);
  flat.Fill(0, 0, 4, 4, LColor(200, 100, 50));
  LBitmap scaled = flat.Scale(9, 9, false);
  // The edge keeps its colour rather than fading to black.
  EXPECT_EQ(scaled.get_Color(0, 0).r, 200);
  EXPECT_EQ(scaled.get_Color(8, 8).g, 100);
  LBitmap self2 = flat;
  // ScaleSelf replaces the pixels of this copy only; flat keeps its four rows.
  self2.ScaleSelf(2, 3, true);
  EXPECT_EQ(self2.get_Height(), 3u);
  EXPECT_EQ(flat.get_Height(), 4u);

  // Columns run from 0 to 6 and rows from 0 to 4, so these positions lie just outside. They give
  // an all-zero colour and no read beyond the pixels.
  EXPECT_EQ(p.get_Color(7, 0), LColor());
  EXPECT_EQ(p.get_Color(0, 5).a, 0);
  EXPECT_EQ(LBitmap().get_Color(0, 0), LColor());
}

TEST_F(LBitmapTest, ColourLooksAndCompositing) {
  LBitmap white(1, 1, false);
  white.Fill(0, 0, 1, 1, LColor::White());
  LBitmap disabled = white;
  disabled.ConvertToDisabled();
  // The source has no alpha, so the conversion has to produce a bitmap that does, or the 70 %
  // could not be stored.
  ASSERT_TRUE(disabled.HasAlpha());
  LColor d = disabled.get_Color(0, 0);
  EXPECT_NEAR(d.a, 178, 1);             // 70 % opaque
  EXPECT_NEAR(d.r, 243 * 0.7, 1.0);     // 243, premultiplied
  EXPECT_EQ(white.get_Color(0, 0).r, 255);

  LBitmap h = white;
  h.ConvertToHighlighted();
  EXPECT_EQ(h.get_Color(0, 0).r, 254);  // 255 * 7 / 8 + 31
  LBitmap pr = white;
  pr.ConvertToPressed();
  EXPECT_EQ(pr.get_Color(0, 0).g, 143);  // 255 / 2 + 16

  // On premultiplied pixels the look works on straight colour: 50 % red stays 50 %.
  LBitmap half(1, 2, true);
  unsigned char* px = half.get_Data();
  // This is full red at half opacity: premultiplied, both red and alpha are 128.
  px[0] = 0; px[1] = 0; px[2] = 128; px[3] = 128;
  px[half.get_Stride() + 2] = 50;  // alpha 0: ends as 0 whatever the colour bytes hold
  cairo_surface_mark_dirty(half.get_Surface());
  half.ConvertToPressed();
  LColor hp = half.get_Color(0, 0);
  EXPECT_EQ(hp.a, 128);
  // Straight red is 255 and becomes 127 + 16 = 143; premultiplied again that is 143 * 128 / 255 =
  // 71. Blue goes from 0 to 16 and then to 8. Working on the stored 128 would give a darker red.
  EXPECT_EQ(hp.r, (255 / 2 + 16) * 128 / 255);
  EXPECT_EQ(hp.b, 16 * 128 / 255);
  EXPECT_EQ(half.get_Color(0, 1), LColor());

  LBitmap t = white.GetTransparent(50);
  EXPECT_NEAR(t.get_Color(0, 0).a, 128, 1);
  EXPECT_TRUE(LBitmap().GetTransparent(50).IsEmpty());

  LBitmap rep = Pattern(3, 3, false);
  // The colour to replace is read from the bitmap itself, so it matches the stored pixel exactly.
  LColor target = rep.get_Color(1, 1);
  rep.Replace(target, LColor(1, 2, 3));
  LColor got = rep.get_Color(1, 1);
  EXPECT_EQ(got.r, 1);
  EXPECT_EQ(got.b, 3);
  EXPECT_NE(rep.get_Color(0, 0).r, 1);

  LBitmap base(2, 2, false);
  base.Fill(0, 0, 2, 2, LColor(0, 0, 0));
  LBitmap over(2, 2, true);
  over.Fill(0, 0, 1, 1, LColor(255, 255, 255));
  // The sum is a new bitmap, which is why base is still black further down.
  LBitmap sum = base + over;
  EXPECT_EQ(sum.get_Color(0, 0).r, 255);
  EXPECT_EQ(sum.get_Color(1, 1).r, 0);  // transparent part shows the base
  EXPECT_EQ(base.get_Color(0, 0).r, 0);
  // An empty left side gives an empty result; the right side does not take its place.
  EXPECT_TRUE((LBitmap() + over).IsEmpty());

  LBitmap cleared = Pattern(3, 3, true);
  cleared.Clear();
  EXPECT_EQ(cleared.get_Color(2, 2), LColor());
}

TEST_F(LBitmapTest, Equality) {
  EXPECT_TRUE(LBitmap().Equal(LBitmap()));
  EXPECT_FALSE(LBitmap().Equal(Pattern(1, 1, true)));
  EXPECT_TRUE(LBitmap() == LBitmap());
  EXPECT_FALSE(Pattern(2, 2, true) == LBitmap());
  EXPECT_FALSE(Pattern(2, 2, true).Equal(Pattern(2, 3, true)));
  LBitmap a = Pattern(4, 3, true);
  LBitmap b = Pattern(4, 3, true);
  EXPECT_TRUE(a.Equal(b));
  // Only the last pixel changes, so a comparison that stops short of the end would miss it.
  b.Fill(3, 2, 1, 1, LColor(1, 1, 1));
  EXPECT_FALSE(a.Equal(b));
  EXPECT_FALSE(a == b);

  // An image without alpha equals an opaque one with the same colours.
  LBitmap rgb(2, 2, false), argb(2, 2, true);
  rgb.Fill(0, 0, 2, 2, LColor(10, 20, 30));
  argb.Fill(0, 0, 2, 2, LColor(10, 20, 30));
  EXPECT_TRUE(rgb == argb);

  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  LBitmap copy(s);
  // The test gives up its reference at once, so the bitmap must keep the pixels alive by itself.
  cairo_surface_destroy(s);
  EXPECT_EQ(copy.get_Width(), 3u);
  EXPECT_TRUE(copy.HasAlpha());
  // The cast selects the constructor that takes a surface, as a bare null pointer would fit others
  // too.
  EXPECT_TRUE(LBitmap(static_cast<cairo_surface_t*>(nullptr)).IsEmpty());
  EXPECT_TRUE(LBitmap::Empty().IsEmpty());
}
