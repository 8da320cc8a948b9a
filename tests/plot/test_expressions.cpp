// The expression compiler: action tables, short-circuits, assignments, user
// functions and their parameters, substrings and the nesting limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/parse.h"
#include "plot/language/util.h"

namespace {

using zptest::Define;
using zptest::Describe;
using zptest::Evaluate;
using zptest::RunEngine;
using zptest::ScanLine;

// Compiles the expression without evaluating it and lists the entries' operator numbers in table
// order. They are copied out inside the run because the table belongs to the engine. A compile
// error leaves the list empty, which shows up as a mismatch in the caller.
std::vector<int> Opcodes(std::string const& expression) {
  std::vector<int> ops;
  RunEngine([&] {
    ScanLine(expression);
    zplot::at_type const* t = zplot::temp_at();
    for (int i = 0; i < t->a_count; ++i) ops.push_back(t->actions[i].index);
  });
  return ops;
}

TEST(Compiler, ActionTables) {
  // Operands come before their operator: three constants, then the multiplication, then the
  // addition, so precedence is settled by the order of the entries.
  EXPECT_EQ(Opcodes("1+2*3"), (std::vector<int>{1, 1, 1, 24, 22}));
  // The power (27) comes before the negation (10), which is why -2**2 evaluates to -4.
  EXPECT_EQ(Opcodes("-x**2"), (std::vector<int>{0, 1, 27, 10}));
  // The condition is followed by a conditional jump (39), and the true branch ends in a jump (36)
  // over the false one.
  EXPECT_EQ(Opcodes("a ? b : c"), (std::vector<int>{0, 39, 0, 36, 0}));
  // Entry 38 sits between the operands so that evaluation can skip the second one. The closing 29
  // is shared with && and leaves a plain 0 or 1.
  EXPECT_EQ(Opcodes("a || b"), (std::vector<int>{0, 38, 0, 29}));
  EXPECT_EQ(Opcodes("a && b"), (std::vector<int>{0, 37, 0, 29}));
  // Entry 5 drops the value of the left side before the right one is pushed, so one value remains.
  EXPECT_EQ(Opcodes("(1, 2)"), (std::vector<int>{1, 5, 1}));
  // The omitted end of the range is filled with a constant, so the substring entry finds three
  // operands in either form.
  EXPECT_EQ(Opcodes("s[2:]"), (std::vector<int>{0, 1, 1, 34}));
  // Three arguments give four constants: an extra one is pushed before the call, as also happens
  // for words() with its single argument.
  EXPECT_EQ(Opcodes("sprintf('%d %d', 1, 2)"), (std::vector<int>{1, 1, 1, 1, 98}));
  EXPECT_EQ(Opcodes("words('a b')"), (std::vector<int>{1, 1, 104}));
  // The target goes on the stack as a constant (1) and is not read as a variable (0), so assigning
  // to a name without a value is no error.
  EXPECT_EQ(Opcodes("x = 1"), (std::vector<int>{1, 1, 35}));
}

// Covers grouping and result types. 2**3**2 groups to the right as 2**9 = 512, and 2**-1 leaves
// the integers. Substring positions count from 1 and include both ends, so [2:2] is one character
// and [3:2] is empty.
TEST(Compiler, Evaluations) {
  struct Case {
    char const* expression;
    char const* result;
  } const cases[] = {
      {"1+2*3", "INT 7"},
      {"2**3**2", "INT 512"},
      {"-2**2", "INT -4"},
      {"2**-1", "CMPLX 0.5 0"},
      {"(1, 2, 3)", "INT 3"},
      {"1 ? 2 : 3", "INT 2"},
      {"0 ? 2 : 0 ? 3 : 4", "INT 4"},
      {"5 && 7", "INT 1"},
      {"0 || 0", "INT 0"},
      {"'abc'[2:]", "STRING bc"},
      {"'abc'[:2]", "STRING ab"},
      {"'abc'[*:*]", "STRING abc"},
      {"'abc'[2:2]", "STRING b"},
      {"'abc'[3:2]", "STRING "},
      {"\"a\\tb\" eq 'a\tb'", "INT 1"},
      {"'x' ne 'y'", "INT 1"},
      {"words('a b c')", "INT 3"},
      {"word('a b c', 2)", "STRING b"},
      {"sprintf('%d-%s', 4, 'x')", "STRING 4-x"},
      {"3!", "CMPLX 6 0"},
      {"!0", "INT 1"},
      {"~0", "INT -1"},
      {"+-+3", "INT -3"},
      {"defined(never_mentioned_var)", "INT 0"},
      {"defined(pi)", "INT 1"},
      {"exists('pi')", "INT 1"},
  };
  for (auto const& c : cases) EXPECT_EQ(Describe(Evaluate(c.expression)), c.result) << c.expression;
}

// The assignments in brackets serve as probes: sc_b and sc_c must not exist afterwards, because
// the left side had settled the answer. Variables outlive a single Evaluate, so the order of these
// lines matters.
TEST(Compiler, ShortCircuitsAndAssignments) {
  EXPECT_EQ(Describe(Evaluate("0 && (sc_b = 1)")), "INT 0");
  EXPECT_EQ(Describe(Evaluate("1 || (sc_c = 1)")), "INT 1");
  EXPECT_EQ(Describe(Evaluate("exists('sc_b') + exists('sc_c')")), "INT 0");
  // The right side runs here and stores 2, yet the result is 1, since && reduces its operands to
  // true or false.
  EXPECT_EQ(Describe(Evaluate("1 && (sc_d = 2)")), "INT 1");
  EXPECT_EQ(Describe(Evaluate("sc_d")), "INT 2");
  // Groups to the right: sc_y gets 3 first, and that value is passed on to sc_x.
  EXPECT_EQ(Describe(Evaluate("sc_x = sc_y = 3")), "INT 3");
  EXPECT_EQ(Describe(Evaluate("sc_x + sc_y")), "INT 6");
  auto const readonly = Evaluate("GPVAL_VERSION = 1");
  EXPECT_FALSE(readonly.ok);
  EXPECT_EQ(readonly.diagnostics, "line 0: Attempt to assign to a read-only variable\n\n");
}

TEST(Compiler, UserFunctions) {
  EXPECT_TRUE(Define("uf_sum(x,y) = x+y").ok);
  EXPECT_EQ(Describe(Evaluate("uf_sum(2, 3.5)")), "CMPLX 5.5 0");
  std::vector<int> ops;
  // Calls define() by hand, because the compiled table has to be inspected inside the same run.
  RunEngine([&] {
    ScanLine("uf_three(x,y,z) = x+y+z");
    zplot::define();
    zplot::udf_entry const* f = zplot::first_udf;
    while (f && std::string(f->udf_name) != "uf_three") f = f->next_udf;
    // Inside a lambda this ASSERT leaves the lambda and not the test. ops then stays empty, and
    // the comparison below fails as well.
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < f->at->a_count; ++i) ops.push_back(f->at->actions[i].index);
    EXPECT_EQ(f->dummy_num, 3);
  });
  // The first two parameters have entries of their own, 2 and 3. The third is reached through a
  // constant followed by entry 4.
  EXPECT_EQ(ops, (std::vector<int>{2, 3, 22, 1, 4, 22}));
  EXPECT_EQ(Describe(Evaluate("uf_three(1, 2, 3)")), "INT 6");
  // The source text of a definition is kept in a variable named GPFUN_ plus the function's name.
  EXPECT_EQ(Describe(Evaluate("GPFUN_uf_three")), "STRING uf_three(x,y,z) = x+y+z");

  // Both strings stay without their closing bracket, so that the definition can also be extended
  // to a thirteenth parameter below.
  std::string twelve = "uf_twelve(a1";
  std::string call = "uf_twelve(1";
  for (int i = 2; i <= 12; ++i) {
    twelve += ",a" + std::to_string(i);
    call += "," + std::to_string(i);
  }
  EXPECT_TRUE(Define(twelve + ") = a1+a12").ok);
  // The body adds the first and the last parameter, 1 + 12 = 13, so a shifted argument would
  // change the sum.
  EXPECT_EQ(Describe(Evaluate(call + ")")), "INT 13");
  auto const thirteen = Define(twelve + ",a13) = 1");
  EXPECT_FALSE(thirteen.ok);
  EXPECT_NE(thirteen.diagnostics.find("function contains too many parameters"), std::string::npos);

  // User functions check their argument count by name. Built-in ones do not: atan2(1) shows up as
  // a stack underflow when it looks for its second value.
  struct Failure {
    char const* expression;
    char const* message;
  } const failures[] = {
      {"uf_sum(1)", "function uf_sum requires 2 variables"},
      {"uf_sum(1, 2, 3)", "function uf_sum requires 2 variables"},
      {"uf_never_defined(1)", "undefined function: uf_never_defined"},
      {"uf_undefined_variable_x + 1", "undefined variable: uf_undefined_variable_x"},
      {"atan2(1)", "stack underflow (function call with missing parameters?)"},
  };
  for (auto const& f : failures) {
    auto const e = Evaluate(f.expression);
    EXPECT_FALSE(e.ok) << f.expression;
    EXPECT_NE(e.diagnostics.find(f.message), std::string::npos) << e.diagnostics;
  }
  // One argument too many for a built-in leaves a value on the stack, which gives a warning while
  // the evaluation still succeeds.
  auto const extra = Evaluate("sin(1, 2)");
  EXPECT_TRUE(extra.ok);
  EXPECT_NE(extra.diagnostics.find("stack not empty"), std::string::npos);
}

TEST(Compiler, Definitions) {
  EXPECT_TRUE(Define("def_text = 'first'").ok);
  EXPECT_TRUE(Define("def_text = 'second'").ok);  // the old text is freed (LeakSanitizer)
  EXPECT_EQ(Describe(Evaluate("def_text")), "STRING second");
  EXPECT_TRUE(Define("def_fn(x) = x*2").ok);
  EXPECT_TRUE(Define("def_fn(x, y) = x*y").ok);  // a redefinition may change the parameters
  // Gives 3 * 4 = 12, so the second definition's body and parameter count have both replaced the
  // first.
  EXPECT_EQ(Describe(Evaluate("def_fn(3, 4)")), "INT 12");
  EXPECT_EQ(Describe(Evaluate("GPFUN_def_fn")), "STRING def_fn(x, y) = x*y");
  auto const shadow = Define("sin(x) = x");
  EXPECT_TRUE(shadow.ok);
  EXPECT_NE(shadow.diagnostics.find("warning: Warning : udf shadowed by built-in function of the same name"),
            std::string::npos);
  EXPECT_EQ(Describe(Evaluate("sin(0)")), "CMPLX 0 0");  // the built-in still wins in expressions
}

// rec_f(100) is active for n = 100 down to 0, which makes 101 nested calls and is the deepest that
// passes; rec_f(101) needs one more. The conditional must skip the unused branch, or the recursion
// would not stop at 0.
TEST(Compiler, RecursionDepth) {
  EXPECT_TRUE(Define("rec_f(n) = n <= 0 ? 0 : rec_f(n-1)").ok);
  EXPECT_EQ(Describe(Evaluate("rec_f(100)")), "INT 0");
  auto const deep = Evaluate("rec_f(101)");
  EXPECT_EQ(deep.diagnostics, "line 0: recursion depth limit exceeded\n\n");
  // Has no end condition and two parameters, so the depth limit alone can stop it.
  EXPECT_TRUE(Define("rec_g(a,b) = rec_g(b,a)").ok);
  auto const endless = Evaluate("rec_g(1, 2)");
  EXPECT_EQ(endless.diagnostics, "line 0: recursion depth limit exceeded\n\n");
  // The depth is back at 0 for the next call.
  EXPECT_EQ(Describe(Evaluate("rec_f(100)")), "INT 0");
}

TEST(Compiler, Errors) {
  struct Case {
    char const* expression;
    char const* message;
  } const cases[] = {
      {"(1", "')' expected"},        {"1 ? 2", "expecting ':'"},       {"'abc'[1", "':' expected"},
      {"'abc'[1:2", "']' expected"}, {"$", "Column number expected"}, {"$1.5", "Positive integer expected"},
      {")", "invalid expression "},  {"sin(1", "')' expected"},
  };
  for (auto const& c : cases) {
    auto const e = Evaluate(c.expression);
    EXPECT_FALSE(e.ok) << c.expression;
    // Matching from the line prefix to the line end pins the whole message, including the blank at
    // the end of "invalid expression ".
    EXPECT_NE(e.diagnostics.find(std::string("line 0: ") + c.message + "\n"), std::string::npos)
        << c.expression << ": " << e.diagnostics;
  }
  // A definition is refused with a message different from the one an assignment inside an
  // expression gets in ShortCircuitsAndAssignments.
  auto const internal = Define("GPVAL_MINE = 1");
  EXPECT_NE(internal.diagnostics.find("Cannot set internal variables GPVAL_ and MOUSE_"), std::string::npos);
  auto const body = Define("nobody(x) = ");
  EXPECT_NE(body.diagnostics.find("function definition expected"), std::string::npos);
}

// The parser descends once for each bracket, sign or right-hand power. Without a limit such lines
// would use up the call stack, so they must end in an ordinary error instead.
TEST(Compiler, NestingIsBounded) {
  // The brackets are not closed; the limit has to strike before the parser could miss them.
  std::string deep(100000, '(');
  auto const e = Evaluate(deep + "1");
  EXPECT_FALSE(e.ok);
  EXPECT_NE(e.diagnostics.find("expression nesting too deep"), std::string::npos);
  std::string minus(100000, '-');
  EXPECT_NE(Evaluate(minus + "1").diagnostics.find("expression nesting too deep"), std::string::npos);
  // Powers group to the right, so each further **1 opens another level even without brackets.
  std::string powers = "2";
  for (int i = 0; i < 5000; ++i) powers += "**1";
  EXPECT_NE(Evaluate(powers).diagnostics.find("expression nesting too deep"), std::string::npos);
  // 200 levels are fine.
  EXPECT_EQ(Describe(Evaluate(std::string(200, '(') + "1" + std::string(200, ')'))), "INT 1");
}

TEST(Compiler, ConstantsAndStrings) {
  auto const r = RunEngine([] {
    ScanLine("2*3.5");
    EXPECT_EQ(zplot::real_expression(), 7.0);
    ScanLine("7.9");
    EXPECT_EQ(zplot::int_expression(), 7);
    ScanLine("1e300");
    // Goes through the same conversion as int_from_double, where an out-of-range value gives
    // INT32_MIN.
    EXPECT_EQ(zplot::int_expression(), INT32_MIN);
    ScanLine("'a'.'b' - 1");
    // The caller owns the returned text and has to free it.
    char* text = zplot::try_to_get_string();
    EXPECT_STREQ(text, "ab");
    std::free(text);
    EXPECT_TRUE(zplot::equals(zplot::c_token, "-"));  // a sign ends a string-only expression
    ScanLine("1+2");
    EXPECT_EQ(zplot::try_to_get_string(), nullptr);
    // When the expression is not a text, the token position goes back to the start, so the caller
    // can parse the same tokens as a number.
    EXPECT_EQ(zplot::c_token, 0);
    ScanLine("'data.txt' using 1");
    zplot::at_type* table = nullptr;
    EXPECT_STREQ(zplot::string_or_express(&table), "data.txt");
    // A constant text is returned directly, and no table is handed out.
    EXPECT_EQ(table, nullptr);
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
  auto const undefined = RunEngine([] {
    ScanLine("1/0");
    zplot::real_expression();
  });
  // The line is echoed with a marker under the failing token, followed by the message.
  EXPECT_EQ(undefined.diagnostics, "\n1/0\n^\nline 0: undefined value\n\n");
  auto const empty = RunEngine([] {
    ScanLine("");
    zplot::real_expression();
  });
  EXPECT_EQ(empty.diagnostics, "\n\n^\nline 0: constant expression required\n\n");
  // A function of the dummy variable gives no text and hands out its table.
  RunEngine([] {
    // Token 0 has to hold the function's name, because add_udf reads it from the scanned line. The
    // next ScanLine replaces the line once the entry exists.
    ScanLine("sample_fn");
    zplot::udf_entry* f = zplot::add_udf(0);
    // dummy_func together with the name in c_dummy_var makes x compile as a parameter instead of a
    // variable.
    zplot::dummy_func = f;
    std::strcpy(zplot::c_dummy_var[0], "x");
    ScanLine("sin(x)");
    zplot::at_type* table = nullptr;
    EXPECT_EQ(zplot::string_or_express(&table), nullptr);
    EXPECT_NE(table, nullptr);
    // Both settings are globals that outlive the run; left in place, they would turn x into a
    // parameter in later tests.
    zplot::dummy_func = nullptr;
    zplot::c_dummy_var[0][0] = '\0';
  });
}

}  // namespace

namespace {

// Random lines from the language's own pieces: whatever they say, scanning,
// compiling and evaluating them ends in a value or an engine error, never in
// a crash, a sanitizer report or a leak.
TEST(Compiler, RandomLinesEndCleanly) {
  // Mixes values near the integer and double limits, operators, and openings of function calls
  // without their closing brackets, so that many lines are incomplete or have arguments of the
  // wrong type.
  char const* const pieces[] = {
      "1",     "0",      "-1",      "2147483647", "3000000000", "1e308", "0x7fffffff", ".5",    "{1,2}", "{0,0}",
      "'ab'",  "\"c\\td\"", "''",   "x",          "pi",         "+",     "-",          "*",     "/",     "%",
      "**",    "!",      "~",       "&&",         "||",         "&",     "|",          "^",     "==",    "!=",
      "<",     ">=",     "?",       ":",          "(",          ")",     ",",          "[",     "]",     "*:",
      ".",     "eq",     "ne",      "=",          "sin(",       "sqrt(", "gamma(",     "int(",  "rand(", "sprintf('%d',",
      "word(", "words(", "substr(", "strlen(",    "gprintf('%c',", "strftime('%s',", "strptime('%Y',", "besj0(",
      "EllipticPi(", "ibeta(", "igamma(", "lambertw(", "atan2(", "exists(", "defined(", "rnd_f(", "rnd_v", "$",
  };
  // The constant seed repeats the same sequence of lines on each run, so a failure can be
  // reproduced.
  std::mt19937 random(20261227);
  // The upper bound is inclusive, hence the - 1.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
  std::uniform_int_distribution<int> length(1, 12);
  // Defined before the loop so that the piece "rnd_f(" reaches a real recursive function. Small
  // arguments return, for example 2 for 2, while large ones run into the depth limit.
  Define("rnd_f(a) = a > 0 ? rnd_f(a - 1) + 1 : 0");
  int ok = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string line;
    for (int n = length(random); n > 0; --n) {
      line += pieces[pick(random)];
      // The blank keeps neighbouring pieces apart: "1" and "0" stay two tokens and do not merge
      // into 10.
      line += ' ';
    }
    if (Evaluate(line).ok) ++ok;
  }
  // Guards the test itself: if no line at all evaluated, evaluation would hardly have been
  // exercised.
  EXPECT_GT(ok, 0);
}

}  // namespace
