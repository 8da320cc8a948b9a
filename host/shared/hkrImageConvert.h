#pragma once

// Image conversions the report's image roads hand to the host.
//
// This platform has no native picture type: a "picture" here is a heap
// block holding a copy of the encoded image bytes (JPEG, PNG, TIFF, BMP or
// GIF) with their count, read through GetPictSize and GetPictData and
// released with ReleasePaintlibBuffer like every buffer of this file.

#include "host/shared/hkrExport.h"

namespace hkr {

// Picture kinds the image renderer is asked for.
enum PictType : int {
  kPictJPEG = 20,
  kPictTIFF = 21,
  kPictPNG = 22,
  kPictBMP = 23,
};

// 32-bit pixels as a cairo image surface holds them (one native-endian
// 0xAARRGGBB word per pixel, colour premultiplied by alpha, rows of
// width * 4 bytes), written as a baseline TIFF with 8-bit RGB and
// unassociated (straight) alpha, PackBits compressed, tagged with the
// resolution in pixels per inch (72 when none that is positive and finite
// is given). The new buffer is freed with ReleasePaintlibBuffer. Throws
// xException (kErrInvalidArgument for a null buffer or a size that is not
// positive, kErrImageConversion when encoding fails); data and size are
// then null and 0.
HKR_EXPORT void ConvertRAW2TIFF(void* pixels, int width, int height, unsigned char*& data, unsigned int& size,
                                double xdpi = 72, double ydpi = 72);

HKR_EXPORT void ReleasePaintlibBuffer(void* buffer);

struct Pict;

// The picture of encoded image bytes. Throws xException kErrImageConversion
// for no bytes or bytes that start like no image format above.
HKR_EXPORT Pict* ConvertAny2Pict(unsigned char* data, unsigned int size);
HKR_EXPORT unsigned int GetPictSize(Pict const* picture);
HKR_EXPORT unsigned char const* GetPictData(Pict const* picture);

}  // namespace hkr
