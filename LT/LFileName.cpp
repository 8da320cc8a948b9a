/*
 * Creates temporary files, cuts names out of paths as plain text without touching the disk, and
 * reads the first 16 bytes of a file to name its Unicode signature.
 */
#include "LT/LFileName.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LT/LFile.h"
#include "LT/LUnicode.h"

namespace LT {

namespace {

std::size_t LastSeparator(LString const& path) {
  return path.find_last_of(L"/\\");
}

}  // namespace

LString GetTemporaryFileName() {
  // The file is made here, exclusively and private to the user, so that no
  // other process can take the name between choosing it and opening it.
  char const* dir = std::getenv("TMPDIR");
  std::string path = dir && *dir ? dir : "/tmp";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  path += "/zr-XXXXXX";

  // mkstemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int const fd = mkstemp(name.data());
  if (fd < 0) return LString();
  // Only the descriptor goes; the empty file stays on disk and keeps the name taken.
  close(fd);
  LString result;
  result.fromUtf8(name.data());
  return result;
}

LString GetNameOnly(LString const& path) {
  std::size_t const sep = LastSeparator(path);
  std::wstring name = sep == std::wstring::npos ? std::wstring(path) : path.std::wstring::substr(sep + 1);
  // The last dot counts: "a.tar.gz" gives "a.tar".
  std::size_t const dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return LString(std::move(name));
}

LString RemoveExt(LString const& path) {
  std::size_t const dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return path;
  std::size_t const sep = LastSeparator(path);
  // A dot before the last separator belongs to a directory: "a.b/c" has its dot at 1 and its
  // separator at 3, so it comes back whole.
  if (sep != std::wstring::npos && sep > dot) return path;
  return LString(path.std::wstring::substr(0, dot));
}

LString DetectFileUnicodeSignature(LString const& path) {
  LFile file(path, L"rb");
  char head[16];
  unsigned const n = file.Read(head, sizeof head);
  if (n < 2) return LString();
  char const* name = DetectUnicodeSignature(head, n);
  return LString(std::wstring(name, name + std::char_traits<char>::length(name)));
}

}  // namespace LT
