#include "controls/ZRP_Control_Picture.h"

#include <memory>
#include <vector>

#include "LT/zsControlProperties.h"
#include "controls/ZContentSource.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControlTypes.h"
#include "interfaces/I_DataSource.h"

using LT::LBitmap;
using LT::LString;

namespace {

ZControlRegistration<ZControl_Picture> const gRegisterPicture(eZControl_Picture);
ZControlRegistration<ZRP_Control_FieldPicture> const gRegisterFieldPicture(eZControl_FieldPicture);

bool StartsWith(std::wstring const& text, std::wstring const& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The column's value as text (a file name or URL), empty without one.
LString ReadFieldText(I_ZControlReport& report, hkr::String const& column) {
  hkr::zsql::I_DataSourceCursor* cursor = report.get_DataCursorPtr();
  if (!cursor || column.isEmpty()) return LString();
  try {
    int const index = cursor->get_ColumnIndex(column);
    if (index < 0) return LString();
    hkr::smart_ptr<hkr::I_Value> value = cursor->get_ColumnValue(static_cast<unsigned int>(index));
    return value ? LString(value->get_String(-1).toWString()) : LString();
  } catch (...) {
    // A failing data source shows no picture rather than stopping the page.
    return LString();
  }
}

bool IsPerInstance(ZControl_Picture::SourceKind kind) {
  return kind == ZControl_Picture::kSourceField || kind == ZControl_Picture::kSourceURLField;
}

LBitmap const& HeldBitmap(LT::LControlInstance const* instance) {
  return instance && instance->mBitmap ? *instance->mBitmap : LBitmap::Empty();
}

}  // namespace

LBitmap ReadFieldPicture(I_ZControlReport& report, hkr::String const& column) {
  LBitmap bitmap;
  hkr::zsql::I_DataSourceCursor* cursor = report.get_DataCursorPtr();
  if (!cursor || column.isEmpty()) return bitmap;
  try {
    int const index = cursor->get_ColumnIndex(column);
    if (index < 0) return bitmap;
    unsigned int const size = cursor->get_ColumnDataSize(static_cast<unsigned int>(index));
    if (size == 0) return bitmap;
    std::vector<char> bytes(size);
    if (cursor->ReadColumnData(static_cast<unsigned int>(index), bytes.data(), size) != size) return bitmap;
    bitmap.LoadData(bytes.data(), size);
  } catch (...) {
    return LBitmap();
  }
  return bitmap;
}

// ---- ZControl_PictureBase ----

ZControl_PictureBase::ZControl_PictureBase(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_WebBase(report, properties) {}

void ZControl_PictureBase::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_WebBase::OnPlaceOnPage(instance);
  get_BitmapInternal(instance);
}

bool ZControl_PictureBase::get_IsEmpty(ZControlInstance& instance) const {
  return get_BitmapInternal(instance).IsEmpty();
}

LString const& ZControl_PictureBase::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                                   ZControlInstance const& instance) const {
  return DrawSelf(*this, dc, at, &instance);
}

LBitmap ZControl_PictureBase::get_Bitmap(LT::LControlInstance const* instance, unsigned int width,
                                         unsigned int height, bool scale) const {
  LBitmap const& stored = get_StoredBitmap(instance);
  if (KeepsDrawnPictures() && PictureKeptAsDrawn(*this, width, height, scale)) return stored;
  return ScaledPicture(*this, stored, width, height, scale);
}

// ---- ZControl_Picture ----

ZControl_Picture::ZControl_Picture(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_PictureBase(report, properties) {}

unsigned long ZControl_Picture::get_Type() const { return eZControl_Picture; }

void ZControl_Picture::OnInit() {
  std::wstring const text = get_PropertyValue(LT::gProp_Picture_Name).ToString();
  struct Prefix {
    std::wstring const& text;
    SourceKind kind;
  } const prefixes[] = {
      {gSourcePrefix_File, kSourceFile},
      {gSourcePrefix_Field, kSourceField},
      {gSourcePrefix_URLField, kSourceURLField},
  };
  for (Prefix const& p : prefixes) {
    if (StartsWith(text, p.text)) {
      mKind = p.kind;
      mSource = LString(text.substr(p.text.size()));
      return;
    }
  }
  mKind = kSourceInline;
  mSource.clear();
}

LBitmap const& ZControl_Picture::ControlBitmap() const {
  if (mLoaded) return mBitmap;
  mLoaded = true;
  if (mKind == kSourceFile) {
    mBitmap = get_Report().get_BitmapCache().get_Bitmap(mSource);
  } else {
    LString const text = get_PropertyValue(LT::gProp_Picture_Name).ToString();
    if (!text.empty()) mBitmap.LoadString(text);
  }
  return mBitmap;
}

LBitmap const& ZControl_Picture::InstanceBitmap(ZControlInstance& instance) const {
  if (instance.mBitmap) return *instance.mBitmap;
  hkr::String const column(mSource);
  if (mKind == kSourceField) {
    instance.mBitmap = std::make_shared<LBitmap>(PictureKeptForDrawing(*this, ReadFieldPicture(get_Report(), column)));
  } else {
    LString const name = ReadFieldText(get_Report(), column);
    instance.mBitmap = std::make_shared<LBitmap>(
        name.empty() ? LBitmap() : get_Report().get_BitmapCache().get_Bitmap(name));
  }
  return *instance.mBitmap;
}

LBitmap const& ZControl_Picture::get_BitmapInternal(ZControlInstance& instance) const {
  return IsPerInstance(mKind) ? InstanceBitmap(instance) : ControlBitmap();
}

LBitmap const& ZControl_Picture::get_StoredBitmap(LT::LControlInstance const* instance) const {
  return IsPerInstance(mKind) ? HeldBitmap(instance) : ControlBitmap();
}

// ---- ZRP_Control_FieldPicture ----

ZRP_Control_FieldPicture::ZRP_Control_FieldPicture(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_PictureBase(report, properties), mFieldName(get_PropertyValue(gProp_Field_Name).ToString()) {}

unsigned long ZRP_Control_FieldPicture::get_Type() const { return eZControl_FieldPicture; }

LBitmap const& ZRP_Control_FieldPicture::get_BitmapInternal(ZControlInstance& instance) const {
  if (!instance.mBitmap)
    instance.mBitmap = std::make_shared<LBitmap>(PictureKeptForDrawing(*this, ReadFieldPicture(get_Report(), mFieldName)));
  return *instance.mBitmap;
}

LBitmap const& ZRP_Control_FieldPicture::get_StoredBitmap(LT::LControlInstance const* instance) const {
  return HeldBitmap(instance);
}
