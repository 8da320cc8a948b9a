#pragma once

// The one table of reset steps. Each module that owns settings registers,
// next to their definitions, how they go back to their defaults: "reset"
// walks the settings steps, the fresh engine state the settings steps and
// the fresh steps. A scalar setting's default is the value its definition
// gives it, captured at load:
//
//   int samples_1 = 100;
//   reset_default const samples_1_default(samples_1);
//
// Lists, owned texts and records that need more register a function.
#include <cstring>
#include <type_traits>

#include "LT/LExport.h"

namespace zplot {

enum class reset_kind {
  settings,  // the reset command, and the fresh state
  fresh,     // the fresh state only: what reset keeps
  run_end,   // the end of each script run, and the fresh state
};

// Steps run by rank, and in registration order within one rank. Ranks that
// read or rebuild the results of earlier ones stand after them.
enum class reset_rank {
  unwind,       // load files and iterations left open
  styles,       // arrows, labels, line styles, objects and their styles
  geometry,     // modes, dummy names, view, contours, gridding
  labels,       // title, time stamp, axis labels
  key,
  axes,         // the axis records (their time input formats stay)
  plain,        // the scalar defaults
  colour_surfaces,  // pm3d, colour box
  palette,
  data_files,
  environment,  // terminal, output, encoding, paths, locale
  last,         // read-only variables, the streams
};

using reset_function = void (*)(void* context);

// Registers a step (at static initialisation).
LT_HIDDEN void register_reset_step(reset_kind kind, reset_rank rank, reset_function step, void* context,
                                   void const* setting = nullptr);

// Runs the steps of "reset" (settings), of the end of a script run
// (run_end) or of the fresh state (all three kinds).
LT_HIDDEN void run_reset_steps(reset_kind kind);

// Puts one setting registered with reset_default back to its default.
LT_HIDDEN void restore_default(void const* setting);

// A function step: `reset_step const labels_reset(reset_kind::settings, reset_rank::labels, ResetLabels);`
struct LT_HIDDEN reset_step {
  reset_step(reset_kind kind, reset_rank rank, void (*step)()) {
    register_reset_step(kind, rank, &Call, reinterpret_cast<void*>(step));
  }

 private:
  static void Call(void* step) { reinterpret_cast<void (*)()>(step)(); }
};

// A setting whose default is the value of its definition.
template <class T>
class LT_HIDDEN reset_default {
  static_assert(std::is_trivially_copyable_v<T>, "settings with owned parts register a function step");

 public:
  explicit reset_default(T& setting, reset_kind kind = reset_kind::settings, reset_rank rank = reset_rank::plain)
      : mSetting(setting) {
    std::memcpy(static_cast<void*>(&mDefault), static_cast<void const*>(&setting), sizeof(T));
    register_reset_step(kind, rank, &Restore, this, &setting);
  }
  reset_default(reset_default const&) = delete;
  reset_default& operator=(reset_default const&) = delete;

  T const& value() const { return mDefault; }

 private:
  static void Restore(void* self) {
    auto* const d = static_cast<reset_default*>(self);
    std::memcpy(static_cast<void*>(&d->mSetting), static_cast<void const*>(&d->mDefault), sizeof(T));
  }

  T& mSetting;
  T mDefault;
};

}  // namespace zplot
