#include "plot/data/table.h"

namespace zplot {

FILE* table_outfile = nullptr;
bool table_mode = false;

}  // namespace zplot
