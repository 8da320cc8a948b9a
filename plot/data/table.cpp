#include "plot/data/table.h"

#include <cstdio>

#include "plot/language/reset_steps.h"

namespace zplot {

FILE* table_outfile = nullptr;
bool table_mode = false;

namespace {

// Reset keeps the table output; a fresh state closes it.
void CloseTable() {
  if (table_outfile) std::fclose(table_outfile);
  table_outfile = nullptr;
  table_mode = false;
}
reset_step const table_reset(reset_kind::fresh, reset_rank::environment, CloseTable);

}  // namespace

}  // namespace zplot
