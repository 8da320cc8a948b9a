#pragma once

// The store under LContainer: one ordered map from absolute path to entry,
// and the current path against which relative paths are resolved.
//
// Keys: a value is "/" + segments joined by "/" (/report/title); a group is
// its path with one trailing "/" (/report/). The root "/" is never stored.
// Keys compare ordinally by character value, so a group's key sorts before
// everything inside it.
#include <map>
#include <string>

#include "LT/LExport.h"

namespace LT {

struct LT_EXPORT LContainerEntry {
  bool isGroup = false;
  // Index in the key at which the entry's own name starts: just after the
  // "/" that ends its parent group's key (/a/b/c: 5, /a/b/: 3).
  unsigned nameOffset = 0;
  std::wstring value;  // always empty for groups
};

class LT_EXPORT LContainer_Private {
 public:
  // Longest value text that WriteAsString accepts.
  static constexpr std::size_t kMaxValueLength = 0x100000;

  LContainer_Private();
  virtual ~LContainer_Private();

  // Called after every successful write and by DeleteAll: the hook through
  // which a derived store persists its changes.
  virtual void Flush(bool force) = 0;

  // The one writing primitive: stores the value at the path and creates its
  // ancestor groups. False, with nothing changed, for a value longer than
  // kMaxValueLength or a path whose last segment is empty.
  virtual bool WriteAsString(std::wstring const& path, std::wstring const& value);

  // An empty path is "/"; "/x" stays as it is; "./x" and "x" are appended to
  // the current path. "..", "." and doubled slashes are not resolved.
  std::wstring MakeAbsolute(std::wstring const& path) const;

  // Stores the group key (ending in "/") and each of its ancestors below "/"
  // as groups; nothing when the key is already stored.
  void CreateGroups(std::wstring const& groupKey);

 protected:
  using EntryMap = std::map<std::wstring, LContainerEntry>;

  EntryMap mEntries;
  // Current path, without a trailing "/" except for the root. Changing it
  // does not change the tree, so it may change on a constant container.
  mutable std::wstring mPath;
};

}  // namespace LT
