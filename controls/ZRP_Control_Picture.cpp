/*
 * Finds the image for a picture control or picture field, stores it with the control or the placed
 * instance, and supplies it for drawing. Placement calls TakeBitmap while the wanted record is
 * current; later drawing goes through get_StoredBitmap, which does not touch the cursor. Pictures
 * read from a record sit in the instance as encoded bytes in mPicture, as a decoded mBitmap, or
 * both, and the decoded one wins. File and inline pictures belong to the control and load at first
 * use.
 */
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
    // A negative index means the cursor has no such column, so it must be caught before the cast
    // to unsigned.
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

// The column's bytes in the current record, the cursor's own when it keeps
// them so; null for no cursor, no such column, an empty value or a short
// read.
std::shared_ptr<std::vector<char> const> ReadFieldBytes(I_ZControlReport& report, hkr::String const& column) {
  hkr::zsql::I_DataSourceCursor* cursor = report.get_DataCursorPtr();
  if (!cursor || column.isEmpty()) return nullptr;
  try {
    int const index = cursor->get_ColumnIndex(column);
    if (index < 0) return nullptr;
    auto const cached = hkr::zsql::CursorTextOf(cursor);
    std::shared_ptr<std::vector<char> const> shared;
    // Sharing the cursor's buffer avoids a copy; the shared pointer keeps the bytes alive for the
    // instance.
    if (cached && cached->get_CurrentBytes(static_cast<unsigned int>(index), shared)) return shared;
    unsigned int const size = cursor->get_ColumnDataSize(static_cast<unsigned int>(index));
    if (size == 0) return nullptr;
    auto bytes = std::make_shared<std::vector<char>>(size);
    // A partial read is dropped whole, so a truncated image never reaches the decoder.
    if (cursor->ReadColumnData(static_cast<unsigned int>(index), bytes->data(), size) != size) return nullptr;
    return bytes;
  } catch (...) {
    return nullptr;
  }
}

LBitmap Decoded(std::vector<char> const* bytes) {
  LBitmap bitmap;
  // Null or empty bytes skip LoadData and leave the bitmap empty, so callers need no check of
  // their own.
  if (bytes && !bytes->empty()) bitmap.LoadData(bytes->data(), static_cast<unsigned>(bytes->size()));
  return bitmap;
}

// Takes the record's picture for the instance, once, as its bytes: they are
// decoded when the picture is shown or asked about. A record without any
// keeps an empty picture, and one fitted into a box smaller than its bytes
// is kept fitted.
void TakeRecordPicture(LT::I_LControl const& control, I_ZControlReport& report, hkr::String const& column,
                       ZControlInstance& instance) {
  // Either member being set means the picture was already taken. Without this test a later call
  // would read the cursor again, when it may stand on another record.
  if (instance.mBitmap || instance.mPicture) return;
  std::shared_ptr<std::vector<char> const> bytes = ReadFieldBytes(report, column);
  // An empty bitmap, rather than two null members, marks a record without a picture as done.
  // Otherwise the smaller form is kept: with a bound of 40000, a picture of 200000 bytes is
  // decoded and fitted now, while one of 40000 or fewer stays encoded.
  if (!bytes)
    instance.mBitmap = std::make_shared<LBitmap>();
  else if (PictureKeptSizeBound(control) < bytes->size())
    instance.mBitmap = std::make_shared<LBitmap>(PictureKeptForDrawing(control, Decoded(bytes.get())));
  else
    instance.mPicture = std::move(bytes);
}

// The instance's picture from the record, decoded and fitted; kept until
// the page is left far behind.
LBitmap const& RecordPicture(LT::I_LControl const& control, I_ZControlReport& report, hkr::String const& column,
                             ZControlInstance& instance) {
  TakeRecordPicture(control, report, column, instance);
  // Taking may have left just the bytes, so they are decoded here. mPicture is not cleared, which
  // lets HeldBitmap decode again if mBitmap is released.
  if (!instance.mBitmap)
    instance.mBitmap = std::make_shared<LBitmap>(PictureKeptForDrawing(control, Decoded(instance.mPicture.get())));
  return *instance.mBitmap;
}

// What drawing shows of the instance's picture: decoded again, for the one
// drawing, when the instance let it go.
LBitmap const& HeldBitmap(LT::I_LControl const& control, LT::LControlInstance const* instance) {
  if (!instance) return LBitmap::Empty();
  if (instance->mBitmap) return *instance->mBitmap;
  if (!instance->mPicture) return LBitmap::Empty();
  // Gives the returned reference something to refer to without storing a decoded picture in the
  // const instance. The next such call on the same thread overwrites it, so a caller must finish
  // with the result, or copy it, before asking for another instance's picture.
  thread_local LBitmap drawn;
  drawn = PictureKeptForDrawing(control, Decoded(instance->mPicture.get()));
  return drawn;
}

}  // namespace

// ---- ZControl_PictureBase ----

ZControl_PictureBase::ZControl_PictureBase(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_WebBase(report, properties) {}

void ZControl_PictureBase::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl_WebBase::OnPlaceOnPage(instance);
  // The reading has to happen here, as drawing has no access to the record.
  TakeBitmap(instance);
}

bool ZControl_PictureBase::get_IsEmpty(ZControlInstance& instance) const {
  // For a picture from a record this decodes the bytes and leaves the bitmap in the instance, so
  // asking costs more memory than placing does.
  return get_BitmapInternal(instance).IsEmpty();
}

LString const& ZControl_PictureBase::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                                   ZControlInstance const& instance) const {
  return DrawSelf(*this, dc, at, &instance);
}

LBitmap ZControl_PictureBase::get_Bitmap(LT::LControlInstance const* instance, unsigned int width,
                                         unsigned int height, bool scale) const {
  LBitmap const& stored = get_StoredBitmap(instance);
  // A picture already fitted when it was stored is returned as it is; scaling it again would be
  // wasted work. KeepsDrawnPictures is asked first because file, URL and inline pictures are
  // stored unfitted and must go through ScaledPicture.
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
  // The first matching prefix wins, and the rest of the text becomes the source, be it a file name
  // or a column name.
  for (Prefix const& p : prefixes) {
    if (StartsWith(text, p.text)) {
      mKind = p.kind;
      mSource = LString(text.substr(p.text.size()));
      return;
    }
  }
  // Text without a known prefix is the image itself. It is not copied to mSource; ControlBitmap
  // reads the property again when it loads.
  mKind = kSourceInline;
  mSource.clear();
}

LBitmap const& ZControl_Picture::ControlBitmap() const {
  if (mLoaded) return mBitmap;
  // Marked before loading, so a picture that fails to load stays empty and is not tried again at
  // each drawing.
  mLoaded = true;
  if (mKind == kSourceFile) {
    mBitmap = get_Report().get_BitmapCache().get_Bitmap(mSource);
  } else {
    // Just the inline kind gets here, since both field kinds are sent to the instance by the
    // callers.
    LString const text = get_PropertyValue(LT::gProp_Picture_Name).ToString();
    if (!text.empty()) mBitmap.LoadString(text);
  }
  return mBitmap;
}

LBitmap const& ZControl_Picture::InstanceBitmap(ZControlInstance& instance) const {
  if (instance.mBitmap) return *instance.mBitmap;
  hkr::String const column(mSource);
  if (mKind == kSourceField) {
    return RecordPicture(*this, get_Report(), column, instance);
  } else {
    // The column holds a name, not image bytes, so the picture comes through the report's bitmap
    // cache, where the name is the key. An empty name, which also stands for a failed read, is
    // stored as an empty bitmap and so is not looked up again.
    LString const name = ReadFieldText(get_Report(), column);
    instance.mBitmap = std::make_shared<LBitmap>(
        name.empty() ? LBitmap() : get_Report().get_BitmapCache().get_Bitmap(name));
  }
  return *instance.mBitmap;
}

void ZControl_Picture::TakeBitmap(ZControlInstance& instance) const {
  // A picture from a column is taken without being decoded for display where its bytes are small
  // enough. The other kinds are loaded outright, and the returned reference is not needed.
  if (mKind == kSourceField)
    TakeRecordPicture(*this, get_Report(), hkr::String(mSource), instance);
  else
    get_BitmapInternal(instance);
}

LBitmap const& ZControl_Picture::get_BitmapInternal(ZControlInstance& instance) const {
  return IsPerInstance(mKind) ? InstanceBitmap(instance) : ControlBitmap();
}

LBitmap const& ZControl_Picture::get_StoredBitmap(LT::LControlInstance const* instance) const {
  // For a URL field the instance holds a ready bitmap, so HeldBitmap returns it without decoding.
  return IsPerInstance(mKind) ? HeldBitmap(*this, instance) : ControlBitmap();
}

// ---- ZRP_Control_FieldPicture ----

ZRP_Control_FieldPicture::ZRP_Control_FieldPicture(I_ZControlReport& report, PropertyMap& properties)
    : ZControl_PictureBase(report, properties), mFieldName(get_PropertyValue(gProp_Field_Name).ToString()) {}

unsigned long ZRP_Control_FieldPicture::get_Type() const { return eZControl_FieldPicture; }

void ZRP_Control_FieldPicture::TakeBitmap(ZControlInstance& instance) const {
  // This control has a single source, the column named at construction, so no kind is tested.
  TakeRecordPicture(*this, get_Report(), mFieldName, instance);
}

LBitmap const& ZRP_Control_FieldPicture::get_BitmapInternal(ZControlInstance& instance) const {
  return RecordPicture(*this, get_Report(), mFieldName, instance);
}

LBitmap const& ZRP_Control_FieldPicture::get_StoredBitmap(LT::LControlInstance const* instance) const {
  return HeldBitmap(*this, instance);
}
