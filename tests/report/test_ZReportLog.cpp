// The report log's rules, entry by entry, without a report around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ZReportLog.h"

namespace {

using Flags = LT::ELLogFlags;

// Builds a flag value from a raw number, so a case can combine bits in one entry: F(4 | 16) is an
// error that is also marked.
constexpr Flags F(unsigned v) { return static_cast<Flags>(v); }

LT::LString const kTopName(L"Invoice");
LT::LString const kSubName(L"Lines");
LT::LString const kNoIndent;
LT::LString const kOneLevel(L"        ");
LT::LString const kTwoLevels(L"                ");

// Steps pass the addresses of these, and separate objects have distinct addresses although all
// three hold 0. Folding them into one variable would make different writers look the same.
int const kTop = 0, kSub = 0, kOther = 0;  // identities only

struct Step {
  void const* id;
  bool logging;
  // Null stands for a writer without a report control: no header is expected for it, and the last
  // writer that had a name stays the remembered one.
  LT::LString const* name;
  LT::LString const* indent;
  // With -1 no page prefix is expected. Zero is a real page and gives "Page 0: ".
  int page;
  Flags flags;
  wchar_t const* text;
};

struct Case {
  char const* what;
  std::vector<Step> steps;
  wchar_t const* expected;
};

// GoogleTest finds this overload through the namespace of Case, so a failing case is reported by
// its description. It has to stay in the same namespace as Case.
void PrintTo(Case const& c, std::ostream* os) { *os << c.what; }

class ReportLogRules : public testing::TestWithParam<Case> {};

TEST_P(ReportLogRules, WritesExactly) {
  ZReportLog log;
  for (Step const& s : GetParam().steps) {
    // A fresh Writer for each step means that whatever carries over between entries, such as whose
    // header came last, has to live in the log.
    ZReportLog::Writer w;
    w.mId = s.id;
    w.mLoggingOn = s.logging;
    w.mName = s.name;
    w.mIndent = s.indent;
    w.mPageIndex = s.page;
    log.Write(w, s.flags, s.text);
  }
  // The order matters: this first Take fetches the whole text, and the next line checks that
  // nothing is left for a second one.
  EXPECT_EQ(log.Take(), LT::LString(GetParam().expected));
  EXPECT_TRUE(log.Take().empty()) << "Take empties the log";
}

// Marks stand before the indentation, but a header is indented as a whole. The sub-writer's entry
// "three" at one level therefore gives eight spaces and "====== Lines ======", then "!", eight
// spaces and "three".
INSTANTIATE_TEST_SUITE_P(
    Entries, ReportLogRules,
    testing::Values(
        Case{"switch off: progress, marked and plain entries are dropped",
             {{&kTop, false, nullptr, &kNoIndent, -1, F(8), L"a"},
              {&kTop, false, nullptr, &kNoIndent, -1, F(16), L"b"},
              {&kTop, false, nullptr, &kNoIndent, -1, F(0), L"c"}},
             L""},
        Case{"switch off: errors get '!', always-written entries no mark",
             {{&kTop, false, nullptr, &kNoIndent, -1, F(4), L"x"},
              {&kTop, false, nullptr, &kNoIndent, -1, F(0x200), L"y"},
              {&kTop, false, nullptr, &kNoIndent, -1, F(0x200 | 16), L"z"}},
             L"!x\ny\n?z\n"},
        Case{"switch on: every flag value is written; '!' comes before '?'",
             {{&kTop, true, nullptr, &kNoIndent, -1, F(0), L"plain"},
              {&kTop, true, nullptr, &kNoIndent, -1, F(8), L"progress"},
              {&kTop, true, nullptr, &kNoIndent, -1, F(16), L"marked"},
              {&kTop, true, nullptr, &kNoIndent, -1, F(4 | 16), L"both"}},
             L"plain\nprogress\n?marked\n!?both\n"},
        Case{"one header per change of writer, indented like its writer",
             {{&kTop, false, &kTopName, &kNoIndent, -1, F(4), L"one"},
              {&kTop, false, &kTopName, &kNoIndent, -1, F(4), L"two"},
              {&kSub, false, &kSubName, &kOneLevel, -1, F(4), L"three"},
              {&kTop, false, &kTopName, &kNoIndent, -1, F(4), L"four"}},
             L"====== Invoice ======\n!one\n!two\n"
             L"        ====== Lines ======\n!        three\n"
             L"====== Invoice ======\n!four\n"},
        Case{"a dropped entry writes no header either",
             {{&kTop, false, &kTopName, &kNoIndent, -1, F(8), L"dropped"},
              {&kTop, false, &kTopName, &kNoIndent, -1, F(4), L"kept"}},
             L"====== Invoice ======\n!kept\n"},
        Case{"a writer without a report control writes no header and is not remembered",
             {{&kTop, false, &kTopName, &kNoIndent, -1, F(4), L"a"},
              {&kOther, false, nullptr, &kTwoLevels, -1, F(4), L"b"},
              {&kTop, false, &kTopName, &kNoIndent, -1, F(4), L"c"}},
             L"====== Invoice ======\n!a\n!                b\n!c\n"},
        Case{"page being built: marks, indentation, then the 0-based page",
             {{&kTop, true, nullptr, &kNoIndent, 0, F(8), L"first page"},
              {&kSub, false, nullptr, &kOneLevel, 3, F(4 | 16), L"fourth page"}},
             L"Page 0: first page\n!?        Page 3: fourth page\n"}));

}  // namespace
