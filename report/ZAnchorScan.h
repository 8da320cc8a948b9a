#pragma once

// Where a band part must start: the lowest of the positions its anchors
// give. A part is anchored to every shown part above it in its section, to
// each one's top while it stands beside it and to its bottom once below it.
// Scanning every anchor for every part is quadratic in a band's controls, so
// one placement pass keeps the anchors it has passed in two max-trees keyed
// by the anchor's bottom edge: one asks "the highest top-anchored position
// among anchors still beside me", the other "the highest bottom-anchored one
// among anchors above me". Each part then costs a logarithm.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/ZArea.h"

class ZAreaInstance;

class ZAnchorScan {
 public:
  // The anchor above the part (index) that gives the lowest position, or
  // -1 when no shown part above it in its section has been placed. Parts
  // are asked in placing order; asking for the same or an earlier part, or
  // another section, starts the scan again from the section's first part.
  int LowestAnchor(ZArea const& area, ZAreaInstance& instance, std::size_t part);
  // Exchanges lists with the other scan and starts afresh, as a new scan
  // does: a scan made for every placed band takes the room of the last one.
  void TakeRoomOf(ZAnchorScan& other) {
    mBottoms.swap(other.mBottoms);
    mFromBottom.mNodes.swap(other.mFromBottom.mNodes);
    mFromTop.mNodes.swap(other.mFromTop.mNodes);
    mSectionFirst = mNext = mLast = 0;
    mStarted = false;
  }

 private:
  // A position's order: page, then column, then row, as GetBottomAnchor
  // compares them; the row less the anchor's edge, so one constant (the
  // part's top) turns it into the candidate row.
  struct Key {
    int mPage = -1;
    std::uint64_t mColumnKey = 0;
    std::int64_t mY = 0;
    int mPart = -1;  // -1: empty
    bool operator<(Key const& o) const;
  };
  // A Fenwick tree of maxima over the anchors' bottom edges.
  struct MaxTree {
    std::vector<Key> mNodes;
    void Reset(std::size_t size) { mNodes.assign(size + 1, Key()); }
    void Raise(std::size_t at, Key const& key);      // 0-based
    Key Prefix(std::size_t count) const;              // the first count slots
  };

  void Restart(ZArea const& area, std::size_t part);
  void Insert(ZArea const& area, ZAreaInstance& instance, std::size_t part);

  std::size_t mSectionFirst = 0;
  std::size_t mNext = 0;  // the first part not yet inserted
  std::size_t mLast = 0;  // the part asked for last
  bool mStarted = false;
  // The bottom edges of the section's anchors, ascending and unique.
  std::vector<std::int64_t> mBottoms;
  MaxTree mFromBottom;  // slot i: bottoms[i]
  MaxTree mFromTop;     // slot i: bottoms[size - 1 - i]
};
