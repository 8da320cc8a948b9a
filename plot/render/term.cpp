/*
 * Holds the table of output devices and selects the one that drawing code reaches through the
 * global term pointer. Selection by name goes through change_term, whether it comes from a
 * command, from the ZPLOTTERM variable at start-up or from the restore after a script run. Options
 * may alter the live rows, so constant originals are kept beside them and copied back on restore.
 */
#include "plot/render/term.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/pager.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/render/cairo_term.h"
#include "plot/render/dumb.h"
#include "plot/render/enhanced.h"
#include "plot/render/palette.h"
#include "plot/render/startup.h"
#include "plot/render/term_layer.h"

namespace zplot {

// Points into the live table, and is null until a terminal has been chosen.
term_entry* term = nullptr;
char term_options[1024] = "";

// These stand in for features a device does not have. The ones that return a bool accept only the
// default, such as angle 0 or justification mode 0, and report anything else as not done.
bool null_scale(double, double) { return false; }
bool null_text_angle(int angle) { return angle == 0; }
bool null_justify_text(int mode) { return mode == 0; }
void null_linewidth(double) {}
void options_null() { term_options[0] = '\0'; }
void UNKNOWN_null() {}
void MOVE_null(unsigned, unsigned) {}
void LINETYPE_null(int) {}
void PUTTEXT_null(unsigned, unsigned, char const*) {}

namespace {

// The rows as they start; the live table is a copy the options may change
// (the dumb row's size and text routine, the cairo row's enhanced flag).
// Every slot the core calls without testing is filled here.
constexpr term_entry kUnknownRow = {
    "unknown", "Unknown terminal type - not a plotting device", 100, 100, 1, 1, 1, 1, options_null, UNKNOWN_null,
    UNKNOWN_null, UNKNOWN_null, null_scale, UNKNOWN_null, MOVE_null, MOVE_null, LINETYPE_null, PUTTEXT_null,
    null_text_angle, null_justify_text, do_point, do_arrow, nullptr, do_pointsize, 0, nullptr, nullptr, nullptr,
    null_linewidth, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1.0};

// Values are matched to the members of term_entry by position, so a slot added in the middle of
// that struct needs a value at the same place in every row. A null slot must be tested before it
// is called.
constexpr term_entry kCairoRow = {
    "cairo", "png terminal based on cairo", 1, 1, 1, 1, 1, 1, cairotrm_options, cairotrm_init, cairotrm_reset,
    cairotrm_text, null_scale, cairotrm_graphics, cairotrm_move, cairotrm_vector, cairotrm_linetype,
    cairotrm_put_text, cairotrm_text_angle, cairotrm_justify_text, cairotrm_point, do_arrow, cairotrm_set_font,
    cairotrm_pointsize, TERM_BINARY | TERM_CAN_DASH | TERM_ALPHA_CHANNEL | TERM_LINEWIDTH, nullptr, nullptr,
    cairotrm_fillbox, cairotrm_linewidth, cairotrm_make_palette, nullptr, cairotrm_set_color,
    cairotrm_filled_polygon, cairotrm_image, cairotrm_enhanced_open, cairotrm_enhanced_flush,
    cairotrm_enhanced_writec, nullptr, nullptr, 1.0};

// The fillbox slot is null, so candlesticks on this device show falling boxes with vertical lines.
constexpr term_entry kDumbRow = {
    "dumb", "ascii art for anything that prints text", 79, 24, 1, 1, 1, 1, DUMB_options, DUMB_init, DUMB_reset,
    DUMB_text, null_scale, DUMB_graphics, DUMB_move, DUMB_vector, DUMB_linetype, DUMB_put_text, null_text_angle,
    null_justify_text, DUMB_point, DUMB_arrow, nullptr, do_pointsize, TERM_CAN_MULTIPLOT, nullptr, nullptr,
    nullptr, null_linewidth, nullptr, nullptr, nullptr, nullptr, nullptr, ENHdumb_OPEN, ENHdumb_FLUSH,
    do_enh_writec, nullptr, nullptr, 1.0};

constexpr term_entry kRows[] = {kUnknownRow, kCairoRow, kDumbRow};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// Must keep the order of kRows, because the restore copies row by row using the same index.
term_entry gTable[kRowCount] = {kUnknownRow, kCairoRow, kDumbRow};

// The row chosen at start-up, put back at the end of each script run.
term_entry* gStartupTerm = nullptr;

// Row indexes sorted by name, ignoring case.
std::array<int, kRowCount> SortedRows() {
  std::array<int, kRowCount> order{};
  for (int i = 0; i < kRowCount; ++i) order[static_cast<std::size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [](int a, int b) { return strcasecmp(kRows[a].name, kRows[b].name) < 0; });
  return order;
}

// The row's options read from an empty command.
void OptionsOfNoTokens() {
  // The options routine reads the command through these two globals. A count of zero makes it see
  // an empty command, and the saved values then let the command being parsed go on where it was.
  int const saved_tokens = num_tokens, saved_token = c_token;
  num_tokens = 0;
  c_token = 0;
  term_options[0] = '\0';
  term->options();
  num_tokens = saved_tokens;
  c_token = saved_token;
}

}  // namespace

char const* term_name() { return term ? term->name : nullptr; }

// Selects a terminal by its full name or by a prefix that fits one row only, so "ca" finds
// "cairo". Only the first length characters are read, which lets callers pass a piece of the input
// line. When nothing fits or the prefix is ambiguous, it returns null and leaves the current
// terminal in place.
term_entry* change_term(char const* name, int length) {
  if (length < 0) return nullptr;
  std::size_t const n = static_cast<std::size_t>(length);
  term_entry* found = nullptr;
  for (term_entry& row : gTable) {
    if (std::strncmp(name, row.name, n) != 0 || std::strlen(row.name) < n) continue;
    if (std::strlen(row.name) == n) {
      found = &row;
      break;
    }
    if (found) return nullptr;  // a second prefix match: ambiguous
    found = &row;
  }
  if (!found) return nullptr;
  term = found;
  // The new device has not been initialised yet, and a palette prepared for the previous one must
  // not be reused.
  term_initialised = false;
  if (interactive) diag_printf("Terminal type set to '%s'\n", term->name);
  invalidate_palette();
  return term;
}

term_entry* set_term() {
  term_entry* t = nullptr;
  if (!END_OF_COMMAND()) {
    // The raw token is tried first so that an unquoted abbreviation works. Only if that fails is a
    // string or string variable evaluated and its value tried as a name.
    t = change_term(gp_input_line + token[c_token].start_index, token[c_token].length);
    if (!t && (isstring(c_token) || type_udv(c_token) == STRING)) {
      std::unique_ptr<char, decltype(&std::free)> const name(try_to_get_string(), &std::free);
      if (name) t = change_term(name.get(), static_cast<int>(std::strlen(name.get())));
    } else {
      ++c_token;
    }
  }
  // The cursor has moved past the name by now, so the error points one token back.
  if (!t) int_error(c_token - 1, "unknown or ambiguous terminal type; type just 'set terminal' for a list");
  return t;
}

void init_terminal() {
  char const* const env = std::getenv("ZPLOTTERM");
  std::string const whole = env ? env : "cairo";
  // An unset variable means "cairo", but one that is set to nothing skips the lookup and ends with
  // the "unknown" terminal.
  if (!whole.empty()) {
    udv_entry* const v = add_udv_by_name("ZPLOTTERM");
    // Start-up can run again after a failure, so an earlier value is released before the new one
    // is stored.
    gpfree_string(&v->udv_value);
    Gstring(&v->udv_value, gp_strdup(whole.c_str()));
    v->udv_undef = false;
    std::size_t const blank = whole.find(' ');
    // Only the text before the first blank names the terminal: "dumb 79 24" selects "dumb", while
    // the variable keeps the whole text.
    std::size_t const length = blank == std::string::npos ? whole.size() : blank;
    if (change_term(whole.c_str(), static_cast<int>(length))) {
      OptionsOfNoTokens();
      gStartupTerm = term;
      return;
    }
    diag_printf("Unknown or ambiguous terminal name '%s'\n", whole.c_str());
  }
  change_term("unknown", 7);
  gStartupTerm = term;
}

void restore_startup_terminal() {
  // The reset has to come first, while the active row still holds the settings it was used with.
  term_reset();
  for (int i = 0; i < kRowCount; ++i) gTable[i] = kRows[i];
  DUMB_defaults();
  // Start-up never got as far as choosing a terminal, so there is nothing to go back to.
  if (!gStartupTerm) {
    term = nullptr;
    term_options[0] = '\0';
    return;
  }
  // gStartupTerm points into the table just rewritten, where the same index holds the same name.
  // Selecting by that name also clears the initialised flag and the palette.
  change_term(gStartupTerm->name, static_cast<int>(std::strlen(gStartupTerm->name)));
  OptionsOfNoTokens();
}

void list_terms() {
  StartOutput();
  OutLine("\nAvailable terminal types:\n");
  char line[1024];
  for (int i : SortedRows()) {
    std::snprintf(line, sizeof line, "  %15s  %s\n", kRows[i].name, kRows[i].description);
    OutLine(line);
  }
  EndOutput();
}

char* get_terminals_names() {
  // The result is " cairo dumb unknown ", with a blank on both sides of each name, so a whole name
  // can be searched for together with its blanks.
  std::string names = " ";
  for (int i : SortedRows()) {
    names += kRows[i].name;
    names += ' ';
  }
  return gp_strdup(names.c_str());
}

}  // namespace zplot
