/*
 * Takes the engine back to a known state at different depths: the settings alone, everything the
 * modules registered, or the lists of user variables and functions. The first two walk the table
 * of reset steps, to which a static object here adds the closing step of the fresh state. The
 * lists are cleared by hand, because the palette's compiled functions hold raw pointers into them
 * and such entries must outlive the clearing.
 */
#include "plot/language/reset.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <set>

#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/streams.h"
#include "plot/language/unset.h"
#include "plot/language/util.h"
#include "plot/render/palette.h"

namespace zplot {

namespace {

// What ends a fresh state, after every module's steps.
void FinishFreshState() {
  command_reset_after_error();
  update_gpval_variables(4);
  update_gpval_variables(0);
  take_engine_output();
}
reset_step const finish_reset(reset_kind::fresh, reset_rank::last, FinishFreshState);

}  // namespace

void reset_settings() { run_reset_steps(reset_kind::settings); }

void reset_command() {
  ++c_token;
  update_gpval_variables(4);
  // With this word the command ends early: the update above has run for both forms, but no setting
  // is touched.
  if (!END_OF_COMMAND() && almost_equals(c_token, "err$orstate")) {
    ++c_token;
    return;
  }
  reset_settings();
  unset_timefmt();
  update_gpval_variables(0);
}

void fresh_engine_state() {
  assert(in_engine_run());
  run_reset_steps(reset_kind::fresh);
}

void end_of_run() {
  assert(in_engine_run());
  run_reset_steps(reset_kind::run_end);
}

namespace {

bool StartUpVariable(udv_entry const* v) {
  return v == &udv_pi || std::strncmp(v->udv_name, "GPVAL_", 6) == 0 || std::strcmp(v->udv_name, "ZPLOTTERM") == 0;
}

// The variables and functions that the palette's compiled functions use.
void PaletteReferences(std::set<void const*>* used) {
  // Only direct references count. A function kept for the palette loses its own code, so whatever
  // that code used need not stay.
  for (udf_entry const* f : {&sm_palette.Afunc, &sm_palette.Bfunc, &sm_palette.Cfunc}) {
    if (!f->at) continue;
    for (int i = 0; i < f->at->a_count; ++i) {
      at_entry const& e = f->at->actions[i];
      if (e.index == PUSH) used->insert(e.arg.udv_arg);
      if (e.index == CALL || e.index == CALLN) used->insert(e.arg.udf_arg);
    }
  }
}

}  // namespace

void ClearUserVariables() {
  assert(in_engine_run());
  {
    std::set<void const*> used;
    PaletteReferences(&used);
    dummy_func = nullptr;
    // The walk holds the address of the pointer to the current entry, so unlinking the head needs
    // no special case.
    for (udf_entry** link = &first_udf; *link;) {
      udf_entry* const f = *link;
      free_at(f->at);
      f->at = nullptr;
      std::free(f->definition);
      f->definition = nullptr;
      for (gp_value& v : f->dummy_values) gpfree_string(&v);
      if (used.count(f)) {
        link = &f->next_udf;
        continue;
      }
      *link = f->next_udf;
      std::free(f->udf_name);
      f->~udf_entry();
      std::free(f);
    }
    for (udv_entry** link = &first_udv; *link;) {
      udv_entry* const v = *link;
      if (StartUpVariable(v)) {
        link = &v->next_udv;
        continue;
      }
      gpfree_string(&v->udv_value);
      v->udv_undef = true;
      if (used.count(v)) {
        link = &v->next_udv;
        continue;
      }
      *link = v->next_udv;
      std::free(v->udv_name);
      v->~udv_entry();
      std::free(v);
    }
    // Pi was passed over above and may hold a script's value by now, which is released before the
    // constant is stored again.
    gpfree_string(&udv_pi.udv_value);
    Gcomplex(&udv_pi.udv_value, 3.141592653589793, 0.0);
    udv_pi.udv_undef = false;
    update_gpval_variables(3);
  }
}

}  // namespace zplot
