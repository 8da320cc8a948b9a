#pragma once

// A shared, never-null buffer: converted text is handed on without copying.
// Copies share one vector, which lives until the last copy goes.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace LT {

template <class T>
class LMemBuf {
 public:
  using vector_type = std::vector<T>;
  using value_type = T;

  LMemBuf() : mData(std::make_shared<vector_type>()) {}
  explicit LMemBuf(std::size_t count, T const& value = T())
      : mData(std::make_shared<vector_type>(count, value)) {}
  explicit LMemBuf(vector_type const& data) : mData(std::make_shared<vector_type>(data)) {}
  explicit LMemBuf(vector_type&& data) : mData(std::make_shared<vector_type>(std::move(data))) {}
  // A null pointer is replaced by a new empty vector.
  explicit LMemBuf(std::shared_ptr<vector_type> data)
      : mData(data ? std::move(data) : std::make_shared<vector_type>()) {}

  vector_type* operator->() const noexcept { return mData.get(); }
  vector_type& operator*() const noexcept { return *mData; }
  vector_type* get() const noexcept { return mData.get(); }
  std::shared_ptr<vector_type> const& shared() const noexcept { return mData; }
  long use_count() const noexcept { return mData.use_count(); }

  // Shortcuts to the vector.
  T* data() const noexcept { return mData->data(); }
  std::size_t size() const noexcept { return mData->size(); }
  bool empty() const noexcept { return mData->empty(); }
  T& operator[](std::size_t index) const { return (*mData)[index]; }

  bool operator==(LMemBuf const& other) const noexcept { return mData == other.mData; }

 private:
  std::shared_ptr<vector_type> mData;
};

}  // namespace LT
