#pragma once

// The key geometry of the page being drawn, shared by the 2D and the 3D key:
// sizes in terminal units, x offsets relative to an entry's reference point.
// Page state: each page's layout computes it afresh.
#include "LT/LExport.h"
#include "plot/render/term_layer.h"

namespace zplot {

// Sample width and ends, title x for left- and right-justified titles, the
// column's extent left and right of the reference x, the point sample's x.
LT_HIDDEN extern int key_sample_width, key_sample_left, key_sample_right;
LT_HIDDEN extern int key_text_left, key_text_right;
LT_HIDDEN extern int key_size_left, key_size_right;
LT_HIDDEN extern int key_point_offset;
LT_HIDDEN extern int key_col_wth, key_rows, key_cols, key_entry_height;
// Entries and the widest entry title, in characters.
LT_HIDDEN extern int ptitl_cnt, max_ptitl_len;
// Lines taken by the key title.
LT_HIDDEN extern double ktitle_lines;
// The y of the first row.
LT_HIDDEN extern int yl_ref;
// Where the key lies on the page (the grid keeps out of it).
LT_HIDDEN extern bounding_box key_bounds;
// Half the size of a point symbol: point samples and point clipping.
LT_HIDDEN extern int p_width, p_height;

}  // namespace zplot
