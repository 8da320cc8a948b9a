#pragma once

// Cell values of a cached cursor made from a driver's text form of a cell,
// shared by the connectors whose drivers answer in text (PostgreSQL,
// MySQL): dates and times parsed, integers and reals as numbers, the rest
// as text. A number or date whose text is the one its value writes is kept
// as that text and parsed only when read otherwise.
#include <cstddef>
#include <cstdint>

#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValue.h"

namespace hkr {
namespace zsql {

struct ZColumnCache;

class ZTextCells {
 public:
  ZTextCells();

  // The value of a non-NULL cell of the given field type code: 16, 17, 18
  // a date, time or date and time; 8 a 32-bit and 10 a 64-bit integer; 12,
  // 13 and 15 a double; anything else a text value. The text is UTF-8 of
  // `length` bytes (zero bytes inside are kept in texts) and must be
  // followed by a zero byte.
  smart_ptr<I_Value> Make(uint32_t type, char const* text, size_t length) const;

  // The same cell appended to a column's compact cells: its value reads as
  // Make's would.
  void Append(ZColumnCache& cache, uint32_t type, char const* text, size_t length) const;

  // Cells of one column in a row, each as Append adds it (a null text for
  // a NULL cell); the type is looked at once for them all.
  void AppendColumn(ZColumnCache& cache, uint32_t type, char const* const* texts, std::size_t const* lengths,
                    std::size_t count) const;

  // After a column's first block of `count` cells out of `rows`: room for
  // the rest of a text column, as that block went (and an eighth more).
  static void ReserveAfterFirstBlock(ZColumnCache& cache, uint32_t type, std::size_t const* lengths,
                                     std::size_t count, std::size_t rows);

  // True when Make gives a text value for cells of the type.
  static bool IsText(uint32_t type);
  // No byte of the text has its top bit set.
  static bool IsASCII(char const* bytes, std::size_t count);

  // How much of a number, date or time cell's text is the text Make's
  // value would give, so that the value need not be made to be read as
  // text: the whole of the servers' plain forms of dates ("YYYY-MM-DD"),
  // times ("HH:MM:SS") and both joined by a blank, and of integers as they
  // are written; a plain decimal of 15 significant digits at most without
  // the zeros behind its fraction. 0 for any other text, whose value must
  // be made. At most kOwnTextMax.
  static std::size_t OwnText(uint32_t type, char const* text, std::size_t length);
  static constexpr std::size_t kOwnTextMax = 24;
  // The bytes a cell of a number or date type takes in the cache in its
  // usual form, for reserving room.
  static std::size_t TypicalBytes(uint32_t type);

  // The value every NULL cell of the cursor shares: an empty text that
  // reports itself null, as the SQLite cursor's NULL cells do.
  smart_ptr<I_Value> const& Null() const { return mNull; }

 private:
  DTFormat mFormat;
  smart_ptr<I_Value> mNull;
};

}  // namespace zsql
}  // namespace hkr
