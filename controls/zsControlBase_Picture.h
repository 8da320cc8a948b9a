#pragma once

// The drawing of the picture kinds: the image clipped to the control's
// inner box, scaled into the box or placed at natural size by the
// alignment, and a grey "None" box when there is no image. On the HTML
// surface the image (or the box) lies inside the control's link.
#include <cstddef>

#include "LT/I_LControl.h"
#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LControlInstance.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

class zsControlBase_Picture {
 public:
  virtual ~zsControlBase_Picture() = default;

  // The instance's image (or the control's), scaled to fit width x height
  // when scale is set; the stored image is never changed.
  virtual LT::LBitmap get_Bitmap(LT::LControlInstance const* instance, unsigned int width, unsigned int height,
                                 bool scale) const = 0;

  // Always succeeds.
  LT::LString const& DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                              LT::LControlInstance const* instance) const;
};

// The size of the box a picture kind draws its image in: the control's
// designed size less its border and indents. False when nothing is drawn
// there (borders or indents leave no room).
bool PictureImageBox(LT::I_LControl const& control, unsigned int& width, unsigned int& height);

// The copy a picture kind draws: unchanged without scale; with scale fitted
// into width x height keeping its aspect, or stretched to exactly that when
// "proportional" is present and false.
LT::LBitmap ScaledPicture(LT::I_LControl const& control, LT::LBitmap const& stored, unsigned int width,
                          unsigned int height, bool scale);

// What a picture kind keeps of a picture it reads for each placed instance.
// With "scale", all that drawing needs: the copy fitted to the image box, or
// a one-pixel stand-in when there is no box (nothing is drawn, but the
// picture is there). Without, the picture itself, drawn at natural size.
LT::LBitmap PictureKeptForDrawing(LT::I_LControl const& control, LT::LBitmap const& picture);
// The most bytes of pixels that copy can take: the image box's with
// "scale", no bound without.
std::size_t PictureKeptSizeBound(LT::I_LControl const& control);
// Whether the scaled copy asked for is a kept picture as it is: scaled, to
// the image box.
bool PictureKeptAsDrawn(LT::I_LControl const& control, unsigned int width, unsigned int height, bool scale);
