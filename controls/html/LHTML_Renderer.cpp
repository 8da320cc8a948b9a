/*
 * Holds the text and the services both passes share: the block list, the font stack, text
 * measuring and image loading. Setting new text cuts it at the first null character, prepares the
 * semicolon table and runs the layout, which fills the blocks that painting later reads. Blocks
 * point into the stored text, so they are valid just as long as that text is unchanged. Font
 * changes go to the device context as well as to the stack, so drawing uses the font that was
 * measured.
 */
#include "controls/html/LHTML_Renderer.h"

#include <algorithm>

#include "LT/LCairoDC.h"
#include "controls/html/LHTML_Scanner.h"

namespace LT {

namespace {

LString const gBitmapPref(L"data:image/png;base64,");

}  // namespace

LHTML_Renderer::LHTML_Renderer() { Init(); }

LHTML_Renderer::LHTML_Renderer(I_LDC* dc, int width, int height) : mDC(dc), mHeight(height), mWidth(width) {
  Init();
}

LHTML_Renderer::~LHTML_Renderer() = default;

void LHTML_Renderer::Init() {
  mBackground = LColor::White();
  mBitmapCache = nullptr;
  mHostTextColor = LColor::Black();
  mLinkColor = LColor(0, 0, 255);
  mBaseFont = LFont(L"Sans", 12, false, false);
  mText = nullptr;
  mLayoutWidth = 0;
  mFontStack.clear();
  mFontStack.push_back(mBaseFont);
}

void LHTML_Renderer::put_HTML(LString const& html) {
  std::size_t const zero = html.find(L'\0');
  mHTML = zero == std::wstring::npos ? html : LString(html.substr(0, zero));
  // Must follow the assignment to mHTML, whose buffer it points into. The semicolon table and
  // Format both work from this pointer, so they come after it.
  mText = mHTML.c_str();
  mSemicolons = std::make_unique<LHTML_Semicolons>(TextEnd());
  Format();
}

int LHTML_Renderer::AddBlock(wchar_t const* text, int x, int y, int right, int height, unsigned char border) {
  LHTML_Block block;
  // The block stays empty until the layout sets its end.
  block.start = block.end = text;
  block.x = x;
  block.y = y;
  block.right = right;
  block.height = height;
  block.border = border;
  block.background = mBackground;
  mBlocks.push_back(block);
  return static_cast<int>(mBlocks.size() - 1);
}

// Returns the line to use next, which stays at the last slot once that is reached. With x 0, right
// 200 and width 120, align 16 stores 40.
int LHTML_Renderer::AlignBlock(LHTML_Block* block, int line, int width, int align) {
  if (!block) return line;
  line = std::clamp(line, 0, LHTML_Block::kLines - 1);
  std::int64_t const room = std::int64_t(block->right) - width;
  std::int64_t const offset = align == 4 ? room : align == 16 ? room / 2 : 0;
  block->lines[line] = SaturatedInt(block->x + offset);
  return line < LHTML_Block::kLines - 1 ? line + 1 : line;
}

LHTML_Block const& LHTML_Renderer::get_Block(std::size_t index) const {
  static LHTML_Block const empty;
  return index < mBlocks.size() ? mBlocks[index] : empty;
}

void LHTML_Renderer::ResetFont() {
  mFontStack.clear();
  mFontStack.push_back(mBaseFont);
  if (mDC) mDC->put_Font(mBaseFont);
}

void LHTML_Renderer::PushFont(LFont const& font) {
  // Past the depth limit the font is still used for drawing but not remembered.
  if (mFontStack.size() < kMaxFontDepth) mFontStack.push_back(font);
  if (mDC) mDC->put_Font(font);
}

// The top entry is the current font, so the one below it is returned. Popping the last entry gives
// the base font, and an empty stack leaves the current font as it is.
LFont LHTML_Renderer::PopFont(LFont const& current) {
  if (mFontStack.empty()) return current;
  mFontStack.pop_back();
  LFont const top = mFontStack.empty() ? mBaseFont : mFontStack.back();
  if (mDC) mDC->put_Font(top);
  return top;
}

int LHTML_Renderer::TextWidth(std::wstring const& text, LFont const& font) const {
  if (!mMeasure) mMeasure = std::make_unique<LCairoDC>(1, 1);
  return mMeasure->get_TextSize(text, &font).width;
}

int LHTML_Renderer::SpaceWidth(LFont const& font) const {
  if (!mDC) return 0;
  auto it = mSpaceWidths.find(font);
  if (it != mSpaceWidths.end()) return it->second;
  // The blank is measured between two marks, as the difference they show, so the result doesn't
  // depend on how a lone blank is measured.
  int const w = TextWidth(L"! !", font) - TextWidth(L"!!", font);
  mSpaceWidths.emplace(font, w);
  return w;
}

int LHTML_Renderer::get_SpaceWidth() const { return mDC ? SpaceWidth(mDC->get_Font()) : 0; }

LBitmap LHTML_Renderer::GetBitmap(LString const& source) {
  if (mBitmapCache) return mBitmapCache->get_Bitmap(source);
  auto it = mImages.find(source);
  if (it != mImages.end()) return it->second;
  LBitmap bitmap;
  if (source.compare(0, gBitmapPref.size(), gBitmapPref) == 0) {
    if (!bitmap.LoadString(source.substr(gBitmapPref.size()))) bitmap = LBitmap();
  } else if (mImageLoader) {
    bitmap = mImageLoader(source);
  } else if (!bitmap.LoadFile(source)) {
    bitmap = LBitmap();
  }
  // A failed load is stored as an empty bitmap, so the same source isn't tried again.
  mImages.emplace(source, bitmap);
  return bitmap;
}

}  // namespace LT

namespace LT {

LHTML_Renderer::ImageBox LHTML_Renderer::ReadImage(wchar_t const* attrs, wchar_t const* end, int valueSize) {
  ImageBox box;
  std::optional<std::wstring> const width = ReadAttr(attrs, end, L"WIDTH", valueSize);
  std::optional<std::wstring> const height = ReadAttr(attrs, end, L"HEIGHT", valueSize);
  box.width = width ? ReadSize(width->c_str()) : 0;
  box.height = height ? ReadSize(height->c_str()) : 0;
  std::optional<std::wstring> const source = ReadAttr(attrs, end, L"SRC");
  if (!source) return box;
  box.bitmap = GetBitmap(*source);
  bool const loaded = !box.bitmap.IsEmpty();
  // A size of 0 counts as not given and takes the picture's own, or 16 if it didn't load. Each
  // side is filled in alone, so giving just a width doesn't scale the height.
  if (box.width == 0) box.width = loaded ? static_cast<int>(box.bitmap.get_Width()) : 16;
  if (box.height == 0) box.height = loaded ? static_cast<int>(box.bitmap.get_Height()) : 16;
  return box;
}

}  // namespace LT
