/*
 * Runs compiled expressions on a value stack and keeps the linked list of user variables.
 * evaluate_at empties the stack and lets execute_at call the ft handler of each entry it reaches;
 * the value left on top is the result. The stack owns its texts: push duplicates a string, and pop
 * hands that duplicate to the caller, who must free it. Undefined results are signalled through
 * `undefined` or errno, while wrong types and stack misuse go to int_error and do not return.
 * update_gpval_variables publishes engine state as GPVAL_ variables in the same list.
 */
#include "plot/language/eval.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

#include "plot/data/datafile.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/save.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

gp_value stack[STACK_DEPTH];
// Index of the top value; -1 means empty, and slots above it own nothing.
int s_p = -1;
bool undefined = false;
// How many entries execute_at moves on after a handler; 1 means the next one.
int jump_offset = 1;
int recursion_depth = 0;

namespace {
// An array rather than a literal, since udv_name is a plain char*.
char gPiName[] = "pi";
}  // namespace

udv_entry udv_pi = {nullptr, gPiName, false, {CMPLX, {.cmplx_val = {3.141592653589793, 0.0}}}};
udv_entry* first_udv = &udv_pi;

// The row number is the opcode, so rows must not be moved. Rows 0 to 7 match PUSH to CALLN, row 40
// ("real") is SF_START, and free_at relies on row 30 being "dollars".
ft_entry const ft[] = {
    {"push", f_push},
    {"pushc", f_pushc},
    {"pushd1", f_pushd1},
    {"pushd2", f_pushd2},
    {"pushd", f_pushd},
    {"pop", f_pop},
    {"call", f_call},
    {"calln", f_calln},
    {"lnot", f_lnot},
    {"bnot", f_bnot},
    {"uminus", f_uminus},
    {"lor", f_lor},
    {"land", f_land},
    {"bor", f_bor},
    {"xor", f_xor},
    {"band", f_band},
    {"eq", f_eq},
    {"ne", f_ne},
    {"gt", f_gt},
    {"lt", f_lt},
    {"ge", f_ge},
    {"le", f_le},
    {"plus", f_plus},
    {"minus", f_minus},
    {"mult", f_mult},
    {"div", f_div},
    {"mod", f_mod},
    {"power", f_power},
    {"factorial", f_factorial},
    {"bool", f_bool},
    {"dollars", f_dollars},
    {"concatenate", f_concatenate},
    {"eqs", f_eqs},
    {"nes", f_nes},
    {"[]", f_range},
    {"assign", f_assign},
    {"jump", f_jump},
    {"jumpz", f_jumpz},
    {"jumpnz", f_jumpnz},
    {"jtern", f_jtern},
    {"real", f_real},
    {"imag", f_imag},
    {"arg", f_arg},
    {"conjg", f_conjg},
    {"sin", f_sin},
    {"cos", f_cos},
    {"tan", f_tan},
    {"asin", f_asin},
    {"acos", f_acos},
    {"atan", f_atan},
    {"atan2", f_atan2},
    {"sinh", f_sinh},
    {"cosh", f_cosh},
    {"tanh", f_tanh},
    {"EllipticK", f_EllipticK},
    {"EllipticE", f_EllipticE},
    {"EllipticPi", f_EllipticPi},
    {"int", f_int},
    {"abs", f_abs},
    {"sgn", f_sgn},
    {"sqrt", f_sqrt},
    {"exp", f_exp},
    {"log10", f_log10},
    {"log", f_log},
    {"besj0", f_besj0},
    {"besj1", f_besj1},
    {"besy0", f_besy0},
    {"besy1", f_besy1},
    {"erf", f_erf},
    {"erfc", f_erfc},
    {"gamma", f_gamma},
    {"lgamma", f_lgamma},
    {"ibeta", f_ibeta},
    {"igamma", f_igamma},
    {"rand", f_rand},
    {"floor", f_floor},
    {"ceil", f_ceil},
    {"defined", f_exists},
    {"norm", f_normal},
    {"inverf", f_inverse_erf},
    {"invnorm", f_inverse_normal},
    {"asinh", f_asinh},
    {"acosh", f_acosh},
    {"atanh", f_atanh},
    {"lambertw", f_lambertw},
    {"column", f_column},
    {"valid", f_valid},
    {"timecolumn", f_timecolumn},
    {"tm_sec", f_tmsec},
    {"tm_min", f_tmmin},
    {"tm_hour", f_tmhour},
    {"tm_mday", f_tmmday},
    {"tm_mon", f_tmmon},
    {"tm_year", f_tmyear},
    {"tm_wday", f_tmwday},
    {"tm_yday", f_tmyday},
    {"stringcolumn", f_stringcolumn},
    {"strcol", f_stringcolumn},
    {"sprintf", f_sprintf},
    {"gprintf", f_gprintf},
    {"strlen", f_strlen},
    {"strstrt", f_strstrt},
    {"substr", f_range},
    {"word", f_words},
    {"words", f_words},
    {"strftime", f_strftime},
    {"strptime", f_strptime},
    {"system", f_system},
    {"exist", f_exists},
    {"exists", f_exists},
    {nullptr, nullptr},
};
int const ft_rows = static_cast<int>(sizeof ft / sizeof ft[0]) - 1;

gp_value* Ginteger(gp_value* v, int i) {
  v->type = INT;
  v->v.int_val = i;
  return v;
}

gp_value* Gcomplex(gp_value* v, double re, double im) {
  v->type = CMPLX;
  v->v.cmplx_val.real = re;
  v->v.cmplx_val.imag = im;
  return v;
}

// Takes over text without copying it. The text must come from malloc, because gpfree_string passes
// it to free, and an old string in v must be freed beforehand.
gp_value* Gstring(gp_value* v, char* text) {
  v->type = STRING;
  v->v.string_val = text;
  return v;
}

// The type becomes INT after the free, so a second call on the same value does nothing.
gp_value* gpfree_string(gp_value* v) {
  if (v->type == STRING) {
    std::free(v->v.string_val);
    v->v.string_val = nullptr;
    v->type = INT;
  }
  return v;
}

double real(gp_value const* v) {
  switch (v->type) {
    case INT: return v->v.int_val;
    case CMPLX: return v->v.cmplx_val.real;
    case STRING: return latof(v->v.string_val);
    default: int_error(NO_CARET, "unknown type in real()");
  }
}

// A string has no imaginary part here: the warning gives the fact, and int_error adds the hint and
// ends the run.
double imag(gp_value const* v) {
  switch (v->type) {
    case INT: return 0.0;
    case CMPLX: return v->v.cmplx_val.imag;
    case STRING:
      int_warn(NO_CARET, "encountered a string when expecting a number");
      int_error(NO_CARET, "Did you try to generate a file name using dummy variable x or y?");
    default: int_error(NO_CARET, "unknown type in imag()");
  }
}

double magnitude(gp_value const* v) {
  switch (v->type) {
    case INT: return std::fabs(static_cast<double>(v->v.int_val));
    case CMPLX: {
      double const a = std::fabs(v->v.cmplx_val.real);
      double const b = std::fabs(v->v.cmplx_val.imag);
      // Returning here also covers 0+0i, which would otherwise divide 0 by 0 below.
      if (b == 0.0) return a;
      double const larger = a > b ? a : b;
      double const smaller = a > b ? b : a;
      double const q = smaller / larger;
      // Scaling by the larger part avoids squaring big numbers, which could overflow. For 3+4i, q
      // is 0.75 and the result is 4 * sqrt(1.5625) = 5.
      return larger * std::sqrt(1.0 + q * q);
    }
    default: int_error(NO_CARET, "unknown type in magnitude()");
  }
}

double angle(gp_value const* v) {
  switch (v->type) {
    case INT: return v->v.int_val < 0 ? 3.141592653589793 : 0.0;
    case CMPLX:
      // Handled apart from atan2, which would give -pi for a negative real part with an imaginary
      // part of -0.0; this gives pi.
      if (v->v.cmplx_val.imag == 0.0) return v->v.cmplx_val.real >= 0.0 ? 0.0 : 3.141592653589793;
      return std::atan2(v->v.cmplx_val.imag, v->v.cmplx_val.real);
    default: int_error(NO_CARET, "unknown type in angle()");
  }
}

// Very negative arguments give 0 without calling std::exp, whose underflow can set errno to ERANGE
// and make evaluate_at call the result undefined.
double gp_exp(double x) { return x < -706.893623549172 ? 0.0 : std::exp(x); }

int int_from_double(double x) {
  // The negated test also catches NaN, and it must precede the cast, which is undefined for values
  // outside int. In range the fraction is dropped, so -1.9 gives -1.
  if (!(x >= -2147483648.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

void push(gp_value const* v) {
  if (s_p >= STACK_DEPTH - 1) int_error(NO_CARET, "stack overflow");
  // The duplicate is made before s_p moves, so if gp_strdup fails the stack still holds only
  // complete values.
  gp_value copy = *v;
  if (copy.type == STRING) copy.v.string_val = gp_strdup(copy.v.string_val ? copy.v.string_val : "");
  stack[++s_p] = copy;
}

// Moves the top value out, text included. The former content of v is overwritten, not freed.
gp_value* pop(gp_value* v) {
  if (s_p < 0) int_error(NO_CARET, "stack underflow (function call with missing parameters?)");
  *v = stack[s_p--];
  return v;
}

// Accepts a string that starts with a number: "12abc" becomes 12, while "abc" or an empty text is
// an error. The converted value is complex with a zero imaginary part.
gp_value* pop_or_convert_from_string(gp_value* v) {
  pop(v);
  if (v->type == STRING) {
    char* const text = v->v.string_val;
    char* end = text;
    double const d = text ? std::strtod(text, &end) : 0.0;
    std::free(text);
    // Detached before the error below can unwind, so a value_holder around v does not free the
    // text twice.
    v->v.string_val = nullptr;
    v->type = INT;
    if (end == text) int_error(NO_CARET, "Non-numeric string found where a numeric expression was expected");
    Gcomplex(v, d, 0.0);
  }
  return v;
}

void int_check(gp_value const* v) {
  if (v->type != INT) int_error(NO_CARET, "non-integer passed to boolean operator");
}

void clear_stack() {
  for (; s_p >= 0; --s_p) gpfree_string(&stack[s_p]);
}

// Runs the entries in order, letting handlers move the position. The old jump_offset is restored
// on return and on unwinding, so an execution nested inside a handler does not disturb the outer
// loop.
void execute_at(at_type* table) {
  struct Restore {
    int saved = jump_offset;
    ~Restore() { jump_offset = saved; }
  } restore;
  for (int i = 0; i < table->a_count;) {
    // Reset for each entry, so a jump lasts for one step only. A handler at entry 4 that sets 3
    // continues at entry 7.
    jump_offset = 1;
    at_entry* const entry = &table->actions[i];
    ft[entry->index].func(&entry->arg);
    i += jump_offset;
  }
}

// When this returns early with `undefined` set, result has not been written, so callers must test
// the flag before using it.
void evaluate_at(at_type* table, gp_value* result) {
  undefined = false;
  // Library functions set errno on failure but do not clear it on success, so an old value would
  // be mistaken for a failure of this expression.
  errno = 0;
  // Drops values left by an evaluation that an error cut short.
  clear_stack();
  // No floating-point trap: operators test their own undefined cases.
  execute_at(table);
  if (errno == EDOM || errno == ERANGE) {
    undefined = true;
    clear_stack();
    return;
  }
  if (undefined) {
    clear_stack();
    return;
  }
  // An expression that left nothing behind ends in the underflow error of pop.
  pop(result);
  if (s_p != -1) {
    diag_puts(
        "\nwarning:  internal error--stack not empty!\n"
        "          (function called with too many parameters?)\n");
    clear_stack();
  }
  // Infinities fail this test as well, but NaN compares false and passes. Here result has already
  // been filled although it is marked undefined.
  if (result->type == CMPLX &&
      (result->v.cmplx_val.real > 8.988465674311579e307 || result->v.cmplx_val.real < -8.988465674311579e307))
    undefined = true;
}

void free_at(at_type* table) {
  if (!table) return;
  for (int i = 0; i < table->a_count; ++i) {
    at_entry& e = table->actions[i];
    // Only constants and row 30 ("dollars") are treated as holding a gp_value. Other opcodes may
    // use another member of the union, and reading that as a value could free a wild pointer.
    if (e.index == PUSHC || e.index == 30) gpfree_string(&e.arg.v_arg);
  }
  std::free(table->actions);
  std::free(table);
}

udv_entry* get_udv_by_name(char const* name) {
  for (udv_entry* u = first_udv; u; u = u->next_udv)
    if (std::strcmp(u->udv_name, name) == 0) return u;
  return nullptr;
}

// Returns the existing entry or appends a new, still undefined one. tail points at the link
// itself, so after the loop it is the null link that has to receive the entry.
udv_entry* add_udv_by_name(char const* name) {
  udv_entry** tail = &first_udv;
  for (; *tail; tail = &(*tail)->next_udv)
    if (std::strcmp((*tail)->udv_name, name) == 0) return *tail;
  // The name first: a failure of the entry must not lose it, nor the reverse.
  std::unique_ptr<char, decltype(&std::free)> copy(gp_strdup(name), &std::free);
  auto* const entry = static_cast<udv_entry*>(gp_alloc(sizeof(udv_entry), "value"));
  // gp_alloc gives raw memory; this sets the defaults, among them the null next_udv that ends the
  // list.
  new (entry) udv_entry();
  entry->udv_name = copy.release();
  *tail = entry;
  return entry;
}

bool is_readonly_udv_name(char const* name) {
  return std::strncmp(name, "GPVAL_", 6) == 0 || std::strncmp(name, "MOUSE_", 6) == 0;
}

void fill_gpval_string(char const* name, char const* text) {
  udv_entry* const v = add_udv_by_name(name);
  if (!text) text = "";
  // An unchanged text keeps its storage and costs no allocation.
  if (!v->udv_undef && v->udv_value.type == STRING && std::strcmp(v->udv_value.v.string_val, text) == 0) return;
  // Copied before the old value is freed: a failed allocation then keeps the old value, and text
  // may point into it.
  char* const copy = gp_strdup(text);
  gpfree_string(&v->udv_value);
  Gstring(&v->udv_value, copy);
  v->udv_undef = false;
}

void fill_gpval_integer(char const* name, int value) {
  udv_entry* const v = add_udv_by_name(name);
  // The old text has to go first, because the integer overwrites its pointer in the union.
  gpfree_string(&v->udv_value);
  Ginteger(&v->udv_value, value);
  v->udv_undef = false;
}

void fill_gpval_complex(char const* name, double re, double im) {
  udv_entry* const v = add_udv_by_name(name);
  gpfree_string(&v->udv_value);
  Gcomplex(&v->udv_value, re, im);
  v->udv_undef = false;
}

namespace {

bool StillUndefined(char const* name) {
  udv_entry const* const v = get_udv_by_name(name);
  return !v || v->udv_undef;
}

}  // namespace

// Context 2 is the error case used by int_error, 4 clears the error variables, 5 refreshes the
// directory, and 3 fills everything here except the window id.
void update_gpval_variables(int context) {
  // Context 1 refreshes the axis variables after a plot; plotting comes with
  // the axes, so nothing calls it yet.
  if (context == 0 || context == 2 || context == 3) {
    char const* const name = term_name();
    fill_gpval_string("GPVAL_TERM", name ? name : "unknown");
    fill_gpval_string("GPVAL_TERMOPTIONS", term_options);
    fill_gpval_string("GPVAL_OUTPUT", outstr ? outstr : "");
  }
  if (context == 2) fill_gpval_integer("GPVAL_ERRNO", 1);
  if (context == 3) {
    // Set only while undefined, so a repeated context 3 keeps the values already there.
    if (StillUndefined("GPVAL_VERSION")) fill_gpval_complex("GPVAL_VERSION", 4.5, 0.0);
    if (StillUndefined("GPVAL_PATCHLEVEL")) fill_gpval_string("GPVAL_PATCHLEVEL", "0");
    if (StillUndefined("GPVAL_COMPILE_OPTIONS")) fill_gpval_string("GPVAL_COMPILE_OPTIONS", compile_options());
    fill_gpval_integer("GPVAL_MULTIPLOT", 0);
    fill_gpval_integer("GPVAL_PLOT", 0);
    fill_gpval_integer("GPVAL_SPLOT", 0);
    // The list of names is owned here and freed even if storing it throws.
    std::unique_ptr<char, decltype(&std::free)> const terminals(get_terminals_names(), &std::free);
    fill_gpval_string("GPVAL_TERMINALS", terminals.get());
    fill_gpval_complex("GPVAL_pi", 3.141592653589793, 0.0);
    fill_gpval_complex("GPVAL_NaN", not_a_number(), 0.0);
  }
  if (context == 3 || context == 4) {
    fill_gpval_integer("GPVAL_ERRNO", 0);
    fill_gpval_string("GPVAL_ERRMSG", "");
  }
  if (context == 3 || context == 5) {
    char dir[1024];
    // getcwd fails when the path does not fit or the directory is gone; the variable then becomes
    // empty.
    if (!getcwd(dir, sizeof dir)) dir[0] = '\0';
    fill_gpval_string("GPVAL_PWD", dir);
  }
  if (context == 6) fill_gpval_integer("GPVAL_TERM_WINDOWID", 0);
}

// An error unwinds out of nested user functions, so the depth has to start again from zero.
void eval_reset_after_error() { recursion_depth = 0; }

}  // namespace zplot
