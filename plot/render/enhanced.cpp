/*
 * Parses enhanced-text markup by recursive descent and drives the current terminal's open, write
 * and flush hooks. enhanced_put starts the parse and resumes it after a stray brace, while
 * enhanced_recursion handles one nesting level and passes font, size, base and flags down as
 * arguments, so they fall back when a level returns. Each written character is preceded by an
 * open, and a flush comes wherever the attributes may change. The fragment buffer and the nesting
 * state are globals, so one parse must end before another starts.
 */
#include "plot/render/enhanced.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "plot/language/error.h"
#include "plot/language/set_output.h"
#include "plot/language/util.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

// The extra byte leaves room for the terminator that a flush stores at enhanced_cur_text, even
// when the buffer is full.
char enhanced_text[kEnhancedTextSize + 1] = "";
char* enhanced_cur_text = enhanced_text;
// Multiplies only sizes given with '=' in the markup; '*' sizes follow the size around them.
double enhanced_fontscale = 1.0;
// A printf format that receives the value of an octal escape as an int.
char enhanced_escape_format[16] = "%c";

namespace {

// Nesting of the parse in progress, and where it went too deep.
int gDepth = 0;
// The first position refused for depth, or null. Once set, the levels still running stop after
// their current item, and enhanced_put writes the text from here plainly.
char const* gTooDeep = nullptr;

// Counts one level for as long as it lives, so each return of enhanced_recursion gives the level
// back.
struct depth_guard {
  depth_guard() { ++gDepth; }
  ~depth_guard() { --gDepth; }
  depth_guard(depth_guard const&) = delete;
  depth_guard& operator=(depth_guard const&) = delete;
};

void Open(char const* font, double size, double base, bool width, bool show, int overprint) {
  term->enhanced_open(font, size, base, width, show, overprint);
}

// The cast hands bytes above 127 to the hook as positive values: 0xC3 arrives as 195 even where
// char is signed.
void Write(char c) { term->enhanced_writec(static_cast<unsigned char>(c)); }

void Flush() { term->enhanced_flush(); }

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The font name after "{/": up to a blank, a control character, '=', '*' or '}'.
char const* FontNameEnd(char const* p) {
  while (*p && static_cast<unsigned char>(*p) > ' ' && *p != '=' && *p != '*' && *p != '}') ++p;
  return p;
}

}  // namespace

void do_enh_writec(int c) {
  if (enhanced_cur_text < enhanced_text + kEnhancedTextSize) *enhanced_cur_text++ = static_cast<char>(c);
}

char const* enhanced_recursion(char const* p, bool brace, char const* fontname, double fontsize, double base,
                               bool widthflag, bool showflag, int overprint) {
  depth_guard const depth;
  if (gDepth > kEnhancedMaxDepth) {
    if (!gTooDeep) gTooDeep = p;
    return p;
  }
  // Ends the caller's fragment, because this level may differ in font, size, base or flags.
  Flush();
  for (; *p; ++p) {
    char const c = *p;
    if ((static_cast<unsigned char>(c) & 0x80) && (encoding == S_ENC_DEFAULT || encoding == S_ENC_UTF8)) {
      Open(fontname, fontsize, base, widthflag, showflag, overprint);
      unsigned long code = 0;
      char const* next = p;
      // A multi-byte character is written whole and p is left on its last byte, from which the
      // loop steps on. A byte that does not decode is passed through alone.
      if (utf8toulong(&code, &next) && next > p) {
        for (; p < next - 1; ++p) Write(*p);
        Write(*p);
      } else {
        Write(c);
      }
    } else {
      switch (c) {
        case '}':
          if (!brace) int_warn(NO_CARET, "enhanced text parser - spurious }");
          Flush();
          // Returns on the brace itself; the caller's loop steps over it.
          return p;
        case '{': {
          ++p;
          while (*p == ' ') ++p;
          // In the second part of '~' a number after the brace is a rise in units of the font
          // size: "{.8-}" at size 10 lifts the dash by 8.
          if (overprint == 2) {
            char* end = nullptr;
            double const shift = c_locale_strtod(p, &end);
            base += static_cast<float>(shift * fontsize);
            p = end;
          }
          if (*p != '/') {
            p = enhanced_recursion(p, true, fontname, static_cast<float>(fontsize), base, widthflag, showflag,
                                   overprint);
          } else {
            ++p;
            while (*p == ' ') ++p;
            if (*p == '-') {
              ++p;
              while (*p == ' ') ++p;
            }
            char const* const name_end = FontNameEnd(p);
            // The name is copied because the text is not modified. The copy must outlive the
            // recursion below, which passes its pointer on to the terminal.
            std::string const name(p, name_end);
            p = name_end;
            double size = fontsize;
            if (*p == '=' || *p == '*') {
              bool const absolute = *p == '=';
              char* end = nullptr;
              float const f = static_cast<float>(c_locale_strtod(p + 1, &end));
              p = end;
              // With size 12, "*0.5" gives 6, and "=20" gives 20 times enhanced_fontscale. A zero
              // leaves the size as it was.
              if (f != 0.0f) size = absolute ? f * enhanced_fontscale : f * fontsize;
            } else if (*p == '}') {
              int_warn(NO_CARET, "bad syntax in enhanced text string");
            } else if (*p) {
              ++p;  // the blank that ends the name
            }
            while (*p == ' ') ++p;
            p = enhanced_recursion(p, true, name.empty() ? fontname : name.c_str(), size, base, widthflag,
                                   showflag, overprint);
          }
          Flush();
          break;
        }
        case '^':
        case '_': {
          Flush();
          // At size 10 a superscript rises by 5 and a subscript drops by 3, both set at size 8.
          // Shifts add up, so a superscript on that superscript sits at 5 + 4 = 9.
          double const shift = c == '^' ? fontsize * 0.5 : fontsize * static_cast<double>(-0.3f);
          p = enhanced_recursion(p + 1, false, fontname, fontsize * 0.8, base + shift, widthflag, showflag,
                                 overprint);
          break;
        }
        case '@':
          Flush();
          // Overprint 3 asks the terminal to remember its position and 4 to return to it, so the
          // item takes no width. In "x@^a_b" both scripts start at the same place. The flush
          // before it lets the pending text move the pen first.
          Open("", fontsize, base, widthflag, showflag, 3);
          p = enhanced_recursion(p + 1, false, fontname, fontsize, base, widthflag, showflag, overprint);
          Open("", fontsize, base, widthflag, showflag, 4);
          break;
        case '&':
          Flush();
          p = enhanced_recursion(p + 1, false, fontname, fontsize, base, widthflag, false, overprint);
          break;
        case '~':
          Flush();
          p = enhanced_recursion(p + 1, false, fontname, fontsize, base, widthflag, showflag, 1);
          Flush();
          // p stands on the last character of the first part. At the end of the text there is no
          // second part, and p + 1 would lie beyond the terminator.
          if (*p && !gTooDeep)
            p = enhanced_recursion(p + 1, false, fontname, fontsize, base, false, showflag, 2);
          overprint = 0;
          break;
        case '\\': {
          char const n = p[1];
          if (n == '\0') {
            int_warn(NO_CARET, "enhanced text parser -- spurious backslash");
            break;
          }
          ++p;
          if (n == '(' || n == ')' || n == '\\') {
            Open(fontname, fontsize, base, widthflag, showflag, overprint);
            Write('\\');
            Write(n);
          } else if (IsOctal(n)) {
            Open(fontname, fontsize, base, widthflag, showflag, overprint);
            int value = 0;
            // Takes at most three digits: "\101" gives 65. The loop ends one past the last digit,
            // so p is stepped back for the outer loop to advance.
            for (int i = 0; i < 3 && IsOctal(*p); ++i, ++p) value = value * 8 + (*p - '0');
            --p;
            char escaped[16];
            int const len = std::snprintf(escaped, sizeof escaped, enhanced_escape_format, value);
            for (int i = 0; i < len && i < static_cast<int>(sizeof escaped) - 1; ++i) Write(escaped[i]);
          } else {
            Open(fontname, fontsize, base, widthflag, showflag, overprint);
            Write(n);
          }
          break;
        }
        default:
          Open(fontname, fontsize, base, widthflag, showflag, overprint);
          Write(c);
          break;
      }
    }
    // Without a brace one item is enough. Stopping at the terminator matters for text such as
    // "x^", where the inner call returns the end and another step would leave the string.
    if (gTooDeep || !brace || !*p) break;
  }
  Flush();
  return p;
}

void enh_err_check(char const* p) {
  if (*p == '}')
    int_warn(NO_CARET, "enhanced text mode parser - ignoring spurious }");
  else
    int_warn(NO_CARET, "enhanced text mode parsing error");
}

void enhanced_put(char const* text, char const* fontname, double fontsize, bool flush_between) {
  gTooDeep = nullptr;
  char const* p = enhanced_recursion(text, true, fontname, fontsize, 0.0, true, true, 0);
  // With brace set, the parser stops early only at an unmatched '}' or at the depth limit. For
  // "a}b" it warns at the brace and parses on from "b".
  while (*p || gTooDeep) {
    if (flush_between) Flush();
    if (gTooDeep) {
      // Too deeply nested: the markup ends here and the rest is text.
      char const* const rest = gTooDeep;
      gTooDeep = nullptr;
      enh_err_check(rest);
      Open(fontname, fontsize, 0.0, true, true, 0);
      for (char const* q = rest; *q; ++q) Write(*q);
      Flush();
      return;
    }
    enh_err_check(p);
    if (!p[1]) break;
    p = enhanced_recursion(p + 1, true, fontname, fontsize, 0.0, true, true, 0);
  }
}

}  // namespace zplot
