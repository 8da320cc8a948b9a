#pragma once

// The foundation's vector: a standard vector whose out-of-range reads fall
// back to one shared empty element of the element type.

#include <cstddef>
#include <utility>
#include <vector>

namespace LT {

template <class T>
class LVector : public std::vector<T> {
 public:
  using base_type = std::vector<T>;
  using typename base_type::size_type;
  using base_type::base_type;

  LVector() = default;
  LVector(base_type const& other) : base_type(other) {}
  LVector(base_type&& other) noexcept : base_type(std::move(other)) {}

  // The shared empty element, made on first use (thread-safe); usable
  // from static initialisers, unlike mEmpty.
  static T const& Empty() {
    static T const empty{};
    return empty;
  }
  // The same shared element, bound when the library is loaded.
  static inline T const& mEmpty = Empty();

  // Index of the first element equal to the value, -1 when there is none.
  int indexOf(T const& value) const {
    for (size_type i = 0; i < this->size(); ++i)
      if ((*this)[i] == value) return static_cast<int>(i);
    return -1;
  }
  bool contains(T const& value) const { return indexOf(value) >= 0; }

  // Past the end: the shared empty element.
  T const& operator[](size_type index) const {
    return index < this->size() ? base_type::operator[](index) : Empty();
  }
  // Past the end: a per-thread scratch element reset to empty, so a stray
  // write can never change the shared empty element or memory outside.
  T& operator[](size_type index) {
    if (index < this->size()) return base_type::operator[](index);
    thread_local T scratch{};
    scratch = T{};
    return scratch;
  }
};

}  // namespace LT
