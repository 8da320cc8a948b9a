/*
 * Holds drawing flags and the running stack heights, and keeps the chain of histogram records that
 * starts at histogram_opts. Both a new histogram and the end of a run drop the heights, so
 * stacking starts from nothing each time.
 */
#include "plot/render/plot_state.h"

#include <cstdlib>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set_styles.h"
#include "plot/language/util.h"

namespace zplot {

bool is_3d_plot = false;
bool replot_disabled = false;

// The pages that would be drawn end the command.
bool term_draws_colour_maps() { return false; }


coordinate* stackheight = nullptr;
int stack_count = 0;

namespace {
// No chart inherits the stacks of another.
void FreeStacks() {
  std::free(stackheight);
  stackheight = nullptr;
  stack_count = 0;
}
}  // namespace
reset_step const stacks_run_end(reset_kind::run_end, reset_rank::plain, FreeStacks);

void init_histogram(histogram_style* record, char* title_text) {
  std::free(stackheight);
  stackheight = nullptr;
  stack_count = 0;
  if (!record) return;
  // The record needs its own copy of the font string, because free_histlist frees the font of each
  // record it removes.
  char* const font = histogram_opts.title_font ? gp_strdup(histogram_opts.title_font) : nullptr;
  *record = histogram_opts;
  record->title_font = font;
  record->title_text = title_text;
  record->next = histogram_opts.next;
  histogram_opts.next = record;
}

void free_histlist(histogram_style* record) {
  if (!record) return;
  histogram_style* h = record->next;
  record->next = nullptr;
  // The title text of histogram_opts itself is kept when the whole list is dropped.
  if (record != &histogram_opts) {
    std::free(record->title_text);
    record->title_text = nullptr;
  }
  while (h) {
    histogram_style* const next = h->next;
    std::free(h->title_text);
    std::free(h->title_font);
    // Destroyed by hand because the memory goes back through free, which runs no destructor.
    h->~histogram_style();
    std::free(h);
    h = next;
  }
}

}  // namespace zplot
