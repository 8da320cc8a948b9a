#pragma once

// A list of plain entries (numbers, bytes) in one block of the C heap, for
// the large lists of the row cache. Growing and shrinking go through
// realloc: a large block is remapped rather than copied, so that the list
// never lies in memory twice while it grows, and ShrinkToFit gives its room
// back in place. The part of the std::vector interface the cache uses;
// entries that resize adds are zeroed. A list made kShareable can hand its
// block to shared owners (pages that point at a row cache's cells); a
// change after that writes to a copy of its own, never to the shared block.
// Only such a list pays for the check.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace hkr {
namespace zsql {

// Frees a block a ZTrivialList shared; a holder asks it (std::get_deleter)
// whether the list still holds the block too, and how large it is.
struct ZSharedBlockFree {
  explicit ZSharedBlockFree(std::size_t bytes) : mBytes(bytes) {}
  ZSharedBlockFree(ZSharedBlockFree const& other) : mBytes(other.mBytes), mHeld(other.mHeld.load()) {}
  void operator()(void const* block) const noexcept { std::free(const_cast<void*>(block)); }
  bool HeldByItsList() const noexcept { return mHeld.load(std::memory_order_relaxed); }

  std::size_t mBytes;
  mutable std::atomic<bool> mHeld{true};
};

template <class T, bool kShareable = false>
class ZTrivialList {
  static_assert(std::is_trivially_copyable_v<T>);
  struct NoOwner {};
  using Owner = std::conditional_t<kShareable, std::shared_ptr<void const>, NoOwner>;

 public:
  ZTrivialList() noexcept = default;
  ZTrivialList(ZTrivialList const& other) { *this = other; }
  ZTrivialList(ZTrivialList&& other) noexcept
      : mData(std::exchange(other.mData, nullptr)),
        mSize(std::exchange(other.mSize, 0)),
        mCapacity(std::exchange(other.mCapacity, 0)),
        mOwner(std::move(other.mOwner)) {}
  ZTrivialList& operator=(ZTrivialList const& other) {
    if (this == &other) return *this;
    if (Shared()) Release();
    mSize = 0;
    reserve(other.mSize);
    if (other.mSize) std::memcpy(mData, other.mData, other.mSize * sizeof(T));
    mSize = other.mSize;
    return *this;
  }
  ZTrivialList& operator=(ZTrivialList&& other) noexcept {
    std::swap(mData, other.mData);
    std::swap(mSize, other.mSize);
    std::swap(mCapacity, other.mCapacity);
    std::swap(mOwner, other.mOwner);
    return *this;
  }
  ~ZTrivialList() {
    if (Shared())
      LetGo();
    else
      std::free(mData);
  }

  std::size_t size() const noexcept { return mSize; }
  std::size_t capacity() const noexcept { return mCapacity; }
  bool empty() const noexcept { return mSize == 0; }
  T* data() {
    Own();
    return mData;
  }
  T const* data() const noexcept { return mData; }
  T& operator[](std::size_t i) {
    Own();
    return mData[i];
  }
  T const& operator[](std::size_t i) const noexcept { return mData[i]; }
  T const* begin() const noexcept { return mData; }
  T const* end() const noexcept { return mData + mSize; }

  void reserve(std::size_t capacity) {
    Own();
    if (capacity > mCapacity) Reallocate(capacity);
  }
  void resize(std::size_t size) {
    reserve(size);
    if (size > mSize) std::memset(static_cast<void*>(mData + mSize), 0, (size - mSize) * sizeof(T));
    mSize = size;
  }
  void push_back(T const& entry) {
    Own();
    // The callers make room by their own measure; this grows only for
    // those that do not.
    if (mSize == mCapacity) Reallocate(mCapacity + mCapacity / 4 + 16);
    mData[mSize++] = entry;
  }
  // Appends n entries, growing by a quarter when it must.
  void append(T const* entries, std::size_t n) {
    Own();
    if (mCapacity - mSize < n) Reallocate(std::max(mSize + n, mSize + mSize / 4 + 16));
    if (n) std::memcpy(static_cast<void*>(mData + mSize), entries, n * sizeof(T));
    mSize += n;
  }
  // Counts in n entries written past the end into room reserve made.
  void grow_into(std::size_t n) noexcept { mSize += n; }
  void clear() noexcept {
    if (Shared()) Release();
    mSize = 0;
  }
  // Keeps `spare` entries of room.
  void shrink_to_fit(std::size_t spare = 0) {
    Own();
    if (mSize + spare == 0) {
      std::free(mData);
      mData = nullptr;
      mCapacity = 0;
    } else if (mSize + spare < mCapacity) {
      Reallocate(mSize + spare);
    }
  }

  // The block, held from now on by whoever keeps a copy of the pointer
  // (this list among them); null while there is none.
  std::shared_ptr<void const> const& Share() const {
    static_assert(kShareable);
    if (!mOwner && mData) mOwner = std::shared_ptr<void const>(mData, ZSharedBlockFree(mCapacity * sizeof(T)));
    return mOwner;
  }

 private:
  // Before a change: a shared block is left to its owners, the entries
  // copied into one of this list's own.
  bool Shared() const noexcept {
    if constexpr (kShareable)
      return mOwner != nullptr;
    else
      return false;
  }
  void Own() {
    if (Shared()) OwnCopy();
  }
  void OwnCopy() {
    std::size_t const capacity = std::max<std::size_t>(mCapacity, 1);
    void* const block = std::malloc(capacity * sizeof(T));
    if (!block) throw std::bad_alloc();
    if (mSize) std::memcpy(block, static_cast<void const*>(mData), mSize * sizeof(T));
    mData = static_cast<T*>(block);
    mCapacity = capacity;
    LetGo();
  }
  void LetGo() noexcept {
    if constexpr (kShareable) {
      if (auto const* free = std::get_deleter<ZSharedBlockFree>(mOwner)) free->mHeld.store(false);
      mOwner.reset();
    }
  }
  // Lets the block go, freed unless shared.
  void Release() noexcept {
    if (Shared())
      LetGo();
    else
      std::free(mData);
    mData = nullptr;
    mSize = mCapacity = 0;
  }

  void Reallocate(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* const block = std::realloc(static_cast<void*>(mData), capacity * sizeof(T));
    if (!block) throw std::bad_alloc();
    mData = static_cast<T*>(block);
    mCapacity = capacity;
  }

  T* mData = nullptr;
  std::size_t mSize = 0;
  std::size_t mCapacity = 0;
  [[no_unique_address]] mutable Owner mOwner;
};

// A list of bytes that is one byte and a count while every entry is the
// same, as the kinds of a column's cells mostly are; the list is made at
// the first other entry. The entries are read by value.
class ZUniformBytes {
 public:
  std::size_t size() const noexcept { return mMixed ? mList.size() : mCount; }
  // No room is needed while the entries are the same.
  std::size_t capacity() const noexcept { return mMixed ? mList.capacity() : static_cast<std::size_t>(-1); }
  unsigned char operator[](std::size_t i) const noexcept { return mMixed ? mList[i] : mOnly; }
  void reserve(std::size_t capacity) {
    if (mMixed) mList.reserve(capacity);
  }
  void push_back(unsigned char entry) {
    if (!mMixed) {
      if (mCount == 0 || entry == mOnly) {
        mOnly = entry;
        ++mCount;
        return;
      }
      Mix();
    }
    mList.push_back(entry);
  }
  void append(unsigned char const* entries, std::size_t n) {
    if (!mMixed) {
      std::size_t same = 0;
      if (mCount == 0 && n) mOnly = entries[0];
      while (same < n && entries[same] == mOnly) ++same;
      mCount += same;
      if (same == n) return;
      Mix();
      entries += same;
      n -= same;
    }
    mList.append(entries, n);
  }
  void shrink_to_fit() { mList.shrink_to_fit(); }

 private:
  void Mix() {
    mList.reserve(mCount + mCount / 4 + 16);
    mList.resize(mCount);
    std::memset(mList.data(), mOnly, mCount);
    mMixed = true;
  }

  ZTrivialList<unsigned char> mList;
  std::size_t mCount = 0;
  unsigned char mOnly = 0;
  bool mMixed = false;
};

}  // namespace zsql
}  // namespace hkr
