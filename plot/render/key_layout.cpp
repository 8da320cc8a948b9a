/*
 * Holds the key measurements that sizing, placing and drawing share, and registers a step that
 * sets them back to zero for a fresh engine.
 */
#include "plot/render/key_layout.h"

#include "plot/language/reset_steps.h"

namespace zplot {

int key_sample_width = 0, key_sample_left = 0, key_sample_right = 0;
int key_text_left = 0, key_text_right = 0;
int key_size_left = 0, key_size_right = 0;
int key_point_offset = 0;
int key_col_wth = 0, key_rows = 0, key_cols = 0, key_entry_height = 0;
int ptitl_cnt = 0, max_ptitl_len = 0;
// Fractional, because superscripts and subscripts in the title add parts of a line.
double ktitle_lines = 0;
int yl_ref = 0;
bounding_box key_bounds;
int p_width = 0, p_height = 0;

namespace {

// Each page recomputes these; a fresh engine starts from zero all the same.
void ResetKeyLayout() {
  // Repeats the initial values above, so a new global needs a line here too.
  key_sample_width = key_sample_left = key_sample_right = 0;
  key_text_left = key_text_right = key_size_left = key_size_right = key_point_offset = 0;
  key_col_wth = key_rows = key_cols = key_entry_height = 0;
  ptitl_cnt = max_ptitl_len = 0;
  ktitle_lines = 0;
  yl_ref = 0;
  key_bounds = bounding_box{};
  p_width = p_height = 0;
}
reset_step const key_layout_reset(reset_kind::fresh, reset_rank::plain, ResetKeyLayout);

}  // namespace

}  // namespace zplot
