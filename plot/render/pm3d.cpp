#include "plot/render/pm3d.h"

#include <cstring>

#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

pm3d_struct pm3d;

void pm3d_reset() { pm3d = pm3d_struct(); }

namespace {

reset_step const pm3d_settings_reset(reset_kind::settings, reset_rank::colour_surfaces, pm3d_reset);

}  // namespace

int get_pm3d_at_option(char* dest) {
  static char const kMessage[] =
      "parameter to `pm3d at` requires combination of up to 6 characters b,s,t\n\t(drawing at bottom, surface, top)";
  if (END_OF_COMMAND() || token_len(c_token) >= 7) int_error(c_token, "%s", kMessage);
  int const n = token_len(c_token);
  std::memcpy(dest, gp_input_line + token[c_token].start_index, static_cast<std::size_t>(n));
  dest[n] = 0;
  for (char const* c = dest; *c; ++c)
    if (!std::strchr("bstC", *c)) int_error(c_token, "%s", kMessage);
  ++c_token;
  return 0;
}

}  // namespace zplot
