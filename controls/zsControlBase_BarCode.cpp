/*
 * Draws a barcode control: fills the background, moves the origin to the control's corner and
 * clips to its box, then encodes the stored value and prints the symbol. A fresh symbol record is
 * set up by InitBarcode, filled from the control's properties, encoded and printed, in that order.
 * Text that cannot be encoded is replaced by a message, and the same message is returned to the
 * caller.
 */
#include "controls/zsControlBase_BarCode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LT/LBrush.h"
#include "LT/LFont.h"
#include "LT/LUnicode.h"
#include "barcodes/zsBarSymbology.h"
#include "LT/zsControlProperties.h"

using LT::LString;

namespace {

// The symbology number of each "symbology" property value.
unsigned char const gBarCode[38] = {12, 13, 14, 15, 9,  7,  5,  8,  6,  10, 16, 17, 29, 19, 23, 22, 31, 33, 36,
                                    27, 24, 26, 32, 40, 41, 43, 38, 44, 45, 46, 47, 49, 50, 65, 66, 67, 69, 42};

constexpr int kAbsent = -2;
// Compared with the length of the text before its conversion to UTF-8, so the byte string may be
// longer.
constexpr std::size_t kLongestValue = 255;

LString const gStrEmptyMessage(L"Please set valid data field");
// DrawSelf returns a reference to this string, so it must outlive the call.
LString const gStrError(L"Wrong data");

bool ReadBool(LT::I_LControl const& control, std::wstring const& name) {
  LT::LSceneProperty const* p = control.get_PropertyValuePtr(name);
  // A missing property counts as true: label and thin are on unless switched off.
  return !p || p->ToBool();
}

void DrawMessage(LT::I_LDC& dc, LT::LFont const& font, LString const& text, int w, int h) {
  dc.put_Font(font);
  dc.put_TextColor(LT::LColor::Black());
  dc.DrawLabel(text, LT::LRect(0, 0, w, h), 18, 1.05f);
}

}  // namespace

zsControlBase_BarCode::~zsControlBase_BarCode() = default;

int zsControlBase_BarCode::SymbologyOf(int index) {
  // An absent property gives 12, the same as index 0. Index 37 gives 42, while -1 or 38 falls
  // outside the table and gives 13.
  if (index == kAbsent) return gBarCode[0];
  if (index >= 0 && index < 38) return gBarCode[index];
  return 13;
}

LString const& zsControlBase_BarCode::DrawSelf(LT::I_LControl const& control, LT::I_LDC& dc, LT::LPoint const& at,
                                               LT::LControlInstance const* instance) const {
  // The instance is used only to fetch the value; size, colours and transparency come from the
  // control itself.
  LT::LSize const size = control.get_SizeActual(nullptr);
  bool const showLabel = ReadBool(control, gProp_ShowLabel_Name);
  bool const thin = ReadBool(control, gProp_Thin_Name);
  if (!control.get_Transparent(nullptr)) {
    // Painted before the origin moves, hence at.x and at.y here and 0, 0 for what follows.
    dc.put_Brush(LT::LBrush(control.get_BackgroundActual(nullptr)));
    dc.FillRectangle(at.x, at.y, size.width, size.height);
  }
  LT::LPoint const origin = dc.get_Origin();
  dc.put_Origin(LT::SaturatedSum(origin.x, at.x), LT::SaturatedSum(origin.y, at.y));
  dc.PushClip(0, 0, size.width, size.height);

  // On the heap: the record is too large for a host thread's stack.
  auto symbol = std::make_unique<zsBarSymbology>();
  InitBarcode(*symbol);
  symbol->thin = thin;
  symbol->background = control.get_BackgroundActual(nullptr);
  symbol->foreground = control.get_ForegroundActual(nullptr);
  // At least one unit: 0 would draw the default 50 and less would draw
  // upwards out of the box.
  symbol->height = std::max(1, size.height / 2 - (showLabel ? 13 : 0));
  LT::LSceneProperty const* kind = control.get_PropertyValuePtr(gProp_Symbology_Name);
  symbol->symbology = SymbologyOf(kind ? kind->ToInt() : kAbsent);

  LString text = get_StoredValue(instance);
  // Symbology 24 gets its value in brackets unless it already starts with one: L"01" becomes
  // L"[01]". The added brackets count towards kLongestValue.
  if (!text.empty() && symbol->symbology == 24 && text[0] != L'[') text = L"[" + text + L"]";

  LString const* result = &LString::Empty();
  if (text == gStrEmptyMessage) {
    static LT::LFont const font(L"Arial", 12, false, false);
    DrawMessage(dc, font, text, size.width, size.height);
  } else if (!text.empty() && text.size() <= kLongestValue) {
    std::vector<char> bytes = LT::ConvertStringToUTF8(text);
    // EncodeBarcode is given no length, so the zero marks the end.
    bytes.push_back('\0');
    if (EncodeBarcode(symbol.get(), reinterpret_cast<unsigned char const*>(bytes.data())) != 0) {
      static LT::LFont const errorFont(L"Arial", 12, false, false);
      DrawMessage(dc, errorFont, gStrError, size.width, size.height);
      result = &gStrError;
    } else {
      // Has to sit between encoding and printing, so that PrintBarcode finds no text to draw.
      if (!showLabel) symbol->text.clear();
      PrintBarcode(dc, symbol.get());
    }
  }
  dc.put_Origin(origin.x, origin.y);
  dc.PopClip();
  return *result;
}
