#pragma once

// Graphical objects of "set object": rectangles, circles, ellipses, polygons.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/render/position.h"

namespace zplot {

enum object_type { OBJ_RECTANGLE = 1, OBJ_CIRCLE = 2, OBJ_ELLIPSE = 3, OBJ_POLYGON = 4 };

struct t_object {
  t_object* next = nullptr;
  int tag = -1;
  int layer = 0;  // 1 front, 0 back, -1 behind
  int object_type = OBJ_RECTANGLE;
  fill_style_type fillstyle;
  lp_style_type lp_properties;
  int kind = 0;  // rectangle: 0 by corners, 1 by centre and size
  position center;
  position extent;  // size, or the radius in its x
  position bl, tr;  // rectangle corners
  double arc_begin = 0, arc_end = 360;
  double orientation = 0;
  int vertices = 0;
  position* vertex = nullptr;  // owned
  friend bool operator==(t_object const&, t_object const&) = default;
};

LT_HIDDEN extern t_object* first_object;
// The rectangle style that new rectangles follow.
LT_HIDDEN extern t_object default_rectangle;
// The rectangle and circle styles back to their defaults.
LT_HIDDEN void reset_object_styles();

LT_HIDDEN void set_object();
// Edits object `tag` of `type`; -1 makes a new one, -2 the rectangle style.
LT_HIDDEN void set_obj(int tag, int type);
// A fresh object of the type's template; frees an old polygon's vertices.
LT_HIDDEN t_object* new_object(int tag, int type, t_object* old);
LT_HIDDEN void free_object(t_object* object);

}  // namespace zplot
