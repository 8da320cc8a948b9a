#pragma once

// The bytes one print makes, with their one owner: text and document roads
// fill a byte vector; the image roads hand over their encoder's buffer and
// how it was allocated. Whoever ends up holding the document frees it.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "report/ZReport.h"

class ZOutputDocument {
 public:
  ZOutputDocument() = default;
  explicit ZOutputDocument(std::vector<char> bytes) : mBytes(std::move(bytes)) {}
  ZOutputDocument(unsigned char* data, unsigned int size, EZAllocation kind)
      : mData(data), mSize(data ? size : 0), mKind(kind) {}
  ZOutputDocument(ZOutputDocument&& other) noexcept { *this = std::move(other); }
  ZOutputDocument& operator=(ZOutputDocument&& other) noexcept {
    std::swap(mBytes, other.mBytes);
    std::swap(mData, other.mData);
    std::swap(mSize, other.mSize);
    std::swap(mKind, other.mKind);
    return *this;
  }
  ZOutputDocument(ZOutputDocument const&) = delete;
  ZOutputDocument& operator=(ZOutputDocument const&) = delete;
  ~ZOutputDocument() {
    if (mData) ZReport::ReleaseBufferInternal(mData, mKind);
  }

  char const* data() const { return mData ? reinterpret_cast<char const*>(mData) : mBytes.data(); }
  std::size_t size() const { return mData ? mSize : mBytes.size(); }
  bool empty() const { return size() == 0; }

  // Gives the bytes up as one buffer the host may keep: an encoder's buffer
  // as it is, a byte vector copied into a new[] array. Null when empty.
  unsigned char* Release(EZAllocation& kind) {
    kind = mKind;
    if (mData) return std::exchange(mData, nullptr);
    if (mBytes.empty()) return nullptr;
    auto* copy = new unsigned char[mBytes.size()];
    std::copy(mBytes.begin(), mBytes.end(), copy);
    kind = eAllocation_NewArray;
    return copy;
  }

 private:
  std::vector<char> mBytes;
  unsigned char* mData = nullptr;
  unsigned int mSize = 0;
  EZAllocation mKind = eAllocation_Malloc;
};
