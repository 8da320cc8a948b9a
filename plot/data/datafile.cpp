/*
 * Keeps the data-file reader's settings and registers how they return to their defaults: two by
 * value at a settings reset, the Fortran flag only for a fresh state, and the owned strings and
 * binary options through ResetDataFiles.
 */
#include "plot/data/datafile.h"

#include <cstdlib>

#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/util.h"

namespace zplot {

char df_separator = '\0';
char* df_commentschars = gp_strdup("#");
bool df_fortran_constants = false;
bool df_nofpe_trap = false;
char* missing_val = nullptr;

namespace {

reset_default const df_separator_default(df_separator, reset_kind::settings, reset_rank::data_files);
reset_default const df_nofpe_trap_default(df_nofpe_trap, reset_kind::settings, reset_rank::data_files);
// Reset keeps the Fortran numbers; a fresh state does not.
reset_default const df_fortran_constants_default(df_fortran_constants, reset_kind::fresh, reset_rank::environment);

void ResetDataFiles() {
  df_unset_datafile_binary();
  std::free(missing_val);
  missing_val = nullptr;
  // Allocated before the old string is freed, so df_commentschars still points at live text while
  // gp_strdup runs.
  char* const comments = gp_strdup("#");
  std::free(df_commentschars);
  df_commentschars = comments;
}
reset_step const data_files_reset(reset_kind::settings, reset_rank::data_files, ResetDataFiles);

}  // namespace

}  // namespace zplot
