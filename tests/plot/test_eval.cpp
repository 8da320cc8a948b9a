// Values, the evaluation stack, action tables and user variables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/alloc.h"
#include "plot/language/eval.h"
#include "plot/language/util.h"

namespace {

using zptest::RunEngine;

// A table of pushc entries, one per constant.
struct Table {
  // Owned by the table from the constructor to the destructor. calloc starts a_count at 0, so the
  // constructor and the tests can append with a_count++.
  zplot::at_type* at = nullptr;
  // Takes over the text inside each constant. The value is copied as it stands, pointer included,
  // so a caller passes Text("one") and does not free it; free_at in the destructor is what
  // releases it.
  explicit Table(std::vector<zplot::gp_value> const& constants) {
    at = static_cast<zplot::at_type*>(std::calloc(1, sizeof(zplot::at_type)));
    // One entry more than the constants, so a test can append an operator behind them. With two
    // constants there are three slots, and ColumnOperatorNeedsADataLine uses the last one.
    at->actions = static_cast<zplot::at_entry*>(std::calloc(constants.size() + 1, sizeof(zplot::at_entry)));
    for (auto const& c : constants) {
      zplot::at_entry& e = at->actions[at->a_count++];
      e.index = zplot::PUSHC;
      e.arg.v_arg = c;
    }
  }
  ~Table() { zplot::free_at(at); }
};

// Gcomplex fills v and hands back a pointer to it, so the result is copied out before the local
// goes away.
zplot::gp_value Complex(double re, double im = 0) {
  zplot::gp_value v;
  return *zplot::Gcomplex(&v, re, im);
}
// The copy made by strdup belongs to the returned value, which must end in gpfree_string, a
// value_holder or a Table. A literal could not be freed that way.
zplot::gp_value Text(char const* s) {
  zplot::gp_value v;
  return *zplot::Gstring(&v, strdup(s));
}
zplot::gp_value Integer(int i) {
  zplot::gp_value v;
  return *zplot::Ginteger(&v, i);
}

// Fills the stack exactly, then goes one past it, then pops it while empty. Each part runs in its
// own RunEngine scope, so the 100 values of the first part do not count towards the second.
TEST(Stack, HundredValuesFitTheHundredAndFirstOverflows) {
  auto const fits = RunEngine([] {
    zplot::gp_value v = Text("kept");
    for (int i = 0; i < zplot::STACK_DEPTH; ++i) zplot::push(&v);
    // Freed while its pushed copies are still on the stack, which works because each push
    // duplicates the text.
    zplot::gpfree_string(&v);
  });
  EXPECT_TRUE(fits.ok) << fits.diagnostics;
  auto const over = RunEngine([] {
    zplot::gp_value v = Text("lost?");
    // The last push raises an engine error and leaves the lambda early, so a gpfree_string after
    // the loop would not be reached. The holder owns the text and releases it on the way out.
    zplot::value_holder holder;
    *holder.get() = v;
    // With <= the loop makes STACK_DEPTH + 1 pushes, and the last of them is the one that must
    // fail.
    for (int i = 0; i <= zplot::STACK_DEPTH; ++i) zplot::push(&v);
  });
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.diagnostics, "line 0: stack overflow\n\n");
  auto const under = RunEngine([] {
    zplot::gp_value v;
    zplot::pop(&v);
  });
  EXPECT_EQ(under.diagnostics, "line 0: stack underflow (function call with missing parameters?)\n\n");
  // The texts left on the stack are freed by the scope; LeakSanitizer checks.
}

// Brackets the size at which a result counts as undefined: 8.988465674311579e307, about half the
// largest double, still passes, while 1e308 and -1e308 do not. NaN and the largest integer leave
// the flag clear.
TEST(Evaluate, LimitsOfDefinedResults) {
  struct Case {
    zplot::gp_value value;
    bool undefined;
  } const cases[] = {
      {Complex(1e308), true}, {Complex(-1e308), true}, {Complex(8e307), false},
      {Complex(8.988465674311579e307), false}, {Integer(2147483647), false}, {Complex(NAN), false},
  };
  for (auto const& c : cases) {
    // Starts as the opposite of the expected answer, so a run that stops before the assignment
    // cannot pass by accident.
    bool undefined = !c.undefined;
    zplot::gp_value result;
    auto const r = RunEngine([&] {
      Table t({c.value});
      zplot::evaluate_at(t.at, &result);
      // The engine's flag is a global, so it is copied inside the run, straight after the
      // evaluation that set it.
      undefined = zplot::undefined;
    });
    EXPECT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(undefined, c.undefined) << c.value.v.cmplx_val.real;
  }
}

// evaluate_at takes the top value as the result, here the 3 pushed last. The two texts below it
// cause a warning rather than an error, and the run must still release them.
TEST(Evaluate, LeftoverValuesWarnAndAreFreed) {
  zplot::gp_value result;
  auto const r = RunEngine([&] {
    Table t({Text("one"), Text("two"), Integer(3)});
    zplot::evaluate_at(t.at, &result);
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(result.type, zplot::INT);
  EXPECT_EQ(result.v.int_val, 3);
  EXPECT_EQ(r.diagnostics,
            "\nwarning:  internal error--stack not empty!\n          (function called with too many parameters?)\n");
}

// The operator gets its two arguments, so it fails for want of a data line and not through a stack
// underflow.
TEST(Evaluate, ColumnOperatorNeedsADataLine) {
  auto const r = RunEngine([] {
    Table t({Integer(1), Integer(2)});
    // Goes into the spare slot after the two constants and raises a_count from 2 to 3.
    t.at->actions[t.at->a_count++].index = 85;  // "column"
    zplot::gp_value result;
    zplot::evaluate_at(t.at, &result);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("line 0: column() called from invalid context\n\n"), std::string::npos) << r.diagnostics;
}

TEST(Values, Conversions) {
  RunEngine([] {
    // Squaring 3e200 gives 9e400, beyond the range of a double, so a plain sum of squares would be
    // infinite. The expected 5e200 needs a magnitude that scales first.
    zplot::gp_value v = Complex(3e200, 4e200);
    EXPECT_DOUBLE_EQ(zplot::magnitude(&v), 5e200);
    v = Complex(-3, 0);
    EXPECT_EQ(zplot::magnitude(&v), 3);
    v = Integer(-2);
    EXPECT_EQ(zplot::angle(&v), M_PI);
    EXPECT_EQ(zplot::magnitude(&v), 2);
    v = Complex(-1, 0);
    EXPECT_EQ(zplot::angle(&v), M_PI);
    // Zero has no direction; the agreed answer is 0.
    v = Complex(0, 0);
    EXPECT_EQ(zplot::angle(&v), 0);
    v = Complex(0, 1);
    EXPECT_DOUBLE_EQ(zplot::angle(&v), M_PI / 2);
    v = Integer(7);
    EXPECT_EQ(zplot::real(&v), 7);
    EXPECT_EQ(zplot::imag(&v), 0);
    zplot::value_holder s;
    *s.get() = Text("2.5e1x");
    // The number at the front of the text is read and the rest ignored: "2.5e1x" gives 25.
    EXPECT_EQ(zplot::real(s.get()), 25);
    // The cutoff lies between -706.9 and -706.8. The true value there is about 1e-307, which a
    // double can still hold, so the zero comes from gp_exp's own limit and not from underflow.
    EXPECT_EQ(zplot::gp_exp(-706.9), 0.0);
    EXPECT_GT(zplot::gp_exp(-706.8), 0.0);
  });
  // Fractions are cut towards zero, so -2.9 gives -2 and 2147483647.5 still fits. Whatever lies
  // outside the int range, and NaN, gives INT32_MIN.
  struct Case {
    double x;
    int i;
  } const ints[] = {{2.9, 2}, {-2.9, -2}, {2147483647.5, 2147483647}, {2147483648.0, INT32_MIN},
                    {-2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {NAN, INT32_MIN}, {1e300, INT32_MIN}};
  for (auto const& c : ints) EXPECT_EQ(zplot::int_from_double(c.x), c.i) << c.x;

  // A default-constructed value has a type that none of these functions accept. The messages are
  // compared whole, including the two-line one for a text given to imag().
  struct Failure {
    zplot::gp_value value;
    double (*use)(zplot::gp_value const*);
    char const* message;
  } const failures[] = {
      {zplot::gp_value(), &zplot::real, "line 0: unknown type in real()\n\n"},
      {zplot::gp_value(), &zplot::imag, "line 0: unknown type in imag()\n\n"},
      {zplot::gp_value(), &zplot::angle, "line 0: unknown type in angle()\n\n"},
      {Text("x"), &zplot::magnitude, "line 0: unknown type in magnitude()\n\n"},
      {Text("x"), &zplot::imag,
       "line 0: warning: encountered a string when expecting a number\n"
       "line 0: Did you try to generate a file name using dummy variable x or y?\n\n"},
  };
  for (auto const& f : failures) {
    // Shares its text pointer with the table entry, so the one gpfree_string below releases both;
    // f.value must not be used after it.
    zplot::gp_value v = f.value;
    auto const r = RunEngine([&] { f.use(&v); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.diagnostics, f.message);
    zplot::gpfree_string(&v);
  }
}

TEST(Values, NumbersFromStrings) {
  zplot::gp_value v;
  auto const r = RunEngine([&] {
    zplot::gp_value s = Text("12abc");
    zplot::push(&s);
    zplot::gpfree_string(&s);
    // "12abc" converts to 12 and arrives as CMPLX, although its digits alone would make an
    // integer. A text with no leading number, such as "abc" below, is an error.
    zplot::pop_or_convert_from_string(&v);
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(v.type, zplot::CMPLX);
  EXPECT_EQ(v.v.cmplx_val.real, 12.0);
  auto const bad = RunEngine([&] {
    zplot::gp_value s = Text("abc");
    zplot::push(&s);
    zplot::gpfree_string(&s);
    zplot::pop_or_convert_from_string(&v);
  });
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.diagnostics, "line 0: Non-numeric string found where a numeric expression was expected\n\n");
  auto const boolean = RunEngine([&] {
    zplot::gp_value c = Complex(1);
    // The check goes by type and not by value: a CMPLX 1 is refused although it is whole.
    zplot::int_check(&c);
  });
  EXPECT_EQ(boolean.diagnostics, "line 0: non-integer passed to boolean operator\n\n");
}

TEST(UserVariables, CreationOrderAndStartUp) {
  RunEngine([] {
    EXPECT_STREQ(zplot::first_udv->udv_name, "pi");
    EXPECT_EQ(zplot::first_udv->udv_value.v.cmplx_val.real, 3.141592653589793);
    zplot::udv_entry* const a = zplot::add_udv_by_name("test_var_a");
    zplot::udv_entry* const b = zplot::add_udv_by_name("test_var_b");
    EXPECT_TRUE(a->udv_undef);
    EXPECT_EQ(a->udv_value.type, zplot::NOTDEFINED);
    EXPECT_EQ(zplot::add_udv_by_name("test_var_a"), a);
    // New variables go to the end of the list, so b directly follows a. This holds as long as
    // neither name existed before this run.
    EXPECT_EQ(a->next_udv, b);

    zplot::udv_entry const* version = zplot::get_udv_by_name("GPVAL_VERSION");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->udv_value.type, zplot::CMPLX);
    EXPECT_EQ(version->udv_value.v.cmplx_val.real, 4.5);
    zplot::udv_entry const* gpi = zplot::get_udv_by_name("GPVAL_pi");
    ASSERT_NE(gpi, nullptr);
    EXPECT_EQ(gpi->udv_value.v.cmplx_val.real, zplot::udv_pi.udv_value.v.cmplx_val.real);
    // NaN is unequal to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(zplot::get_udv_by_name("GPVAL_NaN")->udv_value.v.cmplx_val.real));
    EXPECT_STREQ(zplot::get_udv_by_name("GPVAL_TERM")->udv_value.v.string_val, "cairo");
    EXPECT_STREQ(zplot::get_udv_by_name("GPVAL_PATCHLEVEL")->udv_value.v.string_val, "0");
    EXPECT_EQ(zplot::get_udv_by_name("GPVAL_MULTIPLOT")->udv_value.v.int_val, 0);
    EXPECT_NE(zplot::get_udv_by_name("GPVAL_PWD"), nullptr);
    EXPECT_TRUE(zplot::is_readonly_udv_name("GPVAL_VERSION"));
    EXPECT_TRUE(zplot::is_readonly_udv_name("MOUSE_X"));
    EXPECT_FALSE(zplot::is_readonly_udv_name("pi"));

    zplot::fill_gpval_string("GPVAL_TEST", "one");
    // Keeps the address and not the text: setting an equal text must leave the stored string where
    // it is, while a different one replaces it.
    char const* const first = zplot::get_udv_by_name("GPVAL_TEST")->udv_value.v.string_val;
    zplot::fill_gpval_string("GPVAL_TEST", "one");
    EXPECT_EQ(zplot::get_udv_by_name("GPVAL_TEST")->udv_value.v.string_val, first);  // unchanged when equal
    zplot::fill_gpval_string("GPVAL_TEST", "two");
    EXPECT_STREQ(zplot::get_udv_by_name("GPVAL_TEST")->udv_value.v.string_val, "two");
    // The same variable changes from a text to an integer, so the type has to change along with
    // the value.
    zplot::fill_gpval_integer("GPVAL_TEST", 5);
    EXPECT_EQ(zplot::get_udv_by_name("GPVAL_TEST")->udv_value.type, zplot::INT);
  });
}

TEST(UserVariables, TypeOfNamedToken) {
  RunEngine([] {
    zplot::fill_gpval_integer("GPVAL_KIND_I", 1);
    zplot::fill_gpval_string("GPVAL_KIND_S", "s");
    zplot::add_udv_by_name("kind_undefined");
    // The six words become tokens 0 to 5, which the calls below address by index. GPVAL_KIND is
    // the beginning of two existing names and must match neither of them.
    zptest::ScanLine("GPVAL_KIND_I GPVAL_KIND_S pi kind_undefined kind_missing GPVAL_KIND");
    EXPECT_EQ(zplot::type_udv(0), zplot::INT);
    EXPECT_EQ(zplot::type_udv(1), zplot::STRING);
    EXPECT_EQ(zplot::type_udv(2), zplot::CMPLX);
    EXPECT_EQ(zplot::type_udv(3), 0);
    EXPECT_EQ(zplot::type_udv(4), 0);
    EXPECT_EQ(zplot::type_udv(5), 0);
    // Asking for the type of an unknown name returned 0 and did not create the variable.
    EXPECT_EQ(zplot::get_udv_by_name("kind_missing"), nullptr);
  });
}

}  // namespace
