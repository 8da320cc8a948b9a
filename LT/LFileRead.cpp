#include "LT/LFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace LT {

namespace {

std::string ToUtf8(LString const& text) {
  std::vector<char> bytes;
  text.toUtf8(bytes);
  return std::string(bytes.data());
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : mFd(fd) {}
  ~FdCloser() {
    if (mFd >= 0) ::close(mFd);
  }
  FdCloser(FdCloser const&) = delete;
  FdCloser& operator=(FdCloser const&) = delete;

 private:
  int mFd;
};

bool IsReadableSize(struct stat const& st, std::size_t maxBytes) {
  return S_ISREG(st.st_mode) && st.st_size >= 0 && static_cast<unsigned long long>(st.st_size) <= maxBytes;
}

}  // namespace

bool ReadWholeFile(LString const& name, std::vector<char>& out, std::size_t maxBytes) {
  out.clear();
  std::string const path = ToUtf8(name);
  if (path.empty()) return false;
  // Looked at before opening, so a device is never even opened; the check on
  // the open descriptor below is the one that counts.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !IsReadableSize(st, maxBytes)) return false;
  // Non-blocking: a name swapped for a FIFO in between must not hang the open.
  int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  FdCloser closer(fd);
  if (::fstat(fd, &st) != 0 || !IsReadableSize(st, maxBytes)) return false;

  // The file may grow while read: take one byte past the bound to notice.
  std::size_t const limit = maxBytes < static_cast<std::size_t>(-1) ? maxBytes + 1 : maxBytes;
  std::size_t want = static_cast<std::size_t>(st.st_size) + 1;
  if (want > limit) want = limit;
  std::vector<char> bytes(want);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= limit) break;
      std::size_t grown = bytes.size() * 2;
      bytes.resize(grown > limit ? limit : grown);
    }
    ssize_t const n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) return false;
  bytes.resize(got);
  out.swap(bytes);
  return true;
}

}  // namespace LT
