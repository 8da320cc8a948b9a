#pragma once

// The HTML control: rich text from its "data" property (inline HTML with
// report macros), from a field ("%FIELD="), from a file a field names
// ("%URL_FIELD=") or from a file or URL ("%FILE="), computed once per
// placed instance, growing to fit, drawn by zsControlBase_HTML.
#include <vector>

#include "LT/LBitmap.h"
#include "LT/LString.h"
#include "controls/ZControl.h"
#include "interfaces/ZPropertyField.h"

class ZRP_Control_HTML : public ZControl {
 public:
  enum ESource : int { kSourceFile = 0, kSourceFieldFile = 1, kSourceText = 2 };

  ZRP_Control_HTML(I_ZControlReport& report, PropertyMap& properties);
  ~ZRP_Control_HTML() override;

  unsigned long get_Type() const override;
  int get_Height(ZControlInstance& instance) const override;
  void OnInit() override;
  void OnPlaceOnPage(ZControlInstance& instance) const override;
  LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                   ZControlInstance const& instance) const override;

  // The text for the instance, computed once.
  LT::LString const& get_Value(ZControlInstance& instance) const;
  // The text without computing anything.
  LT::LString const& get_StoredValue(ZControlInstance const& instance) const;
  // The file source's text, read once for the control.
  LT::LString const& get_FileValue() const;

  ESource get_SourceKind() const { return mSourceKind; }

 private:
  LT::LBitmapCache* BitmapCache() const;

  mutable bool mLoaded = false;
  mutable LT::LString mFileText;
  LT::LString mFileName;
  ESource mSourceKind = kSourceText;
  std::vector<ZPropertyField> mParsed;
};
