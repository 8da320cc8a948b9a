#include "report/ZFrozenPage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <typeinfo>

#include "controls/ZConditionalStyle.h"
#include "controls/ZControl.h"
#include "data/ZTrivialList.h"

namespace {

constexpr unsigned kStyleResolved = 1;
constexpr unsigned kHasValue = 2;
constexpr unsigned kWrappedIsValue = 4;
constexpr unsigned kWrappedOwn = 8;     // a wrapped text of its own follows the value
constexpr unsigned kWrappedBreaks = 16;  // the wrapped text is the value with line feeds put in
constexpr unsigned kSharedValue = 32;    // the value's bytes lie in what an owner keeps

// A record's head: its kind, then which differences from the last follow.
constexpr unsigned kMovedX = 1;
constexpr unsigned kMovedY = 2;
constexpr unsigned kNewHeight = 4;
constexpr unsigned kMoveBits = 3;
// A value's head: the bytes it shares with the last of its kind, whether
// the rest is packed two to a byte, then the length of the rest, up to
// kRestMost (more: the rest follows).
constexpr unsigned kRestBits = 4;
constexpr unsigned kPacked = 8;
constexpr std::size_t kRestMost = 7;

// What numbers and dates are written with, whatever their pattern: a
// rest made of these alone takes half a byte a character.
constexpr char kPackedSymbols[] = "0123456789.,-:/ ";
static_assert(sizeof kPackedSymbols == 17);

struct PackedCodes {
  signed char code[256];
  constexpr PackedCodes() : code() {
    for (int c = 0; c < 256; ++c) code[c] = -1;
    for (int i = 0; i < 16; ++i) code[static_cast<unsigned char>(kPackedSymbols[i])] = static_cast<signed char>(i);
  }
};
constexpr PackedCodes kPackedCodes;

// Whether every byte is one of kPackedSymbols; a single one gains nothing.
bool Packable(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  for (char const c : bytes)
    if (kPackedCodes.code[static_cast<unsigned char>(c)] < 0) return false;
  return true;
}
// A shared value's head: its length, where it lies against the last of its
// kind (the cell before or after it in a column, as a page's instances go
// bottom up; else a difference follows), and whether its owner differs.
constexpr unsigned kOtherOwner = 1;
constexpr unsigned kBefore = 0 << 1;
constexpr unsigned kAfter = 1 << 1;
constexpr unsigned kElsewhere = 2 << 1;
constexpr unsigned kPlaceMask = 3 << 1;
constexpr unsigned kSharedBits = 3;

// Where the wrapped text puts line feeds into the value, as byte offsets
// into the value; false when it differs from the value otherwise.
bool LineFeedsPutIn(std::string_view value, std::string_view wrapped, std::vector<std::size_t>& at) {
  at.clear();
  std::size_t i = 0;
  for (char const c : wrapped) {
    if (i < value.size() && value[i] == c) ++i;
    else if (c == '\n') at.push_back(i);
    else return false;
  }
  return i == value.size();
}

// Only a plain instance whose drawing needs nothing a record leaves out.
bool Recordable(ZControlInstance const& instance, std::string_view& bytes, std::string_view& wrapped) {
  if (!instance.mControl || typeid(instance) != typeid(ZControlInstance)) return false;
  if (!instance.mControl->get_DrawsFromRecord() || instance.mBitmap || instance.mPicture || instance.mURL) return false;
  bytes = wrapped = std::string_view();
  if (instance.mWrappedText && !(instance.mWrappedText == instance.mValue) &&
      !instance.mWrappedText.GetStored(wrapped))
    return false;
  return !instance.mValue || instance.mValue.GetStored(bytes);
}

// Writes n at out in 7-bit groups, the low first; returns the end.
char* PutNumber(char* out, std::uint64_t n) {
  while (n >= 0x80) {
    *out++ = static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  *out++ = static_cast<char>(n);
  return out;
}

// Small differences either way take one byte.
char* PutSigned(char* out, std::int64_t n) {
  return PutNumber(out, (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
}

void PutNumber(std::string& out, std::uint64_t n) {
  char bytes[10];
  out.append(bytes, PutNumber(bytes, n));
}

// Whether the page may keep the owner of shared values that print `bytes`
// of it: always while the row cache still holds the block; once its cursor
// let it go, only while the pages frozen since print a good part of what it
// keeps, so that a few cells of a large cursor gone are copied rather than
// keep all of it alive.
bool HeldByItsCache(std::shared_ptr<void const> const& owner) {
  auto const* const free = std::get_deleter<hkr::zsql::ZSharedBlockFree>(owner);
  return !free || free->HeldByItsList();
}

bool KeepsOwner(std::shared_ptr<void const> const& owner, std::size_t bytes) {
  constexpr std::size_t kMostUnprinted = 4;
  if (HeldByItsCache(owner)) return true;
  auto const* const free = std::get_deleter<hkr::zsql::ZSharedBlockFree>(owner);
  // What the pages frozen since printed of each block let go, the latest
  // few.
  thread_local std::vector<std::pair<std::weak_ptr<void const>, std::size_t>> printed;
  auto const same = [&](auto const& entry) { return !entry.first.owner_before(owner) && !owner.owner_before(entry.first); };
  auto at = std::find_if(printed.begin(), printed.end(), same);
  if (at == printed.end()) {
    std::erase_if(printed, [](auto const& entry) { return entry.first.expired(); });
    constexpr std::size_t kRemembered = 64;
    if (printed.size() >= kRemembered) printed.erase(printed.begin());
    at = printed.emplace(printed.end(), owner, 0);
  }
  at->second += bytes;
  return free->mBytes <= kMostUnprinted * at->second;
}

}  // namespace

void ZFrozenPage::Freeze(LT::LVector<std::shared_ptr<ZControlInstance>>& instances) {
  // Thaw leaves nothing behind, so every freeze starts from nothing. The
  // records are written where the last page's were, then copied once at
  // their size.
  thread_local struct {
    std::string bytes;
    Kinds kinds;
    Owners owners;
    std::vector<std::shared_ptr<ZControlInstance>> kept;
    std::weak_ptr<Kinds const> lastKinds;
    std::weak_ptr<Owners const> lastOwners;
  } scratch;
  scratch.bytes.clear();
  scratch.kinds.clear();
  scratch.owners.clear();
  scratch.kept.clear();
  std::size_t const count = instances.size();
  Record(instances, scratch.bytes, scratch.kinds, scratch.owners, scratch.kept);
  instances.clear();
  instances.shrink_to_fit();

  std::size_t const keptCount = scratch.kept.size();
  void* const memory =
      ::operator new(sizeof(Store) + keptCount * sizeof(std::shared_ptr<ZControlInstance>) + scratch.bytes.size());
  std::unique_ptr<Store, Free> store(new (memory) Store{});
  // Counted in as each is made, so that Free undoes what was done.
  for (std::shared_ptr<ZControlInstance>& kept : scratch.kept) {
    new (store->Kept() + store->mKeptCount) std::shared_ptr<ZControlInstance>(std::move(kept));
    ++store->mKeptCount;
  }
  scratch.kept.clear();
  store->mCount = count;
  store->mSize = scratch.bytes.size();
  if (!scratch.bytes.empty())
    std::memcpy(const_cast<char*>(store->Bytes()), scratch.bytes.data(), scratch.bytes.size());
  store->mKinds = scratch.lastKinds.lock();
  if (!store->mKinds || *store->mKinds != scratch.kinds) {
    // Not made with make_shared: what the weak pointer keeps is the count alone.
    store->mKinds = std::shared_ptr<Kinds const>(new Kinds(scratch.kinds));
    scratch.lastKinds = store->mKinds;
  }
  if (!scratch.owners.empty()) {
    store->mOwners = scratch.lastOwners.lock();
    if (!store->mOwners || *store->mOwners != scratch.owners) {
      store->mOwners = std::shared_ptr<Owners const>(new Owners(scratch.owners));
      scratch.lastOwners = store->mOwners;
    }
    // The scratch list must not keep a cursor's cells alive.
    scratch.owners.clear();
  }
  mStore = std::move(store);
}

void ZFrozenPage::Free::operator()(Store* store) const noexcept {
  for (std::size_t i = 0; i < store->mKeptCount; ++i) store->Kept()[i].~shared_ptr();
  store->~Store();
  ::operator delete(store);
}

void ZFrozenPage::Record(LT::LVector<std::shared_ptr<ZControlInstance>>& instances, std::string& out,
                         Kinds& kinds, Owners& owners, std::vector<std::shared_ptr<ZControlInstance>>& kept) {

  // The last record of each kind; its value is the instance's own text,
  // alive until the caller clears the list.
  struct Seen {
    std::int64_t mX = 0, mHeight = 0;
    std::string_view mValue;
    std::size_t mOwner = 0;
    std::int64_t mStart = 0, mEnd = 0;
  };
  std::vector<Seen> last;
  std::int64_t lastY = 0;
  std::vector<std::size_t> lineFeeds;
  // The owners of the page's shared values, each with whether the page
  // keeps it.
  std::vector<std::pair<void const*, bool>> uses;
  auto const keeps = [&](std::shared_ptr<void const> const& owner) {
    for (auto const& [seen, keptHere] : uses)
      if (seen == owner.get()) return keptHere;
    // What the page prints of it, counted only when it must be weighed.
    std::size_t printed = 0;
    if (!HeldByItsCache(owner)) {
      for (std::shared_ptr<ZControlInstance> const& instance : instances) {
        std::shared_ptr<void const> const* const other = instance ? instance->mValue.SharedOwner() : nullptr;
        std::string_view bytes;
        if (other && other->get() == owner.get() && instance->mValue.GetStored(bytes)) printed += bytes.size();
      }
    }
    bool const keptHere = KeepsOwner(owner, printed);
    uses.emplace_back(owner.get(), keptHere);
    return keptHere;
  };
  for (std::shared_ptr<ZControlInstance>& instance : instances) {
    std::string_view bytes, wrapped;
    if (!instance || !Recordable(*instance, bytes, wrapped)) {
      out += '\0';
      // Kept whole, but its texts' wide copies are made again when drawn.
      if (instance) instance->ReleaseWideTexts();
      // A plain instance shares its band's block of instances, which it
      // would keep alive alone once the others are records: kept as a copy
      // of its own, as the records are.
      if (ZControlInstance const* held = instance.get(); held && typeid(*held) == typeid(ZControlInstance)) {
        instance = std::make_shared<ZControlInstance>(*held);
        // Its picture is decoded again when drawn.
        instance->ReleaseDecodedPicture();
      }
      kept.push_back(std::move(instance));
      continue;
    }
    bool const ownWrapped = instance->mWrappedText && !(instance->mWrappedText == instance->mValue);
    bool const breaks = ownWrapped && LineFeedsPutIn(bytes, wrapped, lineFeeds);
    unsigned const wrapping = breaks       ? kWrappedBreaks
                              : ownWrapped ? kWrappedOwn
                              : instance->mWrappedText ? kWrappedIsValue
                                                       : 0u;
    std::shared_ptr<void const> const* owner = instance->mValue.SharedOwner();
    // Not kept: written as a copy.
    if (owner && !keeps(*owner)) owner = nullptr;
    Kind const kind{instance->mControl, instance->mStyle,
                    (instance->mStyleResolved ? kStyleResolved : 0u) | (instance->mValue ? kHasValue : 0u) |
                        (owner ? kSharedValue : 0u) | wrapping};
    std::size_t k = 0;
    while (k < kinds.size() && !(kinds[k] == kind)) ++k;
    if (k == kinds.size()) {
      kinds.push_back(kind);
      last.emplace_back();
    }
    // Most differences are none (a band's fields share their y, a kind its
    // x and height): the head says which follow.
    std::int64_t const dx = std::int64_t(instance->mPosition.x) - last[k].mX;
    std::int64_t const dy = std::int64_t(instance->mPosition.y) - lastY;
    std::int64_t const dh = std::int64_t(instance->mHeight) - last[k].mHeight;
    char head[64];
    char* end = PutNumber(head, (std::uint64_t(k) + 1) << kMoveBits | (dx ? kMovedX : 0u) | (dy ? kMovedY : 0u) |
                                    (dh ? kNewHeight : 0u));
    if (dx) end = PutSigned(end, dx);
    if (dy) end = PutSigned(end, dy);
    if (dh) end = PutSigned(end, dh);
    last[k].mX = instance->mPosition.x;
    last[k].mHeight = instance->mHeight;
    lastY = instance->mPosition.y;
    if (!(kind.mFlags & kHasValue)) {
      out.append(head, end);
    } else if (owner) {
      std::size_t o = 0;
      while (o < owners.size() && owners[o] != *owner) ++o;
      if (o == owners.size()) owners.push_back(*owner);
      auto const at = static_cast<std::int64_t>(bytes.data() - static_cast<char const*>(owner->get()));
      auto const size = static_cast<std::int64_t>(bytes.size());
      bool const otherOwner = o != last[k].mOwner;
      unsigned const place = at + size == last[k].mStart ? kBefore : at == last[k].mEnd ? kAfter : kElsewhere;
      end = PutNumber(end, std::uint64_t(bytes.size()) << kSharedBits | place | (otherOwner ? kOtherOwner : 0u));
      if (otherOwner) end = PutNumber(end, o);
      if (place == kElsewhere) end = PutSigned(end, at - last[k].mEnd);
      out.append(head, end);
      last[k].mOwner = o;
      last[k].mStart = at;
      last[k].mEnd = at + static_cast<std::int64_t>(bytes.size());
    } else {
      // A field's values down a page often begin alike (a running number,
      // a repeated category): only what differs from the last is written.
      std::string_view const before = last[k].mValue;
      std::size_t const most = std::min(before.size(), bytes.size());
      auto const shared = static_cast<std::size_t>(
          std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(most), before.begin()).first -
          bytes.begin());
      // Most of both fit one byte together.
      std::size_t const rest = bytes.size() - shared;
      std::string_view const tail = bytes.substr(shared);
      bool const packed = Packable(tail);
      end = PutNumber(end, std::uint64_t(shared) << kRestBits | (packed ? kPacked : 0u) |
                               std::min<std::size_t>(rest, kRestMost));
      if (rest >= kRestMost) end = PutNumber(end, rest - kRestMost);
      out.append(head, end);
      if (packed) {
        for (std::size_t i = 0; i < rest; i += 2) {
          auto const low = static_cast<unsigned>(kPackedCodes.code[static_cast<unsigned char>(tail[i])]);
          auto const high =
              i + 1 < rest ? static_cast<unsigned>(kPackedCodes.code[static_cast<unsigned char>(tail[i + 1])]) : 0u;
          out += static_cast<char>(low | high << 4);
        }
      } else {
        out.append(tail);
      }
      last[k].mValue = bytes;
    }
    if (kind.mFlags & kWrappedOwn) {
      PutNumber(out, wrapped.size());
      out.append(wrapped);
    }
    if (kind.mFlags & kWrappedBreaks) {
      PutNumber(out, lineFeeds.size());
      std::size_t previous = 0;
      for (std::size_t const at : lineFeeds) PutNumber(out, at - previous), previous = at;
    }
  }
}

void ZFrozenPage::Thaw(LT::LVector<std::shared_ptr<ZControlInstance>>& instances) {
  if (!mStore) return;
  Store& store = *mStore;
  auto block = std::make_shared<std::vector<ZControlInstance>>(store.mCount - store.mKeptCount);
  std::size_t next = 0, kept = 0;
  instances.reserve(instances.size() + store.mCount);
  Reader reader(store);
  ZControlInstance unused;
  for (std::size_t i = 0; i < store.mCount; ++i) {
    if (reader.NextIsKept()) {
      bool isKept = false;
      reader.Next(unused, isKept);
      instances.push_back(std::move(store.Kept()[kept++]));
      continue;
    }
    ZControlInstance& instance = (*block)[next++];
    bool isKept = false;
    reader.Next(instance, isKept);
    instances.emplace_back(block, &instance);
  }
  mStore.reset();
}

std::uint64_t ZFrozenPage::Reader::Number() {
  std::uint64_t n = 0;
  for (int shift = 0;; shift += 7) {
    auto const byte = static_cast<unsigned char>(mBytes[mAt++]);
    n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return n;
  }
}

std::int64_t ZFrozenPage::Reader::Signed() {
  std::uint64_t const n = Number();
  return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
}

ZControlInstance const* ZFrozenPage::Reader::Next(ZControlInstance& instance, bool& kept) {
  std::uint64_t const head = Number();
  if (head == 0) {
    kept = true;
    return mPage.Kept()[mKept++].get();
  }
  kept = false;
  std::uint64_t const k = head >> kMoveBits;
  Kind const& kind = (*mPage.mKinds)[k - 1];
  Last& last = mLast[k - 1];
  if (head & kMovedX) last.mX += Signed();
  if (head & kMovedY) mY += Signed();
  if (head & kNewHeight) last.mHeight += Signed();
  instance.mControl = kind.mControl;
  instance.mHeight = static_cast<int>(last.mHeight);
  instance.mPosition = LT::LPoint(static_cast<int>(last.mX), static_cast<int>(mY));
  instance.mStyleResolved = (kind.mFlags & kStyleResolved) != 0;
  instance.mStyle = kind.mStyle;
  auto const text = [&] {  // the next text of the record
    auto const size = static_cast<std::size_t>(Number());
    LT::LStoredText stored = LT::LStoredText::FromStored(std::string_view(mBytes + mAt, size));
    mAt += size;
    return stored;
  };
  std::string_view value;
  if (kind.mFlags & kSharedValue) {
    std::uint64_t const valueHead = Number();
    if (valueHead & kOtherOwner) last.mOwner = static_cast<std::size_t>(Number());
    auto const size = static_cast<std::int64_t>(valueHead >> kSharedBits);
    unsigned const place = valueHead & kPlaceMask;
    std::int64_t const at = place == kBefore  ? last.mStart - size
                            : place == kAfter ? last.mEnd
                                              : last.mEnd + Signed();
    last.mStart = at;
    last.mEnd = at + size;
    std::shared_ptr<void const> const& owner = (*mPage.mOwners)[last.mOwner];
    value = std::string_view(static_cast<char const*>(owner.get()) + at, static_cast<std::size_t>(size));
    instance.mValue = LT::LStoredText::FromShared(owner, value);
  } else if (kind.mFlags & kHasValue) {
    std::uint64_t const valueHead = Number();
    auto const shared = static_cast<std::size_t>(valueHead >> kRestBits);
    auto size = static_cast<std::size_t>(valueHead & kRestMost);
    if (size == kRestMost) size += static_cast<std::size_t>(Number());
    last.mValue.resize(shared);
    if (valueHead & kPacked) {
      for (std::size_t i = 0; i < size; ++i) {
        auto const byte = static_cast<unsigned char>(mBytes[mAt + i / 2]);
        last.mValue += kPackedSymbols[(i % 2 ? byte >> 4 : byte) & 15];
      }
      mAt += (size + 1) / 2;
    } else {
      last.mValue.append(mBytes + mAt, size);
      mAt += size;
    }
    value = last.mValue;
    instance.mValue = LT::LStoredText::FromStored(value);
  } else {
    instance.mValue.reset();
  }
  if (kind.mFlags & kWrappedBreaks) {
    std::string wrapped;
    std::size_t from = 0;
    for (std::uint64_t n = Number(); n > 0; --n) {
      std::size_t const at = from + static_cast<std::size_t>(Number());
      wrapped.append(value.substr(from, at - from)) += '\n';
      from = at;
    }
    wrapped.append(value.substr(from));
    instance.mWrappedText = LT::LStoredText::FromStored(wrapped);
  } else if (kind.mFlags & kWrappedOwn) {
    instance.mWrappedText = text();
  } else if (kind.mFlags & kWrappedIsValue) {
    instance.mWrappedText = instance.mValue;
  } else {
    instance.mWrappedText.reset();
  }
  instance.mURL.reset();
  instance.mBitmap.reset();
  return nullptr;
}
