#pragma once

// The value types and text readers of the SVG renderer: colours, drawing
// attributes, element and attribute names, numbers and argument lists.
// Numbers are read as C reads them whatever locale the host has set; a
// number that is not finite counts as 0, so nothing unbounded reaches cairo.
#include <cairo.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "LT/LExport.h"

namespace LSVG {

struct LT_EXPORT LRGBA {
  double r = 0, g = 0, b = 0, a = 1;

  LRGBA() = default;
  LRGBA(double red, double green, double blue, double alpha) : r(red), g(green), b(blue), a(alpha) {}
};

// Bits of LRenderAttrs::flags.
enum : unsigned char { kNoFill = 1, kNoStroke = 2 };

// The drawing attributes of one element or group.
struct LT_EXPORT LRenderAttrs {
  LRGBA fill;
  LRGBA stroke;
  LRGBA text;  // never assigned: text is black
  unsigned char flags = kNoFill | kNoStroke;
  std::string fontFamily;
  double fontSize = 0;  // 0: not set
  cairo_matrix_t transform = {1, 0, 0, 1, 0, 0};  // recorded when the set is saved
  double strokeWidth = 1.0;
};

// Codes of the element and attribute names the renderer knows.
enum ESVGTag {
  eTag_None = 0,
  eTag_Circle, eTag_Class, eTag_Ellipse, eTag_Fill, eTag_FillOpacity, eTag_FontFamily, eTag_FontSize,
  eTag_G, eTag_Line, eTag_Opacity, eTag_Path, eTag_Polygon, eTag_Polyline, eTag_Rect, eTag_Stroke,
  eTag_StrokeOpacity, eTag_StrokeWidth, eTag_Style, eTag_Text, eTag_Transform
};

// The name without an optional "svg:" prefix.
LT_EXPORT std::string_view StripPrefix(std::string_view name);

// The code of exactly one of the 20 names (after an optional "svg:"); 0
// for any other name.
LT_EXPORT int TagToConstant(std::string_view name);

// One named colour record: the name in a fixed field, then its bytes.
struct LNamedColor {
  char name[22];
  unsigned char r, g, b;
};

// The 147 colour keywords, sorted by name for CmpColor.
extern LT_EXPORT LNamedColor const gNamedColors[147];

// Plain byte order of a name and a record (case-sensitive).
LT_EXPORT int CmpColor(std::string_view name, LNamedColor const& color);

// "#rrggbb" (exactly seven characters) or a colour keyword; anything else
// is black. Alpha is always 1.
LT_EXPORT LRGBA ParseColor(std::string_view text);

// A C double at the head of the text (leading blanks allowed); 0 when there
// is none or it is not finite. used, when given, gets the characters read.
LT_EXPORT double ReadNumber(std::string_view text, std::size_t* used = nullptr);
// A decimal integer at the head of the text, saturated to int; 0 when none.
LT_EXPORT int ReadInteger(std::string_view text);

// A parenthesised list "( n, n ... )" after optional blanks: every run of
// "0123456789+-.eE" is one number. The length read up to and with the
// ")", or 0 when there is no list or it holds more than max numbers.
LT_EXPORT std::size_t ParseListOfDoubles(std::string_view text, double* out, int max, int& count);

// Argument lists read and never applied: the length read, 0 when the list
// is not exactly six (matrix) or one (skews) numbers.
LT_EXPORT std::size_t parse_matrix(std::string_view text);
LT_EXPORT std::size_t parse_skew_x(std::string_view text);
LT_EXPORT std::size_t parse_skew_y(std::string_view text);

// The text with every invalid UTF-8 sequence and every noncharacter drawn
// as U+FFFD, as cairo accepts it.
LT_EXPORT std::string ValidUTF8(std::string_view text);

}  // namespace LSVG
