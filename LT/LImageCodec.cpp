/*
 * Converts between encoded image bytes and cairo's 32-bit image surfaces: JPEG both ways through
 * libjpeg, BMP for writing only. For reading, the public function zeroes a state struct on the
 * heap and calls DecodeJpeg, which has libjpeg write rows straight into the surface's memory and
 * lets WidenRow turn them into cairo pixels. Both writers first pass the surface through
 * ReadableImage, then copy the colour bytes row by row; the resulting buffer belongs to the
 * caller, who releases it with free.
 */
#include "LT/LImageCodec.h"

#include <cairo.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace LT {

namespace {

// Largest width or height any coder accepts; keeps width * height * 4 far from overflow.
constexpr unsigned kMaxSide = 32767;
// Largest width * height decoded: a small file may claim a huge image, and
// decoding it would cost seconds and gigabytes before anything is shown.
constexpr unsigned long long kMaxPixels = 1ull << 26;

// Both limits count: 8192 by 8192 is exactly 67108864 pixels and passes, while 32767 by 2049 has
// sides within the limit but too many pixels.
bool TooLarge(unsigned width, unsigned height) {
  return width > kMaxSide || height > kMaxSide || static_cast<unsigned long long>(width) * height > kMaxPixels;
}

// libjpeg's fatal errors jump back to the coding function. Every function that
// calls setjmp below holds only plain C data, and all state that changes after
// setjmp lives in a struct owned by the caller, so the jump skips no destructor
// and reads no indeterminate local.
struct JpegError {
  // Must stay the first member: libjpeg holds only a pointer to pub, and OnJpegFatal casts it back
  // to the whole struct. The same goes for pub in MemorySource.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg expects its fatal handler not to return. The 1 is what setjmp then returns, which leads
// into the clean-up branch.
void OnJpegFatal(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings (a truncated file, for one) are not written anywhere.
void OnJpegMessage(j_common_ptr) {}

void InitJpegError(JpegError* err) {
  // Fills in all handlers, so the two replacements have to follow it. The standard error_exit
  // would end the process.
  jpeg_std_error(&err->pub);
  err->pub.error_exit = OnJpegFatal;
  err->pub.output_message = OnJpegMessage;
}

// A source reading one memory buffer; past its end it feeds an end-of-image
// marker, so a truncated file can never be read beyond its bytes.
struct MemorySource {
  jpeg_source_mgr pub;
  JOCTET const* data;
  size_t size;
  bool supplied;
};

JOCTET const kEndOfImage[2] = {0xFF, 0xD9};

void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

// The first call offers the whole buffer and later ones the two marker bytes, so libjpeg can go on
// each time and never has to suspend. A single byte of input goes straight to the marker.
boolean SourceFill(j_decompress_ptr cinfo) {
  MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
  if (!src->supplied && src->size >= 2) {
    src->pub.next_input_byte = src->data;
    src->pub.bytes_in_buffer = src->size;
  } else {
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = 2;
  }
  src->supplied = true;
  return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count) {
  MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
  if (count <= 0) return;
  if (!src->supplied && src->pub.bytes_in_buffer == 0) SourceFill(cinfo);
  if (static_cast<unsigned long>(count) > src->pub.bytes_in_buffer) {
    // A skip past the end, say 50 bytes with 10 left, leaves an empty buffer; with supplied set,
    // the next fill then delivers the marker.
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = 0;
    src->supplied = true;
  } else {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
  }
}

cairo_user_data_key_t const kPixelsKey = {};

// Comes zeroed from the caller, so the clean-up after a jump finds null for whatever has not been
// made yet.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  JpegError err;
  MemorySource src;
  cairo_surface_t* surface;
  unsigned char* pixels;  // owned here until attached to the surface
};

// Widens one row of n pixels, in place from the last pixel backwards, to
// cairo's 32-bit blue, green, red, x order.
void WidenRow(unsigned char* row, unsigned n, int components, J_COLOR_SPACE space, bool adobe) {
  if (space == JCS_GRAYSCALE && components == 1) {
    // Going backwards, pixel 2 writes bytes 8 to 11 while the grey values of pixels 0 and 1 still
    // sit unread in bytes 0 and 1. Going forwards, pixel 0 would overwrite pixels 1 to 3.
    for (unsigned i = n; i-- > 0;) {
      unsigned char v = row[i];
      unsigned char* p = row + 4 * i;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  } else if (space == JCS_RGB && components == 3) {
    for (unsigned i = n; i-- > 0;) {
      unsigned char const* s = row + 3 * i;
      unsigned char r = s[0], g = s[1], b = s[2];
      unsigned char* p = row + 4 * i;
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = 255;
    }
  } else {  // CMYK, 4 components; the fourth byte is left as it was
    for (unsigned i = 0; i < n; ++i) {
      unsigned char* p = row + 4 * i;
      unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      // With the marker the inks are taken as inverted, 255 meaning none, so multiplying is
      // enough: y = 255 and k = 128 give blue 128. Without it, y = 0 and k = 127 give the same
      // 128.
      if (adobe) {
        p[0] = static_cast<unsigned char>(y * k / 255);
        p[1] = static_cast<unsigned char>(m * k / 255);
        p[2] = static_cast<unsigned char>(c * k / 255);
      } else {
        p[0] = static_cast<unsigned char>((255 - y) * (255 - k) / 255);
        p[1] = static_cast<unsigned char>((255 - m) * (255 - k) / 255);
        p[2] = static_cast<unsigned char>((255 - c) * (255 - k) / 255);
      }
    }
  }
}

bool DecodeJpeg(DecodeState* st, char const* data, int size) {
  // The error handler has to be in place before jpeg_create_decompress, which can already fail.
  // That call also clears the rest of cinfo, so src is connected only afterwards.
  st->cinfo.err = &st->err.pub;
  InitJpegError(&st->err);
  if (setjmp(st->err.jump)) {
    jpeg_destroy_decompress(&st->cinfo);
    if (st->surface) cairo_surface_destroy(st->surface);
    st->surface = nullptr;
    free(st->pixels);
    st->pixels = nullptr;
    return false;
  }
  jpeg_create_decompress(&st->cinfo);

  st->src.pub.init_source = SourceInit;
  st->src.pub.fill_input_buffer = SourceFill;
  st->src.pub.skip_input_data = SourceSkip;
  st->src.pub.resync_to_restart = jpeg_resync_to_restart;
  st->src.pub.term_source = SourceTerm;
  st->src.pub.next_input_byte = nullptr;
  st->src.pub.bytes_in_buffer = 0;
  st->src.data = reinterpret_cast<JOCTET const*>(data);
  st->src.size = static_cast<size_t>(size);
  st->src.supplied = false;
  st->cinfo.src = &st->src.pub;

  jpeg_read_header(&st->cinfo, TRUE);
  // The size in the header is checked before jpeg_start_decompress, which allocates working memory
  // and may already read much of the file.
  if (st->cinfo.image_width == 0 || st->cinfo.image_height == 0 ||
      TooLarge(st->cinfo.image_width, st->cinfo.image_height)) {
    jpeg_destroy_decompress(&st->cinfo);
    return false;
  }
  jpeg_start_decompress(&st->cinfo);

  // libjpeg has chosen the output colour space by now, for example RGB for YCbCr files and CMYK
  // for YCCK ones. WidenRow's last branch takes CMYK for granted, so other combinations must be
  // refused here.
  J_COLOR_SPACE space = st->cinfo.out_color_space;
  int components = st->cinfo.output_components;
  unsigned width = st->cinfo.output_width;
  unsigned height = st->cinfo.output_height;
  bool supported = (space == JCS_GRAYSCALE && components == 1) ||
                   (space == JCS_RGB && components == 3) ||
                   (space == JCS_CMYK && components == 4);
  if (!supported || width == 0 || height == 0 || TooLarge(width, height)) {
    jpeg_destroy_decompress(&st->cinfo);
    return false;
  }

  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, static_cast<int>(width));
  if (stride < static_cast<int>(width * 4)) {
    jpeg_destroy_decompress(&st->cinfo);
    return false;
  }
  st->pixels = static_cast<unsigned char*>(malloc(static_cast<size_t>(stride) * height));
  if (!st->pixels) {
    jpeg_destroy_decompress(&st->cinfo);
    return false;
  }
  st->surface = cairo_image_surface_create_for_data(st->pixels, CAIRO_FORMAT_RGB24,
                                                    static_cast<int>(width),
                                                    static_cast<int>(height), stride);
  // Until the user data is attached the surface does not own the pixels, so both have to be
  // released separately here.
  if (cairo_surface_status(st->surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(st->surface, &kPixelsKey, st->pixels, free) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(st->surface);
    st->surface = nullptr;
    free(st->pixels);
    st->pixels = nullptr;
    jpeg_destroy_decompress(&st->cinfo);
    return false;
  }
  unsigned char* pixels = st->pixels;
  st->pixels = nullptr;  // the surface frees them from now on

  bool adobe = st->cinfo.saw_Adobe_marker != 0;
  int batch = st->cinfo.rec_outbuf_height;
  // Kept between 1 and 16 to fit the rows array. With 10 rows and a batch of 4 the loop asks for
  // 4, 4 and 2.
  if (batch < 1) batch = 1;
  if (batch > 16) batch = 16;
  JSAMPROW rows[16];
  while (st->cinfo.output_scanline < height) {
    unsigned first = st->cinfo.output_scanline;
    unsigned want = height - first < static_cast<unsigned>(batch) ? height - first : batch;
    // The rows point into the surface itself; libjpeg's packed output takes at most four bytes per
    // pixel and so fits the stride.
    for (unsigned i = 0; i < want; ++i) rows[i] = pixels + static_cast<size_t>(first + i) * stride;
    unsigned got = jpeg_read_scanlines(&st->cinfo, rows, want);
    if (got == 0) break;  // cannot happen with a memory source; never spin
    for (unsigned i = 0; i < got; ++i) WidenRow(rows[i], width, components, space, adobe);
  }
  jpeg_finish_decompress(&st->cinfo);
  jpeg_destroy_decompress(&st->cinfo);
  // The pixels were written without cairo's knowledge, so it has to be told before the surface is
  // used.
  cairo_surface_mark_dirty(st->surface);
  return true;
}

struct EncodeState {
  jpeg_compress_struct cinfo;
  JpegError err;
  unsigned char* row;
};

bool EncodeJpeg(EncodeState* st, unsigned char const* pixels, int width, int height, int stride,
                unsigned char** out, unsigned long* size) {
  st->cinfo.err = &st->err.pub;
  InitJpegError(&st->err);
  if (setjmp(st->err.jump)) {
    jpeg_destroy_compress(&st->cinfo);
    free(st->row);
    st->row = nullptr;
    free(*out);
    *out = nullptr;
    *size = 0;
    return false;
  }
  jpeg_create_compress(&st->cinfo);
  // The caller passes a null buffer, so libjpeg allocates one itself; out and size hold the final
  // result only after jpeg_finish_compress.
  jpeg_mem_dest(&st->cinfo, out, size);
  st->cinfo.image_width = static_cast<JDIMENSION>(width);
  st->cinfo.image_height = static_cast<JDIMENSION>(height);
  st->cinfo.input_components = 3;
  st->cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space set beforehand, and resets the quality and the marker flags, so those
  // come after it.
  jpeg_set_defaults(&st->cinfo);
  jpeg_set_quality(&st->cinfo, 100, TRUE);
  st->cinfo.write_JFIF_header = FALSE;
  st->cinfo.write_Adobe_marker = FALSE;
  jpeg_start_compress(&st->cinfo, TRUE);
  while (st->cinfo.next_scanline < st->cinfo.image_height) {
    uint32_t const* src = reinterpret_cast<uint32_t const*>(
        pixels + static_cast<size_t>(st->cinfo.next_scanline) * stride);
    unsigned char* d = st->row;
    for (int x = 0; x < width; ++x) {
      // Red sits in bits 16 to 23: 0xFF102030 gives the bytes 10, 20, 30 in hexadecimal. The top
      // byte is dropped.
      uint32_t px = src[x];
      *d++ = static_cast<unsigned char>(px >> 16);
      *d++ = static_cast<unsigned char>(px >> 8);
      *d++ = static_cast<unsigned char>(px);
    }
    JSAMPROW row = st->row;
    jpeg_write_scanlines(&st->cinfo, &row, 1);
  }
  jpeg_finish_compress(&st->cinfo);
  jpeg_destroy_compress(&st->cinfo);
  free(st->row);
  st->row = nullptr;
  return true;
}

// A 32-bit image surface the coders can read, flushed; false for anything else.
bool ReadableImage(cairo_surface_t* surface, int& width, int& height, int& stride,
                   unsigned char const*& pixels) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  cairo_surface_flush(surface);
  width = cairo_image_surface_get_width(surface);
  height = cairo_image_surface_get_height(surface);
  stride = cairo_image_surface_get_stride(surface);
  pixels = cairo_image_surface_get_data(surface);
  if (width < 0 || height < 0 || static_cast<unsigned>(width) > kMaxSide ||
      static_cast<unsigned>(height) > kMaxSide || stride < width * 4)
    return false;
  // An image with a zero side may have no data and still passes; the JPEG writer then refuses it,
  // while the BMP writer produces just the headers.
  return pixels != nullptr || width == 0 || height == 0;
}

void PutLE16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void PutLE32(unsigned char* p, uint32_t v) {
  PutLE16(p, v);
  PutLE16(p + 2, v >> 16);
}

}  // namespace

cairo_surface_t* cairo_image_surface_create_from_jpeg(char const* data, int size) {
  if (!data || size < 1) return nullptr;
  DecodeState* st = static_cast<DecodeState*>(calloc(1, sizeof(DecodeState)));
  if (!st) return nullptr;
  // On success the surface owns its pixels, so freeing the state leaves it intact. The caller gets
  // the reference and has to destroy it.
  cairo_surface_t* surface = DecodeJpeg(st, data, size) ? st->surface : nullptr;
  free(st);
  return surface;
}

bool cairo_image_surface_save_to_jpeg(cairo_surface_t* surface, unsigned char** out,
                                      unsigned long* size) {
  // A null argument fails without touching the outputs; from here on, a failure leaves a null
  // buffer and size 0.
  if (!surface || !out || !size) return false;
  *out = nullptr;
  *size = 0;
  int width, height, stride;
  unsigned char const* pixels;
  if (!ReadableImage(surface, width, height, stride, pixels) || width == 0 || height == 0)
    return false;
  EncodeState* st = static_cast<EncodeState*>(calloc(1, sizeof(EncodeState)));
  if (!st) return false;
  st->row = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * 3));
  bool ok = false;
  if (st->row) ok = EncodeJpeg(st, pixels, width, height, stride, out, size);
  free(st->row);
  free(st);
  if (!ok) {
    free(*out);
    *out = nullptr;
    *size = 0;
  }
  return ok;
}

bool cairo_image_surface_save_to_bmp(cairo_surface_t* surface, unsigned char** out,
                                     unsigned long* size) {
  if (!surface || !out || !size) return false;
  *out = nullptr;
  *size = 0;
  int width, height, stride;
  unsigned char const* pixels;
  if (!ReadableImage(surface, width, height, stride, pixels)) return false;

  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16, so 5 by 2 pixels make
  // 2 * 16 + 54 = 86 bytes. At the largest sides the total still fits 32 bits.
  size_t rowSize = (3u * static_cast<size_t>(width) + 3u) & ~static_cast<size_t>(3);
  size_t total = rowSize * static_cast<size_t>(height) + 54u;
  unsigned char* buf = static_cast<unsigned char*>(calloc(1, total));
  if (!buf) return false;

  buf[0] = 'B';
  buf[1] = 'M';
  PutLE32(buf + 2, static_cast<uint32_t>(total));
  PutLE32(buf + 10, 54);
  PutLE32(buf + 14, 40);
  PutLE32(buf + 18, static_cast<uint32_t>(width));
  // A positive height means that rows are stored bottom up, which is why the loop below begins
  // with the last one: of 3 rows, r = 0 reads row 2.
  PutLE32(buf + 22, static_cast<uint32_t>(height));
  PutLE16(buf + 26, 1);
  PutLE16(buf + 28, 24);

  for (int r = 0; r < height; ++r) {
    uint32_t const* src =
        reinterpret_cast<uint32_t const*>(pixels + static_cast<size_t>(height - 1 - r) * stride);
    unsigned char* d = buf + 54 + rowSize * static_cast<size_t>(r);
    for (int x = 0; x < width; ++x) {
      uint32_t px = src[x];
      *d++ = static_cast<unsigned char>(px);
      *d++ = static_cast<unsigned char>(px >> 8);
      *d++ = static_cast<unsigned char>(px >> 16);
    }
  }
  *out = buf;
  *size = static_cast<unsigned long>(total);
  return true;
}

}  // namespace LT
