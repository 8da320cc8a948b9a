#pragma once

// What controls shown outside a report ask of one: macros stay literal
// text, there are no moments of a run or check-box images of a layout, the
// scale is the layout's default and pictures are cached per object. Log,
// cursor and record index are left to the user.
#include <string>
#include <vector>

#include "LT/LBitmap.h"
#include "controls/I_ZControlReport.h"
#include "report/ZRP_TextMacros.h"

class ZDetachedReport : public I_ZControlReport {
 public:
  std::vector<ZPropertyField> ParseExpression(LT::LString text) override { return ParseTextMacros(text, nullptr); }
  LT::LString SubstiteProperties(std::vector<ZPropertyField> const& fields) override {
    LT::LString text;
    for (ZPropertyField const& piece : fields)
      if (piece.mKind == eZField_Text) text += piece.mText;
    return text;
  }
  hkr::smart_ptr<hkr::I_Value> get_Date() const override { return {}; }
  hkr::smart_ptr<hkr::I_Value> get_DateTime() const override { return {}; }
  hkr::smart_ptr<hkr::I_Value> get_Time() const override { return {}; }
  double get_ScaleX() const override { return 4.0; }
  LT::LBitmap* get_CheckImage() const override { return nullptr; }
  LT::LBitmap* get_CheckEmptyImage() const override { return nullptr; }
  LT::LBitmapCache& get_BitmapCache() const override { return mBitmapCache; }

 protected:
  ~ZDetachedReport() = default;

 private:
  mutable LT::LBitmapCache mBitmapCache;
};

// A detached report that logs nothing and has no cursor, for drawing
// controls alone (fuzzing, benchmarks).
class ZSilentReport final : public ZDetachedReport {
 public:
  void Log(LT::ELLogFlags, std::wstring const&) override {}
  hkr::zsql::I_DataSourceCursor* get_DataCursorPtr() const override { return nullptr; }
  int get_RecordIndex() const override { return -1; }
};
