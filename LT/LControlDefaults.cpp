/*
 * Reads a control's properties as typed values through the control's own lookup. The readers keep
 * no state and differ in property name, type and default. The default stands in for a missing
 * property alone; one that is present is converted, whatever it contains.
 */
#include "LT/LControlDefaults_p.h"

#include "LT/zsControlProperties.h"

namespace LT {
namespace detail {

int PropertyInt(I_LControl const& control, std::wstring const& name, int absent) {
  LSceneProperty const* p = control.get_PropertyValuePtr(name);
  return p ? p->ToInt() : absent;
}

bool PropertyBool(I_LControl const& control, std::wstring const& name, bool absent) {
  LSceneProperty const* p = control.get_PropertyValuePtr(name);
  return p ? p->ToBool() : absent;
}

int ReadBorder(I_LControl const& control) { return PropertyInt(control, gProp_HBorder_Name, 0); }
int ReadBorderRadius(I_LControl const& control) { return PropertyInt(control, gProp_BorderRadius_Name, 0); }
int ReadBorderSize(I_LControl const& control) { return PropertyInt(control, gProp_BorderSize_Name, 0); }
int ReadBorderStyle(I_LControl const& control) { return PropertyInt(control, gProp_BorderStyle_Name, 0); }
int ReadBottomIndent(I_LControl const& control) { return PropertyInt(control, gProp_Indent_Bottom_Name, 0); }
// The side indents default to 2, unlike the top and bottom ones, which default to 0.
int ReadLeftIndent(I_LControl const& control) { return PropertyInt(control, gProp_Indent_Left_Name, 2); }
int ReadRightIndent(I_LControl const& control) { return PropertyInt(control, gProp_Indent_Right_Name, 2); }
int ReadTopIndent(I_LControl const& control) { return PropertyInt(control, gProp_Indent_Top_Name, 0); }
int ReadLevel(I_LControl const& control) { return PropertyInt(control, gProp_ZLevel_Name, 0); }
bool ReadCanGrow(I_LControl const& control) { return PropertyBool(control, gProp_CanGrow_Name, false); }
bool ReadTransparent(I_LControl const& control) { return PropertyBool(control, gProp_Transparent_Name, true); }
bool ReadWrap(I_LControl const& control) { return PropertyBool(control, gProp_Wrap_Name, true); }

// The property holds an index into the interval table, not a factor: 4 reads as 1.5, and the
// default of 1 as 1.05.
double ReadInterval(I_LControl const& control) {
  return LineIntervalByIndex(PropertyInt(control, gProp_LineInterval_Name, 1));
}

LFont DefaultFont() { return LFont(L"Arial", 11, false, false); }

}  // namespace detail
}  // namespace LT
