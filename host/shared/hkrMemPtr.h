#pragma once

// A zeroed byte buffer with one more zero byte past its size, so bytes read
// into it can be taken as 8-bit text.

#include <cstddef>
#include <memory>

namespace hkr {

class MemPtr {
 public:
  explicit MemPtr(std::size_t size) : mSize(size), mData(new char[size + 1]()) {}
  char* get() const { return mData.get(); }
  std::size_t size() const { return mSize; }

 private:
  std::size_t mSize;
  std::unique_ptr<char[]> mData;
};

}  // namespace hkr
