/*
 * Checks reference counting, interface lookup, smart pointers and the plugin hook on small objects
 * defined here. An object is born with count 0, its first holder makes that 1, and the Release
 * that returns to 0 deletes it. Counted spells out its own counting and lookup table, while Pair
 * takes both from the shared base. Their destructors raise gDestroyed, so a test can see the
 * deletion without touching freed memory; tests that read it reset it first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/shared/hkrArrayOfSmartPtrs.h"
#include "host/shared/hkrForeignPlugin.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrRefCount.h"
#include "host/shared/hkrRefCounted.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrValue.h"

namespace {

// Atomic because the last Release, and with it the destructor, may run in whichever thread comes
// last.
std::atomic<int> gDestroyed{0};

// An object with two interfaces, the second not at offset 0, built the way
// the engine's objects are: count 0 at birth, lookup through a table.
class I_First : public hkr::I_Unknown {
 public:
  virtual int First() const = 0;
};

class I_Second : public hkr::I_Unknown {
 public:
  virtual int Second() const = 0;
};

// I_Unknown is inherited twice, once through each interface, so a cast straight to it would be
// ambiguous. The lookup therefore starts from I_First, and the offsets in the table are relative
// to that address.
class Counted final : public I_First, public I_Second {
 public:
  long AddRef() const override { return hkr::threadsafe_increment(&mCount); }
  long Release() const override {
    // The new count is kept in a local, since mCount is gone once the object has deleted itself.
    long n = hkr::threadsafe_decrement(&mCount);
    if (n == 0) delete this;
    return n;
  }
  void* QueryInterface(unsigned int id) const override {
    // The row with id 0 ends the table, so 0 can't be used as the id of an interface.
    hkr::INTERFACE_ITEM const table[] = {{700, 0}, {701, hkr::InterfaceOffset<I_Second>(this)}, {0, 0}};
    return hkr::InterfaceTableQueryInterface(static_cast<I_First const*>(this), table, id);
  }
  int First() const override { return 41; }
  int Second() const override { return 42; }
  long Count() const { return mCount; }

 private:
  // Private, so code outside the class can neither delete an object directly nor place one on the
  // stack; Release is the way to free it.
  ~Counted() override { ++gDestroyed; }
  mutable long volatile mCount = 0;
};

}  // namespace

TEST(HostRefCount, EightThreadsBalanceAndFreeOnce) {
  gDestroyed = 0;
  Counted* raw = new Counted;
  {
    // Raises the count from 0 to 1 and keeps the object alive while the threads add and drop
    // references of their own.
    hkr::smart_ptr<Counted> held(raw);
    constexpr int kThreads = 8, kRounds = 20000;
    // The threads spin on this flag until all of them exist, so that their loops overlap as much
    // as possible.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Each thread writes just its own slot, so no lock is needed. The start value lies far above
    // any count reached here.
    std::vector<long> lowest(kThreads, 1 << 30);
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i) {
          hkr::smart_ptr<Counted> copy(held);  // AddRef
          hkr::smart_ptr<Counted> moved(std::move(copy));
          raw->AddRef();
          // At this point the thread can rely on three references: held, moved (which took over
          // the one from copy) and its own AddRef. Its Release must therefore return at least 2,
          // whatever the others do.
          long n = raw->Release();
          if (n < lowest[t]) lowest[t] = n;
        }
      });
    go = true;
    // The joins must come before the checks, which read the count and the slots without
    // synchronisation.
    for (auto& th : threads) th.join();
    EXPECT_EQ(raw->Count(), 1);
    EXPECT_EQ(gDestroyed, 0);
    // Every Release a thread saw left at least the held reference and its own copy.
    for (long n : lowest) EXPECT_GE(n, 2);
  }
  EXPECT_EQ(gDestroyed, 1);
}

TEST(HostRefCount, CountsReturnTheNewValue) {
  long volatile c = 0;
  EXPECT_EQ(hkr::threadsafe_increment(&c), 1);
  EXPECT_EQ(hkr::threadsafe_increment(&c), 2);
  EXPECT_EQ(hkr::threadsafe_decrement(&c), 1);
  std::int32_t volatile c32 = 0;
  // The 32-bit overload has no floor: decrementing 0 gives -1.
  EXPECT_EQ(hkr::threadsafe_decrement(&c32), -1);
}

TEST(HostRefCount, SmartPointerAssignmentKeepsTheObjectAlive) {
  gDestroyed = 0;
  hkr::smart_ptr<Counted> a(new Counted);
  Counted* p = a.get();
  a = a;  // the only reference: must not destroy the object
  EXPECT_EQ(gDestroyed, 0);
  // Assigning the raw pointer it already holds must leave the count at 1. Releasing the old object
  // before adding the new reference would delete it here.
  a = p;
  EXPECT_EQ(p->Count(), 1);
  hkr::smart_ptr<Counted> b;
  // A move hands over the reference and empties the source, so the count stays at 1.
  b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(p->Count(), 1);
  hkr::smart_ptr<I_First const> base(b);  // to a const base
  EXPECT_EQ(p->Count(), 2);
  // The count falls from 2 to 1 here, and the next line drops the last reference through a pointer
  // to the const base.
  b.reset();
  base = nullptr;
  EXPECT_EQ(gDestroyed, 1);
}

TEST(HostInterface, LookupByIdGivesTheInterfaceOrNull) {
  hkr::smart_ptr<Counted> obj(new Counted);
  Counted* p = obj.get();

  // The result is a void pointer to the requested interface, so it must be cast to exactly that
  // type. Casting the answer for 701 to Counted would ignore the offset.
  void* first = p->QueryInterface(700);
  EXPECT_EQ(first, static_cast<I_First*>(p));
  EXPECT_EQ(static_cast<I_First*>(first)->First(), 41);
  void* second = p->QueryInterface(701);
  ASSERT_EQ(second, static_cast<I_Second*>(p));
  EXPECT_NE(second, first);
  EXPECT_EQ(static_cast<I_Second*>(second)->Second(), 42);
  EXPECT_EQ(p->Count(), 3);  // each answer carries a reference
  static_cast<I_Second*>(second)->Release();
  static_cast<I_First*>(first)->Release();

  EXPECT_EQ(p->QueryInterface(702), nullptr);
  EXPECT_EQ(p->QueryInterface(0), nullptr);
  EXPECT_EQ(p->Count(), 1);
  // With neither an object nor a table the lookup answers null.
  EXPECT_EQ(hkr::InterfaceTableQueryInterface(nullptr, nullptr, 700), nullptr);

  auto viaPtr = hkr::QueryInterfacePtr<I_Second>(obj, 701);
  ASSERT_TRUE(viaPtr);
  // The returned pointer takes over the reference that the lookup added: the count is 2, not 3.
  EXPECT_EQ(p->Count(), 2);
  viaPtr.reset();
  EXPECT_EQ(p->Count(), 1);
}

TEST(HostInterface, BindListHoldsItsValues) {
  using List = hkr::ArrayOfSmartPtrs<hkr::smart_ptr<hkr::I_Value>>;
  hkr::smart_ptr<List> binds(new List);
  binds->AddItem(hkr::CreateValueLong(5));
  binds->AddItem(hkr::smart_ptr<hkr::I_Value>());  // an empty slot
  EXPECT_EQ(binds->get_Count(), 2u);
  EXPECT_EQ(binds->get_Item(0)->get_Long(), 5);
  EXPECT_FALSE(binds->get_Item(1));
  // An index past the end reads like an empty slot.
  EXPECT_FALSE(binds->get_Item(9));
  void* asList = binds->QueryInterface(hkr::kIID_ArrayOfSmartPtrs);
  EXPECT_EQ(asList, binds.get());
  // The lookup added a reference that no smart pointer owns, so it is given back by hand.
  binds->Release();
}

namespace {

// The same two interfaces through the shared implementation, on a 32-bit count.
class Pair final : public hkr::RefCounted32<I_First, I_Second> {
 public:
  // Offers id 700 alone; 701 gives null even though the class implements I_Second.
  void* QueryInterface(unsigned int id) const override { return QuerySingleInterface(700, id); }
  int First() const override { return 41; }
  int Second() const override { return 42; }

 private:
  ~Pair() override { ++gDestroyed; }
};

}  // namespace

TEST(HostRefCounted, OneCountForEveryInterfaceAndOneDelete) {
  gDestroyed = 0;
  Pair* p = new Pair;
  I_Second const* second = p;
  // The addresses must differ, or the final Release through second would not show that the whole
  // object is freed from a pointer into its middle.
  ASSERT_NE(static_cast<void const*>(second), static_cast<void const*>(p));
  EXPECT_EQ(p->AddRef(), 1);
  EXPECT_EQ(second->AddRef(), 2);

  // The answer raises the count from 2 to 3, so the releases below go 2, 1, 0.
  void* first = p->QueryInterface(700);
  EXPECT_EQ(first, static_cast<I_First*>(p));
  EXPECT_EQ(p->QueryInterface(701), nullptr);
  EXPECT_EQ(p->QueryInterface(0), nullptr);
  EXPECT_EQ(static_cast<I_First*>(first)->Release(), 2);

  EXPECT_EQ(p->Release(), 1);
  EXPECT_EQ(gDestroyed, 0);
  // The last reference, dropped through the second interface, frees the whole object.
  EXPECT_EQ(second->Release(), 0);
  EXPECT_EQ(gDestroyed, 1);
}

TEST(HostRefCounted, ACopyIsANewUnheldObject) {
  using List = hkr::ArrayOfSmartPtrs<hkr::smart_ptr<hkr::I_Value>>;
  hkr::smart_ptr<List> original(new List);
  original->AddItem(hkr::CreateValueLong(7));
  original->AddRef();  // a second holder of the original

  // The copy must start its own count at 0. Had it taken over the 2 of the original, the AddRef
  // below would return 4.
  hkr::smart_ptr<List> copy(new List(*original));
  EXPECT_EQ(copy->get_Item(0)->get_Long(), 7);
  EXPECT_EQ(copy->AddRef(), 2);  // only the smart pointer held it
  copy->Release();

  copy->RemoveAll();
  *copy = *original;  // assigning content leaves the holders alone
  EXPECT_EQ(copy->get_Count(), 1u);
  EXPECT_EQ(copy->AddRef(), 2);
  copy->Release();
  // Gives back the extra reference; the smart pointer still holds the last one.
  EXPECT_EQ(original->Release(), 1);
}

namespace {

// This object lives on the stack, so its counting methods are stubs that don't delete anything.
struct Plugin final : hkr::ForeignPlugin_imp {
  long AddRef() const override { return 1; }
  long Release() const override { return 0; }
  void* QueryInterface(unsigned int) const override { return nullptr; }
};

void* gFinalizedXtra = nullptr;
// Reads the extra pointer through the plugin, which shows that the plugin is still usable when its
// finalizer runs.
void Finalize(hkr::I_ForeignPlugin* p) { gFinalizedXtra = p->get_Xtra(); }

}  // namespace

TEST(HostInterface, PluginHookEmptiesTheHostSlotWhenDestroyed) {
  void* slot = nullptr;
  int extra = 0;
  {
    Plugin plugin;
    // The plugin is told the address of the host's slot, not its content, so that its destructor
    // can clear the slot and leave no dangling pointer.
    plugin.put_BackRef(&slot);
    slot = &plugin;
    plugin.put_Xtra(&extra);
    plugin.put_Finalize(Finalize);
    EXPECT_EQ(plugin.get_BackRef(), &slot);
  }
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(gFinalizedXtra, &extra);
}
