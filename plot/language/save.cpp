#include "plot/language/save.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/utsname.h>

#include "plot/language/alloc.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/language/value_text.h"
#include "plot/language/write_gate.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

enum { SAVE_INVALID = 0, SAVE_FUNCS = 1, SAVE_TERMINAL = 2, SAVE_SET = 3, SAVE_VARS = 4 };

keyword_table const save_tbl[] = {
    {"f$unctions", SAVE_FUNCS}, {"t$erminal", SAVE_TERMINAL}, {"s$et", SAVE_SET}, {"v$ariables", SAVE_VARS},
    {nullptr, SAVE_INVALID},
};

void Header(FILE* f) { show_version(f); }

void Trailer(FILE* f) { std::fputs("#    EOF\n", f); }

void FunctionsSection(FILE* f) {
  for (udf_entry const* u = first_udf; u; u = u->next_udf)
    if (u->definition) std::fprintf(f, "%s\n", u->definition);
}

void VariablesSection(FILE* f) {
  if (!first_udv) return;
  for (udv_entry const* u = first_udv->next_udv; u; u = u->next_udv) {
    if (u->udv_undef || is_readonly_udv_name(u->udv_name) || std::strcmp(u->udv_name, "NaN") == 0) continue;
    std::fprintf(f, "%s = ", u->udv_name);
    disp_value(f, &u->udv_value, true);
    std::fputc('\n', f);
  }
}

}  // namespace

void show_version(FILE* f) {
  if (!f) return;
  char const* const p = f == engine_diagnostics() ? "" : "#    ";
  struct utsname system;
  if (uname(&system) != 0) {
    std::strcpy(system.sysname, "unknown");
    system.release[0] = '\0';
  }
  std::fprintf(f, "%s\n", p);
  std::fprintf(f, "%s\tZ P L O T\n", p);
  std::fprintf(f, "%s\tVersion %s patchlevel %s\n", p, "4.5 Zelkorpad", "0");
  std::fprintf(f, "%s\tlast modified %s\n", p, "September 2010");
  std::fprintf(f, "%s\tSystem: %s %s\n", p, system.sysname, system.release);
  std::fprintf(f, "%s\n", p);
  std::fprintf(f, "%s\tThe plotting engine of the report library.\n", p);
  std::fprintf(f, "%s\tBuilt into the report engine; no external programs.\n", p);
  std::fprintf(f, "%s\n", p);
  std::fprintf(f, "%s\tSee the report library's documentation.\n", p);
  std::fprintf(f, "%s\tfaq, bugs, etc:   type \"help seeking-assistance\"\n", p);
  std::fprintf(f, "%s\timmediate help:   type \"help\"\n", p);
  std::fprintf(f, "%s\tplot window:      hit 'h'\n", p);
}

void save_functions(FILE* f) {
  Header(f);
  FunctionsSection(f);
  Trailer(f);
}

void save_variables(FILE* f) {
  Header(f);
  VariablesSection(f);
  Trailer(f);
}

void save_term(FILE* f) {
  Header(f);
  if (char const* const name = term_name())
    std::fprintf(f, "set terminal %s %s\n", name, term_options);
  else
    std::fputs("set terminal unknown\n", f);
  if (outstr)
    std::fprintf(f, "# set output '%s'\n", outstr);
  else
    std::fputs("# set output\n", f);
  Trailer(f);
}

void save_command() {
  ++c_token;
  int const what = lookup_table(save_tbl, c_token);
  if (what != SAVE_INVALID) ++c_token;
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expecting filename");
  std::unique_ptr<char, decltype(&std::free)> const name(text, &std::free);
  // The settings writers come with the set command; nothing is opened before.
  if (what == SAVE_SET || what == SAVE_INVALID) not_available("save of the settings");
  bool const to_output = std::strcmp(text, "-") == 0;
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
  switch (what) {
    case SAVE_FUNCS: save_functions(f); break;
    case SAVE_VARS: save_variables(f); break;
    case SAVE_TERMINAL: save_term(f); break;
    default: break;
  }
}

}  // namespace zplot
