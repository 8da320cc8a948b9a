// Parameter files through fit ("via 'file'") and update: the first byte
// picks the reader (bit 0: update, else fit), the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz/PlotFuzz.h"
#include "plot/language/command.h"

namespace {

// One folder for the process, its files removed when it ends.
struct ScratchFolder {
  ScratchFolder() {
    char const* const tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/zr-fuzz-fit-XXXXXX";
    if (mkdtemp(name.data())) path = name;
  }
  ~ScratchFolder() {
    if (path.empty()) return;
    for (char const* file : {"/params", "/params.old", "/new"}) unlink((path + file).c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

ScratchFolder const& Folder() {
  static ScratchFolder const folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0 || Folder().path.empty()) return 0;
  std::string const params = Folder().path + "/params";
  unlink((params + ".old").c_str());
  FILE* const f = std::fopen(params.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  zplot::session_options options = zrfuzz::FuzzOptions();
  options.writable_folder = Folder().path;
  zplot::engine_session session(options);
  session.run([&] {
    zplot::do_string("reset");
    zplot::do_string("set samples 5");
    if (data[0] & 1) {
      zplot::do_string("a = 1.5; b = 2; v = 3");
      zplot::do_string((data[0] & 2 ? "update 'params' 'new'" : "update 'params'"));
    } else {
      zplot::do_string(("fit [0:4] a*x + b '+' using 1:(2*$1 + 1) via '" + params + "'").c_str());
    }
  });
  return 0;
}
