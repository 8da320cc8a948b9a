/*
 * Gives fonts value behaviour: copying, changed copies, a compact text form and an order for use
 * as keys. The set flag governs it: while it is clear, the other fields count for nothing in
 * copies, comparisons or ToString. FromString and ToString share one fixed-width layout after the
 * family, so a change to one needs the same change in the other.
 */
#include "LT/LFont.h"

#include <climits>

namespace LT {

LFont::LFont(LString const& f, int s, bool b, bool i)
    : family(f), size(s), bold(b), set(true), italic(i) {}

LFont::LFont(LFont const& other) { *this = other; }

// An unset font carries no values: its copy is the plain unset font.
LFont& LFont::operator=(LFont const& other) {
  if (this == &other) return *this;
  if (other.set) {
    family = other.family;
    size = other.size;
    effect = other.effect;
    bold = other.bold;
    italic = other.italic;
    strikeThrough = other.strikeThrough;
    underline = other.underline;
    set = true;
  } else {
    family.clear();
    size = effect = 0;
    bold = set = italic = strikeThrough = underline = false;
  }
  return *this;
}

LFont LFont::ToBigger() const {
  LFont f(*this);
  // Stops at INT_MAX, as adding 2 there would overflow.
  f.size = size > INT_MAX - 2 ? INT_MAX : size + 2;
  return f;
}

LFont LFont::ToSmaller() const {
  LFont f(*this);
  // Sizes 1, 0 and below give 0.
  f.size = size < 2 ? 0 : size - 2;
  return f;
}

LFont LFont::ToBold() const { LFont f(*this); f.bold = true; return f; }
LFont LFont::ToItalic() const { LFont f(*this); f.italic = true; return f; }
LFont LFont::ToUnderlined() const { LFont f(*this); f.underline = true; return f; }

LFont& LFont::FromString(wchar_t const* text, unsigned length) {
  // Empty or null text leaves the font as it was, set flag included.
  if (!text || length == 0) return *this;
  set = true;
  family.clear();
  // The first "#" is the only candidate: any later one has fewer characters after it.
  unsigned hash = 0;
  while (hash < length && text[hash] != L'#') ++hash;
  // Without six characters after the "#" the whole text is the family, and size, effect and styles
  // keep their earlier values.
  if (hash >= length || length - hash - 1 < 6) {
    family.assign(text, length);
    return *this;
  }
  family.assign(text, hash);
  // For "Arial#101#12#0", p starts at "101#12#0": bold, not italic, underlined, size 1 * 10 + 2 =
  // 12, effect 0.
  wchar_t const* p = text + hash + 1;
  bold = p[0] == L'1';
  italic = p[1] == L'1';
  strikeThrough = p[2] == L'2' || p[2] == L'3';
  underline = p[2] == L'1' || p[2] == L'3';
  // Digits are not checked; wide arithmetic keeps odd characters from overflowing.
  long long s = (static_cast<long long>(p[4]) - L'0') * 10 + (static_cast<long long>(p[5]) - L'0');
  size = static_cast<int>(s);
  // The effect is optional: rest is 2 in that example, while "Arial#101#12" gives 0 and leaves
  // effect unchanged.
  unsigned rest = length - hash - 1 - 6;
  if (rest >= 2 && p[6] == L'#') effect = static_cast<int>(static_cast<long long>(p[7]) - L'0');
  return *this;
}

LFont& LFont::FromString(LString const& text) {
  return FromString(text.c_str(), static_cast<unsigned>(text.size()));
}

LString LFont::ToString() const {
  if (!set) return LString(L"#000#00#0");
  // The text form has two digits for the size and one for the effect, so size 120 is written as
  // 99.
  int s = size < 0 ? 0 : (size > 99 ? 99 : size);
  int e = effect < 0 ? 0 : (effect > 9 ? 9 : effect);
  LString out = family;
  out += L'#';
  out += bold ? L'1' : L'0';
  out += italic ? L'1' : L'0';
  out += static_cast<wchar_t>(L'0' + (strikeThrough ? 2 : 0) + (underline ? 1 : 0));
  out += L'#';
  out += static_cast<wchar_t>(L'0' + s / 10);
  out += static_cast<wchar_t>(L'0' + s % 10);
  out += L'#';
  out += static_cast<wchar_t>(L'0' + e);
  return out;
}

bool LFont::operator==(LFont const& o) const {
  if (!set || !o.set) return set == o.set;
  return bold == o.bold && italic == o.italic && size == o.size &&
         strikeThrough == o.strikeThrough && effect == o.effect && underline == o.underline &&
         family == o.family;
}

bool LFont::operator<(LFont const& o) const {
  // An unset font sorts before a set one, and two unset fonts are equivalent, in step with
  // operator==.
  if (!set || !o.set) return !set && o.set;
  if (bold != o.bold) return bold < o.bold;
  if (italic != o.italic) return italic < o.italic;
  // Compared as unsigned, a negative size sorts after the positive ones.
  if (size != o.size) return static_cast<unsigned>(size) < static_cast<unsigned>(o.size);
  if (effect != o.effect) return effect < o.effect;
  if (underline != o.underline) return underline < o.underline;
  if (strikeThrough != o.strikeThrough) return strikeThrough < o.strikeThrough;
  return family < o.family;
}

}  // namespace LT
