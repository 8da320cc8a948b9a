/*
 * Builds the attribute text and parses the link once, when the control is constructed, then
 * substitutes the link's macros at each placement and stores the result in the instance.
 */
#include "controls/ZControl_WebBase.h"

#include <memory>

#include "LT/LHTML_DC.h"
#include "LT/zsControlProperties.h"

ZControl_WebBase::ZControl_WebBase(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {
  LT::LString const& attributes = get_PropertyValue(gProp_HTML_Attr_Name).ToString();
  LT::LString const& id = get_PropertyValue(gProp_HTML_Id_Name).ToString();
  if (!id.empty()) {
    mAttributes = L"id=\"";
    mAttributes += LT::EscapeHTMLAttribute(id);
    mAttributes += L'"';
    if (!attributes.empty()) mAttributes += L' ';
  }
  mAttributes += attributes;

  LT::LString const& link = get_PropertyValue(LT::gProp_Link_Name).ToString();
  mLinkMacros = report.ParseExpression(link);
  // A single page-total piece defers the whole link, not just that piece.
  for (ZPropertyField const& piece : mLinkMacros)
    if (piece.mKind == eZField_PageTotal) mLinkAtDrawing = true;
}

LT::LString const& ZControl_WebBase::get_AttributesHTML() const { return mAttributes; }

LT::LString ZControl_WebBase::get_URL() const {
  return get_Report().SubstiteProperties(mLinkMacros);
}

void ZControl_WebBase::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl::OnPlaceOnPage(instance);
  // A repeated placement replaces what an earlier one kept.
  instance.mURL.reset();
  // Leaves the instance without a stored link, which covers both a control that has none and one
  // whose link must wait for drawing.
  if (mLinkMacros.empty() || mLinkAtDrawing) return;
  instance.mURL = LT::LStoredText(get_URL());
}
