#include "plot/data/binary_show.h"

#include "plot/language/error.h"

namespace zplot {

void df_show_binary(FILE*) { not_available("binary data files"); }
void df_show_datasizes(FILE*) { not_available("binary data files"); }
void df_show_filetypes(FILE*) { not_available("binary data files"); }

}  // namespace zplot
