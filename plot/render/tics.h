#pragma once

// Tics of an axis: the step and the outward rounding of autoscaled ends
// before a page (setup_tics), every tic with its label handed to a drawing
// callback (gen_tics), the 2D placement of marks and labels, the zero axis.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/render/axis.h"

namespace zplot {

enum { TIMELEVEL_SECONDS = 1, TIMELEVEL_MINUTES, TIMELEVEL_HOURS, TIMELEVEL_DAYS, TIMELEVEL_WEEKS,
       TIMELEVEL_MONTHS, TIMELEVEL_YEARS };

// Per axis, from setup_tics to gen_tics: the major step (internal units),
// the time unit of the step on a time axis, the label format in force.
LT_HIDDEN extern double ticstep[AXIS_ARRAY_SIZE];
LT_HIDDEN extern int timelevel[AXIS_ARRAY_SIZE];
LT_HIDDEN extern char ticfmt[AXIS_ARRAY_SIZE][51];

// For the 2D tic callbacks, set by axis_output_tics: where marks start
// across the axis and which way they point, the mirrored marks (-1 none),
// where labels go, their rotation and justification (horizontal 0 left,
// 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom).
LT_HIDDEN extern int tic_start, tic_direction, tic_mirror, tic_text, rotate_tics, tic_hjust, tic_vjust;
// The widest label widest_tic_callback saw, in characters.
LT_HIDDEN extern int widest_tic_strlen;

// One tic: its place in internal units, its label (null for minor tics),
// the grid line style (line type LT_NODRAW for none), and for generated
// major tics the axis's explicit tics (null otherwise).
using tic_callback = void (*)(int axis, double place, char const* text, lp_style_type grid, ticmark const* userlist);

// The step, the outward rounding of autoscaled ends and the label format;
// `guide` is about the number of tics to aim at. Returns the format.
LT_HIDDEN char const* setup_tics(int axis, int guide);
// Every tic: explicit ones in list order, then each generated major tic
// followed by its minor tics.
LT_HIDDEN void gen_tics(int axis, tic_callback callback);
// 2D placement of marks and labels for the callbacks, then gen_tics.
// `label_coord` is the caller's label position across the axis (it may
// move); `basis` is the axis crossing this one.
LT_HIDDEN void axis_output_tics(int axis, int* label_coord, int basis, tic_callback callback);
// Sets the cross axis's term_zero_pos and draws the zero axis when wanted.
LT_HIDDEN void axis_draw_2d_zeroaxis(int axis, int cross);
LT_HIDDEN void widest_tic_callback(int axis, double place, char const* text, lp_style_type grid,
                                   ticmark const* userlist);
// Width in characters of the widest line of a text and its line count.
LT_HIDDEN int label_width(char const* text, int* lines);

// A time moved to a round value of the time level (1 seconds ... 7 years).
LT_HIDDEN double time_tic_just(int level, double time);

}  // namespace zplot
