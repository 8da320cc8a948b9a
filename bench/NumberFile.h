#pragma once

// A two-column number file for the plotting engine's benchmarks.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace zrbench {

// `lines` lines "i value" (values uniform in [-1000, 1000) drawn from
// `seed`), written once into a scratch file of its own ($TMPDIR, or /tmp)
// and removed with the object.
class NumberFile {
 public:
  NumberFile(char const* prefix, int lines, unsigned seed) {
    char const* const tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    int const fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    FILE* const f = fdopen(fd, "w");
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    for (int i = 0; i < lines; ++i) std::fprintf(f, "%d %.9g\n", i, value(random));
    std::fclose(f);
    mPath = name;
  }
  ~NumberFile() { unlink(mPath.c_str()); }
  NumberFile(NumberFile const&) = delete;
  NumberFile& operator=(NumberFile const&) = delete;

  std::string const& Path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace zrbench
