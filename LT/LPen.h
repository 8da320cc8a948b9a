#pragma once

// A line: colour, dash style and width in pixels.
#include "LT/LColor.h"
#include "LT/LExport.h"

namespace LT {

// The dash patterns (scaled by the pen width) are applied by the drawing surfaces.
enum ELPenStyle : int {
  kPenSolid = 0,
  kPenDash = 1,
  kPenLongDash = 2,
  kPenDot = 3,
  kPenDashDot = 4,
  kPenDashDotDot = 5,
  kPenNull = 6,  // no line
};

class LT_EXPORT LPen {
public:
  LColor color;
  ELPenStyle style = kPenSolid;
  int width = 1;

  // Black, solid, 1 pixel.
  LPen() : color(0, 0, 0) {}
  LPen(LColor const& c, int w, ELPenStyle s) : color(c), style(s), width(w) {}

  LColor const& get_Color() const { return color; }
  ELPenStyle get_Style() const { return style; }
  int get_Width() const { return width; }

  bool operator==(LPen const& o) const {
    return color == o.color && style == o.style && width == o.width;
  }
  bool operator!=(LPen const& o) const { return !(*this == o); }

  // The shared pen that draws nothing: black, no line, width 1.
  static LPen const& Transparent();
};

}  // namespace LT
