#pragma once

// Holds one reference to a reference-counted object (anything with
// AddRef and Release, const or not).

#include <cstddef>
#include <type_traits>
#include <utility>

namespace hkr {

template <class T>
class smart_ptr {
 public:
  smart_ptr() noexcept = default;
  smart_ptr(std::nullptr_t) noexcept {}
  // Takes a reference: a new object made with count 0 is owned from here.
  smart_ptr(T* p) : mP(p) {
    if (mP) mP->AddRef();
  }
  smart_ptr(smart_ptr const& o) : smart_ptr(o.mP) {}
  smart_ptr(smart_ptr&& o) noexcept : mP(o.mP) { o.mP = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  smart_ptr(smart_ptr<U> const& o) : smart_ptr(o.get()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  smart_ptr(smart_ptr<U>&& o) noexcept : mP(o.detach()) {}

  ~smart_ptr() {
    if (mP) mP->Release();
  }

  // The new object gains its reference before the old one loses its own,
  // so assigning an object to the pointer that already holds it is safe.
  smart_ptr& operator=(smart_ptr const& o) {
    reset(o.mP);
    return *this;
  }
  smart_ptr& operator=(smart_ptr&& o) noexcept {
    if (this != &o) {
      T* old = mP;
      mP = o.mP;
      o.mP = nullptr;
      if (old) old->Release();
    }
    return *this;
  }
  smart_ptr& operator=(T* p) {
    reset(p);
    return *this;
  }
  smart_ptr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  void reset(T* p = nullptr) {
    if (p) p->AddRef();
    T* old = mP;
    mP = p;
    if (old) old->Release();
  }

  // Hands the held reference to the caller; the pointer becomes empty.
  T* detach() noexcept {
    T* p = mP;
    mP = nullptr;
    return p;
  }
  // Takes over a reference the caller already owns (no AddRef).
  static smart_ptr adopt(T* p) noexcept {
    smart_ptr r;
    r.mP = p;
    return r;
  }

  T* get() const noexcept { return mP; }
  T* operator->() const noexcept { return mP; }
  T& operator*() const noexcept { return *mP; }
  explicit operator bool() const noexcept { return mP != nullptr; }
  bool operator!() const noexcept { return mP == nullptr; }

  template <class U>
  bool operator==(smart_ptr<U> const& o) const noexcept {
    return mP == o.get();
  }
  bool operator==(T const* p) const noexcept { return mP == p; }
  bool operator==(std::nullptr_t) const noexcept { return mP == nullptr; }

 private:
  T* mP = nullptr;
};

// QueryInterface through a held object: the interface with that id as a
// smart pointer (the reference QueryInterface added is taken over), or empty.
template <class I, class T>
smart_ptr<I> QueryInterfacePtr(smart_ptr<T> const& object, unsigned int id) {
  if (!object) return smart_ptr<I>();
  return smart_ptr<I>::adopt(static_cast<I*>(object->QueryInterface(id)));
}

}  // namespace hkr
