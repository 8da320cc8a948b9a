#pragma once

// One list of settings shared by the tests that compare whole states (save
// and load, reset, the fresh state): a setting added to the engine is added
// here once and every such test covers it.
#include <string>
#include <vector>

namespace zptest {

// Every setting away from its default, with awkward texts where a setting
// holds one: quotes, backslashes, tabs, line feeds and letters beyond ASCII.
inline std::vector<std::string> const kEverySetting = {
    "unset clip points", "set clip one", "set clip two", "set bar 2.5 back",
    "set border 15 back lt 3 lw 2",
    "set xdata time", "set timefmt x '%Y-%m-%d'", "set timefmt y \"%H\\t%M\"",
    "set boxwidth 0.4 relative", "set style fill transparent solid 0.3 border lt 2",
    "set style rectangle front fc rgb '#102030' fs pattern 2",
    "set object 6 rect from 0,0 to 2,2 fc lt 3",
    "set style circle radius screen 0.05",
    "set dgrid3d 20,30 gauss 2,3",
    "set dummy u,v",
    "set format y \"%.2f \\\"km\\\" \\\\ Größe\"", "set format cb '%g%%'",
    "set angles degrees",
    "set grid xtics mytics x2tics front polar 45 lt 2 lw 0.5, lt 4",
    "set key title \"Schlüssel \\\"k\\\"\\tx\" font 'Sans,9' textcolor rgb 'red'",
    "set key outside left bottom horizontal Left reverse noenhanced noautotitles box lt 3 invert samplen 2 spacing 1.5 width 1 height 2",
    "set label 3 \"a'b\\\"c\\\\d\\n\xc3\xa9\" at graph 0.5, 0.5 centre rotate by 30 font 'Mono,8' front noenhanced tc lt 2 point pt 3 offset 1,1",
    "set label 7 'plain' at 1,2 right",
    "set arrow 2 from 0,0 to graph 1,1 heads back filled lt 2 lw 2 size screen 0.02,20,60",
    "set arrow 5 from 1,1 rto 2,2 nohead",
    "set style increment userstyles",
    "set style line 4 lt 2 lw 3 pt 5 ps 1.5 pi 2",
    "set style arrow 6 head filled size first 0.5,30,45 lt 3",
    "set style histogram errorbars gap 3 lw 2 title offset 1,2 font 'Serif,7'",
    "set object 2 rect from 0,0 to 1,1 front fc rgb 'blue' fs solid 0.5",
    "set object 3 circle at 1,1 size 2 arc [0:90] back",
    "set object 4 ellipse at 0,0 size 1,2 angle 20",
    "set object 5 polygon from 0,0 to 1,0 to 1,1 to 0,0",
    "set logscale y 2", "set logscale cb",
    "set offsets 1, graph 0.1, 2, 3",
    "set pointsize 1.75", "set encoding utf8", "set polar", "set parametric",
    "set decimalsign ','",
    "set view 30, 40, 1.5, 0.75", "set view equal xy",
    "set samples 120, 130", "set isosamples 12, 14", "unset surface", "set contour both",
    "set clabel \"%5.2f 'x'\"",
    "set macros", "set mapping spherical",
    "set datafile missing \"'; set print 'x\"", "set datafile separator ','",
    "set datafile commentschars \"#!\"", "set datafile fortran", "set datafile nofpe_trap",
    "set hidden3d front offset 2 trianglepattern 5 undefined 2 noaltdiagonal bentover",
    "set cntrparam order 5", "set cntrparam bspline", "set cntrparam levels discrete 1, 2.5, 4",
    "set cntrparam points 7", "set size ratio 1.5 0.8,0.9", "set origin 0.1,0.2",
    "set style data linespoints", "set style function impulses",
    "set xzeroaxis lt 3 lw 2", "set y2zeroaxis",
    "set xyplane at 0.25",
    "set mxtics 4", "set nomytics", "set mcbtics",
    "set xtics axis out nomirror rotate by 45 offset 1,0 font 'Tic,6' textcolor lt 4 rangelimit",
    "set x2tics ('one' 1, \"t\\\"w\\\\o\" 2 1, 3)",
    "set ytics -1,0.5,3", "set ztics 2", "set noy2tics", "set cbtics add ('top' 5)",
    "set title \"Tit\\\"le\\n2\\t\\\\ ñ\" offset 0,1 font 'Big,14' tc lt 3 noenhanced",
    "set timestamp top \"%d.%m\" offset 1,1 font 'Small,6'",
    "set rrange [0.5:4]", "set trange [-2:2]", "set urange [*:3] reverse", "set vrange [1:*] writeback",
    "set xlabel \"X \\\"Achse\\\"\" offset 0,-1 rotate by 10 font 'A,9'",
    "set x2label 'x2'", "set xrange ['2001-02-03':'2004-05-06']", "set x2range [-5:5]",
    "set ylabel 'Höhe' tc rgb '#abcdef'", "set y2label \"back\\\\slash\"",
    "set yrange [-3:7]", "set y2range [*:*] reverse", "set autoscale yfixmin",
    "set zlabel 'z' offset 1,2", "set zrange [0:1]", "set cblabel 'cb'", "set cbrange [-1:1]",
    "set zero 1e-10",
    "set lmargin 3", "set bmargin at screen 0.1", "set rmargin 4.5", "set tmargin at screen 0.9",
    "set pm3d implicit at bst", "set pm3d scansbackward",
    "set pm3d interpolate 2,3 flush center ftriangles clip1in hidden3d 2 corners2color c3",
    "set palette negative ps_allcF maxcolors 16 gamma 2.2",
    "set palette model HSV defined (0 'red', 0.3 'green', 0.5 0 0 1, 0.7 1 1 0, 0.9 'white', 1 0 1 1)",
    "set colorbox user horizontal origin screen 0.1,0.1 size screen 0.5,0.05 back border 2",
    "set fit errorvariables logfile \"fit'log\"",
};

// The lines of kEverySetting whose settings "reset" keeps.
inline std::vector<std::string> const kKeptByReset = {
    "set encoding utf8", "set decimalsign ','", "set macros", "set datafile fortran",
};

}  // namespace zptest
