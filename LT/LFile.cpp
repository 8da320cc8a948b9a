#include "LT/LFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace LT {

namespace {

std::string ToUtf8(LString const& text) {
  std::vector<char> bytes;
  text.toUtf8(bytes);
  return std::string(bytes.data());
}

// The C library ignores "t" on POSIX, but say so explicitly: text modes are
// binary here and files written on one system read the same on another.
std::string FopenMode(LString const& mode) {
  std::string m = ToUtf8(mode);
  m.erase(std::remove(m.begin(), m.end(), 't'), m.end());
  return m;
}

// Beyond this, a read of unknown length grows its buffer step by step so
// that a huge count never allocates more than the stream actually gives.
constexpr std::size_t kReadStep = 1 << 16;

}  // namespace

LFile::LFile(LString const& name, LString const& mode) { Open(name, mode); }

LFile::~LFile() { Close(); }

bool LFile::Open(LString const& name, LString const& mode) {
  Close();
  mFileName = name;
  mHandle = std::fopen(ToUtf8(name).c_str(), FopenMode(mode).c_str());
  return mHandle != nullptr;
}

void LFile::Close() {
  if (!mHandle) return;
  std::fflush(mHandle);
  std::fclose(mHandle);
  mHandle = nullptr;
  mFileName.clear();
}

void LFile::Flush() {
  if (mHandle) std::fflush(mHandle);
}

unsigned LFile::Read(void* buffer, unsigned n) {
  if (!mHandle || !buffer || n == 0) return 0;
  return static_cast<unsigned>(std::fread(buffer, 1, n, mHandle));
}

std::vector<char> LFile::Read(unsigned n) {
  std::vector<char> out;
  if (!mHandle || n == 0) return out;

  std::size_t const limit = n == kReadAll ? SIZE_MAX : n;
  // Allocate what the file can give, not what was asked for; a stream of
  // unknown length (a pipe) is read step by step.
  std::size_t chunk = kReadStep;
  off_t const pos = ftello(mHandle);
  unsigned long const size = Size();
  if (pos >= 0 && size > static_cast<unsigned long>(pos)) chunk = size - pos;

  while (out.size() < limit) {
    int const next = std::fgetc(mHandle);
    if (next == EOF) break;
    std::ungetc(next, mHandle);
    std::size_t const have = out.size();
    std::size_t const step = std::min(chunk, limit - have);
    out.resize(have + step);
    std::size_t const got = std::fread(out.data() + have, 1, step, mHandle);
    out.resize(have + got);
    if (got < step) break;
    chunk = kReadStep;
  }
  return out;
}

unsigned long LFile::Size() {
  if (!mHandle) return 0;
  off_t const pos = ftello(mHandle);
  if (pos < 0) return 0;
  if (fseeko(mHandle, 0, SEEK_END) != 0) return 0;
  off_t const end = ftello(mHandle);
  fseeko(mHandle, pos, SEEK_SET);
  return end > 0 ? static_cast<unsigned long>(end) : 0;
}

void LFile::Write(char c) {
  if (mHandle) std::fputc(static_cast<unsigned char>(c), mHandle);
}

void LFile::Write(void const* data, unsigned n) {
  if (!mHandle || !data || n == 0) return;
  std::fwrite(data, 1, n, mHandle);
}

void LFile::Write(std::vector<char> const& data) {
  if (mHandle && !data.empty()) std::fwrite(data.data(), 1, data.size(), mHandle);
}

unsigned long LFile::get_Position() const {
  if (!mHandle) return 0;
  off_t const pos = ftello(mHandle);
  return pos > 0 ? static_cast<unsigned long>(pos) : 0;
}

void LFile::put_Position(unsigned position) {
  if (mHandle) fseeko(mHandle, static_cast<off_t>(position), SEEK_SET);
}

}  // namespace LT
