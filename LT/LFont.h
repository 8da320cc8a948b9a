#pragma once

// A font description: family, size, drawing effect and style flags.
#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

class LT_EXPORT LFont {
public:
  LString family;
  int size = 0;
  int effect = 0;   // 0 plain; 1 raised, 2 sunken, 3 outline, 4 shadow (drawn by the surfaces)
  bool bold = false;
  bool set = false; // clear: the absence of a font; only this flag is its value
  bool italic = false;
  bool strikeThrough = false;
  bool underline = false;

  // Unset.
  LFont() = default;
  // Set, effect 0, no strike-through, no underline.
  LFont(LString const& family, int size, bool bold = false, bool italic = false);
  // Copy the set flag, and every other field only when the source is set.
  LFont(LFont const& other);
  LFont& operator=(LFont const& other);

  bool IsSet() const { return set; }
  LString const& get_Family() const { return family; }
  int get_Size() const { return size; }
  int get_Effect() const { return effect; }
  bool IsBold() const { return bold; }
  bool IsItalic() const { return italic; }
  bool IsStrikeThrough() const { return strikeThrough; }
  bool IsUnderline() const { return underline; }

  // Modified copies.
  LFont ToBigger() const;   // size + 2
  LFont ToSmaller() const;  // size - 2, not below 0
  LFont ToBold() const;
  LFont ToItalic() const;
  LFont ToUnderlined() const;

  // Text form Family#BIS#NN#E (S = 2 * strike-through + underline). Return *this.
  LFont& FromString(wchar_t const* text, unsigned length);
  LFont& FromString(LString const& text);
  LString ToString() const;

  bool operator==(LFont const& o) const;
  bool operator!=(LFont const& o) const { return !(*this == o); }
  // Fonts key the text-measuring caches.
  bool operator<(LFont const& o) const;
  bool operator>(LFont const& o) const { return o < *this; }
};

}  // namespace LT
