#pragma once

// The base of the controls that an HTML print may turn into a link or give
// element attributes: "id" and free "attributes" become the attribute text
// of the control's element, and "link" (a text with macros) its hyperlink.
// Other surfaces ignore both.
#include <vector>

#include "controls/ZControl.h"
#include "interfaces/ZPropertyField.h"

class ZControl_WebBase : public ZControl {
 public:
  // Reads "id", "attributes" and "link" once.
  ZControl_WebBase(I_ZControlReport& report, PropertyMap& properties);

  // id="..." (the id attribute-escaped), a blank when both are set, then
  // the attributes text as the layout gives it (raw HTML by design).
  LT::LString const& get_AttributesHTML() const override;
  // The link with its macros substituted now; empty for no link.
  LT::LString get_URL() const override;
  // Style, then the link for the current record, kept in the instance so
  // that each row of a band links to its own record. A link that shows the
  // page total waits for drawing, when every page is built. Kinds that
  // override this call it first.
  void OnPlaceOnPage(ZControlInstance& instance) const override;

  std::vector<ZPropertyField> const& get_LinkMacros() const { return mLinkMacros; }

 private:
  LT::LString mAttributes;
  std::vector<ZPropertyField> mLinkMacros;
  bool mLinkAtDrawing = false;
};
