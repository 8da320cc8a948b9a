#pragma once

// The file a print writes. A regular file, or a name not yet taken, is
// written to a temporary file beside it, made before anything is rendered
// and renamed over it once complete: a failure leaves what was there
// before, byte for byte. A symbolic link is followed: the file replaced is
// its final target, and the link stays. Anything else that exists there (a
// device, a FIFO) is written in place, opened once as a shell's redirection
// opens it. Every failure to open or write is logged and raised as an
// xOSFileError kErrOutputFile naming the path.
#include <cstddef>
#include <memory>
#include <string>

#include "LT/LString.h"

class ZReport;

class ZOutputFile {
 public:
  ZOutputFile(ZReport& report, LT::LString const& path);
  ZOutputFile(ZOutputFile const&) = delete;
  ZOutputFile& operator=(ZOutputFile const&) = delete;
  ~ZOutputFile();

  // Takes all the bytes, written in large blocks: cairo hands a document
  // over in pieces of a few dozen bytes. After a failed write nothing more
  // is written, and false comes back here and from then on.
  bool Append(char const* bytes, std::size_t count);
  // Writes what is held, closes the file and, on the temporary road, renames
  // it into place.
  void Commit();

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  bool Write(char const* bytes, std::size_t count);
  bool Flush();
  [[noreturn]] void Fail(wchar_t const* what) const;

  ZReport& mReport;
  LT::LString mPath;
  std::string mTarget;  // the name written, links followed
  std::string mTemp;    // empty when written in place
  int mFd = -1;
  std::unique_ptr<char[]> mHeld;  // kBlock bytes, made at the first append
  std::size_t mHeldCount = 0;
  bool mWriteOk = true;
  bool mDone = false;
};
