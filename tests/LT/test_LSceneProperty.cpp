// Typed property values: conversions, sums, ordering, and reading one shared
// value from several threads.
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "LT/LSceneProperty.h"
#include "common/TestSupport.h"

namespace {

using LT::LSceneProperty;

TEST(LSceneProperty, Conversions) {
  struct Case {
    // Printed with each failed check, since the checks below run in a loop and would not show
    // which row they came from.
    char const* what;
    LSceneProperty p;
    LSceneProperty::EKind kind;
    std::wstring text;
    // Doubles are cut towards zero, -2.9 to -2, and held at the int limits, so 1e10 gives INT_MAX.
    // Texts are read as whole numbers instead: 4294967295 wraps to -1, and 1e999x stops at the e
    // and gives 1.
    int asInt;
    // A text yields the number it begins with, so -7px gives -7, and a text without one gives 0.
    // Overflow gives HUGE_VAL, as for 1e999x.
    double asDouble;
    // True means one, not nonzero: int 2 and double 2.5 are false, while 1.0000001 is close
    // enough. A text must be exactly 1, so a leading blank makes it false although it still reads
    // as the number 1.
    bool asBool;
  } const cases[] = {
      {"empty", LSceneProperty(), LSceneProperty::eEmpty, L"", 0, 0.0, false},
      {"true", LSceneProperty(true), LSceneProperty::eBool, L"1", 1, 1.0, true},
      {"false", LSceneProperty(false), LSceneProperty::eBool, L"0", 0, 0.0, false},
      {"double 2.9", LSceneProperty(2.9), LSceneProperty::eDouble, L"2.9", 2, 2.9, false},
      {"double -2.9", LSceneProperty(-2.9), LSceneProperty::eDouble, L"-2.9", -2, -2.9, false},
      {"double 2.5", LSceneProperty(2.5), LSceneProperty::eDouble, L"2.5", 2, 2.5, false},
      {"double 3.0", LSceneProperty(3.0), LSceneProperty::eDouble, L"3", 3, 3.0, false},
      {"double 1.0", LSceneProperty(1.0), LSceneProperty::eDouble, L"1", 1, 1.0, true},
      {"double 1.0000001", LSceneProperty(1.0000001), LSceneProperty::eDouble, L"1", 1, 1.0000001, true},
      {"double 1e10", LSceneProperty(1e10), LSceneProperty::eDouble, L"10000000000", INT_MAX, 1e10, false},
      {"double -1e10", LSceneProperty(-1e10), LSceneProperty::eDouble, L"-10000000000", INT_MIN, -1e10, false},
      {"int 1", LSceneProperty(1), LSceneProperty::eInt, L"1", 1, 1.0, true},
      {"int 0", LSceneProperty(0), LSceneProperty::eInt, L"0", 0, 0.0, false},
      {"int 2", LSceneProperty(2), LSceneProperty::eInt, L"2", 2, 2.0, false},
      {"int min", LSceneProperty(INT_MIN), LSceneProperty::eInt, L"-2147483648", INT_MIN, INT_MIN, false},
      {"text 3.75", LSceneProperty(L"3.75"), LSceneProperty::eText, L"3.75", 3, 3.75, false},
      {"text 1", LSceneProperty(L"1"), LSceneProperty::eText, L"1", 1, 1.0, true},
      {"text blank 1", LSceneProperty(L" 1"), LSceneProperty::eText, L" 1", 1, 1.0, false},
      {"text true", LSceneProperty(L"true"), LSceneProperty::eText, L"true", 0, 0.0, false},
      {"text empty", LSceneProperty(L""), LSceneProperty::eText, L"", 0, 0.0, false},
      {"text null", LSceneProperty(static_cast<wchar_t const*>(nullptr)), LSceneProperty::eText, L"", 0, 0.0, false},
      {"text -7px", LSceneProperty(std::wstring(L"-7px")), LSceneProperty::eText, L"-7px", -7, -7.0, false},
      {"text unsigned", LSceneProperty(L"4294967295"), LSceneProperty::eText, L"4294967295", -1, 4294967295.0,
       false},
      {"text huge", LSceneProperty(L"1e999x"), LSceneProperty::eText, L"1e999x", 1, HUGE_VAL, false},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.p.get_Kind(), c.kind) << c.what;
    EXPECT_EQ(c.p.ToString(), c.text) << c.what;
    EXPECT_EQ(c.p.ToInt(), c.asInt) << c.what;
    EXPECT_DOUBLE_EQ(c.p.ToDouble(), c.asDouble) << c.what;
    EXPECT_EQ(c.p.ToBool(), c.asBool) << c.what;
    // Asking in another order gives the same answers (no reading is kept
    // in place of another).
    EXPECT_EQ(c.p.ToInt(), c.asInt) << c.what;
  }
  EXPECT_EQ(LSceneProperty(std::nan("")).ToInt(), 0);
}

TEST(LSceneProperty, CopyAssignAndSum) {
  LSceneProperty text(L"abc");
  // Assignment replaces the kind together with the value: the former text becomes empty in both.
  text = LSceneProperty();
  EXPECT_EQ(text.ToString(), L"");
  EXPECT_EQ(text.get_Kind(), LSceneProperty::eEmpty);

  LSceneProperty const d(2.5);
  LSceneProperty copy(d);
  EXPECT_EQ(copy.ToString(), L"2.5");
  copy = LSceneProperty(L"x");
  EXPECT_EQ(copy.ToString(), L"x");
  LSceneProperty moved(std::move(copy));
  EXPECT_EQ(moved.ToString(), L"x");

  struct Case {
    char const* what;
    // The left side keeps its kind and the right side is converted to it. Int 1 plus text 2.5 adds
    // 2 and gives 3, double 1.5 plus text 0.25 gives 1.75, and a text appends the other's text.
    // Bool and empty are left unchanged.
    LSceneProperty left, right;
    LSceneProperty::EKind kind;
    std::wstring text;
  } cases[] = {
      {"text + int", LSceneProperty(L"ab"), LSceneProperty(5), LSceneProperty::eText, L"ab5"},
      {"text + double", LSceneProperty(L"ab"), LSceneProperty(0.5), LSceneProperty::eText, L"ab0.5"},
      {"text + empty", LSceneProperty(L"ab"), LSceneProperty(), LSceneProperty::eText, L"ab"},
      {"int + text", LSceneProperty(1), LSceneProperty(L"2.5"), LSceneProperty::eInt, L"3"},
      {"int + double", LSceneProperty(1), LSceneProperty(2.9), LSceneProperty::eInt, L"3"},
      {"int wraps", LSceneProperty(INT_MAX), LSceneProperty(1), LSceneProperty::eInt, L"-2147483648"},
      {"double + int", LSceneProperty(1.5), LSceneProperty(2), LSceneProperty::eDouble, L"3.5"},
      {"double + text", LSceneProperty(1.5), LSceneProperty(L"0.25"), LSceneProperty::eDouble, L"1.75"},
      {"bool stays", LSceneProperty(false), LSceneProperty(1), LSceneProperty::eBool, L"0"},
      {"empty stays", LSceneProperty(), LSceneProperty(L"x"), LSceneProperty::eEmpty, L""},
  };
  for (auto& c : cases) {
    // The sum is made in the table's own entry, which is why this table is not const like the
    // others.
    c.left += c.right;
    EXPECT_EQ(c.left.get_Kind(), c.kind) << c.what;
    EXPECT_EQ(c.left.ToString(), c.text) << c.what;
  }
  // A text that has been read as a number reads anew after it grew.
  LSceneProperty grow(L"1");
  // Reading the number first matters: a reading remembered from here would be out of date once the
  // text grows to 12.
  EXPECT_EQ(grow.ToInt(), 1);
  grow += LSceneProperty(L"2");
  EXPECT_EQ(grow.ToInt(), 12);
  EXPECT_FALSE(grow.ToBool());
  // Both sides are the same object, so the text being appended is also the one that grows. 12 must
  // become 1212.
  grow += grow;
  EXPECT_EQ(grow.ToString(), L"1212");
}

TEST(LSceneProperty, Ordering) {
  struct Case {
    LSceneProperty a, b;
    // Both false means the two values are equal in order.
    bool less, greater;
  } const cases[] = {
      {LSceneProperty(), LSceneProperty(), false, false},
      {LSceneProperty(), LSceneProperty(false), true, false},
      {LSceneProperty(true), LSceneProperty(-5.0), true, false},
      {LSceneProperty(1000.0), LSceneProperty(1), true, false},  // kind order
      {LSceneProperty(1), LSceneProperty(L""), true, false},
      {LSceneProperty(false), LSceneProperty(true), true, false},
      {LSceneProperty(true), LSceneProperty(true), false, false},
      {LSceneProperty(-2.5), LSceneProperty(-2.0), true, false},
      {LSceneProperty(7), LSceneProperty(-7), false, true},
      {LSceneProperty(L"b"), LSceneProperty(L"abc"), false, true},
      {LSceneProperty(L"ab"), LSceneProperty(L"abc"), true, false},
      {LSceneProperty(L"Z"), LSceneProperty(L"a"), true, false},  // ordinal, not by case
      {LSceneProperty(L"\x20AC"), LSceneProperty(L"\U0001F600"), true, false},
      {LSceneProperty(L"x"), LSceneProperty(L"x"), false, false},
  };
  // Different kinds rank by kind alone: empty, bool, double, int, text. That puts double 1000.0
  // before int 1. Values decide within one kind, and texts compare unit by unit, a shorter one
  // coming before its own extension.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto const& c = cases[i];
    EXPECT_EQ(c.a < c.b, c.less) << "case " << i;
    EXPECT_EQ(c.a > c.b, c.greater) << "case " << i;
    // Swapping the operands must mirror the result, so the two operators cannot disagree about a
    // pair.
    EXPECT_EQ(c.b < c.a, c.greater) << "case " << i;
  }
}

TEST(LSceneProperty, SharedValueReadFromThreads) {
  // Like the process-wide defaults: built once, then only read, by several
  // report threads at once.
  LSceneProperty const values[] = {LSceneProperty(2.5), LSceneProperty(L"1"), LSceneProperty(7),
                                   LSceneProperty(true), LSceneProperty(L"-3.5e1")};
  std::wstring const texts[] = {L"2.5", L"1", L"7", L"1", L"-3.5e1"};
  // The last text gives -3, not -35: ToInt stops at the point, as it does for other texts.
  int const ints[] = {2, 1, 7, 1, -3};
  bool const bools[] = {false, true, false, true, false};

  std::vector<std::thread> threads;
  // Each thread counts in its own element, so the counters need no lock. The vector has its full
  // size before the threads start, so no element moves.
  std::vector<int> failures(8, 0);
  // The thread number is captured by value because the loop goes on changing it. The rest is
  // captured by reference and outlives the threads, which are joined below.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 2000; ++round)
        for (std::size_t i = 0; i < std::size(values); ++i) {
          // Besides the right text, each call must return a reference to the same string object,
          // so the loop also compares the addresses of two calls.
          LT::LString const& s = values[i].ToString();
          if (s != texts[i] || values[i].ToInt() != ints[i] || values[i].ToBool() != bools[i] ||
              &s != &values[i].ToString())
            ++failures[t];
        }
    });
  // The counters may be read only after the joins, which make the threads' writes visible here.
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
