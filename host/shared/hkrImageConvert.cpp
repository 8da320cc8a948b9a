/*
 * Encodes raw pixels as TIFF and wraps already encoded images as pictures, both handed out as
 * malloc blocks. For TIFF, libtiff writes through the Mem callbacks into a growing vector, row by
 * row, with colours turned back to straight alpha; the finished bytes are then copied to the
 * caller's block. A picture is a small size header followed by the image bytes, which are checked
 * only by their signature. Failures are thrown as xException, with libtiff's own message when
 * there is one.
 */
#include "host/shared/hkrImageConvert.h"

#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/shared/hkrException.h"

namespace hkr {
namespace {

// A growing in-memory file for libtiff.
struct MemFile {
  std::vector<unsigned char> bytes;
  // May lie past the end after a seek: reads there give 0 bytes, and a write first fills the gap
  // with zeros.
  std::uint64_t pos = 0;
  std::string error;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (n <= 0 || f->pos >= f->bytes.size()) return 0;
  std::uint64_t avail = f->bytes.size() - f->pos;
  std::uint64_t k = static_cast<std::uint64_t>(n) < avail ? static_cast<std::uint64_t>(n) : avail;
  std::memcpy(buf, f->bytes.data() + f->pos, k);
  f->pos += k;
  return static_cast<tmsize_t>(k);
}

tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (n <= 0) return 0;
  std::uint64_t end = f->pos + static_cast<std::uint64_t>(n);
  if (end > f->bytes.size()) f->bytes.resize(end);
  std::memcpy(f->bytes.data() + f->pos, buf, static_cast<std::size_t>(n));
  f->pos = end;
  return n;
}

// The offset type is unsigned, so a backward seek arrives as a huge number; the signed cast
// restores it. From the end of 100 bytes, an offset of -8 gives position 92.
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(f->pos)
                      : whence == SEEK_END ? static_cast<std::int64_t>(f->bytes.size())
                                           : 0;
  std::int64_t target = base + static_cast<std::int64_t>(off);
  if (target < 0) return static_cast<toff_t>(-1);
  f->pos = static_cast<std::uint64_t>(target);
  return f->pos;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemFile*>(h)->bytes.size(); }
// Returning 0 tells libtiff that no mapping is available, so it uses the read callback.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff's messages go into the exception, never to the standard error.
int KeepError(TIFF*, void* user, char const* module, char const* fmt, va_list ap) {
  auto* f = static_cast<MemFile*>(user);
  char buf[512];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  // Only the first message is kept, since later ones tend to follow from it. Returning 1 marks the
  // message as handled, so libtiff's global handler is not called.
  if (f->error.empty()) f->error = std::string(module ? module : "libtiff") + ": " + buf;
  return 1;
}

int DropWarning(TIFF*, void*, char const*, char const*, va_list) { return 1; }

[[noreturn]] void Fail(std::string const& why) { throw xException(kErrImageConversion, String(why.c_str())); }

// Undoes the alpha multiplication, rounding to nearest: c 64 with a 128 gives (16320 + 64) / 128 =
// 128. A colour larger than its alpha would pass 255 and is capped. The alpha must not be 0.
unsigned char Unpremultiply(std::uint32_t c, std::uint32_t a) {
  std::uint32_t v = (c * 255 + a / 2) / a;
  return static_cast<unsigned char>(v > 255 ? 255 : v);
}

struct PictHeader {
  std::uint64_t size;
};

bool LooksLikeImage(unsigned char const* d, unsigned int n) {
  // The length is tested first, so short input is not read past its end.
  auto starts = [&](char const* sig, unsigned int len) { return n >= len && std::memcmp(d, sig, len) == 0; };
  return starts("\xFF\xD8\xFF", 3) || starts("\x89PNG\r\n\x1A\n", 8) || starts("II*\0", 4) ||
         starts("MM\0*", 4) || starts("BM", 2) || starts("GIF87a", 6) || starts("GIF89a", 6);
}

}  // namespace

void ConvertRAW2TIFF(void* pixels, int width, int height, unsigned char*& data, unsigned int& size, double xdpi,
                     double ydpi) {
  // Cleared before any check, so every throw below leaves the caller with null and 0.
  data = nullptr;
  size = 0;
  if (!pixels || width <= 0 || height <= 0)
    throw xException(kErrInvalidArgument, String("no pixels or a size that is not positive"));
  // Raw pixels may take at most 2147483647 bytes, which leaves room for the encoded size in an
  // unsigned int. 23170 by 23170 passes, 23171 by 23171 does not. The 64-bit product cannot
  // overflow for two positive ints.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 > 0xFFFFFFFFull / 2)
    Fail("image too large");

  MemFile file;
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (!opts) Fail("out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(opts, KeepError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, DropWarning, &file);
  TIFF* tif = TIFFClientOpenExt("memory", "wm", &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                                MemUnmap, opts);
  // The open call has copied the handlers, so the options can go at once; the file object must
  // outlive the TIFF handle, which keeps pointing at it.
  TIFFOpenOptionsFree(opts);
  if (!tif) Fail(file.error.empty() ? "cannot start the TIFF encoder" : file.error);

  std::uint16_t const extra[] = {EXTRASAMPLE_UNASSALPHA};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  // Has to follow the samples per pixel, because libtiff checks the extra sample count against it.
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  auto sound = [](double dpi) { return std::isfinite(dpi) && dpi > 0 && dpi < 1e6 ? dpi : 72.0; };
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(sound(xdpi)));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(sound(ydpi)));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // Comes last because the default strip size is worked out from the width and sample layout set
  // above.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  auto const* src = static_cast<std::uint32_t const*>(pixels);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    std::uint32_t const* line = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = line[x];
      std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      unsigned char* o = &row[static_cast<std::size_t>(x) * 4];
      // Split off because a zero alpha would divide by zero; full alpha needs no division. The
      // word 0x80400000 takes the third branch and becomes the bytes 128, 0, 0, 128.
      if (a == 0) {
        o[0] = o[1] = o[2] = 0;
      } else if (a == 255) {
        o[0] = static_cast<unsigned char>(r), o[1] = static_cast<unsigned char>(g), o[2] = static_cast<unsigned char>(b);
      } else {
        o[0] = Unpremultiply(r, a), o[1] = Unpremultiply(g, a), o[2] = Unpremultiply(b, a);
      }
      o[3] = static_cast<unsigned char>(a);
    }
    ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  // Written explicitly because TIFFClose returns no result, so a failure there would go unnoticed.
  // The handle is closed before the check so that it is released on failure too.
  if (ok) ok = TIFFWriteDirectory(tif) == 1;
  TIFFClose(tif);
  if (!ok || file.bytes.empty()) Fail(file.error.empty() ? "TIFF encoding failed" : file.error);

  // Taken from malloc because ReleasePaintlibBuffer uses free.
  auto* out = static_cast<unsigned char*>(std::malloc(file.bytes.size()));
  if (!out) Fail("out of memory");
  std::memcpy(out, file.bytes.data(), file.bytes.size());
  data = out;
  size = static_cast<unsigned int>(file.bytes.size());
}

void ReleasePaintlibBuffer(void* buffer) { std::free(buffer); }

Pict* ConvertAny2Pict(unsigned char* data, unsigned int size) {
  if (!data || size == 0) Fail("no image bytes");
  if (!LooksLikeImage(data, size)) Fail("the bytes are no known image format");
  // Header and bytes share one block, so a single free releases both: 100 image bytes take 108.
  // The input is copied and stays the caller's.
  void* block = std::malloc(sizeof(PictHeader) + size);
  if (!block) Fail("out of memory");
  PictHeader header{size};
  std::memcpy(block, &header, sizeof header);
  std::memcpy(static_cast<unsigned char*>(block) + sizeof header, data, size);
  return static_cast<Pict*>(block);
}

unsigned int GetPictSize(Pict const* picture) {
  if (!picture) return 0;
  PictHeader header;
  std::memcpy(&header, picture, sizeof header);
  return static_cast<unsigned int>(header.size);
}

// Points into the picture's own block, so it is valid only until the picture is released.
unsigned char const* GetPictData(Pict const* picture) {
  return picture ? reinterpret_cast<unsigned char const*>(picture) + sizeof(PictHeader) : nullptr;
}

}  // namespace hkr
