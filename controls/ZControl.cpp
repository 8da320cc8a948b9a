/*
 * Answers questions about a report control from its property map. Getters read a property on first
 * use and cache it in the control, marking it as read by a value that replaces a sentinel such as
 * -1, or by a bit in mFlags. Colours, font and transparency first ask GetCurrentStyle, which picks
 * a conditional style once per instance and stores the choice in that instance. The choice depends
 * on the report's current record, so placing an instance on a page settles it before later
 * drawing. Whether a control is shown at all is decided apart from this, in get_IsShown.
 */
#include "controls/ZControl.h"

#include <typeinfo>

#include "LT/LControlDefaults_p.h"
#include "LT/zsControlProperties.h"
#include "interfaces/I_DataSource.h"
#include "data/ZValueConvert.h"

using LT::LColor;
using LT::LControlInstance;
using LT::LFont;
using LT::LPoint;
using LT::LSceneProperty;
using LT::LSize;
using LT::LString;

namespace {

// A cursor column of the current record read as a boolean, or no value
// when the cursor gives none or fails to fetch it.
enum class ColumnTruth { eFalse, eTrue, eNoValue };

// Keeps "no value" apart from false because the callers resolve it in opposite ways: get_IsShown
// then shows the control, while StyleApplies leaves the style off. The index is cast to unsigned,
// so it must not be negative; both callers test that first.
ColumnTruth ReadColumnTruth(hkr::zsql::I_DataSourceCursor& cursor, int index) {
  try {
    hkr::smart_ptr<hkr::I_Value> value = cursor.get_ColumnValue(static_cast<unsigned int>(index));
    if (!value) return ColumnTruth::eNoValue;
    return value->get_Boolean() ? ColumnTruth::eTrue : ColumnTruth::eFalse;
  } catch (...) {
    // A failing data source must not stop page building.
    return ColumnTruth::eNoValue;
  }
}

}  // namespace

// The map is swapped in, not copied, so the caller's map loses its properties. The report is kept
// as a plain pointer and must outlive the control.
ZControl::ZControl(I_ZControlReport& report, PropertyMap& properties) : mReport(&report) {
  mProperties.swap(properties);
}

ZControl::~ZControl() = default;

// A missing name gives a shared empty value, so callers can chain ToString without a test. Use
// get_PropertyValuePtr where absent and empty must be told apart.
LSceneProperty const& ZControl::get_PropertyValue(std::wstring const& name) const {
  auto it = mProperties.find(name);
  return it == mProperties.end() ? *LT::gEmptyPropertyValue : it->second;
}

LSceneProperty const* ZControl::get_PropertyValuePtr(std::wstring const& name) const {
  auto it = mProperties.find(name);
  return it == mProperties.end() ? nullptr : &it->second;
}

int ZControl::ReadInt(std::wstring const& name, int absent) const { return LT::detail::PropertyInt(*this, name, absent); }

bool ZControl::ReadBool(std::wstring const& name, bool absent) const {
  return LT::detail::PropertyBool(*this, name, absent);
}

unsigned int ZControl::get_Align() const {
  // The largest unsigned value marks the alignment as not read yet.
  if (mAlign == static_cast<unsigned int>(-1))
    mAlign = LT::AlignFromProperties(get_PropertyValuePtr(LT::gProp_AlignH_Name),
                                     get_PropertyValuePtr(LT::gProp_AlignV_Name));
  return mAlign;
}

LString const& ZControl::get_AttributesHTML() const { return LString::Empty(); }

LColor const& ZControl::get_BackgroundActual(LControlInstance const* instance) const {
  // A matching style replaces the control's own colour outright, without the validity test and
  // white fallback used below.
  if (ZConditionalStyle const* style = GetCurrentStyle(instance)) return style->mBackground;
  // Validity doubles as the "already read" mark, so text that gives no valid colour is parsed
  // again on each call and white is returned.
  if (!mBackground.IsValid()) {
    if (LSceneProperty const* p = get_PropertyValuePtr(LT::gProp_BackColor_Name)) mBackground.FromString(p->ToString());
  }
  return mBackground.IsValid() ? mBackground : LColor::White();
}

int ZControl::get_Border() const {
  // -1 means not read yet; if the reader itself gave -1, it would simply run again on the next
  // call. The other integer caches here follow the same rule.
  if (mBorder == -1) mBorder = LT::detail::ReadBorder(*this);
  return mBorder;
}

LColor const& ZControl::get_BorderColor() const {
  if (!mBorderColor.IsValid()) mBorderColor.FromString(get_PropertyValue(LT::gProp_BorderColor_Name).ToString());
  return mBorderColor.IsValid() ? mBorderColor : LColor::Black();
}

int ZControl::get_BorderRadius() const {
  if (mBorderRadius == -1) mBorderRadius = LT::detail::ReadBorderRadius(*this);
  return mBorderRadius;
}

int ZControl::get_BorderSize() const {
  if (mBorderSize == -1) mBorderSize = LT::detail::ReadBorderSize(*this);
  return mBorderSize;
}

int ZControl::get_BorderStyle() const {
  // A flag bit marks the read instead of a sentinel, so whatever number the reader returns is
  // cached.
  if (!(mFlags & kReadBorderStyle)) {
    mBorderStyle = LT::detail::ReadBorderStyle(*this);
    mFlags |= kReadBorderStyle;
  }
  return mBorderStyle;
}

int ZControl::get_BottomIndent() const {
  if (mBottomIndent == -1) mBottomIndent = LT::detail::ReadBottomIndent(*this);
  return mBottomIndent;
}

bool ZControl::get_CanGrow() const {
  if (!(mFlags & kReadCanGrow)) {
    mCanGrow = LT::detail::ReadCanGrow(*this);
    mFlags |= kReadCanGrow;
  }
  return mCanGrow;
}

// With a style in force the result refers to mStyledFont, which all instances of this control
// share. The next styled call overwrites it, so copy the font if it must outlast that call.
LFont const& ZControl::get_FontActual(LControlInstance const* instance) const {
  if (mFont.get_Family().empty()) mFont.FromString(get_PropertyValue(LT::gProp_Font_Name).ToString());
  if (!mFont.IsSet()) mFont = LT::detail::DefaultFont();
  ZConditionalStyle const* style = GetCurrentStyle(instance);
  if (!style) return mFont;
  // Starting from the control's font keeps its family and size. The four flags are then assigned,
  // not merged: a bold font under a style with mBold 0 comes out not bold.
  mStyledFont = mFont;
  mStyledFont.bold = style->mBold;
  mStyledFont.italic = style->mItalic;
  mStyledFont.strikeThrough = style->mStrikeThrough;
  mStyledFont.underline = style->mUnderline;
  return mStyledFont;
}

LColor const& ZControl::get_ForegroundActual(LControlInstance const* instance) const {
  if (ZConditionalStyle const* style = GetCurrentStyle(instance)) return style->mForeground;
  if (!mForeground.IsValid()) mForeground.FromString(get_PropertyValue(LT::gProp_ForeColor_Name).ToString());
  return mForeground.IsValid() ? mForeground : LColor::Black();
}

double ZControl::get_Interval() const {
  // Anything below 1.0 counts as not read yet.
  if (mInterval < 1.0) mInterval = LT::detail::ReadInterval(*this);
  return mInterval;
}

LString const& ZControl::get_Label() const {
  if (!(mFlags & kReadLabel)) {
    if (LSceneProperty const* p = get_PropertyValuePtr(LT::gProp_Label_Name)) mLabel = p->ToString();
    // Set even when the property is absent, so the map is searched only once.
    mFlags |= kReadLabel;
  }
  return mLabel;
}

int ZControl::get_LeftIndent() const {
  if (mLeftIndent == -1) mLeftIndent = LT::detail::ReadLeftIndent(*this);
  return mLeftIndent;
}

int ZControl::get_Level() const {
  if (mLevel == -1) mLevel = LT::detail::ReadLevel(*this);
  return mLevel;
}

LPoint ZControl::get_Position() const {
  if (mPosition.x == -1) {
    // Parsing starts from a default point, not from the -1 marker.
    mPosition = LPoint();
    mPosition.FromString(get_PropertyValue(LT::gProp_Position_Name).ToString());
  }
  return mPosition;
}

int ZControl::get_RightIndent() const {
  if (mRightIndent == -1) mRightIndent = LT::detail::ReadRightIndent(*this);
  return mRightIndent;
}

LSize ZControl::get_Size() const {
  if (mSize.width == -1) {
    mSize = LSize();
    mSize.FromString(get_PropertyValue(LT::gProp_Size_Name).ToString());
  }
  return mSize;
}

LSize ZControl::get_SizeActual(LControlInstance const* instance) const {
  LSize size = get_Size();
  // Only the engine's own instances carry a measured height; the height
  // cache is part of the instance, so measuring a const one is sound.
  // The engine's own instances are told by their exact type first: the
  // class tree is searched only for others.
  ZControlInstance const* own = nullptr;
  if (instance && typeid(*instance) == typeid(ZControlInstance))
    own = static_cast<ZControlInstance const*>(instance);
  else
    own = dynamic_cast<ZControlInstance const*>(instance);
  // Only the height can change. A 200 by 20 control whose get_Height override measures 45 gives
  // 200 by 45; with a null instance it stays 200 by 20.
  if (own) size.height = get_Height(const_cast<ZControlInstance&>(*own));
  return size;
}

int ZControl::get_TopIndent() const {
  if (mTopIndent == -1) mTopIndent = LT::detail::ReadTopIndent(*this);
  return mTopIndent;
}

bool ZControl::get_Transparent(LControlInstance const* instance) const {
  if (ZConditionalStyle const* style = GetCurrentStyle(instance)) return style->mTransparent;
  if (!(mFlags & kReadTransparent)) {
    mTransparent = LT::detail::ReadTransparent(*this);
    mFlags |= kReadTransparent;
  }
  return mTransparent;
}

LString ZControl::get_URL() const { return get_PropertyValue(LT::gProp_Link_Name).ToString(); }

bool ZControl::get_Wrap() const {
  if (!(mFlags & kReadWrap)) {
    mWrap = LT::detail::ReadWrap(*this);
    mFlags |= kReadWrap;
  }
  return mWrap;
}

LString ZControl::get_Expression() const { return LString(); }

int ZControl::get_Height(ZControlInstance&) const { return get_Size().height; }

bool ZControl::get_IsEmpty(ZControlInstance&) const { return false; }

ZReportSummary* ZControl::get_Summary() const { return nullptr; }

void ZControl::MapExpressionToField(std::wstring const&) {}

void ZControl::OnInit() {}

// Called for its side effect: the style is fixed in the instance while the report stands on the
// record being placed. Drawing may happen after the record index has moved on and must reuse this
// choice.
void ZControl::OnPlaceOnPage(ZControlInstance& instance) const { GetCurrentStyle(&instance); }

// Fallback for kinds that do not override it: the error goes to the log and no exception is
// thrown.
LString const& ZControl::RenderingOnDC(LT::I_LDC&, LPoint const&, ZControlInstance const&) const {
  mReport->Log(LT::eLogFlag_Error, L"Not implemented rendering for control");
  return LString::Empty();
}

bool ZControl::get_IsShown(ZControlInstance& instance) const {
  // get_IsEmpty is asked only when empty controls are not to be printed, so its cost is otherwise
  // avoided.
  if (!get_PrintIfEmpty() && get_IsEmpty(instance)) return false;
  if (!get_Print()) return false;
  if (mPrintCondition.isEmpty()) return true;
  hkr::zsql::I_DataSourceCursor* cursor = mReport->get_DataCursorPtr();
  // Without a cursor the condition name is kept, so it can still be looked up once a cursor
  // exists.
  if (!cursor) return true;
  int index = cursor->get_ColumnIndex(mPrintCondition);
  if (index < 0) {
    // Forgetting an unknown name lets later calls return at the isEmpty test above, without
    // another lookup.
    mPrintCondition.clear();
    return true;
  }
  // A condition that gives no value shows the control.
  return ReadColumnTruth(*cursor, index) != ColumnTruth::eFalse;
}

bool ZControl::get_Print() const {
  if (!(mFlags & kReadPrint)) {
    mPrint = ReadBool(LT::gProp_Print_Name, true);
    mFlags |= kReadPrint;
  }
  return mPrint;
}

bool ZControl::get_PrintIfEmpty() const {
  if (!(mFlags & kReadPrintIfEmpty)) {
    mPrintIfEmpty = ReadBool(gProp_PIE_Name, true);
    mFlags |= kReadPrintIfEmpty;
  }
  return mPrintIfEmpty;
}

// Uses two bits of mFlags, one for "read" and one for the value, since a single bit could not tell
// unread from false.
bool ZControl::get_RemoveLineIfEmpty() const {
  if (!(mFlags & kReadRemoveLine)) {
    if (ReadBool(gProp_RemoveLine_Name, false)) mFlags |= kRemoveLineValue;
    else mFlags &= ~kRemoveLineValue;
    mFlags |= kReadRemoveLine;
  }
  return (mFlags & kRemoveLineValue) != 0;
}

hkr::String const& ZControl::get_Pattern() const {
  if (!(mFlags & kReadPattern)) {
    mPattern = hkr::String(get_PropertyValue(gProp_Pattern_Name).ToString());
    mFlags |= kReadPattern;
  }
  return mPattern;
}

hkr::EFormat ZControl::get_PatternKind() const {
  if (!(mFlags & kReadPatternKind)) {
    // The property holds an index that is mapped to a format; an absent property counts as index
    // 0.
    mPatternKind = hkr::zsql::GetFormatByIndex(ReadInt(gProp_Pattern_Kind_Name, 0));
    mFlags |= kReadPatternKind;
  }
  return mPatternKind;
}

int ZControl::get_Top() const { return get_Position().y; }

// The last row inside the control, not the one after it: y 10 with height 20 gives 29. A height of
// 0 gives a bottom one less than the top.
int ZControl::get_Bottom() const { return get_Position().y + get_Size().height - 1; }

bool ZControl::StyleApplies(ZConditionalStyle& style) const {
  switch (style.mKind) {
    case eZStyle_Odd:
      // Before the first record the index is -1, and neither parity matches: -1 % 2 is -1, not 1,
      // and in the even test -1 & 1 is 1, not 0. Index 0 is even and index 3 is odd.
      return mReport->get_RecordIndex() % 2 == 1;
    case eZStyle_Even:
      return (mReport->get_RecordIndex() & 1) == 0;
    case eZStyle_Condition: {
      hkr::zsql::I_DataSourceCursor* cursor = mReport->get_DataCursorPtr();
      int index = -1;
      if (!style.mColumn.isEmpty() && cursor) index = cursor->get_ColumnIndex(style.mColumn);
      // A null cursor ends here just as an unknown column does. The name is cleared in both cases,
      // so this style does not apply on later calls either.
      if (index < 0) {
        style.mColumn.clear();
        return false;
      }
      // The index is 0 or more only if the cursor was there to supply it, so the dereference is
      // valid.
      return ReadColumnTruth(*cursor, index) == ColumnTruth::eTrue;
    }
  }
  return false;
}

// Styles are tried in the order they were added and the first match wins: with an even style ahead
// of a condition style, record 4 takes the even one even if the condition is true. A null instance
// has no record to judge, so it gets the control's own look.
ZConditionalStyle const* ZControl::GetCurrentStyle(LControlInstance const* instance) const {
  if (!instance) return nullptr;
  if (instance->mStyleResolved) return instance->mStyle;
  ZConditionalStyle const* chosen = nullptr;
  for (ZConditionalStyle& style : mStyles) {
    if (StyleApplies(style)) {
      chosen = &style;
      break;
    }
  }
  // This points at an element of mStyles, so the styles must stay in place while the instance uses
  // it. Add them before instances are resolved; an instance already resolved does not look at
  // later ones.
  instance->mStyle = chosen;
  // Set also when nothing matched, so that a null result is not worked out again.
  instance->mStyleResolved = true;
  return chosen;
}

void ZControl::AddConditionalStyle(EZConditionStyleKind kind, hkr::String const& column, bool transparent,
                                   LColor const& back, LColor const& fore, bool bold, bool italic, bool underline,
                                   bool strikeThrough) {
  // A condition style without a column could never apply, so it is dropped. Even and odd styles do
  // not need a column.
  if (kind == eZStyle_Condition && column.isEmpty()) return;
  ZConditionalStyle style;
  style.mBackground = back;
  style.mForeground = fore;
  style.mBold = bold;
  style.mItalic = italic;
  style.mStrikeThrough = strikeThrough;
  style.mTransparent = transparent;
  style.mUnderline = underline;
  style.mColumn = column;
  style.mKind = kind;
  // Appending sets the priority: earlier styles win in GetCurrentStyle.
  mStyles.push_back(style);
}
