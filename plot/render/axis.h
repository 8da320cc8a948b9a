#pragma once

// The eleven axes: their settings as the set command writes them. The live
// range of a plot and the tic state join the record with the drawing code.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/language/tables.h"

namespace zplot {

enum AXIS_INDEX {
  FIRST_Z_AXIS = 0, FIRST_Y_AXIS = 1, FIRST_X_AXIS = 2, T_AXIS = 3, SECOND_Z_AXIS = 4, SECOND_Y_AXIS = 5,
  SECOND_X_AXIS = 6, R_AXIS = 7, U_AXIS = 8, V_AXIS = 9, COLOR_AXIS = 10, AXIS_ARRAY_SIZE = 11,
};

enum { AUTOSCALE_NONE = 0, AUTOSCALE_MIN = 1, AUTOSCALE_MAX = 2, AUTOSCALE_BOTH = 3, AUTOSCALE_FIXMIN = 4,
       AUTOSCALE_FIXMAX = 8 };
enum { RANGE_WRITEBACK = 1, RANGE_REVERSE = 2 };

struct axis_defaults_row {
  double min, max;
  char name[5];
  int ticmode;
};

enum { TICS_ON_BORDER = 1, TICS_ON_AXIS = 2, TICS_MIRROR = 4 };
// The open ends of a tic series ("set xtics 2" has neither).
inline constexpr double TIC_OPEN_END = 0.5 * 1.7976931348623157e308;
enum { TIC_COMPUTED = 1, TIC_SERIES = 2, TIC_USER = 3, TIC_MONTH = 4, TIC_DAY = 5 };
enum { MINI_OFF = 0, MINI_DEFAULT = 1, MINI_USER = 2, MINI_AUTO = 3 };

struct ticmark {
  double position = 0;
  char* label = nullptr;  // owned
  int level = 0;          // 0 major, 1 minor, negative from data files
  ticmark* next = nullptr;
};

struct ticdef {
  int type = TIC_COMPUTED;
  ticmark* user = nullptr;  // owned list, sorted by position
  bool mix = false;
  double start = 0, incr = 0, end = 0;
  char* font = nullptr;  // owned
  colorspec textcolor;
  position offset;
  bool rangelimited = false;
  friend bool operator==(ticdef const&, ticdef const&) = default;
};
LT_HIDDEN extern axis_defaults_row const axis_defaults[AXIS_ARRAY_SIZE];
LT_HIDDEN extern keyword_table const axisname_tbl[];

struct axis {
  int set_autoscale = AUTOSCALE_BOTH;
  int range_flags = 0;
  double set_min = -10, set_max = 10;
  double writeback_min = -10, writeback_max = 10;
  // The range of the last plot, shown beside an autoscaled range.
  double min = -10, max = 10;
  // While a plot command reads its data: the live autoscale bits, the
  // extremes of the data seen, and whether the range runs backwards.
  int autoscale = AUTOSCALE_BOTH;
  double data_min = 0, data_max = 0;
  bool reversed = false;
  // While a page is drawn: the terminal coordinates of the `min` and `max`
  // ends, terminal units per internal unit, and where the value 0 (or its
  // nearer end) lies.
  int term_low = 0, term_high = 0;
  double term_per_unit = 0;
  int term_zero_pos = 0;
  bool log = false;
  double base = 10;
  bool is_time = false;
  char timefmt[51] = "%d/%m/%y,%H:%M";
  char formatstring[51] = "% g";
  bool format_is_numeric = true;
  lp_style_type zeroaxis;
  int ticmode = 0;
  ticdef ticdef_;
  int tic_rotate = 0;
  int minitics = MINI_DEFAULT;
  double mtic_freq = 10;
  double ticscale = 1.0, miniticscale = 0.5;
  bool tic_in = true;
  bool gridmajor = false;
  bool gridminor = false;
  axis() {
    zeroaxis.l_type = LT_NODRAW;
    zeroaxis.p_interval = 1;
    zeroaxis.p_size = 0;
    ticdef_.offset.scalex = ticdef_.offset.scaley = ticdef_.offset.scalez = character;
  }
  friend bool operator==(axis const&, axis const&) = default;
};

LT_HIDDEN extern axis axis_array[AXIS_ARRAY_SIZE];
// The axes back to their defaults (ranges from axis_defaults).
LT_HIDDEN void reset_axes();
// The axis's time input format back to its default.
LT_HIDDEN void reset_timefmt(axis* a);

// Reads the inside of a range at the cursor (just after "["), leaving the
// cursor on the "]"; returns the new autoscale bits.
LT_HIDDEN int load_range(int axis, double* a, double* b, int autoscale);
LT_HIDDEN double get_writeback_min(int axis);
// Stores a user tic mark (kind "user list" unless the marks are mixed in).
// A mark at the same position keeps its level and takes the new label,
// unless its level is below the new one (then it stays as it is). A mark
// beyond the last one is appended in constant time.
LT_HIDDEN void add_tic_user(int axis, char const* label, double position, int level);
// Takes the marks of a list (in the order given, any positions) into the
// axis's user marks at once: one sort, one merge.
LT_HIDDEN void add_tic_marks(int axis, ticmark* marks);
LT_HIDDEN void free_marklist(ticmark* list);
// Drops the marks taken from data files (negative level); the new head.
LT_HIDDEN ticmark* prune_dataticks(ticmark* list);
LT_HIDDEN double get_writeback_max(int axis);

// Any axis with a major or a minor grid.
LT_HIDDEN bool some_grid_selected();

}  // namespace zplot
