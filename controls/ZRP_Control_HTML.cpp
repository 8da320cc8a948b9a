/*
 * Turns the control's data property into HTML text, measures it and hands it to zsControlBase_HTML
 * for drawing. OnInit has to run first, since it settles the source kind and either the file name
 * or the parsed macros. Placement then stores height and text in the instance, and drawing, which
 * gets a const instance, relies on what was stored. The file source differs: its text sits in the
 * control, is shared by the instances and is loaded at first use.
 */
#include "controls/ZRP_Control_HTML.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LDownload.h"
#include "LT/LFileRead.h"
#include "LT/zsControlProperties.h"
#include "controls/ZContentSource.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControlInstance.h"
#include "controls/ZControlTypes.h"
#include "controls/ZControl_Text.h"
#include "controls/html/LHTML_Renderer.h"
#include "controls/zsControlBase_HTML.h"
#include "controls/zsControlBase_Label.h"

using LT::LString;

namespace {

ZControlRegistration<ZRP_Control_HTML> const gRegisterHTML(eZControl_HTML);

LString const gDefaultHTML(L"<B>HTML</B>");

// Bits tested in the get_Border() mask when the height is measured.
enum : int { kTop = 2, kBottom = 8 };

LString FromUtf8(std::vector<char> const& bytes) {
  LString text;
  if (!bytes.empty()) text.fromUtf8(bytes.data(), static_cast<unsigned long>(bytes.size()));
  return text;
}

}  // namespace

ZRP_Control_HTML::ZRP_Control_HTML(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}

ZRP_Control_HTML::~ZRP_Control_HTML() = default;

unsigned long ZRP_Control_HTML::get_Type() const { return eZControl_HTML; }

void ZRP_Control_HTML::OnInit() {
  LString const data = get_PropertyValueDef<LString>(gProp_HTML_Control_DataSource_Name, gDefaultHTML);
  mParsed.clear();
  if (LT::StartsWith(data, gSourcePrefix_File)) {
    mSourceKind = kSourceFile;
    // What follows the prefix is kept as it stands, so macros in a file name are not substituted.
    mFileName = data.substr(gSourcePrefix_File.size());
  } else if (LT::StartsWith(data, gSourcePrefix_Field)) {
    mSourceKind = kSourceText;
    // The field name is wrapped as a macro, so "%FIELD=Notes" is parsed as "$F(Notes)" and shares
    // the substitution path of inline text.
    mParsed = get_Report().ParseExpression(L"$F(" + data.substr(gSourcePrefix_Field.size()) + L")");
  } else if (LT::StartsWith(data, gSourcePrefix_URLField)) {
    mSourceKind = kSourceFieldFile;
    mParsed = get_Report().ParseExpression(L"$F(" + data.substr(gSourcePrefix_URLField.size()) + L")");
  } else {
    mSourceKind = kSourceText;
    // Substituted raw: fields may carry HTML on purpose.
    mParsed = get_Report().ParseExpression(data);
  }
}

LString const& ZRP_Control_HTML::get_FileValue() const {
  if (mLoaded) return mFileText;
  // Set before the attempt, so a file that can be neither read nor downloaded gives empty text and
  // is not tried again for every instance.
  mLoaded = true;
  std::vector<char> bytes;
  if (LT::ReadWholeFile(mFileName, bytes)) {
    mFileText = FromUtf8(bytes);
  } else if (LT::DownloadFile(bytes, mFileName, LString(), LString(), LString())) {
    // Downloaded text ends at its first zero byte: "ab", zero, "cd" becomes "ab". A local file is
    // converted whole.
    bytes.push_back('\0');
    mFileText = FromUtf8(std::vector<char>(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0')));
  }
  return mFileText;
}

LString const& ZRP_Control_HTML::get_Value(ZControlInstance& instance) const {
  if (mSourceKind == kSourceFile) return get_FileValue();
  if (instance.mValue) return StoredText(instance.mValue);
  LString text = get_Report().SubstiteProperties(mParsed);
  if (mSourceKind == kSourceFieldFile) {
    // The field names a local file; nothing is downloaded for this source.
    std::vector<char> bytes;
    text = LT::ReadWholeFile(text, bytes) ? FromUtf8(bytes) : LString();
  }
  instance.mValue = MakeStoredText(std::move(text));
  return StoredText(instance.mValue);
}

LString const& ZRP_Control_HTML::get_StoredValue(ZControlInstance const& instance) const {
  if (mSourceKind == kSourceFile) return get_FileValue();
  return StoredText(instance.mValue);
}

void ZRP_Control_HTML::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl::OnPlaceOnPage(instance);
  get_Height(instance);
  // Needed even after get_Height, which asks for the text only when the control can grow.
  get_Value(instance);
}

int ZRP_Control_HTML::get_Height(ZControlInstance& instance) const {
  // A negative height means not measured yet; zero counts as a result.
  if (instance.mHeight >= 0) return instance.mHeight;
  int height = get_Size().height;
  if (get_CanGrow()) {
    // Measured on a scratch surface: painting reports the extent whatever
    // the clip lets through.
    LT::LCairoDC scratch(1, 1);
    // The font is the one the drawing uses, so the text wraps alike.
    LT::LHTML_Renderer renderer(&scratch, GetTextWidth(*this), height);
    renderer.mBaseFont = GetHTMLFont(*this);
    renderer.mBitmapCache = BitmapCache();
    renderer.put_HTML(get_Value(instance));
    // The sum is kept in 64 bits so that adding borders cannot overflow before SaturatedInt
    // narrows it. With a designed height of 100, content of 96 and both borders 3 thick, 102 is
    // needed and used; content of 90 needs 96 and the height stays 100.
    std::int64_t needed = renderer.get_BestSize().height;
    if (needed > 0) {
      int const sides = get_Border();
      std::int64_t const b = BorderThickness(*this);
      if (sides & kTop) needed += b;
      if (sides & kBottom) needed += b;
      if (needed >= height) height = LT::SaturatedInt(needed);
    }
  }
  instance.mHeight = height;
  return height;
}

LString const& ZRP_Control_HTML::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                               ZControlInstance const& instance) const {
  LString const html = get_StoredValue(instance);
  return zsControlBase_HTML::DrawSelf(*this, dc, at, html, BitmapCache(), &instance);
}

LT::LBitmapCache* ZRP_Control_HTML::BitmapCache() const { return &get_Report().get_BitmapCache(); }
