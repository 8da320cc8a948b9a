/*
 * Checks the string class and its close companions: the number and split functions, the vector and
 * the shared buffer. Most tests run small tables of inputs through one operation and lean on the
 * edges, such as null pointers, positions past the end, empty arguments and cut-off encodings. A
 * recurring rule is that bad input gives an empty or unchanged result and stray writes land
 * nowhere. Where the locale could alter a result, a scoped helper switches it for the calling
 * thread and puts it back when the scope ends.
 */
#include <locale.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LT/LString.h"
#include "LT/LVector.h"
#include "tests/common/TestSupport.h"

using LT::LString;

namespace {

// Switches the calling thread's locale for one scope, as the chart runner does.
class ThreadLocale {
 public:
  // newlocale returns zero when the named locale is not installed. The thread then keeps its
  // locale, and the destructor has nothing to undo.
  explicit ThreadLocale(char const* name) : mLoc(newlocale(LC_ALL_MASK, name, locale_t(0))) {
    // uselocale affects just the calling thread and returns the locale that was in force, which is
    // kept for the way back.
    if (mLoc) mOld = uselocale(mLoc);
  }
  ~ThreadLocale() {
    if (mLoc) {
      // The old locale goes back first, because a locale must not be freed while a thread is still
      // using it.
      uselocale(mOld);
      freelocale(mLoc);
    }
  }
  bool ok() const { return mLoc != locale_t(0); }

 private:
  locale_t mLoc;
  locale_t mOld = locale_t(0);
};

}  // namespace

TEST(LString, Construction) {
  EXPECT_EQ(LString(nullptr, 3), L"");
  // With a null pointer the length does not matter. With a real one, -1 means up to the
  // terminating zero, so L"abc" comes through whole.
  EXPECT_EQ(LString(nullptr, -1), L"");
  EXPECT_EQ(LString(static_cast<wchar_t const*>(nullptr)), L"");
  EXPECT_EQ(LString(L"abc", 2), L"ab");
  EXPECT_EQ(LString(L"abc", -1), L"abc");
  EXPECT_EQ(LString(L"abc", 0), L"");
  LString s;
  s = static_cast<wchar_t const*>(nullptr);
  EXPECT_TRUE(s.empty());
  std::wstring w = L"std";
  LString fromStd = w;  // a standard string converts in
  std::wstring const& back = fromStd;
  EXPECT_EQ(back, w);
  // The class adds no data of its own to the size of a standard string.
  static_assert(sizeof(LString) == sizeof(std::wstring));
}

TEST(LString, PositionsOutOfRange) {
  LString s = L"abc";
  EXPECT_EQ(s[1], L'b');
  // Reading past the end of a const string gives a reference to one shared zero character, which
  // the address comparison shows.
  EXPECT_EQ(&static_cast<LString const&>(s)[5], &LT::gEmptyWChar);
  EXPECT_EQ(s[3], 0);
  s[9] = L'x';  // discarded, never written past the string
  EXPECT_EQ(s, L"abc");
  // The stray write above must not have changed the shared zero, or later reads past the end would
  // return it.
  EXPECT_EQ(LT::gEmptyWChar, 0);

  EXPECT_EQ(s.substr(3), L"");
  // A start past the end gives an empty text, where std::wstring would throw. Counts that are too
  // large are cut to what is left, here and in erase and removeLast.
  EXPECT_EQ(s.substr(9, 2), L"");
  EXPECT_EQ(s.substr(1, 99), L"bc");
  EXPECT_EQ(LString(L"abc").erase(1, 99), L"a");
  EXPECT_EQ(LString(L"abc").erase(3, 1), L"abc");
  EXPECT_EQ(LString(L"abcd").erase(1, 2), L"ad");
  EXPECT_EQ(LString(L"abc").removeLast(0), L"abc");
  EXPECT_EQ(LString(L"abc").removeLast(2), L"a");
  EXPECT_EQ(LString(L"abc").removeLast(7), L"");
}

TEST(LString, Searching) {
  struct Case {
    wchar_t const *text, *arg;
    bool starts, ends;
    // Positions count wide characters, so the emoji is one unit and the match after the a is at 1.
    // No match gives -1, and an empty argument is found at 0.
    int find;
  };
  Case const cases[] = {
      {L"abcabc", L"", true, true, 0},     {L"abcabc", L"bc", false, true, 1},
      {L"abcabc", L"abc", true, true, 0},  {L"abc", L"abcd", false, false, -1},
      {L"abc", L"x", false, false, -1},    {L"", L"", true, true, 0},
      {L"a\U0001F600b", L"\U0001F600b", false, true, 1},
  };
  for (auto const& c : cases) {
    LString t = c.text;
    SCOPED_TRACE(testing::Message() << "text " << t.size() << " arg " << std::wstring(c.arg).size());
    EXPECT_EQ(t.startsWith(c.arg), c.starts);
    EXPECT_EQ(t.endsWith(c.arg), c.ends);
    EXPECT_EQ(t.find(std::wstring(c.arg)), c.find);
    EXPECT_EQ(LT::StartsWith(c.text, c.arg), c.starts);
  }
  EXPECT_EQ(LString(L"a/b/c").afterLast(L'/'), L"c");
  EXPECT_EQ(LString(L"a/b/").afterLast(L'/'), L"");
  // Without the separator the result is empty, not the whole text.
  EXPECT_EQ(LString(L"abc").afterLast(L'/'), L"");
}

TEST(LString, ReplaceAndRemove) {
  LString s = L"a.b.c";
  EXPECT_EQ(s.replace(L'.', L','), 2u);
  EXPECT_EQ(s, L"a,b,c");
  EXPECT_EQ(s.replace(L',', LString(L",,")), 2u);  // inserted text not rescanned
  EXPECT_EQ(s, L"a,,b,,c");

  struct Case {
    wchar_t const *text, *from, *to, *result;
    // Matches are counted from left to right without overlap: aaaa with aa to a has two, at 0 and
    // 2, and gives aa, which is not searched again. An empty search text replaces nothing.
    unsigned long count;
  };
  Case const cases[] = {
      {L"aaa", L"a", L"aa", L"aaaaaa", 3}, {L"abab", L"ab", L"", L"", 2},
      {L"abc", L"", L"x", L"abc", 0},      {L"ab", L"abc", L"x", L"ab", 0},
      {L"xyx", L"x", L"\U0001F600", L"\U0001F600y\U0001F600", 2},
      {L"aaaa", L"aa", L"a", L"aa", 2},
  };
  for (auto const& c : cases) {
    LString t = c.text;
    EXPECT_EQ(t.replace(LString(c.from), LString(c.to)), c.count);
    EXPECT_EQ(t, c.result);
  }

  // Taking out the middle ab joins the outer a and b into a new ab, which stays.
  EXPECT_EQ(LString(L"aabb").removeAll(LString(L"ab")), L"ab");  // resumes where it stood
  EXPECT_EQ(LString(L"abcabc").removeAll(LString(L"")), L"abcabc");
  EXPECT_EQ(LString(L"a-b--c").removeAll(L'-'), L"abc");
}

TEST(LString, TrimAndCase) {
  EXPECT_EQ(LString(L" \t\n ").trim(), L"");
  EXPECT_EQ(LString(L"\t a b \r\n").trim(), L"a b");
  EXPECT_EQ(LString(L"").trim(), L"");
  // The rest of the word is lowered too, not just the first letter raised.
  EXPECT_EQ(LString(L"hELLO").toUpperFirst(), L"Hello");
  EXPECT_EQ(LString(L"").toUpperFirst(), L"");
  EXPECT_EQ(LString(L"abc").toUpper(), L"ABC");
  EXPECT_EQ(LString(L"ÀBÇ").toLower(), L"àbç");
  // Beyond ASCII even where the thread's locale maps ASCII only.
  ThreadLocale c("C");
  // The sharp s stays, since its usual capital form is two letters and the conversion here goes
  // one character for one.
  EXPECT_EQ(LString(L"grüße δ").toUpper(), L"GRÜßE Δ");
  LString m = L"ÉCOLE";
  m.makeLower();
  EXPECT_EQ(m, L"école");
}

TEST(LString, EncodingMembers) {
  LString s = L"h\u00E9\U0001F600";
  // Filled beforehand to show that toUtf8 replaces the contents and does not append.
  std::vector<char> bytes = {'x', 'y'};
  s.toUtf8(bytes);
  // One byte for h, two for the accented e, four for the emoji and a closing zero make eight. The
  // UTF-16 and UTF-32 forms below end with a zero unit as well.
  EXPECT_EQ(bytes, (std::vector<char>{'h', '\xC3', '\xA9', '\xF0', '\x9F', '\x98', '\x80', 0}));
  LT::LMemBuf<char> buf = s.toUtf8();
  EXPECT_EQ(*buf, bytes);
  LT::LMemBuf<unsigned short> b16 = s.toUtf16();
  EXPECT_EQ(*b16, (std::vector<unsigned short>{'h', 0xE9, 0xD83D, 0xDE00, 0}));
  LT::LMemBuf<unsigned int> b32 = s.toUtf32();
  EXPECT_EQ(*b32, (std::vector<unsigned int>{'h', 0xE9, 0x1F600, 0}));

  LString t = L"old";
  EXPECT_EQ(t.fromUtf8(bytes.data()), s);  // up to the zero byte
  // Three bytes cover the h and the two bytes of the accented e, so the emoji is left out.
  EXPECT_EQ(t.fromUtf8(bytes.data(), 3), L"h\u00E9");
  EXPECT_EQ(t.fromUtf8(nullptr, 3), L"");
  // Odd byte and partial unit lengths ignore the incomplete last unit; the
  // input need not be aligned.
  char raw[20] = {};
  // Eight bytes are the four units without the closing zero; the offset of 1 puts them at an odd
  // address.
  std::memcpy(raw + 1, b16->data(), 8);
  EXPECT_EQ(t.fromUtf16(raw + 1, 9), s);
  // Seven bytes hold three whole units, which cuts the emoji's pair in half. The lone first half
  // is kept as a character of its own.
  EXPECT_EQ(t.fromUtf16(raw + 1, 7), (std::wstring{L'h', L'\u00E9', wchar_t(0xD83D)}));
  std::memcpy(raw + 1, b32->data(), 12);
  EXPECT_EQ(t.fromUtf32(raw + 1, 15), s);
  EXPECT_EQ(t.fromUtf32(nullptr, 8), L"");
}

TEST(LString, ComparisonAndAppend) {
  EXPECT_TRUE(LString(L"ab") < LString(L"abc"));
  EXPECT_TRUE(LString(L"b") > LString(L"abc"));
  // Comparison goes by whole code points: 1F600 is above FFFF, although its first UTF-16 half,
  // D83D, would sort below.
  EXPECT_TRUE(LString(L"\U0001F600") > LString(L"\uFFFF"));
  EXPECT_TRUE(LString(L"a") != std::wstring(L"b"));
  EXPECT_TRUE(LString(L"a") == L"a");
  LString s = L"a";
  s += LString(L"b");
  s += L"c";
  s += L'd';
  EXPECT_EQ(s, L"abcd");
}

TEST(LString, SharedEmpty) {
  std::set<LString const*> seen;
  std::vector<std::thread> threads;
  std::vector<LString const*> got(8);
  // Each thread writes its own slot in a vector already at full size, so no lock is needed. The
  // index is captured by value because the loop moves on.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&got, i] { got[i] = &LString::Empty(); });
  for (auto& t : threads) t.join();
  for (auto p : got) seen.insert(p);
  // A set of the addresses shrinks to one entry when all threads were given the same object.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(LString::Empty().empty());
}

TEST(LString, NumberTexts) {
  struct Case {
    wchar_t const* text;
    double value;
  };
  // Both separators read the same in either locale.
  Case const reads[] = {{L"1.5", 1.5}, {L"1,5", 1.5}, {L"-2.25e1", -22.5}, {L"  7", 7},
                        {L"abc", 0},   {L"", 0},      {L"3.5kg", 3.5}};
  for (char const* name : {"C", "de_DE.UTF-8"}) {
    ThreadLocale loc(name);
    // The German locale uses a decimal comma. If it is not installed the test fails here, so it
    // cannot pass by running in the wrong locale.
    ASSERT_TRUE(loc.ok()) << name;
    for (auto const& c : reads) {
      EXPECT_DOUBLE_EQ(LT::WStringToDouble(c.text), c.value) << name;
      EXPECT_DOUBLE_EQ(LString(c.text).toDouble(), c.value) << name;
    }
  }

  // Stored texts: the C locale's point in every locale.
  struct Out {
    double value;
    wchar_t const* text;
  };
  // Numbers are written without an exponent and without trailing zeros, and what is too small for
  // the kept decimals becomes 0, as 1e-7 does.
  Out const writes[] = {
      {2.5, L"2.5"}, {100.0, L"100"}, {0.0, L"0"}, {-0.125, L"-0.125"}, {1e-7, L"0"}, {1234567.0, L"1234567"},
  };
  for (auto const& w : writes) {
    for (char const* name : {"C", "de_DE.UTF-8"}) {
      ThreadLocale loc(name);
      EXPECT_EQ(LT::DoubleToWString(w.value), w.text) << name;
    }
  }
  // Written out in full, 1e300 has 301 digits, so the text must not be cut to a short buffer.
  EXPECT_EQ(LT::DoubleToWString(1e300).size(), 301u);

  struct Long {
    wchar_t const* text;
    long value;
  };
  // Leading blanks and a sign are accepted, and reading stops at the first character that is not a
  // digit: 12.9 gives 12, and x1 gives 0.
  Long const longs[] = {{L"42", 42}, {L"  -17x", -17}, {L"+3", 3}, {L"x1", 0}, {L"", 0}, {L"12.9", 12}};
  for (auto const& l : longs) EXPECT_EQ(LString(l.text).toLong(), l.value);
}

TEST(LString, Split) {
  struct Case {
    wchar_t const* text;
    wchar_t sep;
    std::vector<std::wstring> pieces;
  };
  // Empty pieces at the start and in the middle are kept, but a separator at the very end opens no
  // further piece. So a,b, gives two pieces, a lone separator gives one empty piece, and an empty
  // text gives none.
  Case const cases[] = {
      {L"a,,b", L',', {L"a", L"", L"b"}}, {L",a", L',', {L"", L"a"}},
      {L"a,b,", L',', {L"a", L"b"}},      {L"", L',', {}},
      {L"a;b", L';', {L"a", L"b"}},       {L";", L';', {L""}},
      {L"abc", L';', {L"abc"}},
  };
  for (auto const& c : cases) EXPECT_EQ(LT::Split(c.text, c.sep), c.pieces) << std::wstring(c.text).size();
}

TEST(LVector, IndexOfAndSharedEmpty) {
  LT::LVector<LString> v;
  v.push_back(L"a");
  v.push_back(L"b");
  EXPECT_EQ(v.indexOf(L"b"), 1);
  EXPECT_EQ(v.indexOf(L"z"), -1);
  auto const& cv = v;
  EXPECT_EQ(&cv[7], &LT::LVector<LString>::mEmpty);
  v[7] = L"stray";  // past the end: discarded
  // The write past the end must not reach the shared empty element, which the const access above
  // returns by reference.
  EXPECT_TRUE(LT::LVector<LString>::mEmpty.empty());
  EXPECT_EQ(v.size(), 2u);
  std::vector<LString> plain = v;  // passes as a standard vector
  LT::LVector<LString> again = std::move(plain);
  EXPECT_EQ(again[1], L"b");
}

TEST(LMemBuf, NeverNullAndShared) {
  LT::LMemBuf<unsigned short> a;
  ASSERT_NE(a.get(), nullptr);
  EXPECT_TRUE(a->empty());
  LT::LMemBuf<unsigned short> b = a;
  // Copies share one vector, so what is added through b shows up in a.
  b->push_back(5);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(a.get(), b.get());
  // Sharing comes from copying alone: two buffers made separately have separate vectors, even when
  // both are empty.
  EXPECT_NE(LT::LMemBuf<unsigned short>().get(), a.get());
  // A null pointer handed in is replaced by a vector, so get() can be used without a check.
  EXPECT_NE(LT::LMemBuf<char>(std::shared_ptr<std::vector<char>>()).get(), nullptr);
}
