#pragma once

// The unset and reset commands and the helpers they share with set and
// with the engine's start-up.
#include "LT/LExport.h"

namespace zplot {

struct text_label;
struct t_object;
struct arrowstyle_def;

LT_HIDDEN void unset_parametric();
LT_HIDDEN void unset_polar();
// One axis's tics off; AXIS_ARRAY_SIZE for every axis.
LT_HIDDEN void unset_tics(int axis);
// The time input format of the axis named at the cursor (passed), or of
// every axis when no word follows.
LT_HIDDEN void unset_timefmt();
LT_HIDDEN void unset_axislabel_or_title(text_label* label);
// The axis's label back to the default label; y, y2 and cb read upwards.
LT_HIDDEN void reset_axis_label(int axis);
// Unlinks and frees one label or object; prev is the node before it.
LT_HIDDEN void delete_label(text_label* prev, text_label* label);
LT_HIDDEN void delete_object(t_object* prev, t_object* object);
// Frees the whole list of arrow styles from `first`.
LT_HIDDEN void free_arrowstyle(arrowstyle_def* first);

// Every setting that reset restores, back to its start-up value; the time
// input formats are left to unset_timefmt.
LT_HIDDEN void reset_settings();

}  // namespace zplot
