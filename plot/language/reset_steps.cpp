#include "plot/language/reset_steps.h"

#include <cassert>
#include <cstddef>

namespace zplot {

namespace {

struct entry {
  reset_kind kind;
  reset_rank rank;
  reset_function step;
  void* context;
  void const* setting;
};

// Filled during static initialisation, before any run: a fixed array needs
// no constructor of its own, so no module's registration can come first.
constexpr std::size_t kMaxSteps = 256;
constinit entry gSteps[kMaxSteps] = {};
constinit std::size_t gCount = 0;

}  // namespace

void register_reset_step(reset_kind kind, reset_rank rank, reset_function step, void* context, void const* setting) {
  // A new module that trips this raises kMaxSteps.
  assert(gCount < kMaxSteps);
  if (gCount < kMaxSteps) gSteps[gCount++] = entry{kind, rank, step, context, setting};
}

void run_reset_steps(reset_kind kind) {
  for (int rank = 0; rank <= static_cast<int>(reset_rank::last); ++rank)
    for (std::size_t i = 0; i < gCount; ++i) {
      entry const& e = gSteps[i];
      if (static_cast<int>(e.rank) != rank) continue;
      if (kind != reset_kind::fresh && e.kind != kind) continue;
      e.step(e.context);
    }
}

void restore_default(void const* setting) {
  for (std::size_t i = 0; i < gCount; ++i)
    if (gSteps[i].setting == setting) return gSteps[i].step(gSteps[i].context);
  assert(false && "setting without a registered default");
}

}  // namespace zplot
