#pragma once

// Pieces of the settings section shared by its two files.
#include <cstdio>
#include <string>

#include "LT/LExport.h"
#include "plot/render/axis.h"

namespace zplot {

// The axes of the per-axis lines in the order most of them take.
inline constexpr int kSaveDataAxes[] = {FIRST_X_AXIS,  FIRST_Y_AXIS,  FIRST_Z_AXIS,
                                        SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS};

LT_HIDDEN char const* axis_word(int axis);
// "" for a setting that is on, else "no" or "un".
inline char const* save_no(bool on) { return on ? "" : "no"; }
inline char const* save_un(bool on) { return on ? "" : "un"; }
// Escaped for use between double quotes; null as "".
LT_HIDDEN char const* save_text(char const* text);
// Between single quotes when the text holds no quote and no control byte,
// else escaped between double quotes: no text can end its string or line.
LT_HIDDEN void save_quoted(FILE* stream, char const* text);

// A text written raw (a definition, an expression, the last plot command)
// kept on one line: line ends become escapes inside double-quoted strings
// and blanks elsewhere, and a closing backslash gets a blank after it.
LT_HIDDEN std::string save_one_line(char const* text);

// From the view on: 3D, contours, data files, the axis ranges and labels,
// margins, pm3d, palette, colour box, paths and fit.
LT_HIDDEN void save_set_view_and_after(FILE* stream);

}  // namespace zplot
