// The painting pass: each block's text read again, words measured and
// wrapped by the layout's rule from the line starts it stored, and what the
// layout only made room for: bullets, rules, cell boxes, images, links.
#include <algorithm>

#include "LT/LBrush.h"
#include "LT/LPen.h"
#include "controls/html/LHTML_Renderer.h"
#include "controls/html/LHTML_Scanner.h"
#include "controls/html/LHTML_Tags.h"

namespace LT {

namespace {

// Larger scaled copies are not made: the broken-image icon stands in.
constexpr std::int64_t kMaxScaledPixels = std::int64_t(16) << 20;

int Sat(std::int64_t v) { return SaturatedInt(v); }

}  // namespace

// Follows the layout with its own mX, mY, mLine and mLineHeight. These must change by the same
// rules as in the layout pass, or words would wrap onto lines whose stored start belongs to other
// text. mExtent gathers how far the drawing reaches and becomes the result of Paint.
class LHTML_Painter {
 public:
  // Dereferences r.mDC, so Paint has to rule out a null one before building the painter.
  explicit LHTML_Painter(LHTML_Renderer& r) : R(r), mDC(*r.mDC) {}

  LSize Run();

 private:
  void Block(LHTML_Block const& b);
  void Word(LHTML_Block const& b, LHTML_Scanner& s);
  void PreSpace(LHTML_Block const& b, wchar_t c);
  void FlushPre();
  void Tag(LHTML_Block const& b, LHTML_Scanner& s);
  void Image(LHTML_Block const& b, LHTML_Scanner& s);
  void CellBox(LHTML_Block const& b);
  void NextLine(LHTML_Block const& b) {
    mLine = std::min(mLine + 1, LHTML_Block::kLines - 1);
    mX = b.lines[mLine];
  }
  void Extend(std::int64_t right, std::int64_t bottom) {
    mExtent.width = Sat(std::max<std::int64_t>(mExtent.width, right));
    mExtent.height = Sat(std::max<std::int64_t>(mExtent.height, bottom));
  }
  int Size() const { return mFont.size; }
  void RaiseLine(std::int64_t h) { mLineHeight = Sat(std::max<std::int64_t>(mLineHeight, h)); }
  // Compared with the stored line start, where the layout compares with the block's x, because
  // alignment has already shifted the line here.
  std::int64_t PendingSpace(LHTML_Block const& b) const {
    return mPending && mX > b.lines[mLine] ? R.SpaceWidth(mFont) : 0;
  }

  LHTML_Renderer& R;
  I_LDC& mDC;
  LSize mExtent;
  wchar_t const* mEnd = nullptr;
  int mX = 0;
  int mY = 0;
  int mLine = 0;
  int mLineHeight = 0;
  bool mUnderline = false;
  bool mPending = false;
  bool mPre = false;
  bool mPreRun = false;
  bool mHead = false;
  bool mCellDrawn = false;
  LFont mFont;
  // Preformatted text waiting to be drawn: leading blanks and a word, then
  // the blanks after it.
  std::wstring mPreText;
  // Counts blanks that are also part of mPreText, so it can't exceed that string's length.
  int mPreTrailing = 0;
  bool mPreWord = false;
};

LSize LHTML_Painter::Run() {
  mDC.PushClip(0, 0, R.mWidth, R.mHeight);
  mDC.put_TextColor(R.mTextColor);
  // Blocks are painted in list order, so a later one covers an earlier one where they overlap.
  for (std::size_t i = 0; i < R.mBlocks.size(); ++i) Block(R.mBlocks[i]);
  mDC.PopClip();
  return mExtent;
}

// Each block starts from its first line and the base font, whatever tags earlier blocks left open.
// The text colour isn't reset, so one set by a FONT or A tag carries on into later blocks until a
// closing tag puts the page's colour back.
void LHTML_Painter::Block(LHTML_Block const& b) {
  mX = b.lines[0];
  mY = b.y;
  mLine = mLineHeight = 0;
  mUnderline = mPending = mPre = mPreRun = mHead = mCellDrawn = false;
  R.ResetFont();
  mFont = R.mBaseFont;
  mPreText.clear();
  mPreTrailing = 0;
  mPreWord = false;
  if (!b.start || b.end <= b.start) return;
  mEnd = b.end;
  LHTML_Scanner s(b.start, b.end, *R.mSemicolons);
  for (;;) {
    LHTML_Scanner::Kind const kind = s.Next();
    if (kind == LHTML_Scanner::kEnd) break;
    if (kind == LHTML_Scanner::kWord) {
      Word(b, s);
    } else if (kind == LHTML_Scanner::kSpace) {
      if (mHead) continue;
      if (mPre) PreSpace(b, s.mSpace);
      else mPending = true;
    } else {
      // Waiting text has to go out before the tag changes the font, colour or underline it should
      // be drawn with.
      FlushPre();
      Tag(b, s);
    }
  }
  FlushPre();
}

void LHTML_Painter::Word(LHTML_Block const& b, LHTML_Scanner& s) {
  if (mHead) return;
  RaiseLine(std::int64_t(Size()) + 2);
  if (mPre) {
    // A word after trailing blanks starts a new run. Without the flush the blanks would sit in the
    // middle of mPreText, while FlushPre cuts that many characters off its end.
    if (mPreTrailing > 0) FlushPre();
    mPreText += s.mWord;
    mPreWord = mPreRun = true;
    return;
  }
  int const w = R.TextWidth(s.mWord, mFont);
  std::int64_t const space = PendingSpace(b);
  if (std::int64_t(mX) + space + w > b.right) {
    NextLine(b);
    mY = Sat(std::int64_t(mY) + mLineHeight);
    mLineHeight = 0;
  } else {
    mX = Sat(mX + space);
  }
  wchar_t const* after = s.Position();
  // A following blank is added to the drawn width so that an underline runs on to the next word.
  // mX moves by the word alone, as the blank is added later through PendingSpace.
  int const trailing = after < mEnd && IsHTMLSpace(*after) ? R.SpaceWidth(mFont) : 0;
  int const right = R.DrawText(s.mWord.c_str(), mX, mY, Sat(std::int64_t(w) + trailing), mUnderline);
  Extend(right, std::int64_t(mY) + 3);
  mX = Sat(std::int64_t(mX) + w);
  RaiseLine(std::int64_t(Size()) + 2);
  mPending = false;
}

void LHTML_Painter::PreSpace(LHTML_Block const& b, wchar_t c) {
  if (c == L'\n') {
    // The waiting text belongs to the line being left, so it is drawn before mX and mY move.
    FlushPre();
    NextLine(b);
    mY = Sat(std::int64_t(mY) + mLineHeight);
    if (mPreRun) mLineHeight = Sat(std::int64_t(Size()) + 2);
    return;
  }
  std::size_t add = 1;
  // A tab fills mPreText up to a multiple of 8: with 3 characters waiting it adds 5 blanks.
  if (c == L'\t') add = (8 - mPreText.size() % 8) % 8;
  mPreText.append(add, L' ');
  if (mPreWord) mPreTrailing += static_cast<int>(add);
}

void LHTML_Painter::FlushPre() {
  if (mPreText.empty()) {
    mPreRun = false;
    return;
  }
  std::wstring const ink = mPreText.substr(0, mPreText.size() - mPreTrailing);
  // Trailing blanks are counted by SpaceWidth instead of being measured with the word. A word 14
  // wide with three blanks of 4 moves mX by 26.
  std::int64_t const width = std::int64_t(R.TextWidth(ink, mFont)) + std::int64_t(mPreTrailing) * R.SpaceWidth(mFont);
  int const right = R.DrawText(mPreText.c_str(), mX, mY, Sat(width), mUnderline);
  Extend(right, std::int64_t(mY) + 3);
  mX = Sat(mX + width);
  mPreText.clear();
  mPreTrailing = 0;
  mPreWord = false;
}

void LHTML_Painter::Tag(LHTML_Block const& b, LHTML_Scanner& s) {
  mPreRun = false;
  ELHTML_Tag const tag = s.mTag;
  bool const closing = s.mClosing;
  LFont font;
  switch (tag) {
    case kTagHead:
      mHead = !closing;
      return;
    case kTagBr:
      if (closing) return;
      NextLine(b);
      mY = Sat(std::int64_t(mY) + mLineHeight);
      mLineHeight = 0;
      return;
    case kTagHr:
      if (closing) return;
      // A dark line with a pale, half transparent one directly below it gives the rule an engraved
      // look.
      mDC.put_Pen(LPen(LColor(96, 96, 96), 1, kPenSolid));
      mDC.DrawLine(b.x, mY - 7, b.right, mY - 7);
      mDC.put_Pen(LPen(LColor(220, 220, 220, 128), 1, kPenSolid));
      mDC.DrawLine(b.x, mY - 6, b.right, mY - 6);
      Extend(0, mY);
      NextLine(b);
      mY = Sat(std::int64_t(mY) + 2 * std::int64_t(mLineHeight) + Size());
      mLineHeight = 0;
      return;
    case kTagA:
      mUnderline = !closing;
      mDC.put_TextColor(closing ? R.mTextColor : R.mLinkColor);
      return;
    case kTagU:
      mUnderline = !closing;
      return;
    case kTagFont:
      if (closing) {
        mDC.put_TextColor(R.mTextColor);
        mFont = R.PopFont(mFont);
        return;
      }
      if (auto const color = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"COLOR"))
        mDC.put_TextColor(LHTML_Renderer::ReadColor(color->c_str(), R.mTextColor));
      if (auto const face = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"FACE")) mFont.family = *face;
      if (auto const size = LHTML_Renderer::ReadAttr(s.mAttrs, mEnd, L"SIZE"))
        mFont.size = FontSizeOf(*size, R.mBaseFont.size, mFont.size);
      R.PushFont(mFont);
      return;
    case kTagTd:
    case kTagTh:
      if (closing) {
        mFont = R.PopFont(mFont);
        return;
      }
      // A cell starts from the base font, as in the layout's Cell, so that both passes measure its
      // words alike.
      mFont = R.mBaseFont;
      mFont.bold = tag == kTagTh;
      R.PushFont(mFont);
      CellBox(b);
      return;
    case kTagImg:
      if (!closing && !mHead) Image(b, s);
      return;
    case kTagPre:
      if (closing) {
        mPre = false;
        return;
      }
      break;
    default:
      break;
  }
  // Tables and rules change no font here. Closing tags other than a heading's pop nothing, and the
  // next block starts from the base font anyway.
  if (IsBlockStart(tag) && tag != kTagTable && tag != kTagHr) {
    if (closing) {
      if (tag == kTagH) mFont = R.PopFont(mFont);
      return;
    }
    mFont = BlockFont(tag, s.mLevel, R.mBaseFont);
    if (tag == kTagPre) mPre = true;
    if (tag == kTagLi) {
      // For size 12 the bullet is 6 wide and starts 9 left of the text, which leaves a gap of 3.
      // It spans 8 to 2 above the baseline.
      int const s3 = Size() * 3 / 4;
      mDC.put_Brush(LBrush(mDC.get_TextColor()));
      mDC.FillEllipse(Sat(std::int64_t(mX) - s3), Sat(std::int64_t(mY) + 1 - s3), Size() / 2, Size() / 2);
    }
    R.PushFont(mFont);
    return;
  }
  if (InlineFont(tag, mFont, R.mBaseFont, font)) {
    if (closing) {
      mFont = R.PopFont(mFont);
    } else {
      mFont = font;
      R.PushFont(mFont);
    }
  }
}

void LHTML_Painter::CellBox(LHTML_Block const& b) {
  // Cells past the last column continue the last one: its box is drawn once.
  if (mCellDrawn) return;
  mCellDrawn = true;
  std::int64_t const s = Size();
  std::int64_t const left = std::max<std::int64_t>(std::int64_t(b.x) - 4, 0);
  std::int64_t const top = std::max<std::int64_t>(std::int64_t(b.y) - s - 3, 0);
  // What the clamp at 0 cuts off the left is taken off the width too, so the right edge stays put.
  // With x 2 and right 42, left is 0 instead of -2 and width 45 instead of 47, and both ways the
  // box ends at 45. Top and height work the same way.
  std::int64_t const width = std::int64_t(b.right) - b.x + 7 + std::min<std::int64_t>(std::int64_t(b.x) - 4, 0);
  std::int64_t const height = s + b.height - 5 + std::min<std::int64_t>(std::int64_t(b.y) - s - 3, 0);
  // A cell in the page's own colour isn't filled. Neither is the extent raised for a fill; that
  // happens for a border.
  if (b.background.IsValid() && b.background != R.mBackground) {
    mDC.put_Brush(LBrush(b.background));
    mDC.FillRectangle(Sat(left), Sat(top), Sat(width), Sat(height));
  }
  if (b.border > 0) {
    mDC.put_Pen(LPen(LColor::Black(), b.border, kPenSolid));
    mDC.DrawRectangle(Sat(left), Sat(top), Sat(width), Sat(height));
    Extend(left + width + 3, top + height + 3);
  }
}

// Wraps by the same rule as Word, then draws the picture at its own size, a scaled copy, or the
// icon if neither can be had.
void LHTML_Painter::Image(LHTML_Block const& b, LHTML_Scanner& s) {
  LHTML_Renderer::ImageBox box = R.ReadImage(s.mAttrs, mEnd, 32);
  std::int64_t const space = PendingSpace(b);
  if (std::int64_t(mX) + space + box.width > b.right) {
    NextLine(b);
    mY = Sat(std::int64_t(mY) + mLineHeight);
    mLineHeight = 0;
  } else {
    mX = Sat(mX + space);
  }
  mPending = false;
  int const top = Sat(std::int64_t(mY) - R.mBaseFont.size);
  LBitmap const& picture = box.bitmap;
  bool drawn = false;
  if (!picture.IsEmpty()) {
    bool const same = unsigned(box.width) == picture.get_Width() && unsigned(box.height) == picture.get_Height();
    if (same) {
      mDC.DrawBitmap(picture, mX, top);
      // The product is taken in 64 bits so that it can't overflow before the comparison. 4096 by
      // 4096 is exactly the limit and is still scaled, while 5000 by 4000 gets the icon.
      drawn = true;
    } else if (box.width > 0 && box.height > 0 && std::int64_t(box.width) * box.height <= kMaxScaledPixels) {
      LBitmap const scaled = picture.Scale(box.width, box.height, false);
      if (!scaled.IsEmpty()) {
        mDC.DrawBitmap(scaled, mX, top);
        drawn = true;
      }
    }
    if (drawn) Extend(std::int64_t(mX) + box.width + 3, std::int64_t(mY) + box.height + 3);
  }
  if (!drawn) {
    LSize const icon = DrawIconBroken(mDC, mX, top);
    Extend(std::int64_t(mX) + 3 + icon.width, std::int64_t(top) + 3 + icon.height);
  }
  // Moves by the size the layout reserved, even when the smaller or larger icon was drawn, so the
  // text after it stays in place.
  mX = Sat(std::int64_t(mX) + box.width);
  RaiseLine(std::int64_t(box.height) + 2);
}

LSize LHTML_Renderer::Paint() {
  if (!mText || !mDC) return LSize(-1, -1);
  return LHTML_Painter(*this).Run();
}

// Draws the whole text to learn its size, so it needs a device context and leaves its marks there.
// An extent under 4 in either direction is reported as -1, which is also what both become without
// text or context.
LSize LHTML_Renderer::get_BestSize() {
  LSize size = Paint();
  if (size.width < 4) size.width = -1;
  if (size.height < 4) size.height = -1;
  return size;
}

// The device context places text by its top, so the font size is taken off the baseline. The width
// doesn't limit the text: it sets the underline's length and the returned right edge.
int LHTML_Renderer::DrawText(wchar_t const* text, int x, int baseline, int width, int underline) {
  if (!mDC || !text) return x;
  mDC->DrawText(LString(text), x, Sat(std::int64_t(baseline) - mDC->get_Font().size));
  if (underline) {
    mDC->put_Pen(LPen(mDC->get_TextColor(), 1, kPenSolid));
    mDC->DrawLine(x, Sat(std::int64_t(baseline) + 1), Sat(std::int64_t(x) + width), Sat(std::int64_t(baseline) + 1));
  }
  return Sat(std::int64_t(x) + width);
}

}  // namespace LT
