#include "plot/language/streams.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>

#include "plot/language/run_scope.h"

namespace zplot {

namespace {

// A memory FILE* whose text can be taken and cleared. It keeps at most
// kMaxText bytes between two takes; what comes after is dropped, so a script
// that prints in a loop cannot fill the host's memory.
class MemoryStream {
 public:
  static constexpr std::size_t kMaxText = std::size_t(64) << 20;

  FILE* Get() {
    if (!mFile) {
      cookie_io_functions_t const io = {nullptr, &MemoryStream::Write, nullptr, nullptr};
      mFile = fopencookie(this, "w", io);
    }
    // Without memory for the stream the text is dropped rather than shown.
    if (!mFile) mFile = std::fopen("/dev/null", "w");
    return mFile;
  }

  std::string Take() {
    std::fflush(Get());
    std::string text;
    text.swap(mText);
    return text;
  }

 private:
  static ssize_t Write(void* cookie, char const* data, std::size_t size) {
    auto* const self = static_cast<MemoryStream*>(cookie);
    std::size_t const room = kMaxText - std::min(kMaxText, self->mText.size());
    self->mText.append(data, std::min(room, size));
    return static_cast<ssize_t>(size);
  }

  // Opened once and kept for the life of the process, like the engine's globals.
  FILE* mFile = nullptr;
  std::string mText;
};

MemoryStream gDiagnosticsMemory;
MemoryStream gOutputMemory;
FILE* gRoutedDiagnostics = nullptr;

}  // namespace

FILE* engine_diagnostics() { return gRoutedDiagnostics ? gRoutedDiagnostics : gDiagnosticsMemory.Get(); }

FILE* engine_output() { return gOutputMemory.Get(); }

FILE* route_engine_diagnostics(FILE* stream) {
  FILE* const previous = gRoutedDiagnostics;
  gRoutedDiagnostics = stream;
  return previous;
}

std::string take_engine_diagnostics() {
  assert(holds_engine_lock());
  return gDiagnosticsMemory.Take();
}

std::string take_engine_output() {
  assert(holds_engine_lock());
  return gOutputMemory.Take();
}

void diag_printf(char const* format, ...) {
  FILE* f = engine_diagnostics();
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fflush(f);
}

void diag_puts(char const* text) {
  FILE* f = engine_diagnostics();
  std::fputs(text, f);
  std::fflush(f);
}

}  // namespace zplot
