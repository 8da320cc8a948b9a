#include "plot/language/pager.h"

#include <cstdlib>

#include "plot/language/streams.h"

namespace zplot {

namespace {
int gScreenHeight = 24;
int gLinesWritten = 0;
}  // namespace

int pager_screen_height() {
  char const* const text = std::getenv("LINES");
  if (!text) return 24;
  long const lines = std::strtol(text, nullptr, 0);
  return lines < 3 || lines > 100000 ? 24 : static_cast<int>(lines);
}

void StartOutput() {
  gScreenHeight = pager_screen_height();
  gLinesWritten = 0;
}

void OutLine(char const* line) {
  // Where a terminal would pause after a screenful, the count just restarts.
  if (gLinesWritten >= gScreenHeight - 2) gLinesWritten = 0;
  diag_puts(line);
  ++gLinesWritten;
}

void EndOutput() {}

}  // namespace zplot
