#pragma once

// Token tests and text helpers of the language.
#include <cstddef>

#include "LT/LExport.h"

namespace zplot {

// Character classes of the scanner: ASCII only, whatever the thread's locale.
inline bool ascii_isdigit(char c) { return c >= '0' && c <= '9'; }
inline bool ascii_isalpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool ascii_isalnum(char c) { return ascii_isdigit(c) || ascii_isalpha(c); }
inline bool ascii_isspace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// |n| without overflow: the lowest int saturates to the highest.
inline int saturating_abs(int n) { return n == -2147483647 - 1 ? 2147483647 : n < 0 ? -n : n; }
// strtod in the C locale.
LT_HIDDEN double c_locale_strtod(char const* text, char** end);

// True at the end of a statement: past the tokens or at ";".
LT_HIDDEN bool END_OF_COMMAND();

LT_HIDDEN bool equals(int t, char const* text);
LT_HIDDEN bool almost_equals(int t, char const* keyword);
LT_HIDDEN bool isstring(int t);
LT_HIDDEN bool isanumber(int t);
LT_HIDDEN bool isletter(int t);
LT_HIDDEN bool is_definition(int t);
LT_HIDDEN int type_udv(int t);
LT_HIDDEN int token_len(int t);

LT_HIDDEN void copy_str(char* dest, int t, int max);
LT_HIDDEN void quote_str(char* dest, int t, int max);
LT_HIDDEN void m_quote_capture(char** text, int start, int end);
LT_HIDDEN void capture(char* dest, int start, int end, int max);
LT_HIDDEN void m_capture(char** text, int start, int end);

LT_HIDDEN void parse_esc(char* text);
LT_HIDDEN char* gp_strdup(char const* text);
LT_HIDDEN char* gp_stradd(char const* a, char const* b);
LT_HIDDEN void lower_case(char* text);
LT_HIDDEN void squash_spaces(char* text);
LT_HIDDEN bool existdir(char const* path);

// Decodes one UTF-8 character and advances past it; false (code point
// 65535) for a bad sequence. Never reads or steps past the NUL.
LT_HIDDEN bool utf8toulong(unsigned long* wch, char const** str);
LT_HIDDEN bool utf8_getmore(unsigned long* wch, char const** str, int nbytes);

LT_HIDDEN char* safe_strncpy(char* dest, char const* src, std::size_t n);
// Copies at most room - 1 bytes of text (null: empty), cut on a UTF-8
// character boundary, and terminates it.
LT_HIDDEN void copy_utf8_cut(char* dest, std::size_t room, char const* text);
LT_HIDDEN double gp_strtod(char const* text, char** end);
LT_HIDDEN double not_a_number();

}  // namespace zplot
