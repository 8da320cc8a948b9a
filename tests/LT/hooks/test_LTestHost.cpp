// A testing host: this executable exports the two self-test hooks (it is linked
// with its symbols exported), so the library must find and use them.
#include <gtest/gtest.h>

#include <vector>

#include "LT/LTest.h"

namespace {

struct Registration {
  LT::LTest* test;
  LT::LString key;
};

std::vector<Registration> gRegistrations;
bool gHostFlag = false;

}  // namespace

extern "C" __attribute__((visibility("default"))) void LRegisterTest(LT::LTest* test, LT::LString const& key) {
  gRegistrations.push_back({test, key});
}

extern "C" __attribute__((visibility("default"))) bool* LGetTestResultFlag() { return &gHostFlag; }

TEST(LTestHost, TestsRegisterWithTheHostAndReportThroughItsFlag) {
  gRegistrations.clear();
  LT::LTest first([] {}, L"Group", L"First test", L"group/first", L"a,b");
  LT::LTest failing([] { LT::TestCheck(false, L"expected failure"); }, L"Group", L"Second", L"group/second", L"");
  LT::LTest unnamed([] {}, L"TEST__Unnamed", L"host__file.cpp");

  ASSERT_EQ(gRegistrations.size(), 2u);  // the test built from a function name is not registered
  EXPECT_EQ(gRegistrations[0].test, &first);
  EXPECT_EQ(gRegistrations[0].key, L"group/first");
  EXPECT_EQ(gRegistrations[1].test, &failing);
  EXPECT_EQ(gRegistrations[1].key, L"group/second");

  EXPECT_EQ(LT::GetTestResultFlag(), &gHostFlag);
  EXPECT_TRUE(first.Run());
  EXPECT_TRUE(gHostFlag);
  EXPECT_FALSE(failing.Run());
  EXPECT_FALSE(gHostFlag);
  EXPECT_EQ(LT::TestErrors(), std::vector<LT::LString>{L"expected failure"});
}
