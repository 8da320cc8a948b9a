#pragma once

// Lays out and paints a small subset of HTML (paragraphs, headings, lists,
// fonts, colours, links, rules, tables, images) inside a width and a height
// on any drawing surface. Two passes over the same text: put_HTML cuts it
// into blocks with positions and line starts; Paint draws them, measuring
// and wrapping words by the same rule, and returns the extent it painted.
//
// A renderer is short-lived and used by one thread: built, given one text,
// painted or measured, destroyed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "LT/I_LDC.h"
#include "LT/LBitmap.h"
#include "LT/LColor.h"
#include "LT/LExport.h"
#include "LT/LFont.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"
#include "LT/LVector.h"

namespace LT {

class LCairoDC;
class LHTML_Semicolons;

struct LT_EXPORT LHTML_Block {
  static constexpr int kLines = 32;

  wchar_t const* start = nullptr;  // inside the renderer's text
  wchar_t const* end = nullptr;    // one past the last character
  unsigned char border = 0;        // table cells: the table's BORDER
  LColor background;
  int x = 0;
  int y = 0;  // baseline of the first line
  int right = 0;
  int height = 0;
  // Where each line starts, alignment applied; lines past the last entry
  // share it.
  int lines[kLines] = {};
};

// Where images come from when the renderer has no bitmap cache: the loader
// decodes "data:image/png;base64," sources itself and hands every other
// source to this function (a file or URL loader).
using LHTML_ImageLoader = LBitmap (*)(LString const& source);

class LT_EXPORT LHTML_Renderer {
 public:
  static constexpr int kMaxColumns = 128;
  static constexpr int kMaxWord = 1023;
  // Bounds on what a hostile text can make: the layout ends at the last
  // block, and fonts past the depth change the current font without being
  // kept.
  static constexpr std::size_t kMaxBlocks = std::size_t(1) << 19;
  static constexpr std::size_t kMaxFontDepth = std::size_t(1) << 18;

  LHTML_Renderer();
  LHTML_Renderer(I_LDC* dc, int width, int height);
  ~LHTML_Renderer();
  // Blocks point into the renderer's own text.
  LHTML_Renderer(LHTML_Renderer const&) = delete;
  LHTML_Renderer& operator=(LHTML_Renderer const&) = delete;

  void Init();
  // Copies the text (up to a zero character) and lays it out.
  void put_HTML(LString const& html);
  void Format();

  // The painted extent; (-1, -1) without text or surface.
  LSize Paint();
  // Paint's extent, components below 4 as -1.
  LSize get_BestSize();
  // Draws text with its baseline at baseline; returns x + width.
  int DrawText(wchar_t const* text, int x, int baseline, int width, int underline);

  // Appends a block; returns its index.
  int AddBlock(wchar_t const* text, int x, int y, int right, int height, unsigned char border);
  // Sets the start of the line for a line of the given width; the next line.
  int AlignBlock(LHTML_Block* block, int line, int width, int align);
  // The block at the index, or the shared empty one.
  LHTML_Block const& get_Block(std::size_t index) const;
  void ResetFont();
  int get_SpaceWidth() const;

  // Attribute readers. tag points just after the tag name; reading stops at
  // end, a zero character or ">". The value is cut to size - 1 characters.
  static std::optional<std::wstring> ReadAttr(wchar_t const* tag, wchar_t const* end, wchar_t const* name,
                                              int size = 1024);
  static LColor ReadColor(wchar_t const* text, LColor const& fallback);
  // 0..32767; a percentage is of the caller's width less 8.
  int ReadSize(wchar_t const* text) const;
  static int ReadAlign(wchar_t const* tag, wchar_t const* end, int fallback);
  LBitmap GetBitmap(LString const& source);

  // --- public state (the HTML control sets several directly) ---
  LColor mBackground;
  LColor mHostTextColor;
  LColor mLinkColor;
  LColor mTextColor;
  LFont mBaseFont;
  LString mHTML;
  wchar_t const* mText = nullptr;  // null: nothing to lay out
  LVector<LHTML_Block> mBlocks;
  LVector<LFont> mFontStack;
  I_LDC* mDC = nullptr;
  int mHeight = 0;
  int mLayoutWidth = 0;
  int mWidth = 0;
  LBitmapCache* mBitmapCache = nullptr;
  // Without a cache: sources other than inline PNG go here (file or URL).
  LHTML_ImageLoader mImageLoader = nullptr;

 private:
  friend class LHTML_Layout;
  friend class LHTML_Painter;

  // The widest item met (0 when everything fitted).
  LT_HIDDEN std::int64_t FormatPass();
  LT_HIDDEN void FormatTable(int* tableWidth, int* columns, wchar_t const* table);
  LT_HIDDEN int SpaceWidth(LFont const& font) const;
  LT_HIDDEN int TextWidth(std::wstring const& text, LFont const& font) const;
  LT_HIDDEN void PushFont(LFont const& font);
  // The font below the top, the base font when none is left; nothing
  // happens on an empty stack.
  LT_HIDDEN LFont PopFont(LFont const& current);
  // An IMG's box: WIDTH and HEIGHT, else the picture's, else 16 with SRC.
  struct ImageBox {
    int width = 0;
    int height = 0;
    LBitmap bitmap;
  };
  LT_HIDDEN ImageBox ReadImage(wchar_t const* attrs, wchar_t const* end, int valueSize);
  wchar_t const* TextEnd() const { return mText ? mText + mHTML.size() : nullptr; }

  mutable std::map<LFont, int> mSpaceWidths;
  mutable std::unique_ptr<LCairoDC> mMeasure;
  std::map<LString, LBitmap> mImages;  // without a cache, per renderer
  std::unique_ptr<LHTML_Semicolons> mSemicolons;
};

// The character of a reference whose text starts just after "&": -1 when
// there is no ";" later in the text or the name is unknown; U+FFFD for a
// number that names no character.
LT_EXPORT int QuoteHTMLChar(wchar_t const* text);

// The 14 x 16 picture drawn for an image that cannot be shown.
LT_EXPORT LBitmap const& GetIconBroken();
// Draws it with its top-left corner at (x, y); its size.
LSize DrawIconBroken(I_LDC& dc, int x, int y);

}  // namespace LT
