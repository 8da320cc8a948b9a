#pragma once

// The compact form of a page that page building has left far behind: each
// instance whose control draws from so little (get_DrawsFromRecord) becomes
// a 32-byte record, its value text UTF-8 in one buffer of the page; any
// other instance is kept as it is, in its place in the drawing order. A long
// report keeps every page until it is printed, and the records take a
// fraction of what the instances took. Drawing rebuilds one instance at a
// time from its record; Thaw gives the page its instances back when page
// building returns to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LT/LVector.h"
#include "controls/ZControlInstance.h"

class ZFrozenPage {
 public:
  bool IsEmpty() const { return mRecords.empty(); }

  // Takes the instances, in drawing order; the list is left empty.
  void Freeze(LT::LVector<std::shared_ptr<ZControlInstance>>& instances);
  // Appends an instance for every record, in drawing order, and empties
  // this.
  void Thaw(LT::LVector<std::shared_ptr<ZControlInstance>>& instances);

  // Calls draw(ZControlInstance const&) for each instance in drawing order;
  // a recorded one is rebuilt in scratch for the call.
  template <class Draw>
  void ForEach(Draw&& draw) const {
    ZControlInstance scratch;
    for (Record const& record : mRecords) {
      if (!record.mControl) {
        if (ZControlInstance const* kept = mKept[static_cast<std::size_t>(record.mX)].get()) draw(*kept);
      } else {
        Rebuild(record, scratch);
        draw(static_cast<ZControlInstance const&>(scratch));
      }
    }
  }

 private:
  struct Record {
    ZControl const* mControl;  // null: mKept[mX] stands here
    std::uintptr_t mStyle;     // the style pointer, flags in the low bits
    std::int32_t mX;
    std::int32_t mY;
    std::int32_t mHeight;
    std::uint32_t mTextEnd;    // in mText; the text starts where the previous record's ends
  };
  static_assert(sizeof(Record) == 32);

  void Rebuild(Record const& record, ZControlInstance& instance) const;
  std::uint32_t TextStart(Record const& record) const;

  std::vector<Record> mRecords;
  std::string mText;
  std::vector<std::shared_ptr<ZControlInstance>> mKept;
};
