#pragma once

// A shared pointer that is rarely set, held in one pointer's room: the
// shared pointer itself lives on the heap while there is one. Placed
// instances carry such slots by the million, nearly all empty.
#include <cstddef>
#include <memory>
#include <utility>

namespace LT {

template <class T>
class LSharedSlot {
 public:
  LSharedSlot() noexcept = default;
  LSharedSlot(std::nullptr_t) noexcept {}
  LSharedSlot(std::shared_ptr<T> value) { set(std::move(value)); }
  LSharedSlot(LSharedSlot const& other) { set(other.shared()); }
  LSharedSlot(LSharedSlot&&) noexcept = default;
  LSharedSlot& operator=(LSharedSlot const& other) {
    if (this != &other) set(other.shared());
    return *this;
  }
  LSharedSlot& operator=(LSharedSlot&&) noexcept = default;
  LSharedSlot& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  LSharedSlot& operator=(std::shared_ptr<T> value) {
    set(std::move(value));
    return *this;
  }

  void reset() noexcept { mSlot.reset(); }
  T* get() const noexcept { return mSlot ? mSlot->get() : nullptr; }
  T& operator*() const noexcept { return *get(); }
  T* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  std::shared_ptr<T> shared() const { return mSlot ? *mSlot : std::shared_ptr<T>(); }
  operator std::shared_ptr<T>() const { return shared(); }

 private:
  void set(std::shared_ptr<T> value) {
    if (!value) mSlot.reset();
    else if (mSlot) *mSlot = std::move(value);
    else mSlot = std::make_unique<std::shared_ptr<T>>(std::move(value));
  }
  std::unique_ptr<std::shared_ptr<T>> mSlot;
};

}  // namespace LT
