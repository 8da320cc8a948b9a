#include "plot/data/datafile.h"

#include "plot/language/error.h"
#include "plot/language/util.h"

namespace zplot {

char df_separator = '\0';
char* df_commentschars = gp_strdup("#");
bool df_fortran_constants = false;
bool df_nofpe_trap = false;
char* missing_val = nullptr;

void df_set_datafile_binary() { not_available("set datafile binary"); }

// No binary-file option can be set yet, so there is nothing to put back.
void df_unset_datafile_binary() {}

}  // namespace zplot
