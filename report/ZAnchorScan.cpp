/*
 * Finds the earlier anchor that puts a part lowest without walking all anchors again for each
 * part. LowestAnchor calls Restart when it cannot carry on from its last request, then Insert for
 * the parts passed since. Insert files a shown part in both trees, by slots taken from the sorted
 * bottoms that Restart gathered. One prefix query on each tree then gives a candidate, and the
 * later position wins.
 */
#include "report/ZAnchorScan.h"

#include <algorithm>

#include "controls/ZControl.h"
#include "report/ZAreaInstance.h"

namespace {

bool IsAnchorPart(ZAreaPart const& part) { return part.mKind != ZAreaPart::ePageBreak && part.mControl; }

}  // namespace

bool ZAnchorScan::Key::operator<(Key const& o) const {
  // An empty key sorts before every filled one, so unfilled nodes lose. Equal positions compare as
  // not less, so the key already held stays.
  if (mPart < 0 || o.mPart < 0) return mPart < 0 && o.mPart >= 0;
  if (mPage != o.mPage) return mPage < o.mPage;
  if (mColumnKey != o.mColumnKey) return mColumnKey < o.mColumnKey;
  return mY < o.mY;
}

void ZAnchorScan::MaxTree::Raise(std::size_t at, Key const& key) {
  // Nodes count from 1 and i & (~i + 1) is the lowest set bit: raising slot 2 of 8 touches nodes
  // 3, 4 and 8, and Prefix(6) reads 6 and 4.
  for (std::size_t i = at + 1; i < mNodes.size(); i += i & (~i + 1))
    if (mNodes[i] < key) mNodes[i] = key;
}

ZAnchorScan::Key ZAnchorScan::MaxTree::Prefix(std::size_t count) const {
  Key best;
  for (std::size_t i = std::min(count, mNodes.size() - 1); i > 0; i -= i & (~i + 1))
    if (best < mNodes[i]) best = mNodes[i];
  return best;
}

void ZAnchorScan::Restart(ZArea const& area, std::size_t part) {
  std::vector<ZAreaPart> const& parts = area.get_Parts();
  int const section = parts[part].mSection;
  // The section's parts are consecutive and begin right after its opener.
  std::size_t first = part;
  while (first > 0 && parts[first - 1].mSection == section) --first;
  std::size_t last = part;
  while (last + 1 < parts.size() && parts[last + 1].mSection == section) ++last;

  // Hidden parts get a slot too, as visibility is asked only in Insert.
  mBottoms.clear();
  for (std::size_t p = first; p <= last; ++p)
    if (IsAnchorPart(parts[p])) mBottoms.push_back(parts[p].mBottom);
  std::sort(mBottoms.begin(), mBottoms.end());
  mBottoms.erase(std::unique(mBottoms.begin(), mBottoms.end()), mBottoms.end());
  mFromBottom.Reset(mBottoms.size());
  mFromTop.Reset(mBottoms.size());
  mSectionFirst = first;
  mNext = first;
  mStarted = true;
}

void ZAnchorScan::Insert(ZArea const& area, ZAreaInstance& instance, std::size_t part) {
  ZAreaPart const& p = area.get_Parts()[part];
  if (!IsAnchorPart(p)) return;
  if (p.mControlIndex < 0 || std::size_t(p.mControlIndex) >= instance.mInstances.size()) return;
  ZControlInstance* own = instance.mInstances[p.mControlIndex].get();
  if (!own || !p.mControl->get_IsShown(*own)) return;

  std::int64_t const top = p.mTop, bottom = p.mBottom;
  std::size_t const slot = std::lower_bound(mBottoms.begin(), mBottoms.end(), bottom) - mBottoms.begin();
  int const index = static_cast<int>(part);
  // A last row placed at 120 with layout bottom 50 is kept as 70, so a part with top 60 gets
  // candidate row 130.
  mFromBottom.Raise(slot, Key{p.mEnd.mPage, p.mEnd.mColumnKey, std::int64_t(p.mEnd.mY) - bottom, index});
  // Slots run backwards so that anchors still beside a part form a prefix: with bottoms 10, 20, 30
  // and top 15, the last two sit in slots 1 and 0.
  mFromTop.Raise(mBottoms.size() - 1 - slot,
                 Key{p.mStart.mPage, p.mStart.mColumnKey, std::int64_t(p.mStart.mY) - top, index});
}

int ZAnchorScan::LowestAnchor(ZArea const& area, ZAreaInstance& instance, std::size_t part) {
  std::vector<ZAreaPart> const& parts = area.get_Parts();
  ZAreaPart const& target = parts[part];
  if (!IsAnchorPart(target) || target.mSection < 0) return -1;
  // Parts above this one are placed by now. Another placement pass asks
  // again from an earlier part (or the same one) and so restarts: positions
  // and visibility may have changed since.
  if (!mStarted || part <= mLast || parts[mSectionFirst].mSection != target.mSection) Restart(area, part);
  mLast = part;
  for (; mNext < part; ++mNext) Insert(area, instance, mNext);

  std::int64_t const top = target.mTop;
  // Anchors whose bottom is at or above the part's top are bottom-anchored;
  // the rest (all of them for tops only) top-anchored.
  std::size_t const below = std::upper_bound(mBottoms.begin(), mBottoms.end(), top) - mBottoms.begin();
  bool const topsOnly = target.mTopsOnly;
  Key best = mFromTop.Prefix(topsOnly ? mBottoms.size() : mBottoms.size() - below);
  if (!topsOnly) {
    Key const fromBottom = mFromBottom.Prefix(below);
    if (best < fromBottom) best = fromBottom;
  }
  return best.mPart;
}
