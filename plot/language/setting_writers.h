#pragma once

// Settings records as script fragments. save writes them into its file and
// show prints the same fragments, so a shown setting reads as it would be
// saved. Fragments carry their own leading blank; numbers are always written
// in the C locale so that a file saved under any environment loads back.
#include <cstdio>

#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/language/value_text.h"
#include "plot/render/position.h"

namespace zplot {

// Which command a writer works for: the caller says so, since the
// diagnostics stream may be any FILE* and cannot tell the two apart.
enum class writer_form { save, show };

// Numbers of the C library's formatted output in the C locale for the
// calling thread while the object lives; nests.
class LT_HIDDEN c_numbers {
 public:
  c_numbers();
  ~c_numbers();
  c_numbers(c_numbers const&) = delete;
  c_numbers& operator=(c_numbers const&) = delete;

 private:
  void* mPrevious;
};

LT_HIDDEN extern char const* const coord_msg[5];

// "x, y, z" with the coordinate words where the system changes; " offset "
// in front when asked.
LT_HIDDEN void save_position(FILE* stream, position const* pos, bool offset);
// "(x, y, z)" with the show words, on the diagnostics stream.
LT_HIDDEN void show_position(position const* pos);
LT_HIDDEN void save_linetype(FILE* stream, lp_style_type const* lp, bool show_point);
LT_HIDDEN void save_pm3dcolor(FILE* stream, colorspec const* color);
// The colour after "fc" of an object or the rectangle style.
LT_HIDDEN void save_fill_color(FILE* stream, lp_style_type const* lp);
// " textcolor" and the colour; nothing for the default colour.
LT_HIDDEN void save_textcolor(FILE* stream, colorspec const* color);
// Ends with a newline.
LT_HIDDEN void save_fillstyle(FILE* stream, fill_style_type const* fs);
// The style's name and a newline; `which` is "data" or "function".
LT_HIDDEN void save_data_func_style(FILE* stream, char const* which, int style);
// A range end or tic value: "%#g", or the quoted time text on a time axis.
LT_HIDDEN void save_axis_value(FILE* stream, int axis, double value);
// Whole lines.
LT_HIDDEN void save_range(FILE* stream, int axis);
LT_HIDDEN void save_tics(FILE* stream, int axis);
LT_HIDDEN void save_zeroaxis(FILE* stream, int axis);
// The four plot offsets after `lead`, as one line.
LT_HIDDEN void save_offsets(FILE* stream, char const* lead);
// Object `tag` (0: every object) as two lines each; "object not found" for
// a tag that names none.
LT_HIDDEN void save_object(FILE* stream, int tag, writer_form form);

}  // namespace zplot
