#include "plot/language/write_gate.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "plot/language/run_scope.h"

namespace zplot {

namespace {

// Guarded by the plot lock, like every engine setting.
std::string gFolder;

FILE* Refuse() {
  errno = EACCES;
  return nullptr;
}

// The components of `path`, empty and "." ones dropped; false on "..".
bool Split(char const* path, std::vector<std::string>* parts) {
  std::string part;
  for (char const* p = path;; ++p) {
    if (*p == '/' || *p == '\0') {
      if (part == "..") return false;
      if (!part.empty() && part != ".") parts->push_back(part);
      part.clear();
      if (*p == '\0') return true;
    } else {
      part += *p;
    }
  }
}

}  // namespace

bool set_writable_folder(std::string const& folder) {
  assert(holds_engine_lock());
  gFolder.clear();
  if (folder.empty()) return true;
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return false;
  gFolder = resolved;
  return true;
}

std::string writable_folder() {
  assert(holds_engine_lock());
  return gFolder;
}

void restore_writable_folder(std::string resolved) {
  assert(holds_engine_lock());
  gFolder = std::move(resolved);
}

namespace {

// The components of `name` below the folder; false when the gate refuses it.
bool PartsInFolder(char const* name, std::vector<std::string>* parts) {
  if (gFolder.empty() || !name || !*name) return false;
  char const* relative = name;
  if (name[0] == '/') {
    // An absolute name must lie in the folder: the folder's own components first.
    std::size_t const n = gFolder.size();
    if (gFolder == "/") {
      relative = name + 1;
    } else {
      if (std::strncmp(name, gFolder.c_str(), n) != 0 || name[n] != '/') return false;
      relative = name + n + 1;
    }
  }
  return Split(relative, parts) && !parts->empty();
}

}  // namespace

std::string gate_path(char const* name) {
  assert(in_engine_run());
  std::vector<std::string> parts;
  if (!PartsInFolder(name, &parts)) return {};
  std::string path = gFolder == "/" ? std::string() : gFolder;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    path += "/" + parts[i];
    struct stat info;
    bool const last = i + 1 == parts.size();
    if (lstat(path.c_str(), &info) != 0) {
      if (last && errno == ENOENT) return path;
      return {};
    }
    if (last ? !S_ISREG(info.st_mode) : !S_ISDIR(info.st_mode)) return {};
  }
  return path;
}

FILE* gate_fopen(char const* name, char const* mode) {
  assert(in_engine_run());
  if (!mode) return Refuse();
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  if (mode[0] == 'w')
    flags |= O_TRUNC;
  else if (mode[0] == 'a')
    flags |= O_APPEND;
  else
    return Refuse();
  std::vector<std::string> parts;
  if (!PartsInFolder(name, &parts)) return Refuse();
  // Walk down from the folder without following a link at any step.
  int dir = open(gFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Refuse();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    int const next = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(dir);
    if (next < 0) return Refuse();
    dir = next;
  }
  // Non-blocking, so that a FIFO waiting for a reader cannot stall the run.
  int const fd = openat(dir, parts.back().c_str(), flags | O_NONBLOCK, 0666);
  int const saved = errno;
  close(dir);
  if (fd < 0) {
    // A link as the last component (ELOOP) is a refusal like the others.
    errno = saved == ELOOP ? EACCES : saved;
    return nullptr;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Refuse();
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* const f = fdopen(fd, mode[0] == 'w' ? "w" : "a");
  if (!f) close(fd);
  return f;
}

}  // namespace zplot
