#pragma once

// The compact form of a page that page building has left far behind: each
// instance whose control draws from so little (get_DrawsFromRecord) becomes
// a few bytes in one buffer of the page: which of the page's control and
// style pairs it is, its place and height as small differences from the
// instance before it, and its value text in UTF-8, or where the text lies
// when it is a row cache's cell (the page then shares the cache's bytes,
// which stay alive while it does). Any other instance is
// kept as it is, in its place in the drawing order. A long report keeps
// every page until it is printed, and the records take a fraction of what
// the instances took. Drawing rebuilds one instance at a time from its
// record; Thaw gives the page its instances back when page building returns
// to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LT/LVector.h"
#include "controls/ZControlInstance.h"

struct ZConditionalStyle;

class ZFrozenPage {
 public:
  bool IsEmpty() const { return !mStore; }
  // How many instances the page keeps whole, beside its records.
  std::size_t get_KeptCount() const { return mStore ? mStore->mKeptCount : 0; }

  // Takes the instances, in drawing order; the list is left empty.
  void Freeze(LT::LVector<std::shared_ptr<ZControlInstance>>& instances);
  // Appends an instance for every record, in drawing order, and empties
  // this.
  void Thaw(LT::LVector<std::shared_ptr<ZControlInstance>>& instances);

  // Calls draw(ZControlInstance const&) for each instance in drawing order;
  // a recorded one is rebuilt in scratch for the call.
  template <class Draw>
  void ForEach(Draw&& draw) const {
    if (!mStore) return;
    ZControlInstance scratch;
    Reader reader(*mStore);
    for (std::size_t i = 0; i < mStore->mCount; ++i) {
      bool kept = false;
      ZControlInstance const* instance = reader.Next(scratch, kept);
      if (!kept) draw(static_cast<ZControlInstance const&>(scratch));
      else if (instance) draw(*instance);
    }
  }

 private:
  // A control with its style and what its records hold.
  struct Kind {
    ZControl const* mControl;
    ZConditionalStyle const* mStyle;
    unsigned mFlags;
    bool operator==(Kind const&) const = default;
  };
  using Kinds = std::vector<Kind>;
  // What keeps the bytes of shared values alive; a record says which.
  using Owners = std::vector<std::shared_ptr<void const>>;
  // Where the last record of a kind was, how tall, and its value (a shared
  // one: whose bytes, and where it ended in them).
  struct Last {
    std::int64_t mX = 0, mHeight = 0;
    std::string mValue;
    std::size_t mOwner = 0;
    std::int64_t mStart = 0, mEnd = 0;
  };
  // A frozen page in one block: this head, the kept instances, then the
  // records' bytes.
  struct Store {
    // Shared with the page frozen before when they are the same, as they
    // mostly are.
    std::shared_ptr<Kinds const> mKinds;
    std::shared_ptr<Owners const> mOwners;
    std::size_t mCount = 0, mKeptCount = 0, mSize = 0;
    std::shared_ptr<ZControlInstance>* Kept() { return reinterpret_cast<std::shared_ptr<ZControlInstance>*>(this + 1); }
    std::shared_ptr<ZControlInstance> const* Kept() const {
      return reinterpret_cast<std::shared_ptr<ZControlInstance> const*>(this + 1);
    }
    char const* Bytes() const { return reinterpret_cast<char const*>(Kept() + mKeptCount); }
  };
  struct Free {
    void operator()(Store* store) const noexcept;
  };

  // Reads the records in order.
  class Reader {
   public:
    explicit Reader(Store const& page)
        : mPage(page), mBytes(page.Bytes()), mLast(page.mKinds ? page.mKinds->size() : 0) {}
    // Rebuilds the next record in instance; a kept instance is returned
    // instead (null when a null was kept).
    ZControlInstance const* Next(ZControlInstance& instance, bool& kept);
    bool NextIsKept() const { return mBytes[mAt] == 0; }

   private:
    std::uint64_t Number();
    std::int64_t Signed();
    Store const& mPage;
    char const* mBytes;
    std::vector<Last> mLast;
    std::size_t mAt = 0, mKept = 0;
    std::int64_t mY = 0;
  };

  // Appends the records of the instances to out, their kinds to kinds,
  // the owners of their shared values to owners and the instances kept
  // whole to kept.
  static void Record(LT::LVector<std::shared_ptr<ZControlInstance>>& instances, std::string& out, Kinds& kinds,
                     Owners& owners, std::vector<std::shared_ptr<ZControlInstance>>& kept);

  // Null while the page is not frozen: a long report keeps every page.
  std::unique_ptr<Store, Free> mStore;
};
