#pragma once

// AddRef and Release written once for every reference-counted object. An
// implementation derives from RefCounted<its interfaces...> (or from
// RefCounted32<...> where its count is 32 bits) and writes only its own
// QueryInterface:
//
//   class Location final : public RefCounted<I_Disk_Location> {
//     void* QueryInterface(unsigned int id) const override {
//       return QuerySingleInterface(kIID_DiskLocation, id);
//     }
//   };
//
// Header-only: each library keeps its own hidden copy of these inline
// members, so nothing is added to what a library exports.

#include <cstdint>

#include "host/shared/hkrInterface.h"
#include "host/shared/hkrRefCount.h"

namespace hkr {

// Implements AddRef and Release of every one of the interfaces at once; an
// object made with new starts with count 0 and is deleted through its
// virtual destructor when Release brings the count back to 0.
template <class Count, class First, class... Rest>
class BasicRefCounted : public First, public Rest... {
 public:
  // The counting inline rather than through threadsafe_increment's call:
  // a cursor's cell values are taken and let go for every cell read.
  long AddRef() const override { return __atomic_add_fetch(&mRefCount, 1, __ATOMIC_ACQ_REL); }
  long Release() const override {
    Count const n = __atomic_sub_fetch(&mRefCount, 1, __ATOMIC_ACQ_REL);
    if (n == 0) delete this;
    return n;
  }
  // Whether the caller's reference is the only one: then nobody else can
  // take another meanwhile, and the holder may reuse the object.
  bool HeldOnce() const { return __atomic_load_n(&mRefCount, __ATOMIC_ACQUIRE) == 1; }

 protected:
  BasicRefCounted() = default;
  // A copy is a new object, held by nobody yet; an assignment changes the
  // content, never who holds the object.
  BasicRefCounted(BasicRefCounted const& other) : First(other), Rest(other)... {}
  BasicRefCounted& operator=(BasicRefCounted const& other) {
    First::operator=(other);
    (Rest::operator=(other), ...);
    return *this;
  }
  ~BasicRefCounted() override = default;

  // QueryInterface of an object that answers the one id `iid`, with its
  // first interface.
  void* QuerySingleInterface(unsigned int iid, unsigned int id) const {
    INTERFACE_ITEM const table[] = {{iid, 0}, {0, 0}};
    return InterfaceTableQueryInterface(static_cast<First const*>(this), table, id);
  }

 private:
  mutable Count volatile mRefCount = 0;
};

template <class... Interfaces>
using RefCounted = BasicRefCounted<long, Interfaces...>;

template <class... Interfaces>
using RefCounted32 = BasicRefCounted<std::int32_t, Interfaces...>;

}  // namespace hkr
