#pragma once

// What the tags of the vocabulary mean to the fonts and to the block
// structure, shared by layout, table measuring and painting.
#include <cstdint>
#include <string>

#include "LT/LFont.h"
#include "controls/html/LHTML_Scanner.h"

namespace LT {

extern LFont const gBoldFont;  // "Sans" 12 bold
extern LFont const gMonoFont;  // "Courier" 12

// Tags that start a block when they open, and those that end one.
bool IsBlockStart(ELHTML_Tag tag);
bool IsBlockEnd(ELHTML_Tag tag);

// The font a block-start tag opens with: headings bold at base size + 7 - n,
// DT italic, PRE monospaced, the others the base font.
LFont BlockFont(ELHTML_Tag tag, int level, LFont const& base);
// B, STRONG, I, EM, CODE, TT, KBD, VAR at the current size; true when the
// tag is one of them.
bool InlineFont(ELHTML_Tag tag, LFont const& current, LFont const& base, LFont& out);
// FONT SIZE: base size x 1.2^(n - 3) for a value starting with a digit,
// else current size x 1.2^n; 1 to 1000 pixels.
int FontSizeOf(std::wstring const& value, int baseSize, int currentSize);
// The leading decimal number of a text (blanks and a sign first),
// saturated into [low, high].
std::int64_t LeadingNumber(wchar_t const* text, std::int64_t low, std::int64_t high);

}  // namespace LT
