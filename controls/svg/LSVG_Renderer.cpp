/*
 * Parses SVG text in place and draws its elements in document order straight onto a cairo context.
 * Render checks the nesting, parses the text and hands the tree to ReadSVG, which calls back into
 * the renderer; OnNode then picks the parser for a tag. The shape parsers here save the attributes
 * with PushAttrs, read their own, build and paint a path, and restore with PopAttrs. Colours,
 * widths and fonts live in mAttrs and mStack, while the working transform lives in the cairo
 * context. The viewBox scale is kept apart in mScaleX and mScaleY and multiplies coordinates, so
 * line widths and font sizes do not grow with it.
 */
#include "controls/svg/LSVG_Renderer.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "LT/LCairoText.h"
#include "LT/LXMLDepth.h"

namespace LSVG {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Equals 96 pixels to the inch divided by 2.54.
constexpr double kPixelsPerCm = 37.79527559055118;
// Cairo's fixed-point device space ends near 2^23; arcs and text larger
// than this could only be garbage, and flattening them would not end.
constexpr double kMaxDeviceExtent = 8388608.0;
// Glyphs are rasterised whole: larger ones would take more memory than
// any page is worth.
constexpr double kMaxDeviceFontSize = 4096.0;

// A comma does not count, so a style value such as "10,20" stays in one piece.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A non-finite value becomes 0, so it never reaches cairo, which would turn it into a lasting
// error state.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }
double Unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

std::string_view Name(LNode const* node) { return std::string_view(node->name(), node->name_size()); }
// The view points into the parsed text and is not a copy, so it must not outlive the buffer given
// to Render.
std::string_view Value(rapidxml::xml_base<char> const* item) {
  return std::string_view(item->value(), item->value_size());
}

std::string_view AttrText(LNode* node, char const* name) {
  rapidxml::xml_attribute<char>* attr = node->first_attribute(name);
  return attr ? Value(attr) : std::string_view();
}

double Attr(LNode* node, char const* name) { return ReadNumber(AttrText(node, name)); }

bool UsableMatrix(cairo_matrix_t const& m) {
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})
    if (!std::isfinite(v)) return false;
  // Cairo's test for a matrix it accepts.
  double const det = m.xx * m.yy - m.yx * m.xy;
  // Cairo refuses a singular matrix and then ignores further drawing, so this has to be caught
  // before the matrix is set.
  if (!std::isfinite(det) || det == 0) return false;
  // A sound determinant is not enough: a scale of 1e-10 with an offset of 1e300 has a determinant
  // of 1e-20, but its inverse offset would be 1e310, more than a double can hold.
  cairo_matrix_t inverse = m;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
  for (double v : {inverse.xx, inverse.yx, inverse.xy, inverse.yy, inverse.x0, inverse.y0})
    if (!std::isfinite(v)) return false;
  return true;
}

// An upper bound of how far the matrix stretches a unit length.
double Stretch(cairo_matrix_t const& m) { return std::sqrt(m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy); }

// Guards one level of inline style against a style property inside it.
struct StyleDepth {
  // Refers to the renderer's own counter, so the destructor lowers it again even when reading a
  // property throws.
  int& depth;
  explicit StyleDepth(int& d) : depth(d) { ++depth; }
  ~StyleDepth() { --depth; }
};

}  // namespace

// A width or height of 0, or one that is not finite, is left for ReadSVGProperties to fill in from
// the document.
LSVG_Renderer::LSVG_Renderer(cairo_surface_t* surface, double width, double height)
    : mCairo(cairo_create(surface)), mHeight(Finite(height)), mWidth(Finite(width)) {
  cairo_set_line_width(mCairo, 1.0);
  // Coordinate 10 lands at 10.5, so a line of width 1 covers exactly the pixel from 10 to 11
  // instead of half of two pixels.
  cairo_translate(mCairo, 0.5, 0.5);
}

LSVG_Renderer::~LSVG_Renderer() { cairo_destroy(mCairo); }

void LSVG_Renderer::Render(char* text) {
  if (!text || !*text || cairo_status(mCairo) != CAIRO_STATUS_SUCCESS) return;
  // This comes before the parse because both the XML parser and ReadSVG recurse once per nested
  // element and could run out of stack.
  if (LT::XMLNestsDeeperThan(text, kMaxDepth)) return;
  mSegments = 0;
  try {
    // The document object contains its own memory pool, so it is kept on the heap to spare the
    // stack. Its nodes point into text, which must stay in place until the walk is done.
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    document->parse<rapidxml::parse_trim_whitespace>(text);
    ReadSVG(*this, document.get());
  } catch (std::exception const&) {
    // Malformed text (or no memory for it) draws what was drawn so far.
  }
}

void LSVG_Renderer::SetDash(double const* dashes, int count, double offset) {
  bool solid = !dashes || count <= 0;
  double total = 0;
  for (int i = 0; !solid && i < count; ++i) {
    if (!std::isfinite(dashes[i]) || dashes[i] < 0) solid = true;
    else total += dashes[i];
  }
  // The sum catches an all-zero pattern as well as finite lengths whose total overflows. A pattern
  // of 3 and 0 sums to 3 and is passed on.
  if (solid || !(total > 0) || !std::isfinite(total)) cairo_set_dash(mCairo, nullptr, 0, 0);
  else cairo_set_dash(mCairo, dashes, count, Finite(offset));
}

void LSVG_Renderer::CurrentPoint(double& x, double& y) const {
  x = y = 0;
  if (cairo_has_current_point(mCairo)) cairo_get_current_point(mCairo, &x, &y);
}

void LSVG_Renderer::ExactPoint(double& x, double& y) const {
  CurrentPoint(x, y);
  // Any cairo call that moved the point since Placed makes the comparison fail, and the exact form
  // is then ignored. The NaN in kNoPoint equals nothing, so a forgotten point fails it too.
  if (cairo_has_current_point(mCairo) && x == mPoint.placedX && y == mPoint.placedY) {
    x = mPoint.exactX;
    y = mPoint.exactY;
  }
}

void LSVG_Renderer::Placed(double exactX, double exactY, bool start) {
  double x, y;
  // The point is read back from cairo, not taken from the caller, because cairo stores path points
  // in fixed point and ExactPoint compares with what cairo returns.
  CurrentPoint(x, y);
  mPoint = Point{exactX, exactY, x, y};
  if (start) mSubpathStart = mPoint;
}

void LSVG_Renderer::Forget() { mPoint = kNoPoint; }

void LSVG_Renderer::ClosePath() {
  cairo_close_path(mCairo);
  // Closing a path moves cairo's current point back to the start of the subpath, so the exact form
  // must go back with it.
  mPoint = mSubpathStart;
}

void LSVG_Renderer::MoveTo(double x, double y, bool relative) { PlacePoint(x, y, relative, true); }

void LSVG_Renderer::LineTo(double x, double y, bool relative) { PlacePoint(x, y, relative, false); }

void LSVG_Renderer::PlacePoint(double x, double y, bool relative, bool move) {
  double ex = Finite(x * mScaleX), ey = Finite(y * mScaleY);
  // Halves round upwards for both signs: 2.5 gives 3 and -2.5 gives -2.
  double const px = std::floor(ex + 0.5), py = std::floor(ey + 0.5);
  // With no current point a relative point is taken from the origin, and a
  // line starts a subpath as a move does.
  bool const current = cairo_has_current_point(mCairo);
  // The drawn point moves by the rounded offset while the exact one adds the unrounded offset. Two
  // relative steps of 0.4 from 0 leave the drawn point at 0 and the exact point at 0.8.
  if (relative && current) {
    double bx, by;
    ExactPoint(bx, by);
    ex += bx;
    ey += by;
    (move ? cairo_rel_move_to : cairo_rel_line_to)(mCairo, px, py);
  } else {
    (move ? cairo_move_to : cairo_line_to)(mCairo, px, py);
  }
  Placed(ex, ey, move || !current);
}

bool LSVG_Renderer::ApplyMatrix(cairo_matrix_t const& local) {
  cairo_matrix_t ctm, result;
  cairo_get_matrix(mCairo, &ctm);
  cairo_matrix_multiply(&result, &local, &ctm);
  // The product is tested, not local, because two usable matrices can still multiply to one that
  // overflows or is singular.
  if (!UsableMatrix(result)) return false;
  cairo_set_matrix(mCairo, &result);
  return true;
}

// Cairo transforms points as they are added to the path, so the old matrix can be put back at
// once. A later stroke then keeps an even pen width instead of being stretched by the radii.
bool LSVG_Renderer::UnitArc(cairo_matrix_t const& local, double from, double to) {
  cairo_matrix_t saved, result;
  cairo_get_matrix(mCairo, &saved);
  cairo_matrix_multiply(&result, &local, &saved);
  if (!UsableMatrix(result) || Stretch(result) > kMaxDeviceExtent || !std::isfinite(from) || !std::isfinite(to))
    return false;
  cairo_set_matrix(mCairo, &result);
  // Given an end below its start, cairo_arc adds full turns to the end: from 1 to 0 it would sweep
  // about 5.28 radians the other way. The negative form keeps the direction asked for.
  if (to >= from) cairo_arc(mCairo, 0, 0, 1, from, to);
  else cairo_arc_negative(mCairo, 0, 0, 1, from, to);
  cairo_set_matrix(mCairo, &saved);
  return true;
}

// Walks the tree once, so a style sheet affects only the elements that come after it. Children of
// a shape are visited after the shape has restored its attributes, so they inherit from the
// enclosing group and not from the shape.
void ReadSVG(LSVG_Renderer& renderer, LNode* node) {
  for (LNode* child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    std::string_view const name = StripPrefix(Name(child));
    if (name == "svg") {
      renderer.ReadSVGProperties(child);
      ReadSVG(renderer, child);
    } else if (name == "style") {
      if (LNode* text = child->first_node()) renderer.ReadStyle(Value(text));
    } else if (TagToConstant(name) == eTag_G) {
      // The push must come before OnNode, which for a group only reads attributes and saves
      // nothing. The pop then undoes the group's transform for its later siblings.
      renderer.PushAttrs();
      renderer.OnNode(child);
      ReadSVG(renderer, child);
      renderer.PopAttrs();
    } else {
      renderer.OnNode(child);
      ReadSVG(renderer, child);
    }
  }
}

void LSVG_Renderer::ReadSVGProperties(LNode* node) {
  auto const length = [](std::string_view text) {
    std::size_t used = 0;
    double value = ReadNumber(text, &used);
    // "10cm" gives about 377.95 pixels; any other suffix is ignored and the number is taken as
    // pixels.
    if (text.substr(used, 2) == "cm") value *= kPixelsPerCm;
    return Finite(value);
  };
  // A size given to the constructor wins; the document supplies only a side that is still 0.
  if (mWidth == 0) mWidth = length(AttrText(node, "width"));
  if (mHeight == 0) mHeight = length(AttrText(node, "height"));
  if (!(mWidth > 1 && mHeight > 1)) return;
  rapidxml::xml_attribute<char>* viewBox = node->first_attribute("viewBox");
  if (!viewBox) return;
  std::string_view rest = Value(viewBox);
  double box[4];
  for (double& v : box) {
    std::size_t used = 0;
    v = ReadNumber(rest, &used);
    // Fewer than four numbers leaves the renderer unscaled, since neither the matrix nor the
    // scales have been touched yet.
    if (used == 0) return;
    rest.remove_prefix(used);
  }
  if (!(box[2] > 0 && box[3] > 0)) return;
  double const s = Finite(mAttrs.strokeWidth);
  // Room for one stroke width is kept free so that strokes on the edge of the box stay inside. A
  // width of 101, a stroke of 1 and a box 50 wide give a scale of 2.
  double const sx = (mWidth - s) / box[2], sy = (mHeight - s) / box[3];
  if (!std::isfinite(sx) || !std::isfinite(sy)) return;
  cairo_matrix_t inset;
  // Subtracting 0.5 cancels the constructor's half-pixel shift, which leaves a net inset of half
  // the stroke width.
  cairo_matrix_init_translate(&inset, s / 2 - 0.5, s / 2 - 0.5);
  if (!ApplyMatrix(inset)) return;
  // Set only after the inset was accepted, so the scale and the matrix change together or not at
  // all.
  mScaleX = sx;
  mScaleY = sy;
  // The box's own corner goes to the top left.
  cairo_matrix_t corner;
  // The matrix works in scaled units, so the corner is scaled here: a box starting at 10 with a
  // scale of 2 shifts the drawing by -20.
  cairo_matrix_init_translate(&corner, -box[0] * sx, -box[1] * sy);
  if (box[0] != 0 || box[1] != 0) ApplyMatrix(corner);
}

// Turns each class rule into a full attribute set by running its properties through ParseAttr on
// mAttrs and storing the result under the class name. The push and pop around the scan keep the
// rules from changing the current attributes or the cairo matrix.
void LSVG_Renderer::ReadStyle(std::string_view text) {
  PushAttrs();
  std::string pending;
  bool hasPending = false;
  auto store = [&] {
    if (hasPending) mClasses[pending] = mAttrs;
    hasPending = false;
  };
  std::size_t i = 0;
  std::size_t const n = text.size();
  auto until = [&](auto stop) {
    std::size_t const start = i;
    while (i < n && !stop(text[i])) ++i;
    return text.substr(start, i - start);
  };
  while (i < n) {
    char const c = text[i];
    if (c == '.') {
      if (hasPending) {
        store();
        // Each further class starts again from the oldest saved set, so properties do not leak
        // from one rule into the next. The push above guarantees that the stack is not empty.
        mAttrs = mStack.front();
      }
      ++i;
      pending = until([](char k) { return IsSeparator(k) || k == '{'; });
      hasPending = true;
      while (i < n && text[i] != '{' && text[i] != '.') ++i;
      if (i >= n || text[i] == '.') continue;
      ++i;
      // The rule: name, colon, value, until "}".
      while (i < n) {
        while (i < n && !IsLetter(text[i]) && text[i] != '}') ++i;
        if (i >= n) break;
        if (text[i] == '}') {
          ++i;
          break;
        }
        std::string_view const name = until([](char k) { return IsSeparator(k) || k == ':'; });
        while (i < n && text[i] != ':' && text[i] != '}') ++i;
        if (i >= n) break;
        if (text[i] == '}') {
          ++i;
          break;
        }
        ++i;
        while (i < n && IsSeparator(text[i])) ++i;  // "fill: red" is red
        std::string_view const value =
            until([](char k) { return IsSeparator(k) || k == '}' || k == ';'; });
        ParseAttr(name, value);
        if (i < n && text[i] == '}') {
          ++i;
          break;
        }
      }
    } else if (c == '{') {
      // A rule of a selector other than a class.
      while (i < n && text[i] != '}') ++i;
      ++i;
    } else {
      ++i;
    }
  }
  // A class is stored when the next one begins, so the last one has to be stored here, before
  // PopAttrs replaces mAttrs.
  store();
  PopAttrs();
}

void LSVG_Renderer::OnNode(LNode* node) {
  switch (TagToConstant(Name(node))) {
    case eTag_Circle: ParseCircle(node); break;
    case eTag_Ellipse: ParseEllipse(node); break;
    case eTag_G: ParseAttrs(node); break;
    case eTag_Line: ParseLine(node); break;
    case eTag_Path: ParsePath(node); break;
    case eTag_Polygon: ParsePoly(node, true); break;
    case eTag_Polyline: ParsePoly(node, false); break;
    case eTag_Rect: ParseRect(node); break;
    case eTag_Text: ParseText(node); break;
    default: break;
  }
}

void LSVG_Renderer::ParseCircle(LNode* node) {
  double const r = Attr(node, "r");
  // Written as r > 0 so that NaN is turned away along with zero and negative radii.
  if (r > 0) DrawEllipse(node, r, r);
}

void LSVG_Renderer::ParseEllipse(LNode* node) {
  double const rx = Attr(node, "rx"), ry = Attr(node, "ry");
  if (rx > 0 && ry > 0) DrawEllipse(node, rx, ry);
}

void LSVG_Renderer::DrawEllipse(LNode* node, double radiusX, double radiusY) {
  PushAttrs();
  ParseAttrs(node);
  // Push and pop do not cover the path, and cairo would join a leftover current point to the arc
  // with a line.
  cairo_new_path(mCairo);
  // The outline lies inside the box; a stroke as wide as the shape leaves
  // nothing to draw.
  double const s = (mAttrs.flags & kNoStroke) ? 0.0 : Finite(mAttrs.strokeWidth);
  // Pulls the outline in by half the stroke: a radius of 10 at scale 1 with a stroke of 2 gives 9,
  // so the outer edge of the stroke lies at 10.
  double const rx = (2 * radiusX * mScaleX - s) / 2, ry = (2 * radiusY * mScaleY - s) / 2;
  if (rx > 0 && ry > 0) {
    cairo_matrix_t local;
    cairo_matrix_init(&local, rx, 0, 0, ry, Attr(node, "cx") * mScaleX, Attr(node, "cy") * mScaleY);
    if (UnitArc(local, 0, 2 * kPi)) {
      // Fill keeps the path because Stroke needs the same one, and painting the stroke second
      // leaves it on top.
      Fill(true);
      Stroke(false);
    }
  }
  cairo_new_path(mCairo);
  PopAttrs();
}

void LSVG_Renderer::ParseLine(LNode* node) {
  PushAttrs();
  ParseAttrs(node);
  cairo_new_path(mCairo);
  MoveTo(Attr(node, "x1"), Attr(node, "y1"), false);
  LineTo(Attr(node, "x2"), Attr(node, "y2"), false);
  Stroke(false);
  cairo_new_path(mCairo);
  PopAttrs();
}

void LSVG_Renderer::ParseRect(LNode* node) {
  double const x = Attr(node, "x"), y = Attr(node, "y"), w = Attr(node, "width"), h = Attr(node, "height");
  if (!(w > 0 && h > 0)) return;
  PushAttrs();
  ParseAttrs(node);
  cairo_new_path(mCairo);
  // Each corner is rounded on its own, so the drawn size depends on the position. At scale 1 a
  // width of 1.2 covers 0 to 1 from x = 0, but 0 to 2 from x = 0.4.
  MoveTo(x, y, false);
  LineTo(x + w, y, false);
  LineTo(x + w, y + h, false);
  LineTo(x, y + h, false);
  cairo_close_path(mCairo);
  Fill(true);
  Stroke(false);
  cairo_new_path(mCairo);
  PopAttrs();
}

void LSVG_Renderer::ParseText(LNode* node) {
  // Held to the end of the function, so that choosing the font and showing the glyphs happen under
  // one lock. The mutex is recursive, so a thread that already holds it may enter.
  std::lock_guard<std::recursive_mutex> lock(LT::CairoFontMutex());
  PushAttrs();
  ParseAttrs(node);
  cairo_new_path(mCairo);
  MoveTo(Attr(node, "x"), Attr(node, "y"), false);
  if (!mAttrs.fontFamily.empty())
    cairo_select_font_face(mCairo, ValidUTF8(mAttrs.fontFamily).c_str(), CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
  double const size = mAttrs.fontSize;
  // PopAttrs does not restore cairo's font, so when the size is unusable or the family is empty,
  // the context keeps the one it already has.
  if (size > 0 && std::isfinite(size)) cairo_set_font_size(mCairo, size);
  cairo_matrix_t font, ctm, device;
  cairo_get_font_matrix(mCairo, &font);
  cairo_get_matrix(mCairo, &ctm);
  // Font matrix times transform gives the glyph size in device pixels. The offsets are cleared
  // because position has no bearing on size. For evenly scaled text the stretch is the size times
  // the square root of 2, so the limit of 4096 is reached at about 2896 pixels.
  cairo_matrix_multiply(&device, &font, &ctm);
  device.x0 = device.y0 = 0;
  // Text that cairo could not scale, or larger than any page could show,
  // is left out.
  if (UsableMatrix(device) && Stretch(device) <= kMaxDeviceFontSize) {
    // Text has its own colour, which ParseAttr leaves alone, so fill and opacity do not change it.
    LRGBA const& c = mAttrs.text;
    cairo_set_source_rgba(mCairo, Unit(c.r), Unit(c.g), Unit(c.b), CalcTextOpacity());
    cairo_show_text(mCairo, ValidUTF8(Value(node)).c_str());
  }
  cairo_new_path(mCairo);
  PopAttrs();
}

// Attributes take effect in the order they are written, so a later one can override an earlier
// one.
void LSVG_Renderer::ParseAttrs(LNode* node) {
  for (rapidxml::xml_attribute<char>* attr = node->first_attribute(); attr; attr = attr->next_attribute())
    ParseAttr(std::string_view(attr->name(), attr->name_size()), Value(attr));
}

// Shared by element attributes, inline styles and style sheets. Values go into mAttrs, except for
// a transform, which changes the cairo matrix at once and is undone by the PopAttrs of the
// enclosing element.
void LSVG_Renderer::ParseAttr(std::string_view name, std::string_view value) {
  switch (TagToConstant(name)) {
    case eTag_Class: ParseClass(value); break;
    case eTag_Fill:
      if (value == "none") {
        mAttrs.flags |= kNoFill;
      } else {
        mAttrs.flags &= ~kNoFill;
        LRGBA const c = ParseColor(value);
        // Only the colour changes and the alpha stays, so fill and fill-opacity may come in either
        // order.
        mAttrs.fill = LRGBA(c.r, c.g, c.b, mAttrs.fill.a);
      }
      break;
    case eTag_FillOpacity: mAttrs.fill.a = ReadNumber(value); break;
    case eTag_FontFamily: mAttrs.fontFamily = std::string(value); break;
    case eTag_FontSize: mAttrs.fontSize = ReadNumber(value); break;
    // Overwrites both alphas, so a fill-opacity written later on the same element replaces this
    // value and is not multiplied with it.
    case eTag_Opacity: mAttrs.fill.a = mAttrs.stroke.a = ReadNumber(value); break;
    case eTag_Stroke:
      if (value == "none") {
        mAttrs.flags |= kNoStroke;
      } else {
        mAttrs.flags &= ~kNoStroke;
        LRGBA const c = ParseColor(value);
        mAttrs.stroke = LRGBA(c.r, c.g, c.b, mAttrs.stroke.a);
      }
      break;
    case eTag_StrokeOpacity: mAttrs.stroke.a = ReadNumber(value); break;
    case eTag_StrokeWidth: mAttrs.strokeWidth = ReadNumber(value); break;
    case eTag_Style:
      // An inline style inside an inline style would nest without end.
      if (mStyleDepth == 0) ParseStyle(value);
      break;
    case eTag_Transform: ParseTransform(value); break;
    default: break;
  }
}

void LSVG_Renderer::ParseClass(std::string_view name) {
  auto const it = mClasses.find(name);
  // Replaces the whole set: attributes written before class on the element are lost and those
  // after it win. The transform copied along has no effect, because PushAttrs overwrites it before
  // it is saved.
  if (it != mClasses.end()) mAttrs = it->second;
}

// For "fill: red; stroke-width:2" the first pass yields fill and red, and the second skips the
// semicolon and blank, then yields stroke-width and 2. A name with no colon after it ends the
// scan.
void LSVG_Renderer::ParseStyle(std::string_view text) {
  StyleDepth guard(mStyleDepth);
  std::size_t i = 0;
  std::size_t const n = text.size();
  while (i < n) {
    while (i < n && !IsLetter(text[i])) ++i;
    if (i >= n) break;
    std::size_t const nameStart = i;
    while (i < n && !IsSeparator(text[i]) && text[i] != ':') ++i;
    std::string_view const name = text.substr(nameStart, i - nameStart);
    while (i < n && text[i] != ':') ++i;
    if (i >= n) break;
    ++i;
    while (i < n && IsSeparator(text[i])) ++i;  // "fill: red" is red
    std::size_t const valueStart = i;
    while (i < n && !IsSeparator(text[i]) && text[i] != ';') ++i;
    ParseAttr(name, text.substr(valueStart, i - valueStart));
  }
}

// Applies the functions from left to right, each one inside those before it: "translate(10)
// scale(2)" takes x = 3 to 6 and then to 16. The readers for matrix and the skews do not use the
// renderer; their result only tells how much text to pass over.
void LSVG_Renderer::ParseTransform(std::string_view text) {
  struct Function {
    std::string_view name;
    std::size_t (*read)(LSVG_Renderer&, std::string_view);
  };
  static Function const kFunctions[] = {
      {"matrix", [](LSVG_Renderer&, std::string_view a) { return parse_matrix(a); }},
      {"translate", [](LSVG_Renderer& r, std::string_view a) { return r.ParseTranslate(a); }},
      {"rotate", [](LSVG_Renderer& r, std::string_view a) { return r.ParseRotate(a); }},
      {"scale", [](LSVG_Renderer& r, std::string_view a) { return r.ParseScale(a); }},
      {"skewX", [](LSVG_Renderer&, std::string_view a) { return parse_skew_x(a); }},
      {"skewY", [](LSVG_Renderer&, std::string_view a) { return parse_skew_y(a); }},
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    std::string_view const rest = text.substr(i);
    // Text that matches no function is passed over one character at a time, so the scan always
    // moves forward.
    std::size_t step = 1;
    for (Function const& f : kFunctions) {
      if (rest.substr(0, f.name.size()) != f.name) continue;
      // A list that cannot be read is skipped: scanning goes on after the name.
      step = f.name.size() + f.read(*this, rest.substr(f.name.size()));
      break;
    }
    i += step;
  }
}

std::size_t LSVG_Renderer::ParseTranslate(std::string_view args) {
  double v[2];
  int count = 0;
  std::size_t const used = ParseListOfDoubles(args, v, 2, count);
  if (used == 0 || count == 0) return 0;
  cairo_matrix_t m;
  // A single number moves along x only.
  cairo_matrix_init_translate(&m, v[0], count > 1 ? v[1] : 0.0);
  ApplyMatrix(m);
  return used;
}

std::size_t LSVG_Renderer::ParseRotate(std::string_view args) {
  double v[3];
  int count = 0;
  std::size_t const used = ParseListOfDoubles(args, v, 3, count);
  if (used == 0 || count == 0 || count == 2) return 0;
  // A rotation about a point is read and not applied.
  if (count == 1) {
    cairo_matrix_t m;
    // Degrees become radians, so 90 gives about 1.571. Cairo turns from x towards y, which is
    // clockwise on a surface whose y runs down.
    cairo_matrix_init_rotate(&m, v[0] * kPi / 180);
    ApplyMatrix(m);
  }
  return used;
}

std::size_t LSVG_Renderer::ParseScale(std::string_view args) {
  double v[2];
  int count = 0;
  std::size_t const used = ParseListOfDoubles(args, v, 2, count);
  if (used == 0 || count == 0) return 0;
  cairo_matrix_t m;
  // A single number scales both axes alike.
  cairo_matrix_init_scale(&m, v[0], count > 1 ? v[1] : v[0]);
  ApplyMatrix(m);  // a singular scale is not applied
  return used;
}

void LSVG_Renderer::PushAttrs() {
  // The matrix is copied into the set only here, so the transform in mAttrs may be out of date
  // between pushes. mAttrs itself stays as it is, which is how an element inherits from its
  // parent.
  cairo_get_matrix(mCairo, &mAttrs.transform);
  mStack.push_back(mAttrs);
}

void LSVG_Renderer::PopAttrs() {
  if (mStack.empty()) return;
  mAttrs = std::move(mStack.back());
  mStack.pop_back();
  // Puts back the matrix as it was at the matching push, however many transforms were applied
  // since.
  cairo_set_matrix(mCairo, &mAttrs.transform);
}

double LSVG_Renderer::CalcFillOpacity() const { return StackedAlpha(&LRenderAttrs::fill); }
double LSVG_Renderer::CalcStrokeOpacity() const { return StackedAlpha(&LRenderAttrs::stroke); }
double LSVG_Renderer::CalcTextOpacity() const { return StackedAlpha(&LRenderAttrs::text); }

// With defaults of 1, a circle of opacity 0.5 in a group of opacity 0.5 gives 0.5 x 1 x 0.5 =
// 0.25. Each factor is clamped first, so no set can raise the result.
double LSVG_Renderer::StackedAlpha(LRGBA LRenderAttrs::*colour) const {
  double a = Unit((mAttrs.*colour).a);
  for (LRenderAttrs const& set : mStack) a *= Unit((set.*colour).a);
  return a;
}

void LSVG_Renderer::Fill(bool preserve) {
  // Returns without using up the path, even when preserve is false, so callers clear the path
  // themselves when done.
  if (mAttrs.flags & kNoFill) return;
  LRGBA const& c = mAttrs.fill;
  cairo_set_source_rgba(mCairo, Unit(c.r), Unit(c.g), Unit(c.b), CalcFillOpacity());
  if (preserve) cairo_fill_preserve(mCairo);
  else cairo_fill(mCairo);
}

void LSVG_Renderer::Stroke(bool preserve) {
  if (mAttrs.flags & kNoStroke) return;
  // The width is taken as it stands, without the viewBox scale, but cairo still applies the
  // current transform to it when stroking. Negative and non-finite widths become 0.
  cairo_set_line_width(mCairo, std::max(0.0, Finite(mAttrs.strokeWidth)));
  LRGBA const& c = mAttrs.stroke;
  cairo_set_source_rgba(mCairo, Unit(c.r), Unit(c.g), Unit(c.b), CalcStrokeOpacity());
  if (preserve) cairo_stroke_preserve(mCairo);
  else cairo_stroke(mCairo);
}

}  // namespace LSVG
