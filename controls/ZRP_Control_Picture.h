#pragma once

// The picture control, which shows an image from a field of the data
// cursor, from a file name or URL (held in the layout or in a field) or
// inline as base64 text, and the picture field, which shows the image bytes
// of one column. Both draw through zsControlBase_Picture.
//
// Images from a file or inline text are loaded once per control and shared
// by its instances. Images from a field are taken once per placed instance,
// from the record current at placement, and live with the instance: a
// failure is kept as an empty image, so drawing never reads the cursor. A
// field's image that is scaled into the control is kept as drawn, fitted to
// the box, so a page of large pictures holds only what it shows. An image
// from a field is taken as its bytes and decoded when drawn (or when its
// emptiness is asked, and then kept until the page is left far behind): a
// long report holds each image as the record held it, not decoded.
#include "LT/LBitmap.h"
#include "controls/ZControl_WebBase.h"
#include "controls/zsControlBase_Picture.h"
#include "host/shared/hkrString.h"

// What both picture kinds share: placement takes the instance's image
// while its record is current, emptiness tests it, drawing scales a copy of
// what is stored.
class ZControl_PictureBase : public ZControl_WebBase, public zsControlBase_Picture {
 public:
  ZControl_PictureBase(I_ZControlReport& report, PropertyMap& properties);

  // Link, then the instance's image.
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  bool get_IsEmpty(ZControlInstance& instance) const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;
  LT::LBitmap get_Bitmap(LT::LControlInstance const* instance, unsigned int width, unsigned int height,
                         bool scale) const override;

  // The image for the instance, loading it on first need.
  virtual LT::LBitmap const& get_BitmapInternal(ZControlInstance& instance) const = 0;
  // What placement takes for the instance while its record is current: an
  // image read from the record is taken as its bytes.
  virtual void TakeBitmap(ZControlInstance& instance) const = 0;

 protected:
  // What drawing shows for the instance; reads nothing from the cursor.
  virtual LT::LBitmap const& get_StoredBitmap(LT::LControlInstance const* instance) const = 0;
  // Whether the instances keep their pictures as PictureKeptForDrawing
  // makes them: the pictures read for each record, which would otherwise
  // stay at full size on every page until printed.
  virtual bool KeepsDrawnPictures() const = 0;
};

class ZControl_Picture : public ZControl_PictureBase {
 public:
  enum SourceKind : int { kSourceField = 0, kSourceFile = 1, kSourceURLField = 2, kSourceInline = 3 };

  ZControl_Picture(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  // Tells the source kind from the "picture" text's prefix.
  void OnInit() override;
  LT::LBitmap const& get_BitmapInternal(ZControlInstance& instance) const override;
  void TakeBitmap(ZControlInstance& instance) const override;

  SourceKind get_SourceKind() const { return mKind; }
  LT::LString const& get_SourceText() const { return mSource; }

 protected:
  LT::LBitmap const& get_StoredBitmap(LT::LControlInstance const* instance) const override;
  bool KeepsDrawnPictures() const override { return mKind == kSourceField; }

 private:
  LT::LBitmap const& ControlBitmap() const;
  LT::LBitmap const& InstanceBitmap(ZControlInstance& instance) const;

  mutable bool mLoaded = false;
  mutable LT::LBitmap mBitmap;
  LT::LString mSource;
  SourceKind mKind = kSourceInline;
};

class ZRP_Control_FieldPicture : public ZControl_PictureBase {
 public:
  // The column name ("field") is read here.
  ZRP_Control_FieldPicture(I_ZControlReport& report, PropertyMap& properties);

  unsigned long get_Type() const override;
  LT::LBitmap const& get_BitmapInternal(ZControlInstance& instance) const override;
  void TakeBitmap(ZControlInstance& instance) const override;

 protected:
  LT::LBitmap const& get_StoredBitmap(LT::LControlInstance const* instance) const override;
  bool KeepsDrawnPictures() const override { return true; }

 private:
  hkr::String mFieldName;
};
