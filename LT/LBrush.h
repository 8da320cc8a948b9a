#pragma once

// A fill: a colour and the cairo pattern the surfaces fill with.
#include "LT/LCairoFwd.h"
#include "LT/LColor.h"
#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

// The brush's shared state; copies add a reference to the pattern.
class LT_EXPORT LBrush_Private {
public:
  LBrush_Private();  // unset colour, no pattern, not empty
  LBrush_Private(LBrush_Private const& other);
  LBrush_Private& operator=(LBrush_Private const& other);
  ~LBrush_Private();

  LColor color;
  cairo_pattern_t* pattern = nullptr;  // solid colour source, reference counted
  bool empty = false;                  // an empty brush fills nothing

  // Takes over one reference to p, releasing the pattern held before.
  void AdoptPattern(cairo_pattern_t* p);
};

class LT_EXPORT LBrush {
public:
  // Unset colour, opaque black pattern, not empty.
  LBrush();
  // The colour as a solid pattern, not empty.
  explicit LBrush(LColor const& color);
  // Unset colour; fully transparent black pattern; the given empty flag.
  explicit LBrush(bool empty);

  LColor const& get_Color() const { return d.color; }
  cairo_pattern_t* get_Pattern() const { return d.pattern; }
  bool IsEmpty() const { return d.empty; }

  // "empty" gives an empty brush, any other text the brush of that colour text.
  LBrush& FromString(LString const& text);
  LString ToString() const;

  // The shared empty brush.
  static LBrush const& Transparent();

private:
  LBrush_Private d;
};

}  // namespace LT
