#include "LT/LControl.h"

#include "LT/zsControlProperties.h"

namespace LT {

namespace {
double const gIntervals[8] = {1.0, 1.05, 1.15, 1.25, 1.5, 2.0, 2.5, 3.0};
}  // namespace

double LineIntervalByIndex(int index) {
  return index >= 0 && index < 8 ? gIntervals[index] : gIntervals[1];
}

LControl::~LControl() = default;

int LControl::ReadInt(std::wstring const& name, int absent) const {
  LSceneProperty const* p = get_PropertyValuePtr(name);
  return p ? p->ToInt() : absent;
}

bool LControl::ReadBool(std::wstring const& name, bool absent) const {
  LSceneProperty const* p = get_PropertyValuePtr(name);
  return p ? p->ToBool() : absent;
}

unsigned int LControl::get_Align() const {
  return AlignFromProperties(get_PropertyValuePtr(gProp_AlignH_Name), get_PropertyValuePtr(gProp_AlignV_Name));
}

LString const& LControl::get_AttributesHTML() const { return LString::Empty(); }

LColor const& LControl::get_BackgroundActual(LControlInstance const*) const {
  // A colour text always parses to a valid colour, black for an empty one:
  // only a missing property can give the white default.
  LSceneProperty const* p = get_PropertyValuePtr(gProp_BackColor_Name);
  if (!p) return LColor::White();
  mBackground.FromString(p->ToString());
  return mBackground.IsValid() ? mBackground : LColor::White();
}

int LControl::get_Border() const { return ReadInt(gProp_HBorder_Name, 0); }

LColor const& LControl::get_BorderColor() const {
  mBorderColor.FromString(get_PropertyValue(gProp_BorderColor_Name).ToString());
  return mBorderColor.IsValid() ? mBorderColor : LColor::Black();
}

int LControl::get_BorderRadius() const { return ReadInt(gProp_BorderRadius_Name, 0); }
int LControl::get_BorderSize() const { return ReadInt(gProp_BorderSize_Name, 0); }
int LControl::get_BorderStyle() const { return ReadInt(gProp_BorderStyle_Name, 0); }
int LControl::get_BottomIndent() const { return ReadInt(gProp_Indent_Bottom_Name, 0); }
bool LControl::get_CanGrow() const { return ReadBool(gProp_CanGrow_Name, false); }

LFont const& LControl::get_FontActual(LControlInstance const*) const {
  // Parsing keeps the fields a text leaves out, so start from nothing: an
  // earlier font must not show through a later, shorter text.
  mFont = LFont();
  mFont.FromString(get_PropertyValue(gProp_Font_Name).ToString());
  if (!mFont.IsSet()) mFont = LFont(L"Arial", 11, false, false);
  return mFont;
}

LColor const& LControl::get_ForegroundActual(LControlInstance const*) const {
  mForeground.FromString(get_PropertyValue(gProp_ForeColor_Name).ToString());
  return mForeground.IsValid() ? mForeground : LColor::Black();
}

double LControl::get_Interval() const {
  LSceneProperty const* p = get_PropertyValuePtr(gProp_LineInterval_Name);
  return LineIntervalByIndex(p ? p->ToInt() : 1);
}

LString const& LControl::get_Label() const { return get_PropertyValue(gProp_Label_Name).ToString(); }
int LControl::get_LeftIndent() const { return ReadInt(gProp_Indent_Left_Name, 2); }
int LControl::get_Level() const { return ReadInt(gProp_ZLevel_Name, 0); }

LPoint LControl::get_Position() const {
  mPosition = LPoint();
  mPosition.FromString(get_PropertyValue(gProp_Position_Name).ToString());
  return mPosition;
}

int LControl::get_RightIndent() const { return ReadInt(gProp_Indent_Right_Name, 2); }

LSize LControl::get_Size() const {
  mSize = LSize();
  mSize.FromString(get_PropertyValue(gProp_Size_Name).ToString());
  return mSize;
}

int LControl::get_TopIndent() const { return ReadInt(gProp_Indent_Top_Name, 0); }
bool LControl::get_Transparent(LControlInstance const*) const { return ReadBool(gProp_Transparent_Name, true); }
LString LControl::get_URL() const { return get_PropertyValue(gProp_Link_Name).ToString(); }
bool LControl::get_Wrap() const { return ReadBool(gProp_Wrap_Name, true); }

}  // namespace LT
