// The set options that choose where the engine writes and reads (print,
// table, load path, font path, locale, macros).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/iteration.h"
#include "plot/language/parse.h"
#include "plot/language/paths.h"
#include "plot/language/save.h"
#include "plot/language/set.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/language/write_gate.h"
#include "plot/render/startup.h"

namespace zplot {

namespace {

using owned_text = std::unique_ptr<char, decltype(&std::free)>;

// Shared by the load path and font path options. Quoted strings up to the end of the command
// become one colon-separated list, so "a" "b" reaches the handler as a:b. With no strings the
// handler gets ACTION_CLEAR and a null pointer.
void SetPath(char* (*handler)(int, char const*)) {
  ++c_token;
  if (END_OF_COMMAND()) {
    handler(ACTION_CLEAR, nullptr);
    return;
  }
  std::string joined;
  for (; !END_OF_COMMAND(); ++c_token) {
    if (!isstring(c_token)) int_error(c_token, "expected string");
    // One byte beyond the token length leaves room for the terminator; the resize below then trims
    // the string to the text actually written, so no stray zero bytes enter the list.
    std::string text(static_cast<std::size_t>(token_len(c_token)) + 1, '\0');
    quote_str(text.data(), c_token, token_len(c_token) + 1);
    text.resize(std::strlen(text.c_str()));
    if (!joined.empty()) joined += ':';
    joined += text;
  }
  handler(ACTION_SET, joined.c_str());
}

}  // namespace

void set_print() {
  ++c_token;
  if (END_OF_COMMAND()) {
    print_set_output(nullptr, false);
    return;
  }
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expecting filename");
  // Takes ownership of the malloc'd string, which therefore stays alive until print_set_output has
  // returned.
  owned_text const name(text, &std::free);
  bool append = false;
  if (!END_OF_COMMAND()) {
    if (!equals(c_token, "append")) int_error(c_token, "expecting keyword 'append'");
    ++c_token;
    append = true;
  }
  print_set_output(text, append);
}

void set_table() {
  ++c_token;
  // The old stream is closed and its pointer cleared before the new name is read, so a bad name or
  // failed open can't leave table_outfile pointing at a closed file.
  if (table_outfile) std::fclose(table_outfile);
  table_outfile = nullptr;
  if (char* const text = try_to_get_string()) {
    owned_text const name(text, &std::free);
    table_outfile = gate_fopen(text, "w");
    if (!table_outfile) os_error(c_token, "cannot open table output file");
  }
  // Also reached without a file name; table mode is then on with table_outfile null.
  table_mode = true;
}


void set_loadpath() { SetPath(loadpath_handler); }
void set_fontpath() { SetPath(fontpath_handler); }

void set_macros() {
  ++c_token;
  expand_macros = true;
}

void set_locale() {
  ++c_token;
  // A bare command asks the handler for ACTION_INIT, not the ACTION_CLEAR that SetPath uses.
  if (END_OF_COMMAND()) {
    locale_handler(ACTION_INIT, nullptr);
    return;
  }
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "expected string");
  owned_text const name(text, &std::free);
  locale_handler(ACTION_SET, text);
}

}  // namespace zplot
