/*
 * Handles the set commands for the terminal, the output, the character encoding, the decimal sign,
 * data files and fitting. The handlers step over their command word with the shared cursor c_token
 * and store the result in globals. Text settings are owned C strings, so the old one is freed when
 * a new one takes its place. Locale facts are read through short-lived locale objects, which
 * leaves the process's own locale alone.
 */
#include "plot/language/set_output.h"

#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <memory>

#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/data/table.h"
#include "plot/language/error.h"
#include "plot/language/gprintf.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/palette.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

int encoding = S_ENC_DEFAULT;

namespace {

reset_default const encoding_default(encoding, reset_kind::fresh, reset_rank::environment);

}  // namespace
char const* const encoding_names[] = {"default", "iso_8859_1", "iso_8859_2", "iso_8859_9", "iso_8859_15",
                                      "cp437",   "cp850",      "cp852",      "cp1250",     "cp1254",
                                      "koi8r",   "koi8u",      "utf8",       nullptr};

namespace {

using owned_text = std::unique_ptr<char, decltype(&std::free)>;

// The $ marks the shortest accepted form, so "iso" alone means iso_8859_1. The null entry ends the
// table and supplies the S_ENC_INVALID that set_encoding tests for.
keyword_table const set_encoding_tbl[] = {
    // "u" alone already names UTF-8.
    {"def$ault", S_ENC_DEFAULT},   {"u$tf8", S_ENC_UTF8},          {"iso$_8859_1", S_ENC_ISO8859_1},
    {"iso_8859_2", S_ENC_ISO8859_2}, {"iso_8859_9", S_ENC_ISO8859_9}, {"iso_8859_15", S_ENC_ISO8859_15},
    {"cp4$37", S_ENC_CP437},       {"cp850", S_ENC_CP850},         {"cp852", S_ENC_CP852},
    {"cp1250", S_ENC_CP1250},      {"cp1254", S_ENC_CP1254},       {"koi8$r", S_ENC_KOI8_R},
    {"koi8$u", S_ENC_KOI8_U},      {nullptr, S_ENC_INVALID},
};

// A locale object of one category; freed with the holder.
struct locale_holder {
  locale_t l;
  explicit locale_holder(int mask, char const* name) : l(newlocale(mask, name, static_cast<locale_t>(nullptr))) {}
  ~locale_holder() {
    if (l) freelocale(l);
  }
  locale_holder(locale_holder const&) = delete;
  locale_holder& operator=(locale_holder const&) = delete;
};

// The statement seen as ending at `end` while the holder lives.
struct token_cut {
  // Can only shorten the statement; the saved count comes back when the holder goes out of scope,
  // on early returns as well.
  int saved = num_tokens;
  explicit token_cut(int end) {
    if (end < num_tokens) num_tokens = end;
  }
  ~token_cut() { num_tokens = saved; }
  token_cut(token_cut const&) = delete;
  token_cut& operator=(token_cut const&) = delete;
};

}  // namespace

void set_terminal() {
  ++c_token;
  if (multiplot) int_error(c_token, "You can't change the terminal in multiplot mode");
  if (END_OF_COMMAND()) {
    list_terms();
    screen_ok = false;
    return;
  }
  if (equals(c_token, "table")) {
    set_table();
    if (interactive)
      int_warn(NO_CARET, "The command 'set term table' is deprecated.\n\t Please use 'set table \"outfile\"' instead.\n");
    return;
  }
  table_mode = false;
  if (equals(c_token, "push")) {
    // Comes before term_reset, so a push does not reset the current terminal.
    push_terminal(interactive);
    ++c_token;
    return;
  }
  term_reset();
  if (equals(c_token, "pop")) {
    pop_terminal();
    ++c_token;
    return;
  }
  // An unknown name leaves the terminal as it was.
  term = set_term();
  // Emptied first, so that what is printed below was written by the chosen terminal's options().
  term_options[0] = 0;
  if (term && term->options) term->options();
  if (interactive && term_options[0]) diag_printf("Options are '%s'\n", term_options);
}

void set_termoptions() {
  // Cuts nothing itself, but restores the token count on return even if a terminal's options()
  // changed it.
  token_cut const keep(num_tokens);
  ++c_token;
  if (END_OF_COMMAND() || !term) return;
  if (almost_equals(c_token, "enh$anced") || almost_equals(c_token, "noenh$anced")) {
    // The terminal's parser sees the statement end after this one word, so it does not take in
    // what follows.
    token_cut const cut(c_token + 1);
    if (term->enhanced_open && term->options) {
      term_options[0] = 0;
      term->options();
    } else {
      ++c_token;
    }
  } else if (equals(c_token, "font") || equals(c_token, "fname")) {
    token_cut const cut(c_token + 2);
    if (term->set_font && term->options)
      term->options();
    else
      c_token += 2;
  } else if (equals(c_token, "lw") || almost_equals(c_token, "linew$idth")) {
    if ((term->flags & TERM_LINEWIDTH) && term->options) {
      term->options();
    } else {
      // The terminal has no line widths to set: the value is parsed only to move the cursor past
      // it.
      ++c_token;
      real_expression();
    }
  } else if (almost_equals(c_token, "dash$ed") || equals(c_token, "solid")) {
    if ((term->flags & TERM_CAN_DASH) && term->options)
      term->options();
    else
      ++c_token;
  } else if (term->name && std::strcmp(term->name, "gif") == 0 && equals(c_token, "delay") && num_tokens == 4 &&
             term->options) {
    // Four tokens are exactly a statement such as "set termoption delay 5".
    term->options();
  } else {
    int_error(c_token, "This option cannot be changed using 'set termoption'");
  }
}

void set_output() {
  ++c_token;
  if (multiplot) int_error(c_token, "you can't change the output in multiplot mode");
  if (END_OF_COMMAND()) {
    term_set_output(nullptr);
  } else {
    char* name = try_to_get_string();
    if (!name) int_error(c_token, "expecting filename");
    gp_expand_tilde(&name);
    term_set_output(name);
  }
  invalidate_palette();
}

void set_encoding() {
  ++c_token;
  if (END_OF_COMMAND()) {
    encoding = S_ENC_DEFAULT;
    return;
  }
  if (equals(c_token, "locale")) {
    // The environment's character type, read through a locale object: the
    // host's own locale stays as it is.
    locale_holder const ctype(LC_CTYPE_MASK, "");
    // A locale that cannot be opened, or one whose codeset is not UTF, leaves the encoding as it
    // was, with no error.
    if (ctype.l) {
      char const* const codeset = nl_langinfo_l(CODESET, ctype.l);
      if (codeset && (std::strstr(codeset, "utf") || std::strstr(codeset, "UTF"))) encoding = S_ENC_UTF8;
    }
    ++c_token;
    return;
  }
  int const e = lookup_table(set_encoding_tbl, c_token);
  if (e == S_ENC_INVALID) int_error(c_token, "unrecognized encoding specification; see 'help encoding'.");
  encoding = e;
  ++c_token;
}

void set_decimalsign() {
  ++c_token;
  std::free(decimalsign);
  // Nulled at once, so an error below leaves no sign set rather than a dangling pointer.
  decimalsign = nullptr;
  if (END_OF_COMMAND()) {
    std::free(numeric_locale);
    numeric_locale = nullptr;
    return;
  }
  if (equals(c_token, "locale")) {
    ++c_token;
    char* name = try_to_get_string();
    if (!name) {
      // The first variable that is set and not empty wins: with LC_ALL empty and LC_NUMERIC at
      // de_DE, the name is de_DE. After the loop env may still hold an empty value, hence the
      // second test.
      char const* env = nullptr;
      for (char const* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if ((env = std::getenv(var)) && *env) break;
      // With none of them set the environment's numbers are the C locale's.
      name = gp_strdup(env && *env ? env : "C");
    }
    // Holds the name until the locale is known to exist; release() below then hands it to
    // numeric_locale.
    owned_text held(name, &std::free);
    locale_holder const numeric(LC_NUMERIC_MASK, name);
    if (!numeric.l) int_error(c_token - 1, "Could not find requested locale");
    // Copied, as the text belongs to the locale object, which is freed at the end of this block.
    decimalsign = gp_strdup(nl_langinfo_l(RADIXCHAR, numeric.l));
    diag_printf("decimal_sign in locale is %s\n", decimalsign);
    std::free(numeric_locale);
    numeric_locale = held.release();
    return;
  }
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expecting string");
  decimalsign = text;
}

void set_missing() {
  ++c_token;
  std::free(missing_val);
  // The old text goes first, so an invalid argument leaves no missing-value string at all.
  missing_val = nullptr;
  if (END_OF_COMMAND()) return;
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expected missing-value string");
  missing_val = text;
}

namespace {

void SetSeparator() {
  ++c_token;
  if (END_OF_COMMAND()) {
    df_separator = 0;
    return;
  }
  if (almost_equals(c_token, "white$space")) {
    df_separator = 0;
    ++c_token;
    return;
  }
  if (!isstring(c_token)) int_error(c_token, "expected \"<separator_char>\"");
  // Reads the raw token with its quotes, not the string's value. "," has length 3 and gives
  // text[1]; "\t" has length 4, being quote, backslash, t, quote, and becomes a tab. Anything else
  // is refused.
  char const* const text = gp_input_line + token[c_token].start_index;
  int const n = token_len(c_token);
  if (n == 4 && text[1] == '\\' && text[2] == 't')
    df_separator = '\t';
  else if (n != 3)
    int_error(c_token, "extra chars after <separation_char>");
  else
    df_separator = text[1];
  ++c_token;
}

void SetCommentsChars() {
  ++c_token;
  char* text = nullptr;
  if (END_OF_COMMAND()) {
    text = gp_strdup("#");
  } else {
    text = try_to_get_string();
    if (!text) int_error(c_token, "expected string with comments chars");
  }
  // Freed only once the new text is known, so a bad argument keeps the old characters.
  std::free(df_commentschars);
  df_commentschars = text;
}

}  // namespace

// Takes one modifier per command. The helpers start on the modifier word and step over it
// themselves, while the plain flags are skipped here.
void set_datafile() {
  ++c_token;
  if (almost_equals(c_token, "miss$ing")) {
    set_missing();
  } else if (almost_equals(c_token, "sep$arator")) {
    SetSeparator();
  } else if (almost_equals(c_token, "com$mentschars")) {
    SetCommentsChars();
  } else if (almost_equals(c_token, "bin$ary")) {
    df_set_datafile_binary();
  } else if (almost_equals(c_token, "fort$ran")) {
    df_fortran_constants = true;
    ++c_token;
  } else if (almost_equals(c_token, "nofort$ran")) {
    df_fortran_constants = false;
    ++c_token;
  } else if (equals(c_token, "fpe_trap")) {
    // The flag holds the negative, so "fpe_trap" clears it.
    df_nofpe_trap = false;
    ++c_token;
  } else if (equals(c_token, "nofpe_trap")) {
    df_nofpe_trap = true;
    ++c_token;
  } else {
    int_error(c_token, "expecting datafile modifier");
  }
}

// Several options may follow in one command; each is applied as it is read, so those before a bad
// word stay in force.
void set_fit() {
  ++c_token;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "log$file")) {
      ++c_token;
      // A "logfile" with no name clears the setting, and continue then ends the loop because the
      // statement is over.
      if (END_OF_COMMAND()) {
        std::free(fitlogfile);
        fitlogfile = nullptr;
        continue;
      }
      char* const text = try_to_get_string();
      if (!text) int_error(c_token, "expecting string");
      std::free(fitlogfile);
      fitlogfile = text;
    } else if (almost_equals(c_token, "err$orvariables")) {
      fit_errorvariables = true;
      ++c_token;
    } else if (almost_equals(c_token, "noerr$orvariables")) {
      fit_errorvariables = false;
      ++c_token;
    } else {
      int_error(c_token, "unknown --- expected 'logfile' or [no]errorvariables");
    }
  }
}

void set_historysize() { int_error(c_token, "Command 'set historysize' requires history support."); }

}  // namespace zplot
