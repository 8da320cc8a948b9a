#pragma once

// The enhanced-text markup: sub- and superscripts, font and size changes in
// braces, overprinting, invisible text, zero-width boxes and escapes. The
// parser hands the current terminal a sequence of fragments through its
// enhanced_open, enhanced_writec and enhanced_flush. It never writes into
// the text it reads.
#include <cstddef>

#include "LT/LExport.h"

namespace zplot {

// Room of the fragment buffer; bytes of one fragment past it are dropped.
inline constexpr std::size_t kEnhancedTextSize = 1024;
// Markup nested deeper than this ends: the rest of the text is written plainly.
inline constexpr int kEnhancedMaxDepth = 100;

LT_HIDDEN extern char enhanced_text[kEnhancedTextSize + 1];
LT_HIDDEN extern char* enhanced_cur_text;
LT_HIDDEN extern double enhanced_fontscale;
LT_HIDDEN extern char enhanced_escape_format[16];

// Parses from `p`: with `brace`, up to the '}' that closes the part or the
// end of the text; without, one item. Returns where it stopped (the closing
// '}', the last character of the item, or the end of the text).
LT_HIDDEN char const* enhanced_recursion(char const* p, bool brace, char const* fontname, double fontsize,
                                         double base, bool widthflag, bool showflag, int overprint);
// The warning for a position the parse stopped at.
LT_HIDDEN void enh_err_check(char const* p);
// The driving loop every terminal uses: the whole text with the terminal's
// font and size; `flush_between` flushes before each warning (the text
// terminal does).
LT_HIDDEN void enhanced_put(char const* text, char const* fontname, double fontsize, bool flush_between);
// Appends one byte to the open fragment (dropped when the buffer is full).
LT_HIDDEN void do_enh_writec(int c);

}  // namespace zplot
