#pragma once

// The set lines a chart script starts with: the fixed prologue, a title, a
// key and two ranges.
#include <string>
#include <vector>

namespace zrbench {

inline std::vector<std::string> const kPlotPrologue = {
    "set samples 200, 200;",
    "set isosamples 20, 20;",
    "set grid;",
    "set boxwidth 0.8 relative;",
    "set style fill transparent solid 0.50 border;",
    "set border 3 front linetype -1 linewidth 1.000;",
    "set title 'Sales by region' font 'Sans,12';",
    "set key outside right top vertical box;",
    "set xrange [0:12];",
    "set yrange [*:1000];",
};

}  // namespace zrbench
