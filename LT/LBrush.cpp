/*
 * Pairs a colour with a cairo pattern whose reference count follows the copies of the brush. Each
 * LBrush constructor makes its own solid pattern and hands it to AdoptPattern, while copying and
 * assigning share the pattern by adding a reference, so cairo frees it when the last holder lets
 * go. The shared empty brush is built on first use, and a static object asks for it during
 * start-up.
 */
#include "LT/LBrush.h"

#include <cairo.h>

namespace LT {

LBrush_Private::LBrush_Private() = default;

LBrush_Private::LBrush_Private(LBrush_Private const& other)
    : color(other.color), pattern(other.pattern), empty(other.empty) {
  if (pattern) cairo_pattern_reference(pattern);
}

LBrush_Private& LBrush_Private::operator=(LBrush_Private const& other) {
  if (this == &other) return *this;
  // The same pattern again (a surface given the shared transparent brush
  // for every control) keeps its reference.
  if (pattern != other.pattern) {
    if (other.pattern) cairo_pattern_reference(other.pattern);
    if (pattern) cairo_pattern_destroy(pattern);
    pattern = other.pattern;
  }
  color = other.color;
  empty = other.empty;
  return *this;
}

LBrush_Private::~LBrush_Private() {
  if (pattern) cairo_pattern_destroy(pattern);
}

// The old reference is dropped without comparing, so p must carry a reference of its own even when
// it is the pattern already held.
void LBrush_Private::AdoptPattern(cairo_pattern_t* p) {
  if (pattern) cairo_pattern_destroy(pattern);
  pattern = p;
}

LBrush::LBrush() { d.AdoptPattern(cairo_pattern_create_rgba(0, 0, 0, 1)); }

LBrush::LBrush(LColor const& color) {
  d.color = color;
  d.AdoptPattern(cairo_pattern_create_rgba(color.CairoRed(), color.CairoGreen(),
                                           color.CairoBlue(), color.CairoAlpha()));
}

LBrush::LBrush(bool empty) {
  d.empty = empty;
  d.AdoptPattern(cairo_pattern_create_rgba(0, 0, 0, 0));
}

LBrush& LBrush::FromString(LString const& text) {
  if (text == LString(L"empty"))
    *this = LBrush(true);
  else
    *this = LBrush(LColor().FromString(text));
  return *this;
}

LString LBrush::ToString() const {
  return d.empty ? LString(L"empty") : d.color.ToString();
}

LBrush const& LBrush::Transparent() {
  static LBrush const brush(true);
  return brush;
}

namespace {
struct LT_HIDDEN LBrushStaticInit {
  LBrushStaticInit() { LBrush::Transparent(); }
};
LBrushStaticInit gBrushStaticInit;
}  // namespace

}  // namespace LT
