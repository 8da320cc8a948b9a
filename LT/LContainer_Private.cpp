/*
 * Resolves paths against the current path and keeps the tree whole: a write checks its key, stores
 * the value and then fills in the parent groups, so Flush sees a complete tree.
 */
#include "LT/LContainer_Private.h"

namespace LT {

LContainer_Private::LContainer_Private() : mPath(L"/") {}

LContainer_Private::~LContainer_Private() = default;

std::wstring LContainer_Private::MakeAbsolute(std::wstring const& path) const {
  if (path.empty()) return L"/";
  if (path[0] == L'/') return path;
  std::size_t const skip = path.compare(0, 2, L"./") == 0 ? 2 : 0;
  std::wstring result = mPath.empty() ? std::wstring(L"/") : mPath;
  if (result != L"/") result += L'/';
  result.append(path, skip, std::wstring::npos);
  return result;
}

void LContainer_Private::CreateGroups(std::wstring const& groupKey) {
  // Relies on a stored group having its ancestors stored too, which lets the walk be skipped.
  if (mEntries.count(groupKey)) return;
  std::wstring key = groupKey;
  // /a/b/ is stored with offset 3 and cut to /a/, which is stored with offset 1 and cut to /,
  // whose length of 1 ends the loop.
  while (key.size() >= 2) {
    // The key ends in "/"; its own name starts after the "/" before that.
    std::size_t const previous = key.rfind(L'/', key.size() - 2);
    unsigned const nameOffset = previous == std::wstring::npos ? 0u : static_cast<unsigned>(previous + 1);
    LContainerEntry& entry = mEntries[key];
    entry.isGroup = true;
    entry.nameOffset = nameOffset;
    key.resize(nameOffset);
  }
}

bool LContainer_Private::WriteAsString(std::wstring const& path, std::wstring const& value) {
  if (value.size() > kMaxValueLength) return false;
  std::wstring const key = MakeAbsolute(path);
  std::size_t const slash = key.rfind(L'/');
  // The key contains at least one slash, so slash is a real index. Testing it before touching the
  // map leaves a refused write without effect.
  if (slash == key.size() - 1) return false;
  LContainerEntry& entry = mEntries[key];
  entry.isGroup = false;
  entry.nameOffset = static_cast<unsigned>(slash + 1);
  entry.value = value;
  CreateGroups(key.substr(0, slash + 1));
  Flush(false);
  return true;
}

}  // namespace LT
