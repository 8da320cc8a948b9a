#pragma once

// What a control's properties read as, with the vocabulary's defaults for
// a property that is absent: one home for both control implementations
// (LT::LControl, which reads every time, and the engine's controls, which
// cache).
#include <string>

#include "LT/I_LControl.h"
#include "LT/LFont.h"

namespace LT {
namespace detail {

int PropertyInt(I_LControl const& control, std::wstring const& name, int absent);
bool PropertyBool(I_LControl const& control, std::wstring const& name, bool absent);

int ReadBorder(I_LControl const& control);
int ReadBorderRadius(I_LControl const& control);
int ReadBorderSize(I_LControl const& control);
int ReadBorderStyle(I_LControl const& control);
int ReadBottomIndent(I_LControl const& control);
int ReadLeftIndent(I_LControl const& control);
int ReadRightIndent(I_LControl const& control);
int ReadTopIndent(I_LControl const& control);
int ReadLevel(I_LControl const& control);
bool ReadCanGrow(I_LControl const& control);
bool ReadTransparent(I_LControl const& control);
bool ReadWrap(I_LControl const& control);
double ReadInterval(I_LControl const& control);
// The font of a control whose font text sets nothing.
LFont DefaultFont();

}  // namespace detail
}  // namespace LT
