#pragma once

// Handlers of the command table; each starts on its command word and leaves
// the cursor on the first token it did not use.
#include "LT/LExport.h"

namespace zplot {

#define ZPLOT_COMMAND(name) LT_HIDDEN void name()
ZPLOT_COMMAND(raise_command); ZPLOT_COMMAND(call_command); ZPLOT_COMMAND(changedir_command);
ZPLOT_COMMAND(exit_command); ZPLOT_COMMAND(help_command); ZPLOT_COMMAND(history_command);
ZPLOT_COMMAND(load_command); ZPLOT_COMMAND(pause_command); ZPLOT_COMMAND(print_command);
ZPLOT_COMMAND(pwd_command); ZPLOT_COMMAND(reread_command); ZPLOT_COMMAND(save_command);
ZPLOT_COMMAND(screendump_command); ZPLOT_COMMAND(shell_command); ZPLOT_COMMAND(system_command);
ZPLOT_COMMAND(undefine_command);
// Built with their own subsystems; until then they report that they are missing.
ZPLOT_COMMAND(clear_command); ZPLOT_COMMAND(fit_command); ZPLOT_COMMAND(plot_command);
ZPLOT_COMMAND(refresh_command); ZPLOT_COMMAND(replot_command); ZPLOT_COMMAND(reset_command);
ZPLOT_COMMAND(splot_command); ZPLOT_COMMAND(test_command); ZPLOT_COMMAND(unset_command);
ZPLOT_COMMAND(update_command); ZPLOT_COMMAND(set_command); ZPLOT_COMMAND(show_command);
#undef ZPLOT_COMMAND

}  // namespace zplot
