/*
 * Answers questions about a control's look by fetching the matching property on each call. Most
 * numbers and flags go through the shared readers in detail, which call back into the control's
 * own lookup and supply the default for an absent property. Colours, font, position and size are
 * parsed from text into mutable members, so a colour or font reference obtained earlier may show a
 * new value after the same getter runs again.
 */
#include "LT/LControl.h"

#include "LT/LControlDefaults_p.h"
#include "LT/zsControlProperties.h"

namespace LT {

namespace {
double const gIntervals[8] = {1.0, 1.05, 1.15, 1.25, 1.5, 2.0, 2.5, 3.0};
}  // namespace

// An index outside 0 to 7 falls back to entry 1: 3 gives 1.25, while -1 and 8 both give 1.05.
double LineIntervalByIndex(int index) {
  return index >= 0 && index < 8 ? gIntervals[index] : gIntervals[1];
}

LControl::~LControl() = default;

// The pointers are passed on unchecked, so AlignFromProperties also decides what an absent
// property means.
unsigned int LControl::get_Align() const {
  return AlignFromProperties(get_PropertyValuePtr(gProp_AlignH_Name), get_PropertyValuePtr(gProp_AlignV_Name));
}

LString const& LControl::get_AttributesHTML() const { return LString::Empty(); }

// The instance is unused, here and in the other getters that take one, so the answer does not vary
// between occurrences of the control.
LColor const& LControl::get_BackgroundActual(LControlInstance const*) const {
  // A colour text always parses to a valid colour, black for an empty one:
  // only a missing property can give the white default.
  LSceneProperty const* p = get_PropertyValuePtr(gProp_BackColor_Name);
  if (!p) return LColor::White();
  mBackground.FromString(p->ToString());
  return mBackground.IsValid() ? mBackground : LColor::White();
}

int LControl::get_Border() const { return detail::ReadBorder(*this); }

LColor const& LControl::get_BorderColor() const {
  mBorderColor.FromString(get_PropertyValue(gProp_BorderColor_Name).ToString());
  return mBorderColor.IsValid() ? mBorderColor : LColor::Black();
}

int LControl::get_BorderRadius() const { return detail::ReadBorderRadius(*this); }
int LControl::get_BorderSize() const { return detail::ReadBorderSize(*this); }
int LControl::get_BorderStyle() const { return detail::ReadBorderStyle(*this); }
int LControl::get_BottomIndent() const { return detail::ReadBottomIndent(*this); }
bool LControl::get_CanGrow() const { return detail::ReadCanGrow(*this); }

LFont const& LControl::get_FontActual(LControlInstance const*) const {
  // Parsing keeps the fields a text leaves out, so start from nothing: an
  // earlier font must not show through a later, shorter text.
  mFont = LFont();
  mFont.FromString(get_PropertyValue(gProp_Font_Name).ToString());
  // The default is stored in the member because DefaultFont returns a temporary, which a returned
  // reference must not point to.
  if (!mFont.IsSet()) mFont = detail::DefaultFont();
  return mFont;
}

LColor const& LControl::get_ForegroundActual(LControlInstance const*) const {
  mForeground.FromString(get_PropertyValue(gProp_ForeColor_Name).ToString());
  return mForeground.IsValid() ? mForeground : LColor::Black();
}

double LControl::get_Interval() const { return detail::ReadInterval(*this); }

LString const& LControl::get_Label() const { return get_PropertyValue(gProp_Label_Name).ToString(); }
int LControl::get_LeftIndent() const { return detail::ReadLeftIndent(*this); }
int LControl::get_Level() const { return detail::ReadLevel(*this); }

LPoint LControl::get_Position() const {
  // Parse into a fresh point, so that a coordinate from an earlier call cannot remain where the
  // text sets none.
  mPosition = LPoint();
  mPosition.FromString(get_PropertyValue(gProp_Position_Name).ToString());
  return mPosition;
}

int LControl::get_RightIndent() const { return detail::ReadRightIndent(*this); }

LSize LControl::get_Size() const {
  mSize = LSize();
  mSize.FromString(get_PropertyValue(gProp_Size_Name).ToString());
  return mSize;
}

int LControl::get_TopIndent() const { return detail::ReadTopIndent(*this); }
bool LControl::get_Transparent(LControlInstance const*) const { return detail::ReadTransparent(*this); }
LString LControl::get_URL() const { return get_PropertyValue(gProp_Link_Name).ToString(); }
bool LControl::get_Wrap() const { return detail::ReadWrap(*this); }

}  // namespace LT
