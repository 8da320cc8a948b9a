// Self-test hooks in a process that exports no host functions (this test
// program is not linked with exported symbols): the library's own flag serves.
#include "LT/LTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace LT;

namespace {

// Keeps all the texts but the item list fixed; a null body is accepted, and such a run passes.
LTest Make(std::function<void()> body, LString const& items = L"") {
  return LTest(std::move(body), L"first", L"second", L"key", items);
}

}  // namespace

TEST(LTest, RunReportsThroughFlagAndErrorList) {
  bool* flag = GetTestResultFlag();
  ASSERT_NE(flag, nullptr);
  // A second call must give the same address, because the cases below read this one pointer after
  // each run.
  EXPECT_EQ(GetTestResultFlag(), flag);

  struct Case {
    char const* name;
    std::function<void()> body;
    bool passes;
    std::vector<LString> errors;
  } const cases[] = {
      {"check fails", [] { TestCheck(false, L"values differ"); }, false, {L"values differ"}},
      {"check holds", [] { EXPECT_TRUE(TestCheck(true, L"unused")); }, true, {}},
      {"error", [] { TestError(L"broken"); }, false, {L"broken"}},
      {"wide C string", [] { throw L"raw text"; }, false, {L"raw text"}},
      {"engine string", [] { throw LString(L"as LString"); }, false, {L"as LString"}},
      {"integer", [] { throw 42; }, false, {}},
      {"standard exception", [] { throw std::runtime_error("narrow"); }, false, {}},
      {"no body", nullptr, true, {}},
  };
  for (Case const& c : cases) {
    // The stale entry must be gone after Run, since each case compares the whole list. The flag
    // carries over too: "check holds" follows a failing case, so it passes only if Run raises the
    // flag again.
    TestErrors().push_back(L"left from an earlier run");
    LTest test = Make(c.body);
    bool result = test.Run();
    EXPECT_EQ(result, c.passes) << c.name;
    EXPECT_EQ(*flag, c.passes) << c.name;
    EXPECT_EQ(gFinished, c.passes) << c.name;
    EXPECT_EQ(TestErrors(), c.errors) << c.name;
  }
}

TEST(LTest, ItemsAndTexts) {
  struct Case {
    wchar_t const* items;
    std::set<LString> expected;
  } const cases[] = {
      {L"a,,b", {L"a", L"", L"b"}}, {L"a,b,", {L"a", L"b"}}, {L"alone", {L"alone"}},
      {L"", {}},                    {L",", {L""}},           {L"b,a,b", {L"a", L"b"}},
  };
  // An empty piece counts when a comma follows it, so "a,,b" and "," each keep one, but "a,b,"
  // gains none after its last comma. The set folds the repeated b of "b,a,b".
  for (Case const& c : cases) EXPECT_EQ(Make(nullptr, c.items).get_Items(), c.expected) << c.items;

  LTest test = Make(nullptr);
  EXPECT_EQ(test.get_Key(), L"key");
  EXPECT_EQ(test.get_First(), L"first");
  EXPECT_EQ(test.get_Second(), L"second");
  EXPECT_EQ(test.get_Title(), L"second");

  // Here the first text is derived: TEST__ is dropped and the file name up to its own __ goes in
  // front.
  LTest named([] {}, L"TEST__Split__Pieces", L"/src/LT/LString__unit.cpp");
  EXPECT_EQ(named.get_First(), L"LString::Split__Pieces");
  EXPECT_TRUE(named.get_Key().empty());
  EXPECT_TRUE(named.get_Items().empty());
  EXPECT_TRUE(named.Run());
}

TEST(LTest, StepsAreWalkedWhileTheFlagHolds) {
  LTest adds = Make([] { gTestSteps.assign(3, LTestStep{L"step"}); });
  EXPECT_TRUE(adds.Run());
  EXPECT_EQ(gTestStepIndex, 3);

  gTestSteps.assign(2, LTestStep{});
  *GetTestResultFlag() = false;
  // With the flag down no step is taken: the index goes from 3 back to 0, yet the waiting steps
  // are still discarded.
  DoTestExecute();
  EXPECT_EQ(gTestStepIndex, 0);
  EXPECT_TRUE(gTestSteps.empty());

  gTestSteps.assign(2, LTestStep{});
  // This entry serves the last block, where a new Run has to empty the map.
  gTestObjects[L"item"] = nullptr;
  *GetTestResultFlag() = true;
  DoTestExecute();
  EXPECT_EQ(gTestStepIndex, 2);
  EXPECT_TRUE(gTestSteps.empty());

  EXPECT_TRUE(Make(nullptr).Run());
  EXPECT_TRUE(gTestObjects.empty());
  EXPECT_EQ(GetTestObject(), nullptr);
}
