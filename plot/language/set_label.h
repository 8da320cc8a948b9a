#pragma once

// Texts placed on a plot: free labels, the title, the axis labels and the
// time stamp, and the label option parser they share with labels plots.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/render/position.h"

namespace zplot {

enum JUSTIFY { LEFT = 0, CENTRE = 1, RIGHT = 2 };

// -270: "rotate" without an angle.
inline constexpr int TEXT_VERTICAL = -270;

struct text_label {
  text_label* next = nullptr;
  int tag = 0;  // -2: the title, an axis label or the time stamp
  position place;
  int pos = LEFT;
  int rotate = 0;
  int layer = 0;
  char* text = nullptr;  // owned
  char* font = nullptr;  // owned, "name,size"
  colorspec textcolor;
  lp_style_type lp_properties;
  position offset;
  bool noenhanced = false;
  text_label() {
    offset.scalex = offset.scaley = offset.scalez = character;
    lp_properties.p_type = 1;
  }
  friend bool operator==(text_label const&, text_label const&) = default;
};

LT_HIDDEN extern text_label* first_label;
LT_HIDDEN extern text_label title;
LT_HIDDEN extern text_label timelabel;
LT_HIDDEN extern bool timelabel_rotate;
LT_HIDDEN extern bool timelabel_bottom;
// The axis labels, by axis index.
LT_HIDDEN text_label& axis_label(int axis);

// The title, time stamp and axis labels as they start: centred, tag -2.
LT_HIDDEN text_label default_axis_label();
// An owned label of that tag with the defaults (release with free_label).
LT_HIDDEN text_label* new_text_label(int tag);
LT_HIDDEN void free_label(text_label* label);
LT_HIDDEN void parse_label_options(text_label* label);
LT_HIDDEN void set_xyzlabel(text_label* label);
LT_HIDDEN void set_label();
LT_HIDDEN void set_timestamp();

}  // namespace zplot
