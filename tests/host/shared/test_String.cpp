/*
 * Checks the UTF-16 String class: conversion from and to UTF-8 and wide text, editing, comparison,
 * number parsing and storage. Expected values are standard library strings, and U16 copies a
 * String by its length, so a wrong length or a lost unit shows up in a comparison. The test of
 * short and long texts chains copies, moves and appends on the same objects, where each step
 * starts from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "host/shared/hkrString.h"

using hkr::String;

namespace {

// Copies by length and not up to the first zero, so embedded zero units take part in comparisons.
std::u16string U16(String const& s) { return std::u16string(s.c_str(), s.length()); }

}  // namespace

TEST(HostString, TextRoundTripsExactlyThroughEveryForm) {
  struct Case {
    char const* utf8;
    std::u16string utf16;
    std::wstring utf32;
  };
  // The rows differ in units per character: U+1F600 takes four bytes in UTF-8, two units in UTF-16
  // and a single wide character.
  Case const cases[] = {
      {"", u"", L""},
      {"Report", u"Report", L"Report"},
      {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC", L"caf\u00E9 \u20AC"},
      {"\xF0\x9F\x98\x80x", u"\U0001F600x", L"\U0001F600x"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C", L"\u65E5\u672C"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.utf8);
    // A count of -1 means the text runs up to its terminator.
    String from8(c.utf8, -1, nullptr, 0);
    EXPECT_EQ(U16(from8), c.utf16);
    EXPECT_EQ(from8.toUTF8(), c.utf8);
    EXPECT_EQ(from8.toWString(), c.utf32);
    EXPECT_EQ(String(c.utf32), from8);
    EXPECT_EQ(String(c.utf16.data(), static_cast<long>(c.utf16.size())), from8);
    EXPECT_EQ(from8.c_str()[from8.length()], u'\0');
  }
}

TEST(HostString, CountedInputsStopWhereTold) {
  EXPECT_EQ(U16(String(u"abc", 2)), u"ab");
  EXPECT_EQ(U16(String("abc", 1)), u"a");
  EXPECT_TRUE(String(static_cast<char const*>(nullptr)).isEmpty());
  // A null pointer gives an empty text even when a count claims five units.
  EXPECT_TRUE(String(static_cast<char16_t const*>(nullptr), 5).isEmpty());
  // An explicit count keeps an embedded zero unit.
  String z(u"a\0b", 3);
  EXPECT_EQ(z.length(), 3u);
  EXPECT_EQ(z[2], u'b');
  // Indexing at the length itself is allowed and reads the terminator.
  EXPECT_EQ(z[3], u'\0');
}

TEST(HostString, EditingInPlace) {
  // The literal is split before the e because a hex escape would otherwise swallow it as another
  // digit.
  String s(" \t Gr\xC3\xBC\xC3\x9F" "e \xF0\x90\x90\xA8\n");  // U+10428, a lower-case letter outside the BMP
  s.trim();
  EXPECT_EQ(s.toUTF8(), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x90\x90\xA8");
  s.toUpper();
  // U+00DF has no single upper-case letter; the BMP and supplementary letters map.
  EXPECT_EQ(s.toUTF8(), "GR\xC3\x9C\xC3\x9F" "E \xF0\x90\x90\x80");
  s.toLower();
  EXPECT_EQ(s.toUTF8(), "gr\xC3\xBC\xC3\x9F" "e \xF0\x90\x90\xA8");

  String blank(" \t\r\n");
  // trim changes the text in place and returns it, so calls can be chained.
  EXPECT_TRUE(blank.trim().isEmpty());

  String a("ab");
  a += String("cd");
  a += u'!';
  EXPECT_EQ(a.toUTF8(), "abcd!");
  EXPECT_EQ((String("x") + String("y")).toUTF8(), "xy");
  a.clear();
  EXPECT_TRUE(a.isEmpty());
  // A cleared text still hands out a readable, terminated pointer.
  EXPECT_EQ(a.c_str()[0], u'\0');
}

TEST(HostString, CaseMappingIgnoresTheProcessLocale) {
  // Copied into a string, because the next setlocale call may overwrite the text behind the
  // returned pointer.
  std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "tr_TR.UTF-8");  // present with locales-all; i would map to a dotted capital there
  String s("title");
  s.toUpper();
  // Restored before the check, so the locale does not leak into other tests.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(s.toUTF8(), "TITLE");
}

TEST(HostString, CompareAndPrefix) {
  EXPECT_EQ(String("abc").compare(String("abc")), 0);
  EXPECT_LT(String("ab").compare(String("abc")), 0);
  // The first differing unit decides before the length does: "b" is shorter yet sorts after "abc".
  EXPECT_GT(String("b").compare(String("abc")), 0);
  EXPECT_NE(String("ID").compare(String("id")), 0);
  EXPECT_TRUE(String("Id").toUpper() == String("ID"));
  EXPECT_TRUE(String("sqlite:///x").startsWith(String("sqlite://")));
  EXPECT_TRUE(String("x").startsWith(String()));
  EXPECT_FALSE(String("sql").startsWith(String("sqlite://")));
}

TEST(HostString, ParseInt) {
  struct Case {
    char const* text;
    int value;
  };
  // Reading stops at the first character that is not a digit, so "12abc" gives 12, and a text
  // without digits gives 0. Values outside int stop at its limits: 2147483648 becomes 2147483647.
  // The minimum is written as a subtraction because 2147483648 does not fit an int.
  Case const cases[] = {
      {"5432", 5432},     {"  -17", -17},           {"+8", 8},   {"12abc", 12},
      {"abc", 0},         {"", 0},                  {"-", 0},    {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1}, {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  for (Case const& c : cases) EXPECT_EQ(String(c.text).parseInt(), c.value) << c.text;
}

// Texts on both sides of the length kept inside the object: copies, moves,
// growth and self-appending keep every unit and the terminator.
TEST(HostString, ShortAndLongTextsCopyMoveAndGrow) {
  // The lengths cluster around 20 units, where a text moves from inside the object to separate
  // memory.
  for (std::size_t n : {0u, 1u, 18u, 19u, 20u, 21u, 64u, 1000u}) {
    std::u16string units;
    for (std::size_t i = 0; i < n; ++i) units += static_cast<char16_t>(u'a' + i % 26);
    String const original(units.data(), static_cast<long>(units.size()));
    String copy(original);
    EXPECT_EQ(U16(copy), units) << n;
    String moved(std::move(copy));
    EXPECT_EQ(U16(moved), units) << n;
    EXPECT_TRUE(copy.isEmpty()) << n;  // NOLINT(bugprone-use-after-move): a moved-from text is empty
    EXPECT_EQ(copy.c_str()[0], u'\0');
    // Starts long, so the assignment also covers a short text replacing a long one.
    String assigned("seed text longer than twenty units");
    assigned = moved;
    EXPECT_EQ(U16(assigned), units) << n;
    String target("x");
    target = std::move(assigned);
    EXPECT_EQ(U16(target), units) << n;
    assigned = target;  // a moved-from text takes a new one
    EXPECT_EQ(U16(assigned), units) << n;
    // Source and target are the same buffer, which may have to grow: the old units must be read
    // before that memory is given up. With 20 units the result has 40.
    target += target;
    EXPECT_EQ(U16(target), units + units) << n;
    EXPECT_EQ(target.c_str()[target.length()], u'\0');
    String grown;
    // Appending one unit at a time carries the larger lengths across the limit of the inner
    // storage.
    for (char16_t u : units) grown += u;
    EXPECT_EQ(U16(grown), units) << n;
    String upper(original);
    upper += String("\xC3\xA9");  // not ASCII: mapped through the converters
    upper.toUpper();
    std::u16string expected;
    for (char16_t u : units) expected += static_cast<char16_t>(u - u'a' + u'A');
    EXPECT_EQ(U16(upper), expected + u"\u00C9") << n;
    // Written in place over a short, a long and an empty text.
    for (char const* before : {"", "ab", "a text longer than the twenty units inside"}) {
      String written(before);
      // Overwrite sets the length to n and returns the place for the caller to fill with exactly n
      // units. The terminator is the String's own task, as the check at index n shows.
      char16_t* const at = written.Overwrite(n);
      std::copy(units.begin(), units.end(), at);
      EXPECT_EQ(U16(written), units) << n << " over " << before;
      EXPECT_EQ(written.c_str()[n], u'\0') << n << " over " << before;
    }
  }
}
