/*
 * Writes engine state as script text that can be loaded again. The command reads an optional
 * section word and a file name, opens the target and hands the stream to one of the whole-file
 * writers, which put the sections between a commented banner and an end mark. User texts are first
 * brought to a single line, because a stray line break or trailing backslash would change how the
 * following lines are read. The banner also serves the show command, which prints it without the
 * comment prefix.
 */
#include "plot/language/save.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "plot/data/fit.h"
#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/save_settings_p.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/language/value_text.h"
#include "plot/language/write_gate.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// SAVE_INVALID ends the table and also stands for a save without a section word, which writes
// everything.
enum { SAVE_INVALID = 0, SAVE_FUNCS = 1, SAVE_TERMINAL = 2, SAVE_SET = 3, SAVE_VARS = 4 };

keyword_table const save_tbl[] = {
    {"f$unctions", SAVE_FUNCS}, {"t$erminal", SAVE_TERMINAL}, {"s$et", SAVE_SET}, {"v$ariables", SAVE_VARS},
    {nullptr, SAVE_INVALID},
};

void Header(FILE* f) { show_version(f, writer_form::save); }

void Trailer(FILE* f) { std::fputs("#    EOF\n", f); }

// An escaped text for a comment line, which must not end in a backslash.
std::string CommentText(char const* text) {
  std::string out = conv_text(text ? text : "");
  if (!out.empty() && out.back() == '\\') out += ' ';
  return out;
}

void FunctionsSection(FILE* f) {
  // Entries without a definition, such as those ClearUserVariables keeps for the palette, give no
  // line.
  for (udf_entry const* u = first_udf; u; u = u->next_udf)
    if (u->definition) std::fprintf(f, "%s\n", save_one_line(u->definition).c_str());
}

void VariablesSection(FILE* f) {
  if (!first_udv) return;
  // The walk starts behind the head of the list, so the head entry itself is not written.
  for (udv_entry const* u = first_udv->next_udv; u; u = u->next_udv) {
    if (u->udv_undef || is_readonly_udv_name(u->udv_name) || std::strcmp(u->udv_name, "NaN") == 0) continue;
    std::fprintf(f, "%s = ", u->udv_name);
    disp_value(f, &u->udv_value, true);
    std::fputc('\n', f);
  }
}

}  // namespace

// Walks the text while tracking the open quote. A line break inside double quotes becomes the
// escape \n or \r, which reads back as the same character; elsewhere, single quotes included,
// escapes would not be read, so it becomes a space. The text must not be null.
std::string save_one_line(char const* text) {
  std::string out;
  char quote = 0;
  for (char const* p = text; *p; ++p) {
    char const c = *p;
    if (c == '\n' || c == '\r') {
      out += quote == '"' ? (c == '\n' ? "\\n" : "\\r") : " ";
      continue;
    }
    out += c;
    // An escaped character is copied together with its backslash, so it cannot close the string:
    // in "a\"b" the middle quote is skipped over and only the last one resets the state.
    if (quote == '"' && c == '\\' && p[1] && p[1] != '\n' && p[1] != '\r') {
      out += *++p;
    } else if (quote && c == quote) {
      quote = 0;
    } else if (!quote && (c == '"' || c == '\'')) {
      quote = c;
    }
  }
  if (!out.empty() && out.back() == '\\') out += ' ';
  return out;
}

void save_terminal_lines(FILE* f, bool as_comment) {
  char const* const lead = as_comment ? "# " : "";
  if (char const* const name = term_name())
    std::fprintf(f, "%sset terminal %s %s\n", lead, name,
                 (as_comment ? CommentText(term_options) : save_one_line(term_options)).c_str());
  else
    std::fprintf(f, "%sset terminal unknown\n", lead);
  // A comment in both forms, so loading this line does not redirect the output.
  if (outstr)
    std::fprintf(f, "# set output '%s'\n", conv_text(outstr));
  else
    std::fputs("# set output\n", f);
}

char const* compile_options() {
  // Built on the first call and kept to the end of the process, so the returned pointer stays
  // valid.
  static std::string const text = [] {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s%s\n%s%s\n%s%s\n%s%s%s%s%s%s\n%s\n", "-READLINE  ",
                  "-LIBREADLINE  -HISTORY  ", "+BACKWARDS_COMPATIBILITY  ", "+BINARY_DATA  ", "-LIBGD  ", "",
                  "-NOCWDRC  ", "+X11_POLYGON  ", "", "", "", "+HIDDEN3D_QUADTREE  ",
                  "+DATASTRINGS  +HISTOGRAMS  +OBJECTS  +STRINGVARS  +MACROS  +IMAGE  ");
    return std::string(buffer);
  }();
  return text.c_str();
}

void show_version(FILE* f, writer_form form) {
  if (!f) return;
  char const* const p = form == writer_form::show ? "" : "#    ";
  // The system's name and release stay empty: a saved file does not tell
  // where it was made.
  std::fprintf(f, "%s\n", p);
  std::fprintf(f, "%s\tZ P L O T\n", p);
  std::fprintf(f, "%s\tVersion %s patchlevel %s\n", p, "4.5 Zelkorpad", "0");
  std::fprintf(f, "%s\tlast modified %s\n", p, "September 2010");
  std::fprintf(f, "%s\tSystem: %s %s\n", p, "", "");
  std::fprintf(f, "%s\n", p);
  std::fprintf(f, "%s\tThe plotting engine of the report library.\n", p);
  std::fprintf(f, "%s\tBuilt into the report engine; no external programs.\n", p);
  std::fprintf(f, "%s\n", p);
  std::fprintf(f, "%s\tSee the report library's documentation.\n", p);
  std::fprintf(f, "%s\tfaq, bugs, etc:   type \"help seeking-assistance\"\n", p);
  std::fprintf(f, "%s\timmediate help:   type \"help\"\n", p);
  std::fprintf(f, "%s\tplot window:      hit 'h'\n", p);
  // "show version long"; a save command never reads a word after its name.
  if (form == writer_form::show && almost_equals(c_token, "l$ong")) {
    ++c_token;
    diag_printf("Compile options:\n%s\n", compile_options());
    char const* const help = std::getenv("ZPLOTHELP");
    diag_printf("HELPFILE           = \"%s\"\n", help ? help : "docs/zplot.gih");
  }
}

void save_functions(FILE* f) {
  Header(f);
  FunctionsSection(f);
  Trailer(f);
}

void save_variables(FILE* f) {
  c_numbers const c;
  Header(f);
  VariablesSection(f);
  Trailer(f);
}

void save_term(FILE* f) {
  Header(f);
  save_terminal_lines(f, false);
  Trailer(f);
}

void save_set(FILE* f) {
  Header(f);
  save_set_all(f);
  Trailer(f);
}

// The order matters on loading: the plot line comes after the settings, functions and variables it
// may use. The number guard inside save_set_all ends with that call, so the variables rely on the
// one save_command holds.
void save_all(FILE* f) {
  Header(f);
  save_set_all(f);
  FunctionsSection(f);
  VariablesSection(f);
  std::fprintf(f, "%s\n", replot_line ? save_one_line(replot_line).c_str() : "");
  if (wri_to_fil_last_fit_cmd(nullptr) > 0) std::fprintf(f, "## %s\n", save_one_line(last_fit_command()).c_str());
  Trailer(f);
}

void save_command() {
  ++c_token;
  int const what = lookup_table(save_tbl, c_token);
  // Only a known word is consumed. In "save 'x'" the lookup finds none, the cursor stays on the
  // name, and the switch falls to save_all.
  if (what != SAVE_INVALID) ++c_token;
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expecting filename");
  std::unique_ptr<char, decltype(&std::free)> const name(text, &std::free);
  bool const to_output = std::strcmp(text, "-") == 0;
  // The name "-" selects the engine's own output, which is flushed but left open. A file is closed
  // by the guard below, even when a writer throws.
  FILE* const f = to_output ? engine_output() : gate_fopen(text, "w");
  if (!f) os_error(c_token, "Cannot open save file");
  struct Close {
    FILE* f;
    bool keep;
    ~Close() {
      if (keep)
        std::fflush(f);
      else
        std::fclose(f);
    }
  } close{f, to_output};
  // Numbers read back under any locale.
  c_numbers const numbers;
  switch (what) {
    case SAVE_FUNCS: save_functions(f); break;
    case SAVE_VARS: save_variables(f); break;
    case SAVE_TERMINAL: save_term(f); break;
    case SAVE_SET: save_set(f); break;
    default: save_all(f); break;
  }
}

}  // namespace zplot
