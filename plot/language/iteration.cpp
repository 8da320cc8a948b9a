/*
 * Parses a "for [...]" clause and steps its loop variable. check_for_iteration reads the clause
 * from the tokens, gives the variable its first value and records the bounds; next_iteration then
 * moves the variable on and tells whether another pass is due. A word list runs on the same
 * counter as a number range, as word indexes from 1. The state is one set of globals, so a new
 * clause replaces the former, and a non-null iteration_udv marks a clause as active.
 */
#include "plot/language/iteration.h"

#include <climits>
#include <cstdlib>

#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

int iteration = 0;
udv_entry* iteration_udv = nullptr;

namespace {

// Owned word list; null for a numeric range, which is how SetValue tells the two forms apart.
char* iteration_string = nullptr;
std::int64_t iteration_start = 0;
std::int64_t iteration_end = 0;
std::int64_t iteration_current = 0;
std::int64_t iteration_increment = 1;

[[noreturn]] void Malformed() {
  int_error(c_token - 1,
            "Expecting iterator \tfor [<var> = <start> : <end>]\n"
            "\t\t\tor\tfor [<var> in \"string of words\"]");
}

void Expect(char const* text) {
  if (!equals(c_token, text)) Malformed();
  ++c_token;
}

// Due multiplies two of these signs: for 5:1:-2, value 3 gives -1 * -1 = 1, due, and value -1
// gives 1 * -1 = -1, finished.
int Sign(std::int64_t x) { return (x > 0) - (x < 0); }

// (end - from) * increment >= 0, without the product.
bool Due(std::int64_t from) { return Sign(iteration_end - from) * Sign(iteration_increment) >= 0; }

void SetValue(std::int64_t value) {
  gpfree_string(&iteration_udv->udv_value);
  if (iteration_string)
    Gstring(&iteration_udv->udv_value, gp_word(iteration_string, static_cast<int>(value)));
  else
    Ginteger(&iteration_udv->udv_value, static_cast<int>(value));
}

}  // namespace

void check_for_iteration() {
  // Cleared first and set again only after the closing bracket, so a syntax error leaves no clause
  // active.
  iteration_udv = nullptr;
  std::free(iteration_string);
  iteration_string = nullptr;
  iteration_increment = 1;
  iteration = 0;
  if (!equals(c_token, "for")) return;
  ++c_token;
  if (!equals(c_token, "[") || !isletter(c_token + 1)) {
    ++c_token;
    Malformed();
  }
  c_token += 2;
  udv_entry* const variable = add_udv(c_token - 1);
  if (equals(c_token, "=")) {
    ++c_token;
    std::int64_t const start = int_expression();
    Expect(":");
    std::int64_t const end = int_expression();
    std::int64_t increment = 1;
    if (equals(c_token, ":")) {
      ++c_token;
      increment = int_expression();
    }
    Expect("]");
    if (!variable->udv_undef) gpfree_string(&variable->udv_value);
    Ginteger(&variable->udv_value, static_cast<int>(start));
    iteration_start = start;
    iteration_end = end;
    iteration_increment = increment;
  } else if (equals(c_token, "in")) {
    ++c_token;
    char* const words = try_to_get_string();
    if (!words) Malformed();
    // Stored before the bracket is checked, so that after an error the next clause or reset still
    // frees it.
    iteration_string = words;
    Expect("]");
    if (!variable->udv_undef) gpfree_string(&variable->udv_value);
    iteration_start = 1;
    iteration_end = gp_words(iteration_string);
    Gstring(&variable->udv_value, gp_word(iteration_string, 1));
  } else {
    Malformed();
  }
  variable->udv_undef = false;
  iteration_udv = variable;
  iteration_current = iteration_start;
}

bool next_iteration() {
  if (!iteration_udv) {
    iteration = 0;
    return false;
  }
  check_deadline();
  ++iteration;
  std::int64_t const next = iteration_current + iteration_increment;
  // With increment 0 Due would hold for ever, so such a clause ends after one pass.
  if (iteration_increment == 0 || next < INT_MIN || next > INT_MAX) return false;
  iteration_current = next;
  SetValue(iteration_current);
  return Due(iteration_current);
}

void end_iteration() {
  iteration_udv = nullptr;
  std::free(iteration_string);
  iteration_string = nullptr;
  iteration_start = iteration_end = iteration_current = 0;
  iteration_increment = 1;
  iteration = 0;
}

namespace {

reset_step const iteration_reset(reset_kind::fresh, reset_rank::unwind, end_iteration);

}  // namespace

// Tests the start, not the current value, so the answer does not change as the clause advances.
bool empty_iteration() { return iteration_udv && !Due(iteration_start); }

bool skip_empty_iteration() {
  if (!empty_iteration()) return false;
  while (!END_OF_COMMAND()) ++c_token;
  return true;
}

}  // namespace zplot
