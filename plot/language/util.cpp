/*
 * Tests the scanned tokens of the current command line, copies their text out, and supplies the
 * string, UTF-8 and number helpers used around that. The scanner must have filled token,
 * num_tokens and gp_input_line first. A token records only a start_index and a length into that
 * line, so its text has no terminator of its own and is compared by length. Tests that take a
 * token index answer false when it is out of range, which lets is_definition look ahead without
 * bounds checks. The copying functions cut a span out of the line, and the quoted ones then undo
 * its escapes in place.
 */
#include "plot/language/util.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <locale.h>

#include "plot/data/datafile.h"
#include "plot/language/alloc.h"
#include "plot/language/scanner.h"
#include "plot/language/value_text.h"
#include "plot/render/startup.h"

namespace zplot {

namespace {

// The index num_tokens, one past the last token, is let through, while token_table_size still
// bounds the access.
bool ValidToken(int t) { return token && t >= 0 && t <= num_tokens && t < token_table_size; }

// The token's characters, or an empty text for a token that is not there.
char const* TokenText(int t, int* length) {
  if (!ValidToken(t) || !gp_input_line) {
    *length = 0;
    return "";
  }
  *length = token[t].length;
  return gp_input_line + token[t].start_index;
}

// Copies [from, to) of the input line into dest, at most max - 1 bytes,
// stopping at a NUL.
void CopySpan(char* dest, int from, int to, int max) {
  // With no room, not even the terminator fits. Past this point dest gets terminated, even when
  // there is no input line.
  if (max <= 0) return;
  int n = 0;
  if (gp_input_line && from >= 0)
    for (int i = from; i < to && n < max - 1 && gp_input_line[i]; ++i) dest[n++] = gp_input_line[i];
  dest[n] = '\0';
}

void UndoubleQuotes(char* text) {
  char* out = text;
  for (char const* in = text; *in; ++in) {
    *out++ = *in;
    if (in[0] == '\'' && in[1] == '\'') ++in;
  }
  *out = '\0';
}

// Double quotes take backslash escapes, single quotes only a doubled quote: 'it''s' ends up as
// it's. Neither rewrite lengthens the text, so both work in place.
void Unquote(char* text, char quote) {
  if (quote == '"')
    parse_esc(text);
  else if (quote == '\'')
    UndoubleQuotes(text);
}

// Resizes *text, so it must be null or a block that gp_realloc can resize, and older pointers to
// it go stale. A reversed or empty span gives an allocated empty string, not null.
void MCopy(char** text, int from, int to) {
  int const n = to > from ? to - from : 0;
  *text = static_cast<char*>(gp_realloc(*text, static_cast<std::size_t>(n) + 1, "string"));
  CopySpan(*text, from, to, n + 1);
}

}  // namespace

double c_locale_strtod(char const* text, char** end) { return strtod_l(text, end, c_locale()); }

bool END_OF_COMMAND() { return c_token >= num_tokens || equals(c_token, ";"); }

bool equals(int t, char const* text) {
  int length = 0;
  char const* const s = TokenText(t, &length);
  if (!text || !ValidToken(t) || !token[t].is_token) return false;
  // strncmp alone would accept a token that is only the beginning of text, so text must also end
  // at the token's length.
  return std::strncmp(s, text, static_cast<std::size_t>(length)) == 0 && text[length] == '\0';
}

// The $ in keyword marks the shortest accepted abbreviation. With ti$tle, the token ti ends right
// at the $ and matches, tit goes past it and matches, t stops before it and fails, and titles
// fails when its s meets the terminator. Without a $ the whole word is required.
bool almost_equals(int t, char const* keyword) {
  if (!keyword || !ValidToken(t) || !token[t].is_token) return false;
  int length = 0;
  char const* const s = TokenText(t, &length);
  char const* k = keyword;
  bool passed = false;
  for (int j = 0; j < length; ++j) {
    if (*k == '$' && !passed) {
      passed = true;
      ++k;
    }
    if (*k != s[j]) return false;
    ++k;
  }
  return passed || *k == '\0' || *k == '$';
}

bool isstring(int t) {
  int length = 0;
  char const* const s = TokenText(t, &length);
  return length > 0 && token[t].is_token && (s[0] == '"' || s[0] == '\'');
}

bool isanumber(int t) { return ValidToken(t) && !token[t].is_token; }

bool isletter(int t) {
  int length = 0;
  char const* const s = TokenText(t, &length);
  return length > 0 && token[t].is_token && (ascii_isalpha(s[0]) || s[0] == '_');
}

// Accepts a name followed by =, or by a bracketed list of names and then =. For f(x,y) = the index
// goes from f to the comma, then two on to the closing bracket. An empty list is refused, because
// a name must follow the opening bracket.
bool is_definition(int t) {
  if (!isletter(t)) return false;
  if (equals(t + 1, "=")) return true;
  if (!equals(t + 1, "(") || !isletter(t + 2)) return false;
  t += 3;
  while (equals(t, ",")) {
    if (!isletter(t + 1)) return false;
    t += 2;
  }
  return equals(t, ")") && equals(t + 1, "=");
}

// Returns 0 both for a name that is not in the list and for an entry still marked undefined.
int type_udv(int t) {
  int length = 0;
  char const* const s = TokenText(t, &length);
  if (length == 0) return 0;
  for (udv_entry const* u = first_udv; u; u = u->next_udv)
    if (std::strncmp(u->udv_name, s, static_cast<std::size_t>(length)) == 0 && u->udv_name[length] == '\0')
      return u->udv_undef ? 0 : u->udv_value.type;
  return 0;
}

int token_len(int t) { return ValidToken(t) ? token[t].length : 0; }

void copy_str(char* dest, int t, int max) {
  if (!ValidToken(t)) {
    if (max > 0) dest[0] = '\0';
    return;
  }
  CopySpan(dest, token[t].start_index, token[t].start_index + token[t].length, max);
}

void quote_str(char* dest, int t, int max) {
  if (max <= 0) return;
  int length = 0;
  char const* const s = TokenText(t, &length);
  if (length < 2) {
    dest[0] = '\0';
    return;
  }
  CopySpan(dest, token[t].start_index + 1, token[t].start_index + length - 1, max);
  Unquote(dest, s[0]);
}

// Drops the first character of start and the last of end, keeps what lies between the tokens, and
// lets the opening quote choose how escapes are undone.
void m_quote_capture(char** text, int start, int end) {
  if (!ValidToken(start) || !ValidToken(end)) {
    MCopy(text, 0, 0);
    return;
  }
  MCopy(text, token[start].start_index + 1, token[end].start_index + token[end].length - 1);
  Unquote(*text, gp_input_line[token[start].start_index]);
}

void capture(char* dest, int start, int end, int max) {
  if (!ValidToken(start) || !ValidToken(end)) {
    if (max > 0) dest[0] = '\0';
    return;
  }
  CopySpan(dest, token[start].start_index, token[end].start_index + token[end].length, max);
}

void m_capture(char** text, int start, int end) {
  if (!ValidToken(start) || !ValidToken(end)) {
    MCopy(text, 0, 0);
    return;
  }
  MCopy(text, token[start].start_index, token[end].start_index + token[end].length);
}

// Each step writes no more bytes than it reads, so out cannot overtake in. A doubled double quote
// collapses to one only while df_separator is set.
void parse_esc(char* text) {
  char const* in = text;
  char* out = text;
  while (*in) {
    if (*in == '\\') {
      ++in;
      switch (*in) {
        case '\0': break;  // a final backslash is dropped
        case '\\': *out++ = '\\'; ++in; break;
        case 'n': *out++ = '\n'; ++in; break;
        case 'r': *out++ = '\r'; ++in; break;
        case 't': *out++ = '\t'; ++in; break;
        case '"': *out++ = '"'; ++in; break;
        default:
          if (*in >= '0' && *in <= '7') {
            // A leading zero allows one more digit, so \0101 and \101 both give 65. The value is
            // cut to eight bits: \777 is 511 and is stored as 255.
            int const digits = *in == '0' ? 4 : 3;
            unsigned value = 0;
            for (int i = 0; i < digits && *in >= '0' && *in <= '7'; ++i) value = value * 8 + unsigned(*in++ - '0');
            *out++ = static_cast<char>(value & 0xFF);
          } else {
            *out++ = *in++;
          }
      }
    } else if (df_separator && in[0] == '"' && in[1] == '"') {
      *out++ = '"';
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
}

char* gp_strdup(char const* text) {
  if (!text) return nullptr;
  std::size_t const n = std::strlen(text) + 1;
  auto* const copy = static_cast<char*>(gp_alloc(n, "gp_strdup"));
  std::memcpy(copy, text, n);
  return copy;
}

char* gp_stradd(char const* a, char const* b) {
  std::size_t const na = std::strlen(a), nb = std::strlen(b);
  auto* const sum = static_cast<char*>(gp_alloc(na + nb + 1, "gp_stradd"));
  std::memcpy(sum, a, na);
  std::memcpy(sum + na, b, nb + 1);
  return sum;
}

void lower_case(char* text) {
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

// Tabs and line breaks count as blanks too, and a run at either end shrinks to one space instead
// of vanishing.
void squash_spaces(char* text) {
  char* out = text;
  bool blank = false;
  for (char const* in = text; *in; ++in) {
    if (ascii_isspace(*in)) {
      if (!blank) *out++ = ' ';
      blank = true;
    } else {
      *out++ = *in;
      blank = false;
    }
  }
  *out = '\0';
}

// Tests by opening, so a directory the process may not read also counts as absent.
bool existdir(char const* path) {
  DIR* const dir = path ? opendir(path) : nullptr;
  if (!dir) return false;
  closedir(dir);
  return true;
}

// On entry *wch holds the payload bits of the lead byte, and nbytes, from 0 to 5, says how many
// bytes follow; it also indexes minimum.
bool utf8_getmore(unsigned long* wch, char const** str, int nbytes) {
  static unsigned long const minimum[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  for (int i = 0; i < nbytes; ++i) {
    unsigned char const b = static_cast<unsigned char>(**str);
    // A NUL is not a continuation byte, so the walk stops on it.
    if ((b & 0xC0) != 0x80) {
      *wch = 0xFFFF;
      return false;
    }
    *wch = (*wch << 6) | (b & 0x3F);
    ++*str;
  }
  // Refuses overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte form must reach.
  // Here *str is already past the sequence, while a bad byte in the loop leaves it on that byte.
  if (*wch < minimum[nbytes]) {
    *wch = 0xFFFF;
    return false;
  }
  return true;
}

// For E2 82 AC the lead byte gives 2 with two bytes to come, and the value grows to 0x82 and then
// 0x20AC. Check the result, not *wch, for failure: EF BF BF is accepted and also yields 0xFFFF.
bool utf8toulong(unsigned long* wch, char const** str) {
  unsigned char const c = static_cast<unsigned char>(**str);
  if (c < 0x80) {
    *wch = c;
    if (c) ++*str;
    return true;
  }
  int more = 0;
  if ((c & 0xE0) == 0xC0) {
    more = 1;
    *wch = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    more = 2;
    *wch = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    more = 3;
    *wch = c & 0x07;
  } else if ((c & 0xFC) == 0xF8) {
    more = 4;
    *wch = c & 0x03;
  } else if ((c & 0xFE) == 0xFC) {
    more = 5;
    *wch = c & 0x01;
  } else {
    *wch = 0xFFFF;
    // Steps over the bad lead byte so that a loop over the text still advances.
    ++*str;
    return false;
  }
  ++*str;
  return utf8_getmore(wch, str, more);
}

char* safe_strncpy(char* dest, char const* src, std::size_t n) {
  if (n == 0) return dest;
  std::strncpy(dest, src, n);
  // strncpy writes no terminator when src fills all n bytes.
  if (std::strlen(src) >= n) dest[n - 1] = '\0';
  return dest;
}

void copy_utf8_cut(char* dest, std::size_t room, char const* text) {
  if (room == 0) return;
  std::size_t n = text ? std::strlen(text) : 0;
  if (n >= room) {
    // Backs up while the first byte left out is a continuation byte. For the bytes 61 C3 A9 and
    // room 3, n starts at 2, finds A9 there, and drops to 1, so only the 61 is copied.
    n = room - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n) std::memcpy(dest, text, n);
  dest[n] = '\0';
}

// Follows the current locale's decimal point, unlike c_locale_strtod.
double gp_strtod(char const* text, char** end) { return std::strtod(text, end); }

double not_a_number() { return latof("NaN"); }

}  // namespace zplot
