// Operators, jumps and user-function calls of the evaluator.
#include <climits>
#include <cmath>
#include <cstdint>

#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/parse.h"
#include "plot/language/run_scope.h"

namespace zplot {

namespace {

// Compared before the count is raised: a call made at depth 100 still runs, one at 101 fails.
constexpr int kMaxRecursion = 100;

// Pops an operand that must be INT, freeing a text first.
int PopInteger() {
  value_holder v;
  pop(v.get());
  int_check(v.get());
  return v->v.int_val;
}

// The right operand lies on top of the stack, so b comes off before a. Text operands are converted
// on the way; a result that is neither INT nor CMPLX is an error.
void PopNumbers(gp_value* a, gp_value* b) {
  pop_or_convert_from_string(b);
  pop_or_convert_from_string(a);
  for (gp_value const* v : {a, b})
    if (v->type != INT && v->type != CMPLX) int_error(NO_CARET, "internal error : type neither INT or CMPLX");
}

double Re(gp_value const& v) { return v.type == INT ? v.v.int_val : v.v.cmplx_val.real; }
double Im(gp_value const& v) { return v.type == INT ? 0.0 : v.v.cmplx_val.imag; }

// Wrap-around in unsigned arithmetic: defined for every operand.
int Wrap(std::uint32_t u) { return static_cast<int>(u); }

// Restores a user function's parameter values when its call ends, also when
// an error unwinds through it.
class CallFrame {
 public:
  // The old values move into mSaved and the slots become INT 0. If popping the arguments then
  // fails, the destructor finds no slot that still shares a text with its saved copy.
  CallFrame(udf_entry* f, int count) : mFunction(f), mCount(count) {
    for (int i = 0; i < count; ++i) mSaved[i] = f->dummy_values[i];
    for (int i = 0; i < count; ++i) Ginteger(&f->dummy_values[i], 0);
  }
  ~CallFrame() {
    for (int i = 0; i < mCount; ++i) {
      gpfree_string(&mFunction->dummy_values[i]);
      mFunction->dummy_values[i] = mSaved[i];
    }
    // A call refused by the depth limit never raised the count, so it must not lower it.
    if (mCounted) --recursion_depth;
  }
  void Run() {
    if (recursion_depth > kMaxRecursion) int_error(NO_CARET, "recursion depth limit exceeded");
    ++recursion_depth;
    mCounted = true;
    check_deadline();
    execute_at(mFunction->at);
  }

 private:
  udf_entry* mFunction;
  int mCount;
  bool mCounted = false;
  gp_value mSaved[MAX_NUM_VAR];
};

}  // namespace

void push_complex(double re, double im) {
  gp_value v;
  push(Gcomplex(&v, re, im));
}

void push_integer(int i) {
  gp_value v;
  push(Ginteger(&v, i));
}

void set_undefined() { undefined = true; }

void f_push(argument* arg) {
  udv_entry* const udv = arg->udv_arg;
  if (udv->udv_undef) int_error(NO_CARET, "undefined variable: %s", udv->udv_name);
  push(&udv->udv_value);
}

void f_pushc(argument* arg) { push(&arg->v_arg); }

void f_pushd1(argument* arg) { push(&arg->udf_arg->dummy_values[0]); }

void f_pushd2(argument* arg) { push(&arg->udf_arg->dummy_values[1]); }

void f_pushd(argument* arg) {
  value_holder k;
  pop(k.get());
  // The compiler only emits 2 to 11; anything else would index past the values.
  if (k->type != INT || k->v.int_val < 0 || k->v.int_val >= MAX_NUM_VAR)
    int_error(NO_CARET, "internal error : bad parameter index");
  push(&arg->udf_arg->dummy_values[k->v.int_val]);
}

void f_pop(argument*) {
  value_holder v;
  pop(v.get());
}

// The argument is on the stack before the frame replaces the parameter. When f(3) calls f(2), the
// 2 is already evaluated, mSaved keeps the 3, and the 3 is back once the inner call ends.
void f_call(argument* arg) {
  udf_entry* const f = arg->udf_arg;
  if (!f->at) int_error(NO_CARET, "undefined function: %s", f->udf_name);
  CallFrame frame(f, 1);
  pop(&f->dummy_values[0]);
  if (f->dummy_num != 1) int_error(NO_CARET, "function %s requires %d variables", f->udf_name, f->dummy_num);
  frame.Run();
}

// The argument count lies on top with the arguments below it, the last one first. For g(5, 6) the
// pops give 2, then 6 for index 1, then 5 for index 0. The count is checked before any argument is
// popped.
void f_calln(argument* arg) {
  udf_entry* const f = arg->udf_arg;
  if (!f->at) int_error(NO_CARET, "undefined function: %s", f->udf_name);
  CallFrame frame(f, MAX_NUM_VAR);
  value_holder count;
  pop(count.get());
  if (count->type != INT || count->v.int_val != f->dummy_num)
    int_error(NO_CARET, "function %s requires %d variable%s", f->udf_name, f->dummy_num, f->dummy_num == 1 ? "" : "s");
  for (int i = f->dummy_num - 1; i >= 0; --i) pop(&f->dummy_values[i]);
  frame.Run();
}

void f_lnot(argument*) { push_integer(!PopInteger()); }
void f_bnot(argument*) { push_integer(~PopInteger()); }

// Both operands are popped before the test; with the pops inside the || expression, a true first
// operand would leave the second on the stack.
void f_lor(argument*) {
  int const b = PopInteger();
  int const a = PopInteger();
  push_integer(a || b);
}

void f_land(argument*) {
  int const b = PopInteger();
  int const a = PopInteger();
  push_integer(a && b);
}

void f_bor(argument*) {
  int const b = PopInteger();
  push_integer(PopInteger() | b);
}

void f_xor(argument*) {
  int const b = PopInteger();
  push_integer(PopInteger() ^ b);
}

void f_band(argument*) {
  int const b = PopInteger();
  push_integer(PopInteger() & b);
}

void f_bool(argument*) { push_integer(PopInteger() != 0); }

void f_jump(argument* arg) { jump_offset = arg->j_arg; }

namespace {

// The top value, which stays on the stack; it must be INT.
gp_value const& TopInteger() {
  if (s_p < 0) {
    gp_value none;
    pop(&none);  // reports the underflow
  }
  int_check(&stack[s_p]);
  return stack[s_p];
}

}  // namespace

// A zero stays on the stack as the result while the jump skips ahead, as a short-circuit "and"
// needs. Otherwise it is dropped; being INT, it owns no text to free.
void f_jumpz(argument* arg) {
  if (TopInteger().v.int_val == 0)
    jump_offset = arg->j_arg;
  else
    --s_p;
}

// The mirror case: a nonzero value stays as the result, as for "or", and a zero is dropped.
void f_jumpnz(argument* arg) {
  if (TopInteger().v.int_val != 0)
    jump_offset = arg->j_arg;
  else
    --s_p;
}

// Unlike the two jumps above, the condition is popped either way, since it is not part of the
// result.
void f_jtern(argument* arg) {
  if (PopInteger() == 0) jump_offset = arg->j_arg;
}

namespace {

// An INT equals a complex number with the same real part and a zero imaginary part, so 2 == {2, 0}
// holds.
bool Equal(gp_value const& a, gp_value const& b) {
  if (a.type == INT && b.type == INT) return a.v.int_val == b.v.int_val;
  return Re(a) == Re(b) && Im(a) == Im(b);
}

// Orders by real parts alone: {1, 5} < {2, 0} is true whatever the imaginary parts are. Converting
// 32-bit integers to double is exact, so integer comparisons lose nothing.
template <class Compare>
void Relation(Compare compare) {
  gp_value a, b;
  PopNumbers(&a, &b);
  if (a.type == INT && b.type == INT)
    push_integer(compare(static_cast<double>(a.v.int_val), static_cast<double>(b.v.int_val)));
  else
    push_integer(compare(Re(a), Re(b)));
}

}  // namespace

void f_eq(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  push_integer(Equal(a, b));
}

void f_ne(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  push_integer(!Equal(a, b));
}

void f_gt(argument*) { Relation([](double a, double b) { return a > b; }); }
void f_lt(argument*) { Relation([](double a, double b) { return a < b; }); }
void f_ge(argument*) { Relation([](double a, double b) { return a >= b; }); }
void f_le(argument*) { Relation([](double a, double b) { return a <= b; }); }

// Negating the smallest integer, -2147483648, wraps back to itself.
void f_uminus(argument*) {
  gp_value a;
  pop_or_convert_from_string(&a);
  if (a.type == INT)
    push_integer(Wrap(0u - static_cast<std::uint32_t>(a.v.int_val)));
  else if (a.type == CMPLX)
    push_complex(-a.v.cmplx_val.real, -a.v.cmplx_val.imag);
  else
    int_error(NO_CARET, "internal error : type neither INT or CMPLX");
}

// Two integers stay an integer and wrap: 2147483647 + 1 gives -2147483648. As soon as one operand
// is complex the sum is complex.
void f_plus(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  if (a.type == INT && b.type == INT)
    push_integer(Wrap(static_cast<std::uint32_t>(a.v.int_val) + static_cast<std::uint32_t>(b.v.int_val)));
  else
    push_complex(Re(a) + Re(b), Im(a) + Im(b));
}

void f_minus(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  if (a.type == INT && b.type == INT)
    push_integer(Wrap(static_cast<std::uint32_t>(a.v.int_val) - static_cast<std::uint32_t>(b.v.int_val)));
  else
    push_complex(Re(a) - Re(b), Im(a) - Im(b));
}

void f_mult(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  if (a.type == INT && b.type == INT) {
    // The product is tried in double first, so the int multiplication below cannot overflow: 65536
    // * 65536 becomes the complex number 4294967296. A magnitude of exactly 2147483647 goes that
    // way too.
    double const product = static_cast<double>(a.v.int_val) * b.v.int_val;
    if (std::fabs(product) >= 2147483647.0)
      push_complex(product, 0.0);
    else
      push_integer(a.v.int_val * b.v.int_val);
    return;
  }
  push_complex(Re(a) * Re(b) - Im(a) * Im(b), Re(a) * Im(b) + Im(a) * Re(b));
}

void f_div(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  if (a.type == INT && b.type == INT) {
    // Besides zero, INT_MIN / -1 is excluded because its quotient does not fit an int. A 0 is
    // still pushed, so the stack keeps its one result per operator.
    if (b.v.int_val == 0 || (a.v.int_val == INT_MIN && b.v.int_val == -1)) {
      set_undefined();
      push_integer(0);
    } else {
      // Integer division truncates toward zero: 7 / 2 is 3 and -7 / 2 is -3.
      push_integer(a.v.int_val / b.v.int_val);
    }
    return;
  }
  double const br = Re(b), bi = Im(b);
  if (br == 0.0 && bi == 0.0) {
    set_undefined();
    push_complex(0.0, 0.0);
    return;
  }
  // Multiplies by the conjugate of b. For (1+2i) / (3+4i) the square is 25, the real part (3 + 8)
  // / 25 = 0.44 and the imaginary part (6 - 4) / 25 = 0.08.
  double const square = br * br + bi * bi;
  push_complex((Re(a) * br + Im(a) * bi) / square, (Im(a) * br - Re(a) * bi) / square);
}

void f_mod(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  if (a.type != INT || b.type != INT) int_error(NO_CARET, "can only mod ints");
  if (b.v.int_val == 0 || (a.v.int_val == INT_MIN && b.v.int_val == -1)) {
    set_undefined();
    push_integer(0);
  } else {
    // The sign follows the left operand: -7 % 3 is -1.
    push_integer(a.v.int_val % b.v.int_val);
  }
}

namespace {

// m = base^|e|, inverted for a negative exponent (undefined when it is 0).
double PowerMagnitude(double base, double exponent) {
  // For base 2 and exponent -3, m is 8 and then 0.125. The base may be negative when the exponent
  // is a whole number, and the sign is kept.
  double m = std::pow(base, std::fabs(exponent));
  if (exponent < 0) {
    if (m == 0.0)
      set_undefined();
    else
      m = 1.0 / m;
  }
  return m;
}

// Exact integer power by squaring: steps grow with the exponent's bits only.
long long IntegerPower(long long base, long long exponent) {
  long long result = 1;
  while (exponent > 0) {
    if (exponent & 1) result *= base;
    exponent >>= 1;
    // The square after the last bit is skipped: it would go unused and could overflow. For 3^5 the
    // base runs 3, 9, 81 and the result 3, then 3 * 81 = 243.
    if (exponent > 0) base *= base;
  }
  return result;
}

}  // namespace

void f_power(argument*) {
  gp_value a, b;
  PopNumbers(&a, &b);
  bool const a_zero = Re(a) == 0.0 && Im(a) == 0.0;
  if (a.type == INT && b.type == INT) {
    int const x = a.v.int_val, n = b.v.int_val;
    // 0**0 is 1; a negative power of 0 is undefined and pushes 0.
    if (x == 0) {
      if (n < 0) set_undefined();
      push_integer(n == 0 ? 1 : 0);
      return;
    }
    // pow decides only whether the result fits an int. 2**31 does not and becomes complex, as does
    // 2**-1 = 0.5, while (-2)**31 fits and is computed exactly.
    double const p = std::pow(static_cast<double>(x), static_cast<double>(n));
    if (n < 0 || p > 2147483647.0 || p < -2147483648.0)
      push_complex(p, 0.0);
    else
      push_integer(static_cast<int>(IntegerPower(x, n)));
    return;
  }
  // Handled apart because the general formula below takes the logarithm of the magnitude, which is
  // infinite for 0.
  if (a_zero && b.type == CMPLX) {
    if (Im(b) != 0.0 || Re(b) < 0.0) set_undefined();
    push_complex(Re(b) == 0.0 ? 1.0 : 0.0, 0.0);
    return;
  }
  if (b.type == INT) {
    int const n = b.v.int_val;
    // A real base skips the polar form, so (-2.0)**3 is -8 with an imaginary part of exactly 0
    // instead of rounding noise from sin.
    if (Im(a) == 0.0) {
      push_complex(PowerMagnitude(Re(a), n), 0.0);
    } else {
      double const m = PowerMagnitude(magnitude(&a), n);
      double const theta = angle(&a) * n;
      push_complex(m * std::cos(theta), m * std::sin(theta));
    }
    return;
  }
  // For an exponent c + di the magnitude is |a|^c * exp(-d * angle) and the angle c * angle + d *
  // ln|a|. With a = -1.0 and c = 0.5, d = 0, the angle pi halves and the result is close to i.
  double const c = Re(b), d = Im(b);
  double m = PowerMagnitude(magnitude(&a), c);
  m *= gp_exp(-d * angle(&a));
  double const theta = c * angle(&a) + d * std::log(magnitude(&a));
  push_complex(m * std::cos(theta), m * std::sin(theta));
}

// The result is complex even for an integer argument, so 13! does not overflow an int. For 0, 1
// and negative arguments the loop does not run and the result is 1.
void f_factorial(argument*) {
  gp_value a;
  pop_or_convert_from_string(&a);
  if (a.type != INT) int_error(NO_CARET, "factorial (!) argument must be an integer");
  double product = 1.0;
  // Once infinite the product stays so: no need to walk the rest.
  for (int i = a.v.int_val; i > 1 && !std::isinf(product); --i) product *= i;
  push_complex(product, 0.0);
}

}  // namespace zplot
