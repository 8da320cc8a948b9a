#include "report/ZOutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "LT/ELLogFlags.h"
#include "host/shared/hkrException.h"
#include "report/ZReport.h"

namespace {

// The name a chain of symbolic links ends in: the name itself when it is no
// link, a name that does not exist when the last link dangles. False for a
// loop or a link that cannot be read.
bool FollowLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(4096, '\0');
    ssize_t n;
    while ((n = readlink(path.c_str(), target.data(), target.size())) >= 0 &&
           static_cast<std::size_t>(n) == target.size())
      target.resize(target.size() * 2);
    if (n <= 0) return false;
    target.resize(static_cast<std::size_t>(n));
    std::size_t const slash = path.rfind('/');
    path = target[0] == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
  }
  errno = ELOOP;
  return false;
}

bool SigpipePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// A FIFO whose reader has gone raises SIGPIPE (even when part of a write
// got through), which would end the host's process: the signal is held
// back on this thread for the write, and one the write raised is taken off
// again, so the write just comes back short or fails with EPIPE.
ssize_t WriteWithoutSigpipe(int fd, char const* bytes, std::size_t count) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  bool const wasPending = SigpipePending();
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  ssize_t const n = write(fd, bytes, count);
  int const error = errno;
  if (!wasPending && SigpipePending()) {
    struct timespec const now = {0, 0};
    sigtimedwait(&pipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

}  // namespace

ZOutputFile::ZOutputFile(ZReport& report, LT::LString const& path)
    : mReport(report), mPath(path), mTarget(hkr::String(path).toUTF8()) {
  if (!FollowLinks(mTarget)) Fail(L"Unable to open output file: ");
  struct stat st;
  bool const exists = stat(mTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) Fail(L"Unable to open output file: ");
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO takes the bytes as they come: there is nothing to
    // rename over, and replacing it with a file would lose it.
    mFd = open(mTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (mFd < 0) Fail(L"Unable to open output file: ");
    return;
  }
  // A file the host may not write stays its error, as it was before the
  // rename could replace it.
  if (exists && access(mTarget.c_str(), W_OK) != 0) Fail(L"Unable to open output file: ");
  mTemp = mTarget + ".XXXXXX";
  mFd = mkstemp(mTemp.data());
  if (mFd < 0) {
    mTemp.clear();
    Fail(L"Unable to open output file: ");
  }
  // mkstemp makes the file private; the output keeps the mode of the file
  // it replaces, or the usual one for a new file.
  fchmod(mFd, exists ? (st.st_mode & 07777) : 0644);
}

ZOutputFile::~ZOutputFile() {
  if (mFd >= 0) close(mFd);
  if (!mDone && !mTemp.empty()) unlink(mTemp.c_str());
}

bool ZOutputFile::Append(char const* bytes, std::size_t count) {
  if (!mWriteOk) return false;
  if (count > kBlock - mHeldCount) {
    if (!Flush()) return false;
    if (count >= kBlock) return Write(bytes, count);
  }
  if (count == 0) return true;
  if (!mHeld) mHeld = std::make_unique<char[]>(kBlock);
  std::memcpy(mHeld.get() + mHeldCount, bytes, count);
  mHeldCount += count;
  return true;
}

bool ZOutputFile::Flush() {
  std::size_t const count = std::exchange(mHeldCount, 0);
  return count == 0 || Write(mHeld.get(), count);
}

bool ZOutputFile::Write(char const* bytes, std::size_t count) {
  bool const inPlace = mTemp.empty();
  for (std::size_t done = 0; mWriteOk && done < count;) {
    std::size_t const left = count - done;
    ssize_t const n = inPlace ? WriteWithoutSigpipe(mFd, bytes + done, left) : write(mFd, bytes + done, left);
    if (n < 0 && errno == EINTR) continue;
    mWriteOk = n > 0;
    if (mWriteOk) done += static_cast<std::size_t>(n);
  }
  return mWriteOk;
}

void ZOutputFile::Commit() {
  bool const flushed = mWriteOk && Flush();
  bool const ok = close(mFd) == 0 && flushed;
  mFd = -1;
  if (!ok || (!mTemp.empty() && std::rename(mTemp.c_str(), mTarget.c_str()) != 0))
    Fail(L"Unable to write output file: ");
  mDone = true;
}

void ZOutputFile::Fail(wchar_t const* what) const {
  mReport.Log(LT::eLogFlag_Error, what + mPath);
  throw hkr::xOSFileError(kErrOutputFile, hkr::String(mPath));
}
