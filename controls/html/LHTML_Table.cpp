// Column measuring: the widths of a table's columns from the words and
// images of its cells, fitted to its declared width or to the layout.
#include <algorithm>
#include <array>
#include <vector>

#include "controls/html/LHTML_Renderer.h"
#include "controls/html/LHTML_Scanner.h"
#include "controls/html/LHTML_Tags.h"

namespace LT {
namespace {

// The products of two widths need more than 64 bits before the division.
__extension__ typedef __int128 Wide;

constexpr int kColumns = LHTML_Renderer::kMaxColumns;

// Its own font stack, so measuring leaves the layout's fonts alone.
class FontStack {
 public:
  explicit FontStack(LFont const& current) : mCurrent(current) {}
  LFont const& Current() const { return mCurrent; }
  void Push(LFont const& font) {
    if (mStack.size() < LHTML_Renderer::kMaxFontDepth) mStack.push_back(font);
    mCurrent = font;
  }
  void Pop(LFont const& base) {
    if (mStack.empty()) return;
    mStack.pop_back();
    mCurrent = mStack.empty() ? base : mStack.back();
  }

 private:
  LFont mCurrent;
  std::vector<LFont> mStack;
};

}  // namespace

// Reads from the table's tag to its closing tag or a nested table and keeps two figures per
// column: widths, the widest line of a cell, and minimums, the widest single word or image. The
// second half stretches the columns to a declared WIDTH or squeezes them into the room. columns
// must hold kColumns entries; those past the last used column come back as 0.
void LHTML_Renderer::FormatTable(int* tableWidth, int* columns, wchar_t const* table) {
  std::array<std::int64_t, kColumns> widths{}, minimums{};
  *tableWidth = 0;
  std::fill(columns, columns + kColumns, 0);
  if (!table) return;
  wchar_t const* const end = TextEnd();
  FontStack fonts(mFontStack.empty() ? LFont() : mFontStack.back());
  // column is -1 until the row's first cell, span is 0 once a cell has been booked, and used is
  // the highest column count of the rows read.
  int column = -1, used = 0, span = 0;
  bool inCell = false, pending = false, pre = false;
  std::int64_t cellWidth = 0, x = 0;
  auto const finishCell = [&] {
    // A cell over several columns gives each an equal share: 90 over three raises each to at least
    // 30. Clearing span makes a second call for the same cell do nothing.
    if (column < 0 || span <= 0) return;
    for (int c = column; c < column + span; ++c) widths[c] = std::max(widths[c], cellWidth / span);
    span = 0;
  };

  LHTML_Scanner s(table, end, *mSemicolons);
  bool first = true;
  wchar_t const* tableTag = table;
  bool stop = false;
  while (!stop) {
    LHTML_Scanner::Kind const kind = s.Next();
    if (kind == LHTML_Scanner::kEnd) break;
    if (kind == LHTML_Scanner::kWord) {
      if (!inCell) continue;
      std::wstring word = s.mWord;
      if (pending) {
        word += L' ';
        pending = false;
      }
      std::int64_t const w = TextWidth(word, fonts.Current());
      minimums[column] = std::max(minimums[column], w);
      x += w;
      cellWidth = std::max(cellWidth, x);
      continue;
    }
    if (kind == LHTML_Scanner::kSpace) {
      pending = true;
      if (pre && s.mSpace == L'\n') x = 0, pending = false;
      continue;
    }
    ELHTML_Tag const tag = s.mTag;
    bool const closing = s.mClosing;
    LFont font;
    switch (tag) {
      case kTagBr:
      case kTagHr:
        if (!closing) x = 0, pending = false;
        break;
      case kTagTable:
        if (!closing) {
          if (first) {
            first = false;
            tableTag = s.mAttrs;
          } else {
            stop = true;  // a nested table ends the measuring
          }
          break;
        }
        finishCell();
        stop = true;
        break;
      case kTagTr:
        // Booked before column goes back to -1, or the row's last cell would be lost. Opening and
        // closing TR both come here, so a missing closing tag changes nothing.
        finishCell();
        cellWidth = 0, x = 0, inCell = false, pending = false, column = -1;
        break;
      case kTagTd:
      case kTagTh: {
        if (closing) {
          fonts.Pop(mBaseFont);
          inCell = false;
          break;
        }
        font = mBaseFont;
        if (tag == kTagTh) font.bold = true;
        if (column >= 0 && column + span >= kColumns) {
          // Past the last column: measured as more of the row's last cell.
          fonts.Push(font);
          inCell = true;
          break;
        }
        if (column == -1) {
          column = 0;
        } else {
          // Taken before finishCell clears span: after a cell at column 2 over three columns the
          // next is 5.
          int const next = column + span;
          finishCell();
          column = next;
        }
        auto const colspan = ReadAttr(s.mAttrs, end, L"COLSPAN");
        int const left = kColumns - column;
        // Kept between 1 and the columns left, so column + span stays within kColumns and the
        // array writes in range: COLSPAN=20 at column 120 becomes 8.
        span = colspan ? static_cast<int>(std::clamp<std::int64_t>(LeadingNumber(colspan->c_str(), -1, left), 1, left))
                       : 1;
        used = std::max(used, column + span);
        fonts.Push(font);
        inCell = true;
        x = 0;
        pending = false;
        auto const width = ReadAttr(s.mAttrs, end, L"WIDTH");
        // The cell's WIDTH is only the starting value; wider content still raises it.
        cellWidth = width ? ReadSize(width->c_str()) : 0;
        break;
      }
      case kTagB:
      case kTagI:
        if (closing) {
          fonts.Pop(mBaseFont);
        } else {
          InlineFont(tag, fonts.Current(), mBaseFont, font);
          fonts.Push(font);
        }
        break;
      case kTagImg: {
        if (closing || !inCell) break;
        ImageBox const box = ReadImage(s.mAttrs, end, 1024);
        minimums[column] = std::max<std::int64_t>(minimums[column], box.width);
        x += box.width + (pending ? SpaceWidth(fonts.Current()) : 0);
        cellWidth = std::max(cellWidth, x);
        pending = false;
        break;
      }
      default:
        if (!IsBlockStart(tag) || tag == kTagHr) break;
        if (closing) {
          if (!IsBlockEnd(tag)) break;
          fonts.Pop(mBaseFont);
          x = 0, pending = false;
          break;
        }
        // A list item's text starts behind an indent of four times the surrounding font's size, 48
        // at size 12; the item's own font is pushed afterwards.
        if (tag == kTagLi) x = std::int64_t(fonts.Current().size) * 4;
        else x = 0;
        if (tag == kTagPre) pre = true;
        fonts.Push(BlockFont(tag, s.mLevel, mBaseFont));
        pending = false;
        break;
    }
  }

  auto const declaredText = ReadAttr(tableTag, end, L"WIDTH");
  std::int64_t const declared = declaredText ? ReadSize(declaredText->c_str()) : 0;
  std::int64_t total = declared;
  for (int c = 0; c < kColumns; ++c) {
    // With 128 columns of at most INT32_MAX each, the sums below fit 64 bits.
    widths[c] = std::min<std::int64_t>(widths[c], INT32_MAX);
    minimums[c] = std::min<std::int64_t>(minimums[c], INT32_MAX);
  }
  if (used > 0) {
    std::int64_t sum = 0, minimum = 0;
    for (int c = 0; c < used; ++c) sum += widths[c], minimum += minimums[c];
    std::int64_t const room = declared ? declared : std::min<std::int64_t>(sum, std::int64_t(mLayoutWidth) - 8);
    // Every used column gets the same addition and the remainder is dropped: 200 in three columns
    // stretched to 300 adds 33 each, for a total of 299.
    if (declared && sum < declared) {
      std::int64_t const add = (declared - sum) / used;
      total = 0;
      for (int c = 0; c < used; ++c) total += widths[c] += add;
    } else if (room < sum) {
      // Each column keeps its minimum plus a share of what is left. With widths 300 and 100,
      // minimums 50 and 50 and room 200, free is 300 and room2 is 100, which gives 133 and 66.
      // When the minimums alone exceed the room, room2 is negative and columns can fall below
      // them, but not below 0. When free is not positive the widths stay, so the table may be
      // wider than the room.
      std::int64_t const free = sum - minimum;
      std::int64_t const room2 = room - minimum;
      if (free > 0)
        for (int c = 0; c < used; ++c)
          widths[c] = std::max<std::int64_t>(
              0, static_cast<std::int64_t>(static_cast<Wide>(widths[c] - minimums[c]) * room2 / free) + minimums[c]);
      total = 0;
      for (int c = 0; c < used; ++c) total += widths[c];
    } else if (!declared) {
      total = sum;
    }
  }
  for (int c = 0; c < kColumns; ++c) columns[c] = SaturatedInt(widths[c]);
  *tableWidth = SaturatedInt(total);
}

}  // namespace LT
