/*
 * Turns pieces of SVG text into values: name codes, colours, doubles, ints, argument lists and
 * text that cairo accepts. The readers keep no state between calls and share just the constant
 * tables. ParseListOfDoubles cuts a parenthesised list into runs and hands each run to ReadNumber;
 * the parse_ functions reach it through ReadFixedList, which adds a check on the count. Bad input
 * raises no error here but ends as black, 0, eTag_None or U+FFFD, so a caller that must tell a
 * real 0 from a failed read has to look at the length, where one is reported.
 */
#include "controls/svg/LSVG_Values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace LSVG {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Tells which characters belong to a run, not whether the run is a valid number: "1-2" is a single
// run, from which ReadNumber takes 1 and drops the rest.
bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pair of hex digits as strtol reads it: digits up to the first other one.
int HexPair(char hi, char lo) {
  // "4g" gives 4 and "g4" gives 0, since a bad first digit ends the reading before the second is
  // looked at.
  int const h = HexDigit(hi);
  if (h < 0) return 0;
  int const l = HexDigit(lo);
  return l < 0 ? h : h * 16 + l;
}

struct NamedTag {
  std::string_view name;
  int code;
};

// TagToConstant scans this from front to back for an exact match, so the order carries no meaning,
// unlike that of gNamedColors.
constexpr NamedTag kTags[] = {
    {"circle", eTag_Circle},      {"class", eTag_Class},
    {"ellipse", eTag_Ellipse},    {"fill", eTag_Fill},
    {"fill-opacity", eTag_FillOpacity}, {"font-family", eTag_FontFamily},
    {"font-size", eTag_FontSize}, {"g", eTag_G},
    {"line", eTag_Line},          {"opacity", eTag_Opacity},
    {"path", eTag_Path},          {"polygon", eTag_Polygon},
    {"polyline", eTag_Polyline},  {"rect", eTag_Rect},
    {"stroke", eTag_Stroke},      {"stroke-opacity", eTag_StrokeOpacity},
    {"stroke-width", eTag_StrokeWidth}, {"style", eTag_Style},
    {"text", eTag_Text},          {"transform", eTag_Transform},
};

std::size_t ReadFixedList(std::string_view text, int wanted) {
  // Room for six numbers, so wanted must not exceed 6; ParseListOfDoubles stores at most wanted of
  // them.
  double numbers[6];
  int count = 0;
  std::size_t const used = ParseListOfDoubles(text, numbers, wanted, count);
  // "(1 2 3)" with wanted 6 leaves count at 3 and returns 0. A list that is too long arrives here
  // with count already put back to 0.
  return count == wanted ? used : 0;
}

}  // namespace

// Must stay in ascending byte order, because ParseColor does a binary search and a misplaced entry
// could be missed or hide its neighbours. The longest name, "lightgoldenrodyellow", has 20
// characters and fits the 22-byte field with its terminating zero, which CmpColor needs to find
// the end.
LNamedColor const gNamedColors[147] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkgrey", 169, 169, 169},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128},
    {"green", 0, 128, 0},
    {"greenyellow", 173, 255, 47},
    {"grey", 128, 128, 128},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgray", 211, 211, 211},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"slategrey", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};

std::string_view StripPrefix(std::string_view name) {
  // Drops one prefix at most: "svg:svg:g" becomes "svg:g". The result is a view into the caller's
  // characters and must not outlive them.
  if (name.substr(0, 4) == "svg:") name.remove_prefix(4);
  return name;
}

int TagToConstant(std::string_view name) {
  name = StripPrefix(name);
  for (NamedTag const& tag : kTags)
    if (tag.name == name) return tag.code;
  return eTag_None;
}

int CmpColor(std::string_view name, LNamedColor const& color) {
  std::string_view const other(color.name);
  return name.compare(other) < 0 ? -1 : name.compare(other) > 0 ? 1 : 0;
}

LRGBA ParseColor(std::string_view text) {
  LRGBA color;
  std::string_view rest = text;
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '#') {
    // The test is on the whole text, not on rest, so a "#" colour after blanks, or a short "#fff",
    // stays black. In "#ff8000" the pairs are 255, 128 and 0, giving 1.0, about 0.502 and 0.0.
    if (text.size() == 7 && text.front() == '#') {
      color.r = HexPair(text[1], text[2]) / 255.0;
      color.g = HexPair(text[3], text[4]) / 255.0;
      color.b = HexPair(text[5], text[6]) / 255.0;
    }
    return color;
  }
  // No keyword is this long. The length counts the leading blanks too.
  if (text.size() >= 22) return color;
  auto const end = std::end(gNamedColors);
  // The search needs "record sorts before name", which is CmpColor(n, c) > 0. It yields the first
  // record not before rest, which may be another name or the end, hence the equality test that
  // follows. "Red" and "red " equal no record and stay black.
  auto const it = std::lower_bound(std::begin(gNamedColors), end, rest,
                                   [](LNamedColor const& c, std::string_view n) { return CmpColor(n, c) > 0; });
  if (it != end && CmpColor(rest, *it) == 0) {
    color.r = it->r / 255.0;
    color.g = it->g / 255.0;
    color.b = it->b / 255.0;
  }
  return color;
}

double ReadNumber(std::string_view text, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // start moves past a "+" only when something other than a second sign follows: "+5" reads as 5,
  // while "+-5" keeps its "+" and from_chars rejects it.
  std::size_t start = i;
  // from_chars takes no "+", strtod does.
  if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-' && text[i + 1] != '+')
    start = ++i;
  double value = 0;
  auto const result = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (result.ec == std::errc::invalid_argument) {
    if (used) *used = 0;
    return 0;
  }
  // Counted from the start of text, so blanks and a "+" are included: " +2.5px" gives 5. It is set
  // before the range check, so "1e999" returns 0 but reports 5 characters, and a caller can step
  // over it.
  if (used) *used = static_cast<std::size_t>(result.ptr - text.data());
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

int ReadInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at INT_MAX + 1 rather than INT_MAX so that "-2147483648" still comes out as INT_MIN.
    // Holding it there also keeps value * 10 from overflowing however many digits follow.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::size_t ParseListOfDoubles(std::string_view text, double* out, int max, int& count) {
  count = 0;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i >= text.size() || text[i] != '(') return 0;
  std::size_t const close = text.find(')', i);
  if (close == std::string_view::npos) return 0;
  for (++i; i < close;) {
    // Whatever is not a number character acts as a separator, so "(10, 20)" and "(10;20)" give the
    // same two numbers.
    if (!IsNumberChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t const start = i;
    while (i < close && IsNumberChar(text[i])) ++i;
    // Reached only when a further run is found, so a list of exactly max numbers passes. On
    // failure out has already been written to, and the count of 0 tells the caller to ignore it.
    if (count == max) {
      count = 0;
      return 0;
    }
    out[count++] = ReadNumber(text.substr(start, i - start));
  }
  // "(10, 20)" returns 8 with count 2; an empty "()" returns 2 with count 0.
  return close + 1;
}

std::size_t parse_matrix(std::string_view text) { return ReadFixedList(text, 6); }
// "(30)" returns 4, while "(30 10)" returns 0.
std::size_t parse_skew_x(std::string_view text) { return ReadFixedList(text, 1); }
std::size_t parse_skew_y(std::string_view text) { return ReadFixedList(text, 1); }

std::string ValidUTF8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto const byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char const c = byte(i);
    // Length 0 marks bytes that cannot begin a sequence: 0x80 to 0xC1 and 0xF5 upwards. Starting
    // at 0xC2 already shuts out overlong two-byte forms, so the later checks cover three and four
    // bytes only.
    std::size_t length = 0;
    std::uint32_t v = 0;
    if (c < 0x80) length = 1, v = c;
    else if (c >= 0xC2 && c <= 0xDF) length = 2, v = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, v = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, v = c & 0x07;
    // Must come before the loop: it keeps byte(i + k) inside the text when a sequence is cut off
    // at the end.
    bool ok = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      ok = (byte(i + k) & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      v = (v << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if (ok && length == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) ok = false;
    // The lead byte F4 alone does not bound the value: F4 90 80 80 decodes to 0x110000 and is
    // refused here.
    if (ok && length == 4 && (v < 0x10000 || v > 0x10FFFF)) ok = false;
    // Cairo refuses the noncharacters too.
    if (ok && ((v >= 0xFDD0 && v <= 0xFDEF) || (v & 0xFFFE) == 0xFFFE)) ok = false;
    if (ok) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // One mark per refused byte, then a fresh start at the next byte, so a good character after
      // a broken sequence survives: E2 82 41 becomes two marks and "A".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace LSVG
