#pragma once

// Draws a small subset of SVG onto a cairo surface: circles, ellipses, lines,
// rectangles, text, polygons, polylines and paths, with fill, stroke,
// opacities, class style sheets, viewBox scaling and translate, rotate and
// scale transforms. Hosts may call it on their own surfaces.
//
// Outside text draws what it can and never leaves the cairo context in an
// error state: values that cairo would refuse (non-finite numbers, singular
// transforms, empty dash patterns, invalid UTF-8) are dropped before they
// reach it, and texts nested deeper than kMaxDepth draw nothing.
#include <cairo.h>

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "LT/LExport.h"
#include "controls/svg/LSVG_Values.h"

namespace rapidxml {
template <class Ch>
class xml_node;
}  // namespace rapidxml

namespace LSVG {

using LNode = rapidxml::xml_node<char>;

class LT_EXPORT LSVG_Renderer {
 public:
  static constexpr std::size_t kMaxDepth = 2048;
  // Cairo's cost grows with the square of crossing segments, so one path
  // or point list draws at most kMaxElementSegments of them and one text at
  // most kMaxSegments; the rest of a longer path is left out.
  static constexpr std::size_t kMaxElementSegments = 8192;
  static constexpr std::size_t kMaxSegments = 65536;

  // Draws on the surface (which the caller keeps) in a box of width x
  // height; whole coordinates fall on pixel centres.
  LSVG_Renderer(cairo_surface_t* surface, double width, double height);
  ~LSVG_Renderer();
  LSVG_Renderer(LSVG_Renderer const&) = delete;
  LSVG_Renderer& operator=(LSVG_Renderer const&) = delete;

  // Draws the zero-terminated SVG text, which it changes in place. Text the
  // XML reader rejects draws nothing.
  void Render(char* text);

  // Dash lengths for later strokes; an empty, all-zero, negative or
  // non-finite pattern means solid.
  void SetDash(double const* dashes, int count, double offset);

  // The point scaled by the viewBox and rounded to whole pixels; a relative
  // point is an offset from the current point.
  void MoveTo(double x, double y, bool relative);
  void LineTo(double x, double y, bool relative);

  cairo_status_t get_Status() const { return cairo_status(mCairo); }

  // The current attributes; set before Render they are the defaults of the
  // whole drawing.
  LRenderAttrs mAttrs;

  // Elements and attributes.
  void ReadSVGProperties(LNode* node);
  void ReadStyle(std::string_view text);
  void OnNode(LNode* node);
  void ParseCircle(LNode* node);
  void ParseEllipse(LNode* node);
  void ParseLine(LNode* node);
  void ParseRect(LNode* node);
  void ParseText(LNode* node);
  void ParseAttrs(LNode* node);
  void ParseAttr(std::string_view name, std::string_view value);
  void ParseClass(std::string_view name);
  void ParseStyle(std::string_view text);
  void ParseTransform(std::string_view text);
  // Each reads the argument list that follows a function's name and
  // applies it; the length read, or 0 when the list cannot be read.
  std::size_t ParseTranslate(std::string_view args);
  std::size_t ParseRotate(std::string_view args);
  std::size_t ParseScale(std::string_view args);
  void PushAttrs();
  void PopAttrs();
  void Fill(bool preserve);
  void Stroke(bool preserve);
  double CalcFillOpacity() const;
  double CalcStrokeOpacity() const;
  double CalcTextOpacity() const;

  // Paths and point lists.
  void ParsePath(LNode* node);
  void ParsePoly(LNode* node, bool closed);
  void PathRender(char* text);
  char const* PathNextToken();
  double PathReadDouble();
  int PathReadInt();
  void Curve(double x1, double y1, double x2, double y2, double x, double y, bool relative);
  void CurveSmooth(double x2, double y2, double x, double y, bool relative);
  void Arc(double rx, double ry, double rotation, int largeArc, int sweep, double x, double y, bool relative);

 private:
  // Multiplies the transform by local (applied first) when the result is
  // finite and invertible; false, and nothing changed, otherwise.
  bool ApplyMatrix(cairo_matrix_t const& local);
  // Adds a unit circle arc under local; false when the arc would be too
  // large for cairo to flatten or local is unusable.
  bool UnitArc(cairo_matrix_t const& local, double from, double to);
  // Circle and ellipse: the unit circle scaled to the radii, less the stroke.
  void DrawEllipse(LNode* node, double radiusX, double radiusY);
  // The colour's alpha times that of every saved set.
  double StackedAlpha(LRGBA LRenderAttrs::*colour) const;
  // The current point, (0, 0) when there is none.
  void CurrentPoint(double& x, double& y) const;
  // The current point before MoveTo, LineTo, H or V rounded it, while cairo
  // still holds that rounded point; else the current point. Arcs start from
  // it, so rounding moves where a line is drawn, not an arc's geometry.
  void ExactPoint(double& x, double& y) const;
  // Records the exact form of the point just placed (a subpath's start when
  // start is set); Forget drops it once cairo's own point is the exact one.
  void Placed(double exactX, double exactY, bool start);
  void Forget();
  void ClosePath();
  // MoveTo (move set) and LineTo.
  void PlacePoint(double x, double y, bool relative, bool move);

  cairo_t* mCairo;
  double mHeight;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  double mWidth;
  std::vector<LRenderAttrs> mStack;
  bool mPrevCurve = false;
  double mCurveX = 0, mCurveY = 0;
  struct Point {
    double exactX, exactY, placedX, placedY;
  };
  static constexpr Point kNoPoint{0, 0, std::numeric_limits<double>::quiet_NaN(), 0};
  Point mPoint = kNoPoint;
  Point mSubpathStart = kNoPoint;
  std::map<std::string, LRenderAttrs, std::less<>> mClasses;
  std::size_t mPathIndex = 0;
  bool mPathOk = true;
  std::vector<char const*> mTokens;
  int mStyleDepth = 0;
  std::size_t mSegments = 0;  // drawn by this Render
};

// Walks the children of the node (or the document) in order.
LT_EXPORT void ReadSVG(LSVG_Renderer& renderer, LNode* node);

// The path or points text as tokens: numbers point into the text, which is
// cut in place; each command letter is a token of its own.
LT_EXPORT std::vector<char const*> ParsePathToTokens(char* text);

// The signed angle from u to v in radians; 0 when either is zero.
LT_EXPORT double CalcAngle(double ux, double uy, double vx, double vy);

}  // namespace LSVG
