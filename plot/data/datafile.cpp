#include "plot/data/datafile.h"

namespace zplot {

char df_separator = '\0';

// The reader is not built yet: no data line is ever current, and there is no
// reader state to put back. These two run inside error reporting, so they
// must not raise an error themselves.
void df_showdata() {}

void df_reset_after_error() {}

}  // namespace zplot
