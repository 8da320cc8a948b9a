#pragma once

// A reference-counted list of smart pointers: the bind list handed with a
// query (ArrayOfSmartPtrs<smart_ptr<I_Value>>). A slot may be empty.

#include <utility>
#include <vector>

#include "host/shared/hkrRefCounted.h"

namespace hkr {

template <class T>
class ArrayOfSmartPtrs : public RefCounted<I_Unknown> {
 public:
  ArrayOfSmartPtrs() = default;
  // A copy holds the same items and starts unowned, with count 0.
  ArrayOfSmartPtrs(ArrayOfSmartPtrs const&) = default;
  ArrayOfSmartPtrs& operator=(ArrayOfSmartPtrs const&) = default;

  void* QueryInterface(unsigned int id) const override { return QuerySingleInterface(kIID_ArrayOfSmartPtrs, id); }

  unsigned long get_Count() const { return mItems.size(); }
  // The item at the index, or an empty pointer past the end.
  T get_Item(unsigned long index) const { return index < mItems.size() ? mItems[index] : T(); }
  void put_Item(unsigned long index, T item) {
    if (index >= mItems.size()) mItems.resize(index + 1);
    mItems[index] = std::move(item);
  }
  void AddItem(T item) { mItems.push_back(std::move(item)); }
  void RemoveItem(unsigned long index) {
    if (index < mItems.size()) mItems.erase(mItems.begin() + static_cast<long>(index));
  }
  void RemoveAll() { mItems.clear(); }

  typename std::vector<T>::const_iterator begin() const { return mItems.begin(); }
  typename std::vector<T>::const_iterator end() const { return mItems.end(); }

 protected:
  ~ArrayOfSmartPtrs() override = default;

 private:
  std::vector<T> mItems;
};

}  // namespace hkr
