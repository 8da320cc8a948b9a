#pragma once

// Base of every cursor that holds its whole result in memory. A connector's
// cursor fills the columns and rows in its constructor; every cursor
// operation is then answered from the cache, without the driver.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LT/LStoredText.h"
#include "data/ZTrivialList.h"
#include "interfaces/I_DataSource.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr {
namespace zsql {

// One column of the cache. A connector fills one of the three stores, one
// entry per cached row: raw cells for binary (BLOB) columns, and for all
// others either value objects or the compact cells (Append*), which keep
// numbers, dates and times in their binary form (or as the text their value
// writes, AppendOwnText) and texts as their code units end to end (one byte
// a unit when every unit of the text is below 0x100, else two): no heap
// object per cell. A compact cell's value is made when it is asked for.
struct ZColumnCache {
  // A binary cell's bytes, shared: a page that keeps a picture keeps the
  // cache's own bytes. Null for an empty cell.
  std::vector<std::shared_ptr<std::vector<char> const>> mRaw;
  std::vector<smart_ptr<I_Value>> mValues;

  enum CellKind : unsigned char {
    kText,
    kNull,
    kDateTime,
    kDate,
    kTime,
    kLong,
    kLLong,
    kDouble,
    kObject,
    kNarrowText,
    // The kinds kDateTime to kDouble kept as their own text (AppendOwnText),
    // in the same order.
    kOwnDateTime,
    kOwnDate,
    kOwnTime,
    kOwnLong,
    kOwnLLong,
    kOwnDouble,
  };
  // A binary cell of `count` bytes; none make an empty cell.
  void AppendRaw(char const* bytes, std::size_t count);
  void AppendRaw(std::vector<char>&& bytes);
  void AppendText(char16_t const* units, std::size_t count);
  // A text of bytes below 0x80, each its own unit.
  void AppendASCII(char const* bytes, std::size_t count);
  // UTF-8 of `count` bytes, converted as hkr::String converts it.
  void AppendUTF8(char const* bytes, std::size_t count);
  void AppendNull();
  void AppendDateTime(std::uint64_t packed);
  void AppendDate(std::uint32_t packed);
  void AppendTime(std::uint32_t packed);
  void AppendLong(std::int32_t value);
  void AppendLLong(std::int64_t value);
  void AppendDouble(double value);
  // A number, date or time of the given kind (kDateTime to kDouble) kept
  // as the text its value gives: ASCII that the value's own parsing reads
  // back as that value, of ZTextCells::kOwnTextMax bytes at most. Its value
  // answers its text from it and is made from it only when read otherwise.
  void AppendOwnText(CellKind kind, char const* text, std::size_t count) {
    Unfix();
    AppendCell(static_cast<CellKind>(kind + (kOwnDateTime - kDateTime)), text, count);
  }
  // A value no compact cell stands for; kept and handed out as it is.
  void AppendValue(smart_ptr<I_Value> value);
  // Cells in a row with room made once for them all: each a NULL (kNull),
  // an ASCII text (kNarrowText) or a cell kept as its own text (the own
  // kinds), of counts[i] bytes at texts[i].
  void AppendCells(unsigned char const* kinds, char const* const* texts, std::size_t const* counts, std::size_t n);
  // Room for `rows` more cells, of `bytes` bytes of text or numbers in all.
  void Reserve(std::size_t rows, std::size_t bytes);
  std::size_t CellCount() const { return mKinds.size(); }
  // Gives back room the lists grew into, when it is more than a little:
  // called once all rows are in.
  void ShrinkToFit();
  // The value of a compact cell (row < CellCount()), made when first asked
  // for and shared while the same row is asked for again. Moving to another
  // row refills the same object (or the one of the other kind the column
  // took last) when nobody else holds it any more.
  smart_ptr<I_Value> Value(std::size_t row) const;
  // A text cell's text as the value's would read after converting, made
  // without the value, and the same of a cell kept as its own text: false
  // for any other cell, and for a text holding surrogate units.
  bool Text(std::size_t row, std::wstring& out) const;
  // The same cell as a stored text that points at the cache's bytes and
  // keeps them alive, so that a page can hold it past the cursor: only for
  // a cell whose bytes are the text's stored form as they are (ASCII text,
  // or a number or date kept as its own text); false for any other.
  bool StoredText(std::size_t row, LT::LStoredText& out) const;

 private:
  template <class Bits>
  void AppendBits(CellKind kind, Bits bits);
  template <class Bits>
  Bits BitsOf(std::size_t row) const;
  [[gnu::noinline]] smart_ptr<I_Value> ValueSlowly(std::size_t row) const;
  smart_ptr<I_Value> MakeValue(CellKind kind) const;
  void Fill(I_Value& value, std::size_t row) const;
  // Appends the bytes of a cell of the given kind and records its end.
  void AppendCell(CellKind kind, void const* bytes, std::size_t count) {
    if (mKinds.size() == mKinds.capacity() || mBytes.size() - mUsed < count + kPadding) {
      AppendCellSlowly(kind, bytes, count);
      return;
    }
    if (count) std::memcpy(mBytes.data() + mUsed, bytes, count);
    mUsed += count;
    mKinds.push_back(kind);
    PushEnd(mUsed);
  }
  void AppendCellSlowly(CellKind kind, void const* bytes, std::size_t count);
  // Where `count` more bytes go, counted in as used.
  unsigned char* Put(std::size_t count) {
    if (mBytes.size() - mUsed < count + kPadding) Grow(count);
    unsigned char* const at = mBytes.data() + mUsed;
    mUsed += count;
    return at;
  }
  void Grow(std::size_t count);
  void PushEnd(std::uint64_t end) {
    std::uint64_t const length = end - mEnd;
    if (mLengths.capacity() - mLengths.size() <= kStartEvery || length >= kLongCell ||
        mLengths.size() % kStartEvery == 0) {
      PushEndSlowly(end);
      return;
    }
    mLengths.push_back(static_cast<unsigned char>(length));
    mEnd = end;
  }
  void PushEndSlowly(std::uint64_t end);

  // How many bytes a row's cell takes, and where they start.
  std::uint64_t Length(std::size_t row) const {
    if (mFixed) return kFixedBytes;
    unsigned char const length = mLengths[row];
    return length < kLongCell ? length : LongLength(row);
  }
  std::uint64_t LongLength(std::size_t row) const;
  std::uint64_t Start(std::size_t row) const {
    if (mFixed) return row * kFixedBytes;
    std::size_t const before = row % kStartEvery;
    std::uint64_t const start = mStarts[row / kStartEvery];
    return before == 0 ? start : start + LengthsBefore(row - before, before);
  }
  // The lengths of `count` rows from `first` (a multiple of kStartEvery),
  // count below kStartEvery: eight at a time, in a word, as the list keeps
  // kStartEvery bytes of room past its end.
  std::uint64_t LengthsBefore(std::size_t first, std::size_t count) const {
    static_assert(kStartEvery == 16);
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kLanes = 0x00FF00FF00FF00FFu;
    std::uint64_t sum = 0;
    bool anyLong = false;
    for (std::size_t half = 0; half < 2 && count > 8 * half; ++half) {
      std::size_t const n = count - 8 * half < 8 ? count - 8 * half : 8;
      std::uint64_t const mask = n == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << 8 * n) - 1;
      std::uint64_t word;
      std::memcpy(&word, mLengths.data() + first + 8 * half, sizeof word);
      word &= mask;
      // A zero byte of `marks` is a length of kLongCell among the n.
      std::uint64_t const marks = (~word & mask) | ~mask;
      anyLong |= ((marks - kOnes) & ~marks & (kOnes << 7)) != 0;
      std::uint64_t const pairs = (word & kLanes) + (word >> 8 & kLanes);
      sum += (pairs * 0x0001000100010001u) >> 48;
    }
    if (!anyLong) return sum;
    sum = 0;
    for (std::size_t i = first; i < first + count; ++i) sum += Length(i);
    return sum;
  }
  // Both at once. Rows are mostly read in turn: the row after the last one
  // asked for starts where that one ended, without summing lengths.
  std::pair<std::uint64_t, std::uint64_t> Span(std::size_t row) const {
    if (mFixed) return {row * kFixedBytes, (row + 1) * kFixedBytes};
    unsigned char const length = mLengths[row];
    if (mSpanNext != row || length >= kLongCell) return SpanSlowly(row);
    std::uint64_t const start = mSpanEnd;
    mSpanNext = row + 1;
    mSpanEnd = start + length;
    return {start, start + length};
  }
  [[gnu::noinline]] std::pair<std::uint64_t, std::uint64_t> SpanSlowly(std::size_t row) const {
    std::uint64_t const start = mSpanNext == row ? mSpanEnd : Start(row);
    std::uint64_t const end = start + Length(row);
    mSpanNext = row + 1;
    mSpanEnd = end;
    return {start, end};
  }
  // Leaves the fixed layout for good, once a text comes.
  void Unfix() {
    if (mFixed) UnfixNow();
  }
  void UnfixNow();

  static constexpr std::size_t kFixedBytes = 8;
  // A length of this or more is listed in mLongCells.
  static constexpr unsigned kLongCell = 255;
  static constexpr std::size_t kStartEvery = 16;

 public:
  // Bytes past the last cell's end that are always there: a short cell is
  // read in one fixed copy of this many bytes.
  static constexpr std::size_t kPadding = 32;

 private:

  ZUniformBytes mKinds;
  // Each cell's bytes end to end: a text's units, or a number's or date's
  // bits in four or eight bytes. Until a column's first text every cell
  // takes eight bytes (NULLs as well) and no lengths are kept. The first
  // mUsed bytes are cells, the rest room to grow into. Shared with the
  // page records that point at its text cells (StoredText).
  ZTrivialList<unsigned char, true> mBytes;
  std::size_t mUsed = 0;
  // Each row's length in a byte (kLongCell: the row and its length are in
  // mLongCells, in row order), and where every kStartEvery-th row starts:
  // a row's start is the nearest such start and the lengths in between.
  ZTrivialList<unsigned char> mLengths;
  ZTrivialList<std::uint64_t> mStarts;
  std::vector<std::pair<std::size_t, std::uint64_t>> mLongCells;
  std::uint64_t mEnd = 0;  // of the last row
  // The row after the one Span gave last, and where that one ended.
  mutable std::size_t mSpanNext = 0;
  mutable std::uint64_t mSpanEnd = 0;
  bool mFixed = true;
  std::vector<smart_ptr<I_Value>> mObjects;
  // The units of the narrow text last filled into a value.
  mutable std::u16string mWide;
  mutable std::size_t mMadeRow = 0;
  mutable CellKind mMadeKind = kNull;
  mutable smart_ptr<I_Value> mMade;
  // The object of the other kind the column's cells took last.
  mutable CellKind mSpareKind = kNull;
  mutable smart_ptr<I_Value> mSpare;
};

class ZCON_DataSource_Cursor : public RefCounted32<I_DataSourceCursor, I_DataSourceCursorText> {
 public:
  ZCON_DataSource_Cursor(ZCON_DataSource_Cursor const&) = delete;
  ZCON_DataSource_Cursor& operator=(ZCON_DataSource_Cursor const&) = delete;

  void* QueryInterface(unsigned int id) const override;

  uint32_t get_ColumnCount() const override;
  uint32_t get_ColumnDataSize(uint32_t column) const override;
  int32_t get_ColumnIndex(String const& name) const override;
  String get_ColumnName(uint32_t column) const override;
  uint32_t get_ColumnType(uint32_t column) const override;
  // Outside the result, for a raw-cell column, or with no current row: a
  // new empty text value. Otherwise the cached object itself. Final, as
  // get_CurrentText reads the same cells without it.
  smart_ptr<I_Value> get_ColumnValue(uint32_t column) const final;
  // The cached connectors report 2, 1 and 2 whatever the query asked.
  ECursorDirection get_CursorDirection() const override;
  ECursorLocation get_CursorLocation() const override;
  ELockType get_CursorLockType() const override;
  smart_ptr<I_DataSource> get_DataSource() const override;
  uint32_t get_Position() const override;
  // Unchecked: a position past the last row reads the last row, position 0
  // reads no row.
  void put_Position(uint32_t position) override;
  String get_Query() const override;
  uint32_t get_RecordCount() const override;
  bool FirstRecord() override;
  bool NextRecord() override;
  uint32_t ReadColumnData(uint32_t column, char* buffer, uint32_t size) override;

  // The current row's cell of the column as ZColumnCache::Text gives it.
  bool get_CurrentText(uint32_t column, std::wstring& out) const override;
  // And as ZColumnCache::StoredText gives it.
  bool get_CurrentStoredText(uint32_t column, LT::LStoredText& out) const override;
  bool get_CurrentBytes(uint32_t column, std::shared_ptr<std::vector<char> const>& out) const override;

 protected:
  ZCON_DataSource_Cursor(smart_ptr<I_DataSource> dataSource, String const& query);
  ~ZCON_DataSource_Cursor() override;

  // Subclass helpers for describing the columns: appends a column with its
  // name and field type code; a later column with the same upper-cased name
  // takes the name's entry in the map.
  void AddColumn(String const& name, uint32_t type);

  // The index of the current row in a list of `count` entries, or -1 when
  // there is none (position 0 or an empty list).
  int64_t CurrentRow(size_t count) const;
  // The column's compact cells and the current row's index in them, or
  // null when the column keeps value objects or there is no current row.
  ZColumnCache const* CurrentCompactCell(uint32_t column, std::size_t& row) const;

  smart_ptr<I_DataSource> mDataSource;
  std::map<String, int> mNameMap;
  // Names as asked for and their index: fields ask for the same few names
  // for every row, and upper-casing each costs more than comparing.
  mutable std::vector<std::pair<String, int>> mAsked;
  mutable std::mutex mAskedMutex;
  std::vector<String> mColumnNames;
  std::vector<uint32_t> mColumnTypes;
  std::vector<ZColumnCache> mColumnCache;
  uint32_t mPosition = 0;
  String mQuery;
  uint32_t mRecordCount = 0;
};

}  // namespace zsql
}  // namespace hkr
