#pragma once

// The iteration clause of plot, set and unset: "for [i = a:b:c]" or
// "for [w in "words"]". One clause is active at a time.
#include <cstdint>

#include "LT/LExport.h"
#include "plot/language/eval.h"

namespace zplot {

// Passes completed by the active clause.
LT_HIDDEN extern int iteration;
// The loop variable, null when no clause is active.
LT_HIDDEN extern udv_entry* iteration_udv;

LT_HIDDEN void check_for_iteration();
// Advances the active clause; true while another pass is due. Counts in 64
// bits: a pass whose value would leave the 32-bit range ends the clause.
LT_HIDDEN bool next_iteration();
LT_HIDDEN bool empty_iteration();
// With an empty clause active: moves past the rest of the statement, which
// runs no pass, and says true.
LT_HIDDEN bool skip_empty_iteration();
// No clause active.
LT_HIDDEN void end_iteration();

}  // namespace zplot
