#pragma once

// Values, the evaluation stack, compiled expressions and user variables.
#include <cstdint>

#include "LT/LExport.h"

namespace zplot {

enum DATA_TYPES { NOTDEFINED = 0, INT = 1, CMPLX = 2, STRING = 3 };

struct cmplx {
  double real;
  double imag;
};

struct gp_value {
  int type = NOTDEFINED;
  union {
    int int_val;
    cmplx cmplx_val;
    char* string_val;
  } v = {0};
};

struct udv_entry {
  udv_entry* next_udv = nullptr;
  char* udv_name = nullptr;
  bool udv_undef = true;
  gp_value udv_value;
};

struct udf_entry;  // user functions belong to the expression compiler

union argument {
  int j_arg;
  gp_value v_arg;
  udv_entry* udv_arg;
  udf_entry* udf_arg;
  argument() : v_arg() {}
};

struct at_entry {
  int index = 0;  // opcode: a row of ft
  argument arg;
};

// A compiled expression. Entries are allocated with gp_alloc.
struct at_type {
  int a_count = 0;
  int a_size = 0;
  at_entry* actions = nullptr;
};

struct ft_entry {
  char const* f_name;
  void (*func)(argument* arg);
};

// Opcodes of the operators and control actions the evaluator itself needs.
enum operators { PUSH = 0, PUSHC = 1, PUSHD1, PUSHD2, PUSHD, POP, CALL, CALLN, SF_START = 40 };

inline constexpr int STACK_DEPTH = 100;

LT_HIDDEN extern ft_entry const ft[];
LT_HIDDEN extern int const ft_rows;  // rows before the closing row

LT_HIDDEN extern gp_value stack[STACK_DEPTH];
LT_HIDDEN extern int s_p;
LT_HIDDEN extern bool undefined;
LT_HIDDEN extern int jump_offset;

LT_HIDDEN extern udv_entry udv_pi;
LT_HIDDEN extern udv_entry* first_udv;

LT_HIDDEN gp_value* Ginteger(gp_value* v, int i);
LT_HIDDEN gp_value* Gcomplex(gp_value* v, double re, double im);
LT_HIDDEN gp_value* Gstring(gp_value* v, char* text);
LT_HIDDEN gp_value* gpfree_string(gp_value* v);

LT_HIDDEN double real(gp_value const* v);
LT_HIDDEN double imag(gp_value const* v);
LT_HIDDEN double magnitude(gp_value const* v);
LT_HIDDEN double angle(gp_value const* v);
LT_HIDDEN double gp_exp(double x);

// A script double as a 32-bit int: NaN or out of range gives INT_MIN.
LT_HIDDEN int int_from_double(double x);

LT_HIDDEN void push(gp_value const* v);
LT_HIDDEN gp_value* pop(gp_value* v);
LT_HIDDEN gp_value* pop_or_convert_from_string(gp_value* v);
LT_HIDDEN void int_check(gp_value const* v);
// Frees the texts still on the stack and empties it.
LT_HIDDEN void clear_stack();

LT_HIDDEN void execute_at(at_type* table);
LT_HIDDEN void evaluate_at(at_type* table, gp_value* result);
LT_HIDDEN void free_at(at_type* table);

LT_HIDDEN udv_entry* add_udv_by_name(char const* name);
// The entry of that name, or null; creates nothing.
LT_HIDDEN udv_entry* get_udv_by_name(char const* name);
LT_HIDDEN void fill_gpval_string(char const* name, char const* text);
LT_HIDDEN void fill_gpval_integer(char const* name, int value);
LT_HIDDEN void fill_gpval_complex(char const* name, double re, double im);
LT_HIDDEN void update_gpval_variables(int context);
// Read-only to scripts: names that begin with "GPVAL_" or "MOUSE_".
LT_HIDDEN bool is_readonly_udv_name(char const* name);

LT_HIDDEN void eval_reset_after_error();
// User-function call depth, kept by the call operator.
LT_HIDDEN extern int recursion_depth;

// Owns a popped or built value: frees its text when the holder goes, also
// when an engine error unwinds past it.
class LT_HIDDEN value_holder {
 public:
  value_holder() = default;
  ~value_holder() { gpfree_string(&mValue); }
  value_holder(value_holder const&) = delete;
  value_holder& operator=(value_holder const&) = delete;
  gp_value* get() { return &mValue; }
  gp_value* operator->() { return &mValue; }
  // Hands the value on; the holder keeps nothing.
  gp_value release() {
    gp_value v = mValue;
    mValue = gp_value();
    return v;
  }

 private:
  gp_value mValue;
};

}  // namespace zplot
