#include "charts/LPlotter.h"

#include <cairo.h>

#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LFont.h"
#include "LT/LUnicode.h"
#include "charts/ChartUtf8.h"
#include "plot/language/engine_session.h"

namespace LT {

namespace {

// Both are read and written only while a session holds the plot lock.
std::chrono::milliseconds gTimeLimit = std::chrono::seconds(60);
std::string gWriteFolder;

constexpr std::size_t kFontNameBytes = 255;

// Lines as the script's author wrote them: an empty line between two line
// feeds counts, nothing after the last one does not.
std::vector<std::string> ScriptLines(LString const& script) {
  std::vector<std::string> lines;
  lines.emplace_back("reset");
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find(L'\n', start);
    if (end == std::wstring::npos) end = script.size();
    lines.push_back(zschart::Utf8(script.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

std::wstring Wide(std::string const& utf8) {
  return ConvertUTF8ToString(utf8.data(), static_cast<unsigned long>(utf8.size()));
}

}  // namespace

std::string CutUtf8(std::wstring const& text, std::size_t limit) {
  std::string const bytes = zschart::Utf8(text);
  std::size_t n = bytes.size();
  if (n > limit) {
    n = limit;
    // Back up over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  }
  return bytes.substr(0, n);
}

LPlotter::LPlotter(LCairoDC& dc, int width, int height) : mDC(dc), mBox(0, 0, width, height) {}

LPlotter::LPlotter(LCairoDC& dc, LRect const& box) : mDC(dc), mBox(box) {}

void LPlotter::SetTimeLimit(std::chrono::milliseconds limit) {
  zplot::engine_session const lock;
  gTimeLimit = limit;
}

void LPlotter::SetWriteFolder(std::wstring const& folder) {
  zplot::engine_session const lock;
  gWriteFolder = CutUtf8(folder, std::string::npos);
}

void LPlotter::Execute(LString const& script) {
  std::vector<std::string> const lines = ScriptLines(script);
  LFont const& font = mDC.get_Font();
  cairo_t* const cr = mDC.get_Target();

  zplot::session_options options;
  options.terminal.cairo = cr;
  options.terminal.width = mBox.width;
  options.terminal.height = mBox.height;
  if (font.IsSet() && !font.get_Family().empty()) options.terminal.font_name = CutUtf8(font.get_Family(), kFontNameBytes);
  if (font.IsSet() && font.get_Size() > 0) options.terminal.font_size = font.get_Size();

  // The settings are read under the lock the run keeps (sessions nest).
  zplot::engine_session const lock;
  options.time_limit = gTimeLimit;
  options.writable_folder = gWriteFolder;
  zplot::engine_session session(options);

  // The host's context comes back as it was handed in, whatever the script did.
  double const dx = mBox.x;
  double const dy = mBox.y;
  bool const moved = cr && (dx != 0 || dy != 0);
  if (moved) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
  }
  session.fresh_state();
  zplot::run_result const result = session.run_script(lines);
  if (moved) cairo_restore(cr);
  mLastError = Wide(result.error);
  mLastDiagnostics = Wide(result.diagnostics);
  mLastOutput = Wide(result.output);
}

}  // namespace LT
