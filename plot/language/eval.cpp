#include "plot/language/eval.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

gp_value stack[STACK_DEPTH];
int s_p = -1;
bool undefined = false;
int jump_offset = 1;
int recursion_depth = 0;

namespace {
char gPiName[] = "pi";
}  // namespace

udv_entry udv_pi = {nullptr, gPiName, false, {CMPLX, {.cmplx_val = {3.141592653589793, 0.0}}}};
udv_entry* first_udv = &udv_pi;

namespace {

void f_push(argument* arg) {
  udv_entry* const udv = arg->udv_arg;
  if (udv->udv_undef) int_error(NO_CARET, "undefined variable: %s", udv->udv_name);
  push(&udv->udv_value);
}

void f_pushc(argument* arg) { push(&arg->v_arg); }

// Rows whose operators and functions a later step of the build supplies.
template <int Row>
void not_built(argument*) {
  not_available(ft[Row].f_name);
}

}  // namespace

ft_entry const ft[] = {
    {"push", f_push},
    {"pushc", f_pushc},
    {"pushd1", not_built<2>},
    {"pushd2", not_built<3>},
    {"pushd", not_built<4>},
    {"pop", not_built<5>},
    {"call", not_built<6>},
    {"calln", not_built<7>},
    {"lnot", not_built<8>},
    {"bnot", not_built<9>},
    {"uminus", not_built<10>},
    {"lor", not_built<11>},
    {"land", not_built<12>},
    {"bor", not_built<13>},
    {"xor", not_built<14>},
    {"band", not_built<15>},
    {"eq", not_built<16>},
    {"ne", not_built<17>},
    {"gt", not_built<18>},
    {"lt", not_built<19>},
    {"ge", not_built<20>},
    {"le", not_built<21>},
    {"plus", not_built<22>},
    {"minus", not_built<23>},
    {"mult", not_built<24>},
    {"div", not_built<25>},
    {"mod", not_built<26>},
    {"power", not_built<27>},
    {"factorial", not_built<28>},
    {"bool", not_built<29>},
    {"dollars", not_built<30>},
    {"concatenate", not_built<31>},
    {"eqs", not_built<32>},
    {"nes", not_built<33>},
    {"[]", not_built<34>},
    {"assign", not_built<35>},
    {"jump", not_built<36>},
    {"jumpz", not_built<37>},
    {"jumpnz", not_built<38>},
    {"jtern", not_built<39>},
    {"real", not_built<40>},
    {"imag", not_built<41>},
    {"arg", not_built<42>},
    {"conjg", not_built<43>},
    {"sin", not_built<44>},
    {"cos", not_built<45>},
    {"tan", not_built<46>},
    {"asin", not_built<47>},
    {"acos", not_built<48>},
    {"atan", not_built<49>},
    {"atan2", not_built<50>},
    {"sinh", not_built<51>},
    {"cosh", not_built<52>},
    {"tanh", not_built<53>},
    {"EllipticK", not_built<54>},
    {"EllipticE", not_built<55>},
    {"EllipticPi", not_built<56>},
    {"int", not_built<57>},
    {"abs", not_built<58>},
    {"sgn", not_built<59>},
    {"sqrt", not_built<60>},
    {"exp", not_built<61>},
    {"log10", not_built<62>},
    {"log", not_built<63>},
    {"besj0", not_built<64>},
    {"besj1", not_built<65>},
    {"besy0", not_built<66>},
    {"besy1", not_built<67>},
    {"erf", not_built<68>},
    {"erfc", not_built<69>},
    {"gamma", not_built<70>},
    {"lgamma", not_built<71>},
    {"ibeta", not_built<72>},
    {"igamma", not_built<73>},
    {"rand", not_built<74>},
    {"floor", not_built<75>},
    {"ceil", not_built<76>},
    {"defined", not_built<77>},
    {"norm", not_built<78>},
    {"inverf", not_built<79>},
    {"invnorm", not_built<80>},
    {"asinh", not_built<81>},
    {"acosh", not_built<82>},
    {"atanh", not_built<83>},
    {"lambertw", not_built<84>},
    {"column", not_built<85>},
    {"valid", not_built<86>},
    {"timecolumn", not_built<87>},
    {"tm_sec", not_built<88>},
    {"tm_min", not_built<89>},
    {"tm_hour", not_built<90>},
    {"tm_mday", not_built<91>},
    {"tm_mon", not_built<92>},
    {"tm_year", not_built<93>},
    {"tm_wday", not_built<94>},
    {"tm_yday", not_built<95>},
    {"stringcolumn", not_built<96>},
    {"strcol", not_built<97>},
    {"sprintf", not_built<98>},
    {"gprintf", not_built<99>},
    {"strlen", not_built<100>},
    {"strstrt", not_built<101>},
    {"substr", not_built<102>},
    {"word", not_built<103>},
    {"words", not_built<104>},
    {"strftime", not_built<105>},
    {"strptime", not_built<106>},
    {"system", not_built<107>},
    {"exist", not_built<108>},
    {"exists", not_built<109>},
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

gp_value* Gstring(gp_value* v, char* text) {
  v->type = STRING;
  v->v.string_val = text;
  return v;
}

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
      if (b == 0.0) return a;
      double const larger = a > b ? a : b;
      double const smaller = a > b ? b : a;
      double const q = smaller / larger;
      return larger * std::sqrt(1.0 + q * q);
    }
    default: int_error(NO_CARET, "unknown type in magnitude()");
  }
}

double angle(gp_value const* v) {
  switch (v->type) {
    case INT: return v->v.int_val < 0 ? 3.141592653589793 : 0.0;
    case CMPLX:
      if (v->v.cmplx_val.imag == 0.0) return v->v.cmplx_val.real >= 0.0 ? 0.0 : 3.141592653589793;
      return std::atan2(v->v.cmplx_val.imag, v->v.cmplx_val.real);
    default: int_error(NO_CARET, "unknown type in angle()");
  }
}

double gp_exp(double x) { return x < -706.893623549172 ? 0.0 : std::exp(x); }

int int_from_double(double x) {
  if (!(x >= -2147483648.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

void push(gp_value const* v) {
  if (s_p >= STACK_DEPTH - 1) int_error(NO_CARET, "stack overflow");
  gp_value copy = *v;
  if (copy.type == STRING) copy.v.string_val = gp_strdup(copy.v.string_val ? copy.v.string_val : "");
  stack[++s_p] = copy;
}

gp_value* pop(gp_value* v) {
  if (s_p < 0) int_error(NO_CARET, "stack underflow (function call with missing parameters?)");
  *v = stack[s_p--];
  return v;
}

gp_value* pop_or_convert_from_string(gp_value* v) {
  pop(v);
  if (v->type == STRING) {
    char* const text = v->v.string_val;
    char* end = text;
    double const d = text ? std::strtod(text, &end) : 0.0;
    std::free(text);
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

void execute_at(at_type* table) {
  struct Restore {
    int saved = jump_offset;
    ~Restore() { jump_offset = saved; }
  } restore;
  for (int i = 0; i < table->a_count;) {
    jump_offset = 1;
    at_entry* const entry = &table->actions[i];
    ft[entry->index].func(&entry->arg);
    i += jump_offset;
  }
}

void evaluate_at(at_type* table, gp_value* result) {
  undefined = false;
  errno = 0;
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
  pop(result);
  if (s_p != -1) {
    diag_puts(
        "\nwarning:  internal error--stack not empty!\n"
        "          (function called with too many parameters?)\n");
    clear_stack();
  }
  if (result->type == CMPLX &&
      (result->v.cmplx_val.real > 8.988465674311579e307 || result->v.cmplx_val.real < -8.988465674311579e307))
    undefined = true;
}

void free_at(at_type* table) {
  if (!table) return;
  for (int i = 0; i < table->a_count; ++i) {
    at_entry& e = table->actions[i];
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

udv_entry* add_udv_by_name(char const* name) {
  udv_entry** tail = &first_udv;
  for (; *tail; tail = &(*tail)->next_udv)
    if (std::strcmp((*tail)->udv_name, name) == 0) return *tail;
  auto* const entry = static_cast<udv_entry*>(gp_alloc(sizeof(udv_entry), "value"));
  new (entry) udv_entry();
  entry->udv_name = gp_strdup(name);
  *tail = entry;
  return entry;
}

bool is_readonly_udv_name(char const* name) {
  return std::strncmp(name, "GPVAL_", 6) == 0 || std::strncmp(name, "MOUSE_", 6) == 0;
}

void fill_gpval_string(char const* name, char const* text) {
  udv_entry* const v = add_udv_by_name(name);
  if (!text) text = "";
  if (!v->udv_undef && v->udv_value.type == STRING && std::strcmp(v->udv_value.v.string_val, text) == 0) return;
  char* const copy = gp_strdup(text);
  gpfree_string(&v->udv_value);
  Gstring(&v->udv_value, copy);
  v->udv_undef = false;
}

void fill_gpval_integer(char const* name, int value) {
  udv_entry* const v = add_udv_by_name(name);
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
    if (StillUndefined("GPVAL_VERSION")) fill_gpval_complex("GPVAL_VERSION", 4.5, 0.0);
    if (StillUndefined("GPVAL_PATCHLEVEL")) fill_gpval_string("GPVAL_PATCHLEVEL", "0");
    if (StillUndefined("GPVAL_COMPILE_OPTIONS")) fill_gpval_string("GPVAL_COMPILE_OPTIONS", "+cairo +embedded");
    fill_gpval_integer("GPVAL_MULTIPLOT", 0);
    fill_gpval_integer("GPVAL_PLOT", 0);
    fill_gpval_integer("GPVAL_SPLOT", 0);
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
    if (!getcwd(dir, sizeof dir)) dir[0] = '\0';
    fill_gpval_string("GPVAL_PWD", dir);
  }
  if (context == 6) fill_gpval_integer("GPVAL_TERM_WINDOWID", 0);
}

void eval_reset_after_error() { recursion_depth = 0; }

}  // namespace zplot
