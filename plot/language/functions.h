#pragma once

// Handlers of the opcode table: operators, string and formatting functions
// and the mathematical functions. Each pops its operands and pushes one result.
#include "LT/LExport.h"
#include "plot/language/eval.h"

namespace zplot {

// Angle unit of the trigonometric functions: 1, or pi/180 for degrees.
LT_HIDDEN extern double ang2rad;
// Small-number threshold ("set zero").
LT_HIDDEN extern double zero;

#define ZPLOT_HANDLER(name) LT_HIDDEN void name(argument* arg)
// operators
ZPLOT_HANDLER(f_push); ZPLOT_HANDLER(f_pushc); ZPLOT_HANDLER(f_pushd1); ZPLOT_HANDLER(f_pushd2);
ZPLOT_HANDLER(f_pushd); ZPLOT_HANDLER(f_pop); ZPLOT_HANDLER(f_call); ZPLOT_HANDLER(f_calln);
ZPLOT_HANDLER(f_lnot); ZPLOT_HANDLER(f_bnot); ZPLOT_HANDLER(f_uminus); ZPLOT_HANDLER(f_lor);
ZPLOT_HANDLER(f_land); ZPLOT_HANDLER(f_bor); ZPLOT_HANDLER(f_xor); ZPLOT_HANDLER(f_band);
ZPLOT_HANDLER(f_eq); ZPLOT_HANDLER(f_ne); ZPLOT_HANDLER(f_gt); ZPLOT_HANDLER(f_lt); ZPLOT_HANDLER(f_ge);
ZPLOT_HANDLER(f_le); ZPLOT_HANDLER(f_plus); ZPLOT_HANDLER(f_minus); ZPLOT_HANDLER(f_mult); ZPLOT_HANDLER(f_div);
ZPLOT_HANDLER(f_mod); ZPLOT_HANDLER(f_power); ZPLOT_HANDLER(f_factorial); ZPLOT_HANDLER(f_bool);
ZPLOT_HANDLER(f_jump); ZPLOT_HANDLER(f_jumpz); ZPLOT_HANDLER(f_jumpnz); ZPLOT_HANDLER(f_jtern);
// strings and formatting
ZPLOT_HANDLER(f_concatenate); ZPLOT_HANDLER(f_eqs); ZPLOT_HANDLER(f_nes); ZPLOT_HANDLER(f_range);
ZPLOT_HANDLER(f_assign); ZPLOT_HANDLER(f_sprintf); ZPLOT_HANDLER(f_gprintf); ZPLOT_HANDLER(f_strlen);
ZPLOT_HANDLER(f_strstrt); ZPLOT_HANDLER(f_words); ZPLOT_HANDLER(f_strftime); ZPLOT_HANDLER(f_strptime);
ZPLOT_HANDLER(f_system);
// mathematical functions
ZPLOT_HANDLER(f_real); ZPLOT_HANDLER(f_imag); ZPLOT_HANDLER(f_arg); ZPLOT_HANDLER(f_conjg);
ZPLOT_HANDLER(f_sin); ZPLOT_HANDLER(f_cos); ZPLOT_HANDLER(f_tan); ZPLOT_HANDLER(f_asin); ZPLOT_HANDLER(f_acos);
ZPLOT_HANDLER(f_atan); ZPLOT_HANDLER(f_atan2); ZPLOT_HANDLER(f_sinh); ZPLOT_HANDLER(f_cosh); ZPLOT_HANDLER(f_tanh);
ZPLOT_HANDLER(f_EllipticK); ZPLOT_HANDLER(f_EllipticE); ZPLOT_HANDLER(f_EllipticPi);
ZPLOT_HANDLER(f_int); ZPLOT_HANDLER(f_abs); ZPLOT_HANDLER(f_sgn); ZPLOT_HANDLER(f_sqrt); ZPLOT_HANDLER(f_exp);
ZPLOT_HANDLER(f_log10); ZPLOT_HANDLER(f_log); ZPLOT_HANDLER(f_besj0); ZPLOT_HANDLER(f_besj1);
ZPLOT_HANDLER(f_besy0); ZPLOT_HANDLER(f_besy1); ZPLOT_HANDLER(f_erf); ZPLOT_HANDLER(f_erfc);
ZPLOT_HANDLER(f_gamma); ZPLOT_HANDLER(f_lgamma); ZPLOT_HANDLER(f_ibeta); ZPLOT_HANDLER(f_igamma);
ZPLOT_HANDLER(f_rand); ZPLOT_HANDLER(f_floor); ZPLOT_HANDLER(f_ceil); ZPLOT_HANDLER(f_exists);
ZPLOT_HANDLER(f_normal); ZPLOT_HANDLER(f_inverse_erf); ZPLOT_HANDLER(f_inverse_normal); ZPLOT_HANDLER(f_asinh);
ZPLOT_HANDLER(f_acosh); ZPLOT_HANDLER(f_atanh); ZPLOT_HANDLER(f_lambertw);
ZPLOT_HANDLER(f_tmsec); ZPLOT_HANDLER(f_tmmin); ZPLOT_HANDLER(f_tmhour); ZPLOT_HANDLER(f_tmmday);
ZPLOT_HANDLER(f_tmmon); ZPLOT_HANDLER(f_tmyear); ZPLOT_HANDLER(f_tmwday); ZPLOT_HANDLER(f_tmyday);
#undef ZPLOT_HANDLER

// Pushes a complex result.
LT_HIDDEN void push_complex(double re, double im);
LT_HIDDEN void push_integer(int i);
// Marks the evaluation's result undefined.
LT_HIDDEN void set_undefined();

// Blank-separated words of a text, through the "words" function: their
// number, and the n-th of them (1-based; empty when there is none), owned.
LT_HIDDEN int gp_words(char const* text);
LT_HIDDEN char* gp_word(char const* text, int n);

// The random generator's seeds back to their start (rand(-1)).
LT_HIDDEN void reset_random_seeds();
// The seeds as at start-up: not yet seeded.
LT_HIDDEN void unset_random_seeds();

}  // namespace zplot
