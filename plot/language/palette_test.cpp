// "test palette": the palette's colour profiles drawn by a script written to
// a private temporary file, loaded, and removed again whatever happens.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/load_file.h"
#include "plot/language/replot.h"
#include "plot/language/run_scope.h"
#include "plot/language/save.h"
#include "plot/language/scanner.h"
#include "plot/language/set_palette.h"
#include "plot/language/setting_writers.h"
#include "plot/language/util.h"
#include "plot/render/color_mapping.h"
#include "plot/render/palette.h"
#include "plot/render/plot_state.h"

namespace zplot {

namespace {

// The script's file: made private (mkstemp, mode 0600) and unlinked when
// the test ends, also when loading it fails.
class TemporaryScript {
 public:
  TemporaryScript() {
    char const* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    path += "/zplot-palette-XXXXXX";
    mName.assign(path.begin(), path.end());
    mName.push_back('\0');
    int const fd = mkstemp(mName.data());
    if (fd < 0) return;
    mFile = fdopen(fd, "w+");
    if (!mFile) {
      close(fd);
      unlink(mName.data());
    }
  }
  ~TemporaryScript() {
    if (!mFile) return;
    if (!mFilePassed) std::fclose(mFile);
    unlink(mName.data());
  }
  TemporaryScript(TemporaryScript const&) = delete;
  TemporaryScript& operator=(TemporaryScript const&) = delete;

  FILE* File() const { return mFile; }
  char const* Name() const { return mName.data(); }
  // The stream goes to the load-file stack, which closes it.
  FILE* Release() {
    FILE* const f = mFile;
    mFilePassed = true;
    return f;
  }

 private:
  std::vector<char> mName;
  FILE* mFile = nullptr;
  bool mFilePassed = false;
};

// The letters r, g and b in the order the script draws their profiles.
std::string ProfileOrder() {
  if (END_OF_COMMAND()) return "rgb";
  std::string word(static_cast<std::size_t>(token_len(c_token)) + 1, '\0');
  copy_str(word.data(), c_token, token_len(c_token) + 1);
  word.resize(std::strlen(word.c_str()));
  if (word.size() != 3 || word.find('r') == std::string::npos || word.find('g') == std::string::npos ||
      word.find('b') == std::string::npos)
    int_error(c_token, "combination rgb or gbr or brg etc. expected");
  ++c_token;
  return word;
}

void WriteScript(FILE* f, std::string const& order) {
  c_numbers const numbers;
  std::fputs(
      "reset;set multi;uns border;uns key;set tic in;uns xtics;uns ytics;se cbtic 0,0.1,1 mirr format '';se "
      "xr[0:1];se yr[0:1];se zr[0:1];se cbr[0:1];se pm3d map;set colorbox hor user orig 0.05,0.02 size 0.925,0.12;",
      f);
  if (term_draws_colour_maps()) std::fputs("splot 1/0;\n\n\n", f);
  std::fputs(
      "uns pm3d;se lmarg scre 0.05;se rmarg scre 0.975; se bmarg scre 0.22; se tmarg scre 0.86;se grid;se tics "
      "scale 0; se xtics 0,0.1;se ytics 0,0.1;se key top right at scre 0.975,0.975 horizontal title 'R,G,B profiles "
      "of the current color palette';",
      f);
  std::fputc('p', f);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i) std::fputc(',', f);
    char const* const clause = order[i] == 'r' ? "red'w l lt 1" : order[i] == 'g' ? "green'w l lt 2" : "blue'w l lt 3";
    std::fprintf(f, "'-'tit'%s", clause);
  }
  std::fputc('\n', f);
  bool const negative = sm_palette.positive == 'n';
  for (char letter : order) {
    for (int i = 0; i < 256; ++i) {
      double gray = i / 255.0;
      if (negative) gray = 1 - gray;
      rgb_color c;
      rgb1_from_gray(gray, &c);
      double const component = letter == 'r' ? c.r : letter == 'g' ? c.g : c.b;
      std::fprintf(f, "%0.4f\t%0.4f\n", gray, component);
    }
    std::fputs("e\n", f);
  }
  std::fputs("\n\n\nuns multi;\n", f);
  save_set(f);
}

}  // namespace

void test_palette() {
  std::string const order = ProfileOrder();
  TemporaryScript script;
  if (!script.File()) int_error(NO_CARET, "cannot write temporary file");
  WriteScript(script.File(), order);
  if (std::fflush(script.File()) != 0) int_error(NO_CARET, "cannot write temporary file");
  std::rewind(script.File());
  // What the script's own plot replaces comes back after it, on both ways out.
  struct Restore {
    std::string line = replot_line ? replot_line : "";
    bool had_line = replot_line != nullptr;
    bool was_3d = is_3d_plot;
    Restore() { enable_reset_palette = false; }
    ~Restore() {
      enable_reset_palette = true;
      std::free(replot_line);
      // Not the engine's allocator: nothing may raise an error here.
      replot_line = had_line ? strdup(line.c_str()) : nullptr;
      is_3d_plot = was_3d;
    }
  } restore;
  load_file(script.Release(), gp_strdup(script.Name()), false);
  c_token = num_tokens;
}

}  // namespace zplot
