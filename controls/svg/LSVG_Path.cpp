// Path data and point lists of the SVG renderer.
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cmath>

#include "controls/svg/LSVG_Renderer.h"

namespace LSVG {

namespace {

// The order must match kCommandStrs: the class of a letter is its index here plus 2, and
// ParsePathToTokens uses that index there.
constexpr char kCommands[] = "mMlLhHvVcCsSqQtTaAzZ";
constexpr double kPi = 3.14159265358979323846;

// One static one-letter text per command.
constexpr char kCommandStrs[20][2] = {"m", "M", "l", "L", "h", "H", "v", "V", "c", "C",
                                      "s", "S", "q", "Q", "t", "T", "a", "A", "z", "Z"};

// Per byte: 0 part of a token, 1 separator, 2 + n the command kCommands[n].
constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> table{};
  for (unsigned char c : {' ', ',', '\t', '\n', '\r'}) table[c] = 1;
  for (int i = 0; kCommands[i]; ++i) table[static_cast<unsigned char>(kCommands[i])] = static_cast<unsigned char>(2 + i);
  return table;
}
constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

char* ElementText(LNode* node, char const* name) {
  if (rapidxml::xml_attribute<char>* attr = node->first_attribute(name)) return attr->value();
  return node->value();
}

}  // namespace

// Cuts the text in place: separators and command letters become zeros, and the number tokens point
// into the text, which must be writable and outlive them. "M10,20L5 5" gives M, 10, 20, L, 5, 5. A
// text that has been cut ends at its first zero, so it cannot be read in full a second time.
std::vector<char const*> ParsePathToTokens(char* text) {
  std::vector<char const*> tokens;
  if (!text) return tokens;
  bool inToken = false;
  for (char* p = text; *p; ++p) {
    unsigned char const kind = kClasses[static_cast<unsigned char>(*p)];
    if (kind == 0) {
      if (!inToken) tokens.push_back(p);
      inToken = true;
      continue;
    }
    // The letter's own byte becomes the zero that ends the number before it, so the token points
    // to a static text instead.
    if (kind >= 2) tokens.push_back(kCommandStrs[kind - 2]);
    *p = 0;
    inToken = false;
  }
  return tokens;
}

// The signed angle from u to v in radians, between -pi and pi: from (1, 0) to (0, 1) it is pi / 2.
// A length that is zero or not finite gives 0.
double CalcAngle(double ux, double uy, double vx, double vy) {
  double const lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
  if (!(lengths > 0) || !std::isfinite(lengths)) return 0;
  double const cosine = (ux * vx + uy * vy) / lengths;
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
  double angle = cosine <= -1 ? kPi : cosine >= 1 ? 0 : std::acos(cosine);
  if (!std::isfinite(angle)) angle = 0;
  return ux * vy - uy * vx < 0 ? -angle : angle;
}

void LSVG_Renderer::ParsePath(LNode* node) {
  PushAttrs();
  ParseAttrs(node);
  // cairo keeps its current path between calls, so it is emptied before the element and again
  // after it; otherwise leftovers would join the next shape.
  cairo_new_path(mCairo);
  mPrevCurve = false;
  PathRender(ElementText(node, "d"));
  cairo_new_path(mCairo);
  PopAttrs();
}

void LSVG_Renderer::ParsePoly(LNode* node, bool closed) {
  PushAttrs();
  ParseAttrs(node);
  cairo_new_path(mCairo);
  std::vector<char const*> const tokens = ParsePathToTokens(ElementText(node, "points"));
  if (tokens.size() >= 3) {
    MoveTo(ReadNumber(tokens[0]), ReadNumber(tokens[1]), false);
    for (std::size_t i = 2, drawn = 0; i + 1 < tokens.size(); i += 2, ++drawn) {
      if (drawn == kMaxElementSegments || mSegments == kMaxSegments) break;
      ++mSegments;
      LineTo(ReadNumber(tokens[i]), ReadNumber(tokens[i + 1]), false);
    }
    if (closed) {
      cairo_close_path(mCairo);
      Fill(true);
    }
    Stroke(false);
  }
  cairo_new_path(mCairo);
  PopAttrs();
}

// Running out of tokens clears mPathOk and the readers return 0, so a command cut short is still
// carried out before the loop in PathRender stops.
char const* LSVG_Renderer::PathNextToken() {
  if (mPathIndex >= mTokens.size()) {
    mPathOk = false;
    return nullptr;
  }
  return mTokens[mPathIndex++];
}

double LSVG_Renderer::PathReadDouble() {
  char const* token = PathNextToken();
  return token ? ReadNumber(token) : 0.0;
}

int LSVG_Renderer::PathReadInt() {
  char const* token = PathNextToken();
  return token ? ReadInteger(token) : 0;
}

// Each round takes one command letter and then exactly the numbers it needs. A round that fails
// ends the loop, and what was drawn until then is still filled and stroked.
void LSVG_Renderer::PathRender(char* text) {
  mTokens = ParsePathToTokens(text);
  mPathIndex = 0;
  mPoint = mSubpathStart = kNoPoint;
  for (std::size_t drawn = 0; drawn < kMaxElementSegments && mSegments < kMaxSegments; ++drawn, ++mSegments) {
    char const* token = PathNextToken();
    if (!token) break;
    mPathOk = true;
    char const command = token[0];
    // S mirrors the control point of the curve just before it, so any command other than a cubic
    // curve clears the mark.
    if (command != 'C' && command != 'c' && command != 'S' && command != 's') mPrevCurve = false;
    double x, y, px, py;
    switch (command) {
      case 'M':
      case 'm':
        x = PathReadDouble();
        y = PathReadDouble();
        MoveTo(x, y, command == 'm');
        break;
      case 'L':
      case 'l':
        x = PathReadDouble();
        y = PathReadDouble();
        LineTo(x, y, command == 'l');
        break;
      case 'H': {
        // The line goes to a whole pixel, 10.4 to 10 and 10.5 to 11, while Placed receives the
        // unrounded position.
        double ex = PathReadDouble() * mScaleX, ey;
        if (!std::isfinite(ex)) ex = 0;
        ExactPoint(px, ey);
        CurrentPoint(px, py);
        cairo_line_to(mCairo, std::floor(ex + 0.5), py);
        Placed(ex, ey, false);
        break;
      }
      case 'h':
        LineTo(PathReadDouble(), 0, true);
        break;
      case 'V': {
        double ey = PathReadDouble() * mScaleY, ex;
        if (!std::isfinite(ey)) ey = 0;
        ExactPoint(ex, py);
        CurrentPoint(px, py);
        cairo_line_to(mCairo, px, std::floor(ey + 0.5));
        Placed(ex, ey, false);
        break;
      }
      case 'v':
        LineTo(0, PathReadDouble(), true);
        break;
      case 'C':
      case 'c': {
        double v[6];
        // Read in a loop because C++ leaves open the order in which the arguments of a call are
        // evaluated.
        for (double& n : v) n = PathReadDouble();
        Curve(v[0], v[1], v[2], v[3], v[4], v[5], command == 'c');
        break;
      }
      case 'S':
      case 's': {
        double v[4];
        for (double& n : v) n = PathReadDouble();
        CurveSmooth(v[0], v[1], v[2], v[3], command == 's');
        break;
      }
      case 'A':
      case 'a': {
        double const rx = PathReadDouble(), ry = PathReadDouble(), rotation = PathReadDouble();
        int const largeArc = PathReadInt(), sweep = PathReadInt();
        x = PathReadDouble();
        y = PathReadDouble();
        Arc(rx, ry, rotation, largeArc, sweep, x, y, command == 'a');
        Forget();  // the arc ends on its exact end point
        break;
      }
      case 'Z':
      case 'z':
        ClosePath();
        break;
      default:
        mPathOk = false;  // Q, T, or a number where a command belongs
        break;
    }
    if (!mPathOk) break;
  }
  mTokens.clear();
  Fill(true);
  Stroke(false);
}

void LSVG_Renderer::Curve(double x1, double y1, double x2, double y2, double x, double y, bool relative) {
  double px = 0, py = 0;
  if (relative) CurrentPoint(px, py);
  auto const sx = [&](double v) { return std::isfinite(v * mScaleX) ? v * mScaleX : 0.0; };
  auto const sy = [&](double v) { return std::isfinite(v * mScaleY) ? v * mScaleY : 0.0; };
  mCurveX = px + sx(x2);
  mCurveY = py + sy(y2);
  cairo_curve_to(mCairo, px + sx(x1), py + sy(y1), mCurveX, mCurveY, px + sx(x), py + sy(y));
  Forget();
  mPrevCurve = true;
}

void LSVG_Renderer::CurveSmooth(double x2, double y2, double x, double y, bool relative) {
  double cx, cy;
  CurrentPoint(cx, cy);
  double x1 = cx, y1 = cy;
  if (mPrevCurve) {
    // Mirrors the last control point about the current point: (80, 40) seen from (100, 50) becomes
    // (120, 60). Without a curve before it, the current point itself serves.
    x1 = 2 * cx - mCurveX;
    y1 = 2 * cy - mCurveY;
  }
  double const px = relative ? cx : 0, py = relative ? cy : 0;
  auto const sx = [&](double v) { return std::isfinite(v * mScaleX) ? v * mScaleX : 0.0; };
  auto const sy = [&](double v) { return std::isfinite(v * mScaleY) ? v * mScaleY : 0.0; };
  mCurveX = px + sx(x2);
  mCurveY = py + sy(y2);
  cairo_curve_to(mCairo, x1, y1, mCurveX, mCurveY, px + sx(x), py + sy(y));
  Forget();
  mPrevCurve = true;
}

// Computed in viewBox units and drawn under the viewBox scale, so the arc
// meets the rest of the path. It starts where the path really is, not at the
// whole pixel a move or line was rounded to: near a half circle a fraction of
// a pixel there changes the arc's height by pixels.
void LSVG_Renderer::Arc(double rx, double ry, double rotation, int largeArc, int sweep, double x, double y,
                        bool relative) {
  double px, py;
  ExactPoint(px, py);
  double const sx = mScaleX, sy = mScaleY;
  double const x1 = px / sx, y1 = py / sy;
  double const x2 = relative ? x1 + x : x, y2 = relative ? y1 + y : y;
  auto const lineToEnd = [&] {
    double const ex = x2 * sx, ey = y2 * sy;
    if (std::isfinite(ex) && std::isfinite(ey)) cairo_line_to(mCairo, ex, ey);
  };
  // An arc without length or radius, or with values that are not finite, becomes a straight line,
  // and lineToEnd leaves out even that when the end is not finite. A viewBox scale of 0 ends here
  // too, through the divisions above.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
      (x1 == x2 && y1 == y2) || rx == 0 || ry == 0) {
    lineToEnd();
    return;
  }
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  double const phi = rotation * 0.017453292519943295;
  double const cphi = std::cos(phi), sphi = std::sin(phi);
  // Half the vector between the ends, turned into the ellipse's own axes.
  double const dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  double const x1p = cphi * dx + sphi * dy, y1p = -sphi * dx + cphi * dy;
  double const lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // Radii too small to span the ends are enlarged until they just reach: ends 20 apart with both
  // radii 5 give lambda 4 and radii of 10.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  double const num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
  double const den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
  // After such enlarging num is about 0 and rounding can make it negative, which the square root
  // would turn into NaN.
  double factor = num / den < 0 ? 0 : std::sqrt(num / den);
  // Two ellipses pass through both ends; the sign picks the centre that suits the two flags.
  if (largeArc == sweep) factor = -factor;
  double const cxp = factor * rx * y1p / ry, cyp = -factor * ry * x1p / rx;
  double const cx = cphi * cxp - sphi * cyp + (x1 + x2) / 2, cy = sphi * cxp + cphi * cyp + (y1 + y2) / 2;
  double const start = CalcAngle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
  double delta = CalcAngle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
  // CalcAngle gives the shorter way round, so the other direction is reached by a full turn: pi /
  // 2 with sweep 0 becomes -3 pi / 2.
  if (sweep == 0 && delta > 0) delta -= 2 * kPi;
  if (sweep == 1 && delta < 0) delta += 2 * kPi;

  // unit circle -> radii -> rotation -> centre -> viewBox scale
  cairo_matrix_t local, step;
  // cairo_matrix_multiply applies its first matrix first, so each step takes effect after those
  // already in local.
  cairo_matrix_init_scale(&local, rx, ry);
  cairo_matrix_init_rotate(&step, phi);
  cairo_matrix_multiply(&local, &local, &step);
  cairo_matrix_init_translate(&step, cx, cy);
  cairo_matrix_multiply(&local, &local, &step);
  cairo_matrix_init_scale(&step, sx, sy);
  cairo_matrix_multiply(&local, &local, &step);
  if (!UnitArc(local, start, start + delta)) lineToEnd();
}

}  // namespace LSVG
