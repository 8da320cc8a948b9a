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
// Reads the letters at the cursor into dest (room for 6 and the end) and
// steps over them; returns 0. A missing or bad token is an error.
LT_HIDDEN int get_pm3d_at_option(char* dest);

}  // namespace zplot
