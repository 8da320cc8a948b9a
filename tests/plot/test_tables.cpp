// Keyword tables, token tests, the allocator, dynamic arrays, the pager and
// the small text helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlotTestSupport.h"
#include "plot/language/alloc.h"
#include "plot/language/dynarray.h"
#include "plot/language/pager.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"

namespace {

using zptest::RunEngine;
using zptest::ScanLine;

// Feeds short command lines to the scanner and asks the engine's helpers about the resulting
// tokens by index, then checks allocation, growing arrays, paging and text functions directly.
// Engine calls that need a scanned line or may raise an error run inside a RunEngine callback,
// which turns an error into a result with ok and diagnostics. Values travel out of the callback
// through captured variables. These mostly start at a wrong value, so a callback that stops early
// shows up as a failure.
bool Almost(char const* word, char const* keyword) {
  bool result = false;
  RunEngine([&] {
    ScanLine(word);
    result = zplot::almost_equals(0, keyword);
  });
  return result;
}

// The "$" marks the end of the shortest accepted form: "sp$lot" takes "sp", "spl" and "splot", but
// neither "s" nor "splots". A keyword without "$" must be given in full. Case matters, and a
// quoted string, a number or a null keyword gives no match.
TEST(KeywordTables, Abbreviations) {
  struct Case {
    char const* word;
    char const* keyword;
    bool match;
  } const cases[] = {
      {"sp", "sp$lot", true},    {"spl", "sp$lot", true},  {"splot", "sp$lot", true},
      {"s", "sp$lot", false},    {"splots", "sp$lot", false}, {"Splot", "sp$lot", false},
      {"ra", "ra$ise", true},    {"rai", "ra$ise", true},  {"raise", "ra$ise", true},
      {"r", "ra$ise", false},    {"raises", "ra$ise", false}, {"at", "at", true},
      {"a", "at", false},        {"ats", "at", false},     {"1", "1", false},
      {"\"sp\"", "sp$lot", false}, {"x", nullptr, false},
  };
  for (auto const& c : cases) EXPECT_EQ(Almost(c.word, c.keyword), c.match) << c.word << " / " << c.keyword;
  // The end token matches only a key that is empty or begins with "$".
  bool empty = false, dollar = false, word = true;
  // An empty line has no tokens, so index 0 is already the end token. The three flags start at the
  // opposite of what is expected.
  RunEngine([&] {
    ScanLine("");
    empty = zplot::almost_equals(0, "");
    dollar = zplot::almost_equals(0, "$x");
    word = zplot::almost_equals(0, "x");
  });
  EXPECT_TRUE(empty);
  EXPECT_TRUE(dollar);
  EXPECT_FALSE(word);
}

// The row with the null key closes the table, and its value is what a failed lookup returns: 4
// here, -1 in the next table.
zplot::keyword_table const kAxes[] = {{"x1y1", 0}, {"x2y2", 1}, {"x1y2", 2}, {"x2y1", 3}, {nullptr, 4}};
// "fu" fits both function rows, which is harmless because both hold 16. "functions" is longer than
// "function", so only the second of them can take it; in the same way "datafile" passes over
// "da$ta" and gives 2.
zplot::keyword_table const kModes[] = {{"da$ta", 1}, {"data$file", 2}, {"fu$nction", 16}, {"fu$nctions", 16},
                                       {"li$nestyle", 7}, {"ls", 7}, {nullptr, -1}};
// Two rows share the value 10, so the lookup by value below has to pick one of them.
zplot::keyword_table const kColours[] = {{"red", 10}, {"dark-red", 11}, {"green", 10}, {nullptr, 0}};

TEST(KeywordTables, Lookups) {
  struct Case {
    char const* word;
    zplot::keyword_table const* table;
    int value;
  } const cases[] = {
      {"x2y2", kAxes, 1}, {"x3y3", kAxes, 4}, {"x1", kAxes, 4},   {"dat", kModes, 1}, {"datafile", kModes, 2},
      {"fu", kModes, 16}, {"functions", kModes, 16}, {"ls", kModes, 7}, {"lin", kModes, 7}, {"zz", kModes, -1},
  };
  for (auto const& c : cases) {
    // No table here holds 99, so a callback that stored nothing cannot pass for a lookup.
    int got = 99;
    RunEngine([&] {
      ScanLine(c.word);
      got = zplot::lookup_table(c.table, 0);
    });
    EXPECT_EQ(got, c.value) << c.word;
  }
  // The nth lookups return the row's position, not its value: "dark-red" gives 1 although the row
  // holds 11. The row's key has only to begin the given text, which is why "redish" finds "red" in
  // row 0.
  EXPECT_EQ(zplot::lookup_table_nth(kColours, "dark-red"), 1);
  EXPECT_EQ(zplot::lookup_table_nth(kColours, "redish"), 0);
  EXPECT_EQ(zplot::lookup_table_nth(kColours, "blue"), -1);
  zplot::keyword_table const empty[] = {{nullptr, 5}};
  EXPECT_EQ(zplot::lookup_table_nth(empty, "x"), -1);
  // This form is told how many rows to look at instead of relying on the closing row. With a count
  // of 0 it finds nothing, even for a key that is in the table.
  EXPECT_EQ(zplot::lookup_table_nth_reverse(kColours, 3, "dark-red and more"), 1);
  EXPECT_EQ(zplot::lookup_table_nth_reverse(kColours, 3, "greenery"), 2);
  EXPECT_EQ(zplot::lookup_table_nth_reverse(kColours, 0, "red"), -1);
  // Of the two rows that hold 10, "red" and "green", the earlier one is returned. A value that no
  // row holds gives null.
  EXPECT_STREQ(zplot::reverse_table_lookup(kColours, 10), "red");
  EXPECT_EQ(zplot::reverse_table_lookup(kColours, 12), nullptr);
}

void NoAction() {}
void Unknown() {}
// The closing row carries a function, so a lookup that fails still returns something that can be
// called.
zplot::keyword_ftable const kCommands[] = {{"pr$int", &NoAction}, {nullptr, &Unknown}};

TEST(KeywordTables, FunctionTable) {
  void (*a)() = nullptr;
  void (*b)() = nullptr;
  RunEngine([&] {
    // "pri" lies between "pr" and "print". "prx" has the two required letters but then departs
    // from the keyword, so it falls through to the closing row.
    ScanLine("pri prx");
    a = zplot::lookup_ftable(kCommands, 0);
    b = zplot::lookup_ftable(kCommands, 1);
  });
  EXPECT_EQ(a, &NoAction);
  EXPECT_EQ(b, &Unknown);
}

TEST(TokenTests, Kinds) {
  RunEngine([&] {
    // Tokens are counted from 0 and punctuation counts too: f ( a , b ) take 0 to 5, "=" is 6, a +
    // b are 7 to 9, ";" is 10, the string 11, 12 is 12, _x is 13 and 3.5 is 14. Any edit to this
    // line shifts the indices used below.
    ScanLine("f(a,b)=a+b; 'q' 12 _x 3.5");
    EXPECT_TRUE(zplot::is_definition(0));
    EXPECT_TRUE(zplot::isletter(0));
    EXPECT_FALSE(zplot::isletter(1));
    EXPECT_TRUE(zplot::equals(10, ";"));
    EXPECT_TRUE(zplot::isstring(11));
    EXPECT_TRUE(zplot::isanumber(12));
    EXPECT_FALSE(zplot::isanumber(11));
    EXPECT_TRUE(zplot::isletter(13));
    EXPECT_TRUE(zplot::isanumber(14));
    EXPECT_FALSE(zplot::equals(12, "12"));  // numbers are not words
    char text[8];
    zplot::copy_str(text, 0, sizeof text);
    EXPECT_STREQ(text, "f");
    // Both token indices are included, so 0 to 5 gives the text up to the closing bracket.
    zplot::capture(text, 0, 5, sizeof text);
    EXPECT_STREQ(text, "f(a,b)");
    // The last argument is the buffer size with the NUL: of "f(a,b)=a+" a size of 5 keeps four
    // characters.
    zplot::capture(text, 0, 8, 5);
    EXPECT_STREQ(text, "f(a,");
    char* kept = nullptr;
    // The captured text is allocated and belongs to the caller, who has to free it.
    zplot::m_capture(&kept, 7, 9);
    EXPECT_STREQ(kept, "a+b");
    std::free(kept);
    // END_OF_COMMAND takes no index but looks at the global c_token. Token 10 is the ";", token 9
    // the last operand before it.
    zplot::c_token = 10;
    EXPECT_TRUE(zplot::END_OF_COMMAND());
    zplot::c_token = 9;
    EXPECT_FALSE(zplot::END_OF_COMMAND());
  });
  struct Case {
    char const* line;
    bool definition;
  } const cases[] = {{"a=1", true},     {"a==1", false},     {"f(x)=x", true},  {"f(x,y,z)=1", true},
                     {"f(x,)=1", false}, {"f(1)=2", false},   {"f(x)", false},   {"1=2", false}};
  for (auto const& c : cases) {
    // Starts at the opposite of the expected answer, so the check depends on the callback having
    // run.
    bool got = !c.definition;
    RunEngine([&] {
      ScanLine(c.line);
      got = zplot::is_definition(0);
    });
    EXPECT_EQ(got, c.definition) << c.line;
  }
}

TEST(Memory, LimitsAndLabels) {
  // With a label, a request above the limit ends the run with an error that quotes the label;
  // without one, as below, the caller gets null and carries on.
  auto const r = RunEngine([] { zplot::gp_alloc(zplot::kMaxAllocation + 1, "huge table"); });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "line 0: out of memory for huge table\n\n");
  // The product of count and element size does not fit in size_t, so it must be refused and not
  // wrapped into another size.
  auto const overflow = RunEngine([] { zplot::gp_alloc_array(SIZE_MAX / 2, 4, "points"); });
  EXPECT_FALSE(overflow.ok);
  EXPECT_EQ(overflow.diagnostics, "line 0: out of memory for points\n\n");
  RunEngine([] {
    EXPECT_EQ(zplot::gp_alloc(zplot::kMaxAllocation + 1, nullptr), nullptr);
    void* block = zplot::gp_alloc(16, nullptr);
    ASSERT_NE(block, nullptr);
    // Without a label a failed resize keeps the old block.
    EXPECT_EQ(zplot::gp_realloc(block, zplot::kMaxAllocation + 1, nullptr), nullptr);
    // The refused resize left the block with its owner, so it still has to be freed here.
    std::free(block);
    // A request for no bytes still gives a pointer that is not null, so null keeps meaning
    // failure.
    void* zero = zplot::gp_alloc(0, "empty");
    EXPECT_NE(zero, nullptr);
    std::free(zero);
  });
}

TEST(Memory, DynamicArrays) {
  RunEngine([] {
    zplot::dynarray a;
    zplot::init_dynarray(&a, sizeof(int), 100, 100);
    // The 100 calls use up the initial size exactly, so nothing has grown yet.
    for (int i = 0; i < 100; ++i) *static_cast<int*>(zplot::nextfrom_dynarray(&a)) = i;
    EXPECT_EQ(a.size, 100);
    // The 101st element makes the array grow by its step of 100. Growing may move the storage, so
    // pointers from earlier calls must not be kept; the check below therefore starts from the
    // current a.v.
    int* const e = static_cast<int*>(zplot::nextfrom_dynarray(&a));
    EXPECT_EQ(a.size, 200);
    EXPECT_EQ(a.end, 101);
    EXPECT_EQ(e, static_cast<int*>(a.v) + 100);
    EXPECT_EQ(static_cast<int*>(a.v)[99], 99);
    zplot::droplast_dynarray(&a);
    EXPECT_EQ(a.end, 100);
    // Resizing to 0 releases the storage and leaves a null pointer, and free_dynarray must still
    // accept the array afterwards.
    zplot::resize_dynarray(&a, 0);
    EXPECT_EQ(a.v, nullptr);
    EXPECT_EQ(a.size, 0);
    zplot::free_dynarray(&a);
  });
  struct Case {
    void (*use)(zplot::dynarray*);
    char const* message;
  } const cases[] = {
      {[](zplot::dynarray* a) { zplot::resize_dynarray(a, 3); }, "resize_dynarray: dynarray wasn't initialized!"},
      {[](zplot::dynarray* a) { zplot::nextfrom_dynarray(a); }, "nextfrom_dynarray: dynarray wan't initialized!"},
      {[](zplot::dynarray* a) { zplot::droplast_dynarray(a); }, "droplast_dynarray: dynarray wasn't initialized!"},
  };
  for (auto const& c : cases) {
    zplot::dynarray a;
    auto const r = RunEngine([&] {
      // A starting size of 0 leaves the array in the state that the three calls report as not
      // initialized.
      zplot::init_dynarray(&a, 8, 0, 10);
      c.use(&a);
    });
    EXPECT_FALSE(r.ok);
    // The message is compared letter by letter, so the table above has to follow any change of its
    // wording.
    EXPECT_EQ(r.diagnostics, std::string("line 0: ") + c.message + "\n\n");
  }
}

TEST(Pager, ScreenHeightAndNoPrompt) {
  struct Case {
    char const* lines;
    int height;
  } const cases[] = {{nullptr, 24}, {"2", 24}, {"0x20", 32}, {"010", 8}, {"40", 40}, {"junk", 24}};
  // LINES is read with the C number prefixes: "0x20" is 32 and "010" is 8. Text that is no number,
  // and the too small "2", fall back to 24.
  for (auto const& c : cases) {
    if (c.lines)
      setenv("LINES", c.lines, 1);
    else
      unsetenv("LINES");
    EXPECT_EQ(zplot::pager_screen_height(), c.height) << (c.lines ? c.lines : "unset");
  }
  // Five rows on a screen of four would call for a prompt; the output must hold the rows and
  // nothing else.
  setenv("LINES", "4", 1);
  auto const r = RunEngine([] {
    zplot::StartOutput();
    for (int i = 0; i < 5; ++i) zplot::OutLine("row\n");
    zplot::EndOutput();
  });
  // Removes the height of 4 so that it does not reach later tests.
  unsetenv("LINES");
  EXPECT_EQ(r.diagnostics, "row\nrow\nrow\nrow\nrow\n");
}

TEST(TextHelpers, Table) {
  char buf[8];
  zplot::safe_strncpy(buf, "abcdefghij", sizeof buf);
  EXPECT_STREQ(buf, "abcdefg");
  zplot::safe_strncpy(buf, "abc", sizeof buf);
  EXPECT_STREQ(buf, "abc");
  // A size of 0 leaves no room even for the NUL, so nothing may be written. The array has no
  // terminator, hence the check of a single character.
  char untouched[2] = {'#', '#'};
  zplot::safe_strncpy(untouched, "abc", 0);
  EXPECT_EQ(untouched[0], '#');

  // Each run of blanks, tabs and newlines shrinks to one space; the one at the end stays as well.
  char spaces[] = "a \t b\n\nc ";
  zplot::squash_spaces(spaces);
  EXPECT_STREQ(spaces, "a b c ");
  char mixed[] = "MiXeD 1";
  zplot::lower_case(mixed);
  EXPECT_STREQ(mixed, "mixed 1");
  EXPECT_TRUE(std::isnan(zplot::not_a_number()));
  EXPECT_TRUE(zplot::existdir("/"));
  EXPECT_FALSE(zplot::existdir("/no/such/dir"));
  RunEngine([] {
    char* sum = zplot::gp_stradd("ab", "cd");
    EXPECT_STREQ(sum, "abcd");
    std::free(sum);
    EXPECT_EQ(zplot::gp_strdup(nullptr), nullptr);
  });
}

TEST(TextHelpers, Utf8) {
  // Each row gives the decoded number, whether the bytes were valid and how far the pointer moved.
  // For e2 82 ac the payload bits are 2, 02 and 2c, which join to 0x20AC. Invalid input gives
  // 0xFFFF. It also moves the pointer past the bytes it used but never past the NUL, and in
  // "\xe2(" the bracket is left to be read next.
  struct Case {
    char const* text;
    unsigned long code;
    bool ok;
    int advance;
  } const cases[] = {
      {"A", 'A', true, 1},
      {"\xc3\xa9", 0xE9, true, 2},
      {"\xe2\x82\xac", 0x20AC, true, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, true, 4},
      {"\xc0\x80", 0xFFFF, false, 2},      // overlong
      {"\x80", 0xFFFF, false, 1},          // a continuation byte cannot lead
      {"\xe2\x82", 0xFFFF, false, 2},      // cut by the NUL: stops on it
      {"\xe2(", 0xFFFF, false, 1},
      {"", 0, true, 0},
  };
  for (auto const& c : cases) {
    char const* p = c.text;
    unsigned long code = 0;
    EXPECT_EQ(zplot::utf8toulong(&code, &p), c.ok) << c.code;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(p - c.text, c.advance);
  }
}

}  // namespace
