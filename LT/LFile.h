#pragma once

// A file opened by a wide-string name and a C library open mode.
#include <cstdio>
#include <vector>

#include "LT/LString.h"

namespace LT {

class LFile {
 public:
  // Read(n) with this count reads everything from the current position on.
  static constexpr unsigned kReadAll = 0xFFFFFFFFu;

  LFile() = default;
  LFile(LString const& name, LString const& mode);
  ~LFile();

  LFile(LFile const&) = delete;
  LFile& operator=(LFile const&) = delete;

  // Closes a file already open, keeps the name and opens the file; the modes
  // "rt"/"wt" are binary here (no line-end translation). Returns IsOpened().
  bool Open(LString const& name, LString const& mode);
  void Close();
  void Flush();
  bool IsOpened() const { return mHandle != nullptr; }

  // Up to n bytes at the current position; the count read.
  unsigned Read(void* buffer, unsigned n);
  // Up to n bytes at the current position, cut to what was read.
  std::vector<char> Read(unsigned n);

  // Length in bytes; 0 when not open or when it cannot be told (a pipe).
  unsigned long Size();

  void Write(char c);
  void Write(void const* data, unsigned n);
  void Write(std::vector<char> const& data);

  unsigned long get_Position() const;
  void put_Position(unsigned position);

  LString const& get_FileName() const { return mFileName; }
  FILE* get_Handle() const { return mHandle; }

 private:
  FILE* mHandle = nullptr;
  LString mFileName;
};

}  // namespace LT
