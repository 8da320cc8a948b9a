#pragma once

// The base of every report control and band object. It answers the abstract
// control over the property map the layout loader hands it, reading each
// property at most once, and adds what the page engine needs: expression,
// height and emptiness of one placed occurrence, summary record, print
// decision, conditional styles, placement and rendering.
//
// After loading a control is read-only but for its caches and serves every
// instance placed on every page, from the one thread that builds and prints
// its report. Properties are assumed constant for the life of the control.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LT/I_LControl.h"
#include "controls/I_ZControlReport.h"
#include "controls/ZConditionalStyle.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValueFormater.h"
#include "controls/ZControlInstance.h"

struct ZReportSummary;

namespace LT {
class I_LDC;
}  // namespace LT

class ZControl : public LT::I_LControl {
 public:
  using PropertyMap = std::map<std::wstring, LT::LSceneProperty>;

  // Takes the loader's map over, leaving it empty.
  ZControl(I_ZControlReport& report, PropertyMap& properties);
  ~ZControl() override;
  ZControl(ZControl const&) = delete;
  ZControl& operator=(ZControl const&) = delete;

  // The abstract control; get_Type is left to the kinds.
  LT::LSceneProperty const& get_PropertyValue(std::wstring const& name) const override;
  LT::LSceneProperty const* get_PropertyValuePtr(std::wstring const& name) const override;
  unsigned int get_Align() const override;
  LT::LString const& get_AttributesHTML() const override;
  LT::LColor const& get_BackgroundActual(LT::LControlInstance const* instance) const override;
  int get_Border() const override;
  LT::LColor const& get_BorderColor() const override;
  int get_BorderRadius() const override;
  int get_BorderSize() const override;
  int get_BorderStyle() const override;
  int get_BottomIndent() const override;
  bool get_CanGrow() const override;
  // With a conditional style for the instance, a copy of the control's font
  // with the style's flags, kept in one member rewritten by each such call.
  LT::LFont const& get_FontActual(LT::LControlInstance const* instance) const override;
  LT::LColor const& get_ForegroundActual(LT::LControlInstance const* instance) const override;
  double get_Interval() const override;
  LT::LString const& get_Label() const override;
  int get_LeftIndent() const override;
  int get_Level() const override;
  LT::LPoint get_Position() const override;
  int get_RightIndent() const override;
  LT::LSize get_Size() const override;
  // The width of get_Size and the height of get_Height for a report
  // instance; the height of get_Size for none (or a foreign instance).
  LT::LSize get_SizeActual(LT::LControlInstance const* instance) const override;
  int get_TopIndent() const override;
  bool get_Transparent(LT::LControlInstance const* instance) const override;
  LT::LString get_URL() const override;
  bool get_Wrap() const override;

  // What the kinds override.
  virtual LT::LString get_Expression() const;
  virtual int get_Height(ZControlInstance& instance) const;
  virtual bool get_IsEmpty(ZControlInstance& instance) const;
  // A new record owned by the caller, or null.
  virtual ZReportSummary* get_Summary() const;
  virtual void MapExpressionToField(std::wstring const& column);
  // Called once after expression gathering.
  virtual void OnInit();
  // Resolves the instance's conditional style while its record is current;
  // kinds call this first, then compute their values.
  virtual void OnPlaceOnPage(ZControlInstance& instance) const;
  // Empty for success, else an error text for the page to log.
  virtual LT::LString const& RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                           ZControlInstance const& instance) const;
  // True for kinds whose drawing reads nothing of an instance but its
  // position, height, style, value and wrapped text: a page left far behind
  // keeps such instances as compact records (ZFrozenPage).
  virtual bool get_DrawsFromRecord() const { return false; }

  // Whether the page engine places this instance: "print", "print_if_empty"
  // against get_IsEmpty, then the print condition for the current record.
  bool get_IsShown(ZControlInstance& instance) const;
  bool get_Print() const;
  bool get_PrintIfEmpty() const;
  bool get_RemoveLineIfEmpty() const;
  hkr::String const& get_Pattern() const;
  hkr::EFormat get_PatternKind() const;
  int get_Top() const;
  int get_Bottom() const;

  // The first style that applies to the record current when the instance is
  // first asked, remembered in the instance; null for no instance or none.
  ZConditionalStyle const* GetCurrentStyle(LT::LControlInstance const* instance) const;
  // A kind-0 style without a column is ignored.
  void AddConditionalStyle(EZConditionStyleKind kind, hkr::String const& column, bool transparent,
                           LT::LColor const& back, LT::LColor const& fore, bool bold, bool italic, bool underline,
                           bool strikeThrough);
  std::vector<ZConditionalStyle> const& get_ConditionalStyles() const { return mStyles; }

  // Set by expression gathering: the alias column of "print_if", and the
  // position of a summary control's record in the report's summary list.
  hkr::String const& get_PrintCondition() const { return mPrintCondition; }
  void set_PrintCondition(hkr::String const& column) { mPrintCondition = column; }
  int get_SummaryIndex() const { return mSummaryIndex; }
  void set_SummaryIndex(int index) { mSummaryIndex = index; }

  I_ZControlReport& get_Report() const { return *mReport; }
  PropertyMap const& get_Properties() const { return mProperties; }

 protected:
  // Read flags.
  enum : uint16_t {
    kReadBorderStyle = 1u << 0,
    kReadCanGrow = 1u << 1,
    kReadLabel = 1u << 2,
    kReadPattern = 1u << 3,
    kReadPatternKind = 1u << 4,
    kReadPrint = 1u << 5,
    kReadPrintIfEmpty = 1u << 6,
    kRemoveLineValue = 1u << 7,
    kReadRemoveLine = 1u << 8,
    kReadTransparent = 1u << 9,
    kReadWrap = 1u << 10,
  };

  int ReadInt(std::wstring const& name, int absent) const;
  bool ReadBool(std::wstring const& name, bool absent) const;
  bool StyleApplies(ZConditionalStyle& style) const;

  PropertyMap mProperties;
  // Caches: -1 (or not valid, or a clear read flag) while unread. The kinds
  // that grow (the label) rewrite the size cache.
  mutable unsigned int mAlign = static_cast<unsigned int>(-1);
  mutable LT::LColor mBackground;
  mutable int mBorder = -1;
  mutable LT::LColor mBorderColor;
  mutable int mBorderRadius = -1;
  mutable int mBorderSize = -1;
  mutable int mBorderStyle = 0;
  mutable int mBottomIndent = -1;
  mutable bool mCanGrow = false;
  mutable LT::LFont mStyledFont;
  mutable LT::LFont mFont;
  mutable LT::LColor mForeground;
  mutable double mInterval = 0.0;  // below 1.0: unread
  mutable LT::LString mLabel;
  mutable int mLeftIndent = -1;
  mutable int mLevel = -1;
  mutable LT::LPoint mPosition{-1, -1};  // unread while x is -1
  mutable int mRightIndent = -1;
  mutable LT::LSize mSize{-1, -1};  // unread while the width is -1
  mutable int mTopIndent = -1;
  mutable bool mTransparent = false;
  mutable bool mWrap = false;
  mutable uint16_t mFlags = 0;
  mutable hkr::String mPrintCondition;
  mutable hkr::String mPattern;
  mutable hkr::EFormat mPatternKind = hkr::kFormatNone;
  mutable bool mPrint = false;
  mutable bool mPrintIfEmpty = false;
  I_ZControlReport* mReport;
  int mSummaryIndex = -1;
  mutable std::vector<ZConditionalStyle> mStyles;
};
