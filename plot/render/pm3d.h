#pragma once

// The pm3d (colour-mapped surface) settings and the reader of their "at"
// letters.
#include "LT/LExport.h"

namespace zplot {

enum pm3d_corners { PM3D_C1 = 0, PM3D_C2, PM3D_C3, PM3D_C4, PM3D_MEAN, PM3D_GEOMEAN, PM3D_MEDIAN, PM3D_MIN,
                    PM3D_MAX };

struct pm3d_struct {
  char where[7] = "s";  // 'b' bottom, 's' surface, 't' top, 'C' filled contours
  char flush = 'b';     // 'b' begin, 'c' centre, 'r' end
  bool ftriangles = false;
  char direction = 'a';  // 'a' automatic, 'f' forward, 'b' backward, 'd' depth order
  char clip = '4';       // '4' all corners in range, '1' one
  int hidden3d_style = 0;
  int implicit = 0;
  int corners2color = PM3D_MEAN;
  int interp_along_scan = 1;
  int interp_between_scans = 1;
  friend bool operator==(pm3d_struct const&, pm3d_struct const&) = default;
};

LT_HIDDEN extern pm3d_struct pm3d;

LT_HIDDEN void pm3d_reset();

// A z value (internal units of the z axis) in the internal units of the
// colour axis.
LT_HIDDEN double z2cb(double z);
// A colour-axis value as a palette fraction 0..1 over the live cb range,
// reversed for a negative palette.
LT_HIDDEN double cb2gray(double cb);

// Whether the plot command about to draw (mode 1 plot over first_plot,
// mode 2 splot over the first `count` surfaces) colours anything through
// the palette.
LT_HIDDEN void set_plot_with_palette(int count, int mode);
LT_HIDDEN bool is_plot_with_palette();
// ... and shows the colour box.
LT_HIDDEN bool is_plot_with_colorbox();
// Reads the letters at the cursor into dest (room for 6 and the end) and
// steps over them; returns 0. A missing or bad token is an error.
LT_HIDDEN int get_pm3d_at_option(char* dest);

}  // namespace zplot
