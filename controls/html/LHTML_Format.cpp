// The layout pass: blocks with their positions, right edges, heights and
// line starts. Blocks are named by index: the list grows while a block is
// worked on.
#include <algorithm>
#include <array>

#include "controls/html/LHTML_Renderer.h"
#include "controls/html/LHTML_Scanner.h"
#include "controls/html/LHTML_Tags.h"

namespace LT {

namespace {

// A pass that met wider items widens to the widest and runs again; a few
// passes settle every text (percentages are of the caller's width).
constexpr int kMaxPasses = 4;

// Positions are summed in 64 bits and brought back to int here, so huge widths or heights in the
// text don't overflow int arithmetic.
int Sat(std::int64_t v) { return SaturatedInt(v); }

}  // namespace

// One pass over the text with a single open block, mCur. mX is how far the current line reaches,
// mY its baseline and mLineHeight its height so far, which goes into the block's height when the
// line ends. A block start, row or cell tag begins the new block's text, while a closing tag
// handled by BlockEnd stays in the block it ends, so the painter meets each tag again together
// with its block.
class LHTML_Layout {
 public:
  explicit LHTML_Layout(LHTML_Renderer& r) : R(r), mEnd(r.TextEnd()) {}

  std::int64_t Run();

 private:
  LHTML_Block& B() { return R.mBlocks[mCur]; }
  int Size() const { return mFont.size; }

  // Call it once the line is complete, since room is what mX leaves free up to the right edge.
  // With x 0, right 200 and mX 120, room is 80: align 4 starts the line at 80, align 16 at 40,
  // other values at x.
  void SetLineStart() {
    LHTML_Block& b = B();
    std::int64_t const room = std::int64_t(b.right) - mX;
    std::int64_t const offset = mAlign == 4 ? room : mAlign == 16 ? room / 2 : 0;
    b.lines[mLine] = Sat(b.x + offset);
  }
  // Lines past the last slot share it, so it ends up holding the start of the last one stored.
  void NextLine() { mLine = std::min(mLine + 1, LHTML_Block::kLines - 1); }
  void BreakLine() {
    SetLineStart();
    NextLine();
    mX = B().x;
    mY = Sat(std::int64_t(mY) + mLineHeight);
    B().height = Sat(std::int64_t(B().height) + mLineHeight);
    mLineHeight = 0;
  }
  // Adds mLineHeight but leaves it set. BlockStart, Row and Cell clear it for the next block,
  // while RowEnd lets it run on.
  void CloseBlock(wchar_t const* end) {
    SetLineStart();
    B().end = end;
    B().height = Sat(std::int64_t(B().height) + mLineHeight);
  }
  // Notes the need without acting on it: the layout width stays fixed during a pass, and Format
  // widens it for the next.
  void Widen(std::int64_t width) {
    if (width > R.mLayoutWidth) mNeed = std::max(mNeed, width);
  }
  void RaiseLine(std::int64_t height) { mLineHeight = Sat(std::max<std::int64_t>(mLineHeight, height)); }
  // A word or an image: wraps at the block's right edge; a pending space
  // before it is dropped when it wraps.
  void Place(int width, std::int64_t height);
  // Inside a row a nested block takes the right edge of the block it interrupts, which keeps its
  // text within the cell.
  int RightFor(int closed) const { return mOpenRow ? R.mBlocks[closed].right : R.mLayoutWidth; }

  void Word(std::wstring const& word);
  void Space(wchar_t c);
  void Tag(LHTML_Scanner& s);
  void BlockStart(LHTML_Scanner& s);
  void BlockEnd(LHTML_Scanner& s);
  void TableStart(LHTML_Scanner& s, int closed);
  void Row(LHTML_Scanner& s);
  void RowEnd(LHTML_Scanner& s);
  void FinishRow();
  void Cell(LHTML_Scanner& s);

  LHTML_Renderer& R;
  wchar_t const* mEnd;
  LFont mFont;
  int mCur = 0;
  int mLine = 0;
  int mLineHeight = 0;
  int mX = 0;
  int mY = 0;
  int mAlign = 1;
  int mDefaultAlign = 1;
  bool mPending = false;
  bool mPre = false;
  bool mPreRun = false;  // white space after a preformatted word
  bool mHead = false;
  std::int64_t mNeed = 0;
  // Tables.
  unsigned char mBorder = 0;
  int mTableOffset = 0;
  LColor mTableBackground;
  LColor mRowBackground;
  std::array<int, LHTML_Renderer::kMaxColumns> mColumns{};
  // Zero can stand for none because Run adds block 0 before it reads a tag.
  int mOpenRow = 0;  // index of the row block, 0 for none
  int mNextColumn = 0;
  // Block index of the cell starting at each column of the open row, -1 where none does. A
  // spanning cell fills its first column's entry alone.
  std::array<int, LHTML_Renderer::kMaxColumns> mCells{};
};

std::int64_t LHTML_Layout::Run() {
  R.mBackground = LColor::White();
  R.mTextColor = R.mHostTextColor;
  R.mLinkColor = LColor(0, 0, 255);
  // Cleared before the null check, so a renderer without text is left with no blocks instead of
  // old ones.
  R.mBlocks.clear();
  mTableBackground = mRowBackground = R.mBackground;
  mCells.fill(-1);
  if (!R.mText) return 0;
  R.ResetFont();
  mFont = R.mBaseFont;
  // A block's y is a baseline, so the first lies one font size plus 2 below the top: 14 for size
  // 12.
  mY = Sat(std::int64_t(R.mBaseFont.size) + 2);
  mCur = R.AddBlock(R.mText, 0, mY, R.mLayoutWidth, 0, 0);
  LHTML_Scanner s(R.mText, mEnd, *R.mSemicolons);
  for (;;) {
    LHTML_Scanner::Kind const kind = s.Next();
    if (kind == LHTML_Scanner::kEnd) {
      CloseBlock(s.mUnclosedComment ? s.mTagStart : mEnd);
      break;
    }
    if (kind == LHTML_Scanner::kWord) Word(s.mWord);
    else if (kind == LHTML_Scanner::kSpace) Space(s.mSpace);
    else Tag(s);
    // The rest of the text gets no block and so isn't painted. A closing table tag with an open
    // row adds two blocks, so the count can end one past the limit.
    if (R.mBlocks.size() >= LHTML_Renderer::kMaxBlocks) {
      CloseBlock(s.Position());
      break;
    }
  }
  return mNeed;
}

// The line must break before its height is raised, because BreakLine clears mLineHeight. With
// right 100, mX 60 and a space of 4, a width of 36 ends at 100 and stays, while 37 wraps and ends
// at x + 37.
void LHTML_Layout::Place(int width, std::int64_t height) {
  LHTML_Block const& b = B();
  std::int64_t space = 0;
  if (width > R.mLayoutWidth) Widen(width);
  else if (mPending && mX > b.x) space = R.SpaceWidth(mFont);
  if (std::int64_t(mX) + space + width > b.right) BreakLine();
  else mX = Sat(std::int64_t(mX) + space);
  mX = Sat(std::int64_t(mX) + width);
  RaiseLine(height);
  mPending = false;
}

void LHTML_Layout::Word(std::wstring const& word) {
  if (mHead) return;
  // Raised before placing, so a word that wraps still counts towards the line it leaves; Place
  // then raises the new line. The painter's Word keeps the same order, without which the two
  // passes would disagree on baselines.
  RaiseLine(std::int64_t(Size()) + 2);
  int const w = R.TextWidth(word, mFont);
  if (!mPre) {
    Place(w, std::int64_t(Size()) + 2);
    return;
  }
  mX = Sat(std::int64_t(mX) + w);
  // Preformatted lines aren't wrapped, so one that is too long asks for a wider layout instead.
  Widen(mX);
  mPreRun = true;
}

void LHTML_Layout::Space(wchar_t c) {
  if (mHead) return;
  if (!mPre) {
    mPending = true;
    return;
  }
  if (c != L'\n') {
    mX = Sat(std::int64_t(mX) + R.SpaceWidth(mFont));
    Widen(mX);
    return;
  }
  // Unlike BreakLine, this keeps mLineHeight, so an empty line that follows is as high as the one
  // before it. After a word it is set afresh from the current font.
  SetLineStart();
  NextLine();
  mX = B().x;
  mY = Sat(std::int64_t(mY) + mLineHeight);
  B().height = Sat(std::int64_t(B().height) + mLineHeight);
  if (mPreRun) mLineHeight = Sat(std::int64_t(Size()) + 2);
}

void LHTML_Layout::Tag(LHTML_Scanner& s) {
  mPreRun = false;
  ELHTML_Tag const tag = s.mTag;
  if (!s.mClosing && IsBlockStart(tag)) return BlockStart(s);
  if (s.mClosing && IsBlockEnd(tag)) return BlockEnd(s);
  LFont font;
  switch (tag) {
    case kTagHead:
      mHead = !s.mClosing;
      return;
    case kTagBody: {
      if (s.mClosing) return;
      auto const bg = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"BGCOLOR");
      auto const text = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"TEXT");
      auto const link = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"LINK");
      // A missing attribute puts the default back, so each opening BODY tag sets all three colours
      // anew. Blocks added earlier keep the background they copied.
      R.mBackground = LHTML_Renderer::ReadColor(bg ? bg->c_str() : nullptr, LColor::White());
      R.mTextColor = LHTML_Renderer::ReadColor(text ? text->c_str() : nullptr, R.mHostTextColor);
      R.mLinkColor = LHTML_Renderer::ReadColor(link ? link->c_str() : nullptr, LColor(0, 0, 255));
      return;
    }
    case kTagBr:
      if (!s.mClosing) BreakLine();
      return;
    case kTagFont:
      if (s.mClosing) {
        mFont = R.PopFont(mFont);
        return;
      }
      if (auto const face = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"FACE")) mFont.family = *face;
      if (auto const size = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"SIZE"))
        mFont.size = FontSizeOf(*size, R.mBaseFont.size, mFont.size);
      R.PushFont(mFont);
      return;
    case kTagImg: {
      if (s.mClosing || mHead) return;
      LHTML_Renderer::ImageBox const box = R.ReadImage(s.mAttrs, mEnd, 1024);
      Place(box.width, std::int64_t(box.height) + 2);
      return;
    }
    case kTagTr:
      return s.mClosing ? RowEnd(s) : Row(s);
    case kTagTd:
    case kTagTh:
      // Cell tags outside a row are ignored. A closing one restores the font and no more: the
      // cell's block stays open until another block, cell or row begins or ends.
      if (!mOpenRow) return;
      if (s.mClosing) mFont = R.PopFont(mFont);
      else Cell(s);
      return;
    default:
      break;
  }
  if (s.mClosing) {
    // The font computed for a closing tag isn't used; the call tells whether the tag is one that
    // pushed a font, so that pushes and pops stay paired.
    if (InlineFont(tag, mFont, R.mBaseFont, font)) mFont = R.PopFont(mFont);
  } else if (InlineFont(tag, mFont, R.mBaseFont, font)) {
    mFont = font;
    R.PushFont(mFont);
  }
}

void LHTML_Layout::BlockStart(LHTML_Scanner& s) {
  ELHTML_Tag const tag = s.mTag;
  int const closed = mCur;
  CloseBlock(s.mTagStart);
  mX = B().x;
  // A list is set in by four font sizes, 48 for size 12, and BlockEnd takes four sizes off again.
  if (tag == kTagUl || tag == kTagOl || tag == kTagDl) {
    B().height = Sat(std::int64_t(B().height) + Size() + 2);
    mX = Sat(std::int64_t(mX) + std::int64_t(Size()) * 4);
  }
  if (tag == kTagTable) TableStart(s, closed);
  mFont = BlockFont(tag, s.mLevel, R.mBaseFont);
  if (tag == kTagPre) mPre = true;
  R.PushFont(mFont);
  LHTML_Block const& c = R.mBlocks[closed];
  // Worked out before AddBlock, which can move the blocks and leave c dangling. It also has to
  // follow TableStart, which adds to the closed block's height.
  std::int64_t y = std::int64_t(c.y) + c.height;
  mLineHeight = 0;
  if (tag == kTagH || tag == kTagDd || tag == kTagDt || tag == kTagP) {
    y += 2 + Size();
  } else if (tag == kTagHr) {
    // For size 12 the block starts 4 above the end of the closed one and begins with a line height
    // of 24. The painter draws the rule itself just above this baseline.
    y += 8 - Size();
    mLineHeight = Sat(std::int64_t(Size()) * 2);
  }
  mY = Sat(y);
  mCur = R.AddBlock(s.mTagStart, mX, mY, RightFor(closed), 0, 0);
  mPending = true;
  mLine = 0;
  // CENTER changes the default too, so blocks opened inside it are centred unless they carry their
  // own alignment, until the closing tag sets the default back.
  if (tag == kTagCenter) mAlign = mDefaultAlign = 16;
  else mAlign = LHTML_Renderer::ReadAlign(s.mAttrs, mEnd, mDefaultAlign);
}

void LHTML_Layout::BlockEnd(LHTML_Scanner& s) {
  ELHTML_Tag const tag = s.mTag;
  bool const list = tag == kTagUl || tag == kTagOl || tag == kTagDl;
  // A table left with its row open ends that row first.
  if (tag == kTagTable && mOpenRow) RowEnd(s);
  SetLineStart();
  mX = B().x;
  B().end = s.mAfter;
  if (list) {
    mX = Sat(std::int64_t(mX) - std::int64_t(Size()) * 4);
    B().height = Sat(std::int64_t(B().height) + Size() + 2);
  } else if (tag == kTagTable) {
    B().height = Sat(std::int64_t(B().height) + Size() + 2);
    mX = 4;
  } else if (tag == kTagPre) {
    // After a final newline mLineHeight still holds a full line, which would add an empty one
    // below the text.
    mLineHeight = 0;
    mPre = false;
  } else if (tag == kTagCenter) {
    mDefaultAlign = 1;
  }
  mFont = R.PopFont(mFont);
  wchar_t const* p = s.mAfter;
  while (p < mEnd && IsHTMLSpace(*p)) ++p;
  // The next block starts past the white space, and the scanner is moved to the same place so that
  // both agree on where its text begins.
  s.Seek(p);
  B().height = Sat(std::int64_t(B().height) + mLineHeight);
  mY = Sat(std::int64_t(mY) + mLineHeight);
  // The same gap went into the block's height above, so mY has to move down with it.
  if (list) mY = Sat(std::int64_t(mY) + 2 + Size());
  // Text after a table starts below it, not on its last row.
  if (tag == kTagTable) mY = Sat(std::int64_t(B().y) + B().height);
  int const closed = mCur;
  mCur = R.AddBlock(p, mX, mY, RightFor(closed), 0, 0);
  mLine = 0;
  mAlign = mDefaultAlign;
  mPending = false;
  mLineHeight = 0;
}

void LHTML_Layout::TableStart(LHTML_Scanner& s, int closed) {
  auto const border = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"BORDER");
  mBorder = static_cast<unsigned char>(border ? LeadingNumber(border->c_str(), 0, 255) : 0);
  auto const bg = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"BGCOLOR");
  mTableBackground = mRowBackground = LHTML_Renderer::ReadColor(bg ? bg->c_str() : nullptr, R.mBackground);
  LHTML_Block& c = R.mBlocks[closed];
  c.height = Sat(std::int64_t(c.height) + Size() + 2);
  int width = 0;
  // Fills in the table's total width and the column widths, from which Cell later works out
  // positions.
  R.FormatTable(&width, mColumns.data(), s.mTagStart);
  Widen(std::int64_t(width) + mX);
  int const align = LHTML_Renderer::ReadAlign(s.mAttrs, mEnd, mDefaultAlign);
  std::int64_t const room = std::int64_t(R.mLayoutWidth) - width;
  // The base font size is taken off because Cell adds it back in front of the first column. With a
  // layout 300 wide, a table of 200 and size 12, align 4 gives 88 and align 16 gives 38.
  mTableOffset = align == 4 ? Sat(room - R.mBaseFont.size) : align == 16 ? Sat(room / 2 - R.mBaseFont.size) : 0;
  mNextColumn = 0;
}

// Gives the row and its cells one common height, reaching 2 below the lowest block since the row
// began, nested blocks included. With the row at 50 and cells ending at 64 and 92, the height is
// 92 + 2 - 50 = 44.
void LHTML_Layout::FinishRow() {
  std::int64_t bottom = INT64_MIN;
  for (std::size_t i = mOpenRow; i < R.mBlocks.size(); ++i)
    bottom = std::max(bottom, std::int64_t(R.mBlocks[i].y) + R.mBlocks[i].height);
  int const height = Sat(bottom + 2 - R.mBlocks[mOpenRow].y);
  R.mBlocks[mOpenRow].height = height;
  for (int cell : mCells)
    if (cell > 0 && static_cast<std::size_t>(cell) < R.mBlocks.size()) R.mBlocks[cell].height = height;
}

void LHTML_Layout::Row(LHTML_Scanner& s) {
  // The last cell must be closed before FinishRow measures it, and FinishRow must run before the
  // new row's block is added, which it would otherwise count as part of the old row.
  CloseBlock(s.mTagStart);
  if (mOpenRow) {
    FinishRow();
    mX = R.mBlocks[mOpenRow].x;
  } else {
    mX = B().x;
  }
  mCells.fill(-1);
  mY = Sat(std::int64_t(B().y) - 4 + B().height);
  mCur = R.AddBlock(s.mTagStart, mX, mY, R.mLayoutWidth, 0, 0);
  auto const bg = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"BGCOLOR");
  mRowBackground = LHTML_Renderer::ReadColor(bg ? bg->c_str() : nullptr, mTableBackground);
  mOpenRow = mCur;
  mNextColumn = 0;
  mLineHeight = mLine = 0;
  mPending = false;
}

void LHTML_Layout::RowEnd(LHTML_Scanner& s) {
  if (!mOpenRow) return;
  CloseBlock(s.mTagStart);
  mX = R.mBlocks[mOpenRow].x;
  FinishRow();
  mY = Sat(std::int64_t(B().y) - 4 + B().height);
  // mLineHeight is left as the last cell had it, and the next Row adds it when closing this block.
  // With size 12, one line per cell and a row at 50, the row height is 16, this block lies at 62
  // and gains 14, and the next row starts at 62 - 4 + 14 = 72. Its cell boxes then begin at 57,
  // just above the 58 where the previous ones end.
  mCur = R.AddBlock(s.mTagStart, mX, mY, R.mLayoutWidth, 0, 0);
  mLine = 0;
  mPending = false;
  mOpenRow = 0;
}

void LHTML_Layout::Cell(LHTML_Scanner& s) {
  LFont font = R.mBaseFont;
  if (s.mTag == kTagTh) font.bold = true;
  if (mNextColumn >= LHTML_Renderer::kMaxColumns) {
    // Past the last column: the text goes on in the row's last cell.
    mFont = font;
    R.PushFont(mFont);
    return;
  }
  CloseBlock(s.mTagStart);
  mFont = font;
  auto const colspan = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"COLSPAN");
  int const left = LHTML_Renderer::kMaxColumns - mNextColumn;
  // Keeping the span between 1 and the columns left holds the sum below within mColumns and
  // mNextColumn at or under kMaxColumns.
  int const span = colspan ? static_cast<int>(std::clamp<std::int64_t>(
                                 LeadingNumber(colspan->c_str(), -1, left), 1, left))
                           : 1;
  LHTML_Block const& row = R.mBlocks[mOpenRow];
  std::int64_t x = std::int64_t(row.x) + mTableOffset + Size() + 3;
  for (int c = 0; c < mNextColumn; ++c) x += std::int64_t(mColumns[c]) + 6;
  // Starts at -6 because the gap after the last spanned column isn't part of the cell: columns of
  // 40 and 30 give 40 + 6 + 30 = 76.
  std::int64_t width = -6;
  for (int c = mNextColumn; c < mNextColumn + span; ++c) width += std::int64_t(mColumns[c]) + 6;
  int const rowY = row.y;
  bool const recorded = std::find(mCells.begin(), mCells.end(), mCur) != mCells.end();
  // An empty block left between cells is dropped, so that it doesn't count in FinishRow. The row's
  // block and recorded cells must stay, since mOpenRow and mCells refer to them by index.
  if (B().start == B().end && R.mBlocks.size() > 1 && mCur == static_cast<int>(R.mBlocks.size()) - 1 &&
      mCur != mOpenRow && !recorded) {
    R.mBlocks.pop_back();
    mCur = static_cast<int>(R.mBlocks.size()) - 1;
  }
  R.PushFont(mFont);
  mY = rowY;
  mCur = R.AddBlock(s.mTagStart, Sat(x), rowY, Sat(x + width), 0, mBorder);
  mCells[mNextColumn] = mCur;
  auto const bg = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"BGCOLOR");
  B().background = LHTML_Renderer::ReadColor(bg ? bg->c_str() : nullptr, mRowBackground);
  // Cells don't inherit the surrounding alignment: without their own, headers are centred and
  // plain cells go left.
  mAlign = LHTML_Renderer::ReadAlign(s.mAttrs, mEnd, s.mTag == kTagTh ? 16 : 1);
  mNextColumn += span;
  mLineHeight = mLine = 0;
  mPending = false;
  mX = B().x;
}

// Each pass needs a new object, since Run relies on the initialisers for fields such as mNeed and
// mOpenRow.
std::int64_t LHTML_Renderer::FormatPass() { return LHTML_Layout(*this).Run(); }

// With a width of 200 and one word 260 wide, the first pass returns 260, the second lays out at
// 260 and returns 0, and the loop stops.
void LHTML_Renderer::Format() {
  mLayoutWidth = mWidth;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    std::int64_t const need = FormatPass();
    if (need <= mLayoutWidth) break;
    mLayoutWidth = SaturatedInt(need);
    // The last widening needs one more run, or the blocks would still belong to the narrower
    // width.
    if (pass == kMaxPasses - 1) FormatPass();
  }
}

}  // namespace LT
