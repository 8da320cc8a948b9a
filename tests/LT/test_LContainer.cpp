// The property tree: paths, listing, editing, typed values and the XML form
// (golden texts, round trips, malformed and hostile input).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "LT/LContainer.h"
#include "common/TestSupport.h"

namespace {

using LT::LContainer;
using LT::LContainerEntry;
using Names = std::vector<std::wstring>;

// Reaches the map, to compare whole trees.
struct Tree : LContainer {
  std::map<std::wstring, LContainerEntry> const& Map() const { return mEntries; }
};

// One line per key in map order: the key, G or V, then the offset at which its last name starts.
// "/a/b/c V 5" is a value whose name "c" starts at index 5. Group keys end in "/", so "/a/b/ G 3"
// has its name "b" at index 3. Values are left out, so a test that cares about them needs SameTree
// or Read.
std::string Dump(Tree const& t) {
  std::string out;
  for (auto const& [key, e] : t.Map()) {
    // This narrows each wchar_t to a char, so a key beyond ASCII would come out garbled.
    std::string const k(key.begin(), key.end());  // tests use ASCII keys here
    out += k + (e.isGroup ? " G " : " V ") + std::to_string(e.nameOffset) + "\n";
  }
  return out;
}

// Unlike Dump, this compares the stored values too.
bool SameTree(Tree const& a, Tree const& b) {
  if (a.Map().size() != b.Map().size()) return false;
  // One end test serves both iterators because the sizes were found equal above, and both maps are
  // sorted, so equal trees line up entry by entry.
  for (auto ia = a.Map().begin(), ib = b.Map().begin(); ia != a.Map().end(); ++ia, ++ib)
    if (ia->first != ib->first || ia->second.isGroup != ib->second.isGroup ||
        ia->second.nameOffset != ib->second.nameOffset || ia->second.value != ib->second.value)
      return false;
  return true;
}

// The narrow SaveToXML appends to its argument, so the text has to start out empty.
std::string Save(LContainer const& c) {
  std::string xml;
  c.SaveToXML(xml);
  return xml;
}

// The text is taken by value because LoadFromXML wants a writable char pointer; the caller's
// string stays as it was. No length is passed, so the text ends at its first zero.
void Load(LContainer& c, std::string xml) {
  xml.push_back('\0');
  c.LoadFromXML(xml.data());
}

// Wide text for file names and for comparing the wide XML form with the narrow one.
LT::LString W(std::string const& utf8) {
  LT::LString s;
  s.fromUtf8(utf8.data(), utf8.size());
  return s;
}

// ---------------------------------------------------------------------------
// Paths and listing

TEST(LContainer, MakeAbsolute) {
  // An absolute path comes back unchanged, "//x" included. A leading "./" is dropped, but "../" is
  // not resolved: from "/a", "../x" gives "/a/../x". An empty path means the root, whatever the
  // current path is.
  struct Case {
    wchar_t const* current;
    wchar_t const* path;
    wchar_t const* key;
  } const cases[] = {
      {L"/a", L"x", L"/a/x"},      {L"/a", L"./x", L"/a/x"},   {L"/a", L"/a/x", L"/a/x"},
      {L"/", L"x", L"/x"},         {L"/", L"./x", L"/x"},      {L"/a", L"", L"/"},
      {L"/a", L"../x", L"/a/../x"}, {L"/a", L"//x", L"//x"},   {L"/a/b", L"c/d", L"/a/b/c/d"},
      {L"/a/", L"x", L"/a/x"},  // put_Path drops a trailing "/"
  };
  for (auto const& c : cases) {
    LContainer t;
    // The result depends on the current path, so each case gets its own container.
    t.put_Path(c.current);
    EXPECT_EQ(t.MakeAbsolute(c.path), c.key) << "current " << c.current << " path " << c.path;
  }
}

// One write of a deep path creates the groups on the way, and a listing shows just the level below
// the current path.
TEST(LContainer, WriteCreatesGroupsAndListsByLevel) {
  Tree t;
  ASSERT_TRUE(t.Write(L"/a/b/c", L"t"));
  EXPECT_EQ(Dump(t), "/a/ G 1\n/a/b/ G 3\n/a/b/c V 5\n");

  // A relative listing gives bare names. A full one gives whole keys, and there a group keeps its
  // closing "/": "b" against "/a/b/". A path that leads nowhere lists nothing and is no error.
  struct Case {
    wchar_t const* path;
    Names groups, groupsFull, entries, entriesFull;
  } const cases[] = {
      {L"/", {L"a"}, {L"/a/"}, {}, {}},
      {L"/a", {L"b"}, {L"/a/b/"}, {}, {}},
      {L"/a/b", {}, {}, {L"c"}, {L"/a/b/c"}},
      {L"/nothing", {}, {}, {}, {}},
  };
  for (auto const& c : cases) {
    t.put_Path(c.path);
    EXPECT_EQ(t.get_Groups(LT::eLEntryPath_Relative), c.groups) << c.path;
    EXPECT_EQ(t.get_Groups(LT::eLEntryPath_Full), c.groupsFull) << c.path;
    EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), c.entries) << c.path;
    EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Full), c.entriesFull) << c.path;
  }
}

TEST(LContainer, ListingIsInKeyOrderAndStaysInsideTheGroup) {
  LContainer t;
  // The keys are written out of order and with near misses: "/g2/v" and "/gv" begin with "/g"
  // without being inside it, and "/g/sub/x" lies one level too deep.
  for (wchar_t const* p : {L"/g/z", L"/g/a", L"/g/B", L"/g/sub/x", L"/g2/v", L"/gv", L"/g/a2/y"}) t.Write(p, L"1");
  t.put_Path(L"/g");
  // Order goes by character code, so the capital "B" comes before "a".
  EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), (Names{L"B", L"a", L"z"}));
  EXPECT_EQ(t.get_Groups(LT::eLEntryPath_Relative), (Names{L"a2", L"sub"}));
  t.put_Path(L"/");
  EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), (Names{L"gv"}));
  EXPECT_EQ(t.get_Groups(LT::eLEntryPath_Relative), (Names{L"g", L"g2"}));
}

// A path ending in "/" names a group and cannot take a value. The length limit is inclusive:
// kMaxValueLength characters are stored, one more is refused.
TEST(LContainer, WriteRefusals) {
  Tree t;
  t.Write(L"/keep", L"1");
  // A refused write must leave no trace, not even the group "/a/" that its path names.
  std::string const before = Dump(t);
  EXPECT_FALSE(t.Write(L"/a/", L"x"));
  EXPECT_FALSE(t.Write(L"/", L"x"));
  EXPECT_FALSE(t.Write(L"/big", std::wstring(LT::LContainer_Private::kMaxValueLength + 1, L'x')));
  EXPECT_EQ(Dump(t), before);
  EXPECT_TRUE(t.Write(L"/big", std::wstring(LT::LContainer_Private::kMaxValueLength, L'x')));
  EXPECT_EQ(t.Read(L"/big", L"").size(), LT::LContainer_Private::kMaxValueLength);
}

// A group is found with or without its closing "/", a value just without it. The root is not
// stored, so "/" and the empty path, which resolves to it, do not exist. The last case is relative
// and resolves against the initial path "/".
TEST(LContainer, Exist) {
  LContainer t;
  t.Write(L"/a/v", L"1");
  struct Case {
    wchar_t const* path;
    bool exists;
  } const cases[] = {{L"/a", true}, {L"/a/", true}, {L"/a/v", true}, {L"/a/v/", false},
                     {L"/", false}, {L"", false},   {L"/b", false},  {L"a", true}};
  for (auto const& c : cases) EXPECT_EQ(t.Exist(c.path), c.exists) << c.path;
}

// Deleting a group takes its whole subtree and nothing that merely shares its spelling. "!" sorts
// before "/" and "b" after it, so "/a!/" and "/ab" are the direct neighbours of the "/a/" keys and
// would show a range cut too wide.
TEST(LContainer, Delete) {
  struct Case {
    wchar_t const* path;
    char const* left;
  } const cases[] = {
      {L"/a", "/a!/ G 1\n/a!/x V 4\n/ab V 1\n"},  // a group, named without its "/"
      {L"/a/", "/a!/ G 1\n/a!/x V 4\n/ab V 1\n"},
      {L"/a/b", "/a!/ G 1\n/a!/x V 4\n/a/ G 1\n/a/v V 3\n/ab V 1\n"},
      {L"/a/v", "/a!/ G 1\n/a!/x V 4\n/a/ G 1\n/a/b/ G 3\n/a/b/c V 5\n/ab V 1\n"},
      {L"/missing", "/a!/ G 1\n/a!/x V 4\n/a/ G 1\n/a/b/ G 3\n/a/b/c V 5\n/a/v V 3\n/ab V 1\n"},
  };
  for (auto const& c : cases) {
    Tree t;
    for (wchar_t const* p : {L"/a/b/c", L"/a/v", L"/ab", L"/a!/x"}) t.Write(p, L"1");
    // Delete returns true for "/missing" as well: the result does not tell whether something was
    // removed.
    EXPECT_TRUE(t.Delete(c.path));
    EXPECT_EQ(Dump(t), c.left) << c.path;
  }
}

// The current path pointed into the group that goes away, so it has to fall back to the root.
TEST(LContainer, DeleteAllResetsPath) {
  LContainer t;
  t.Write(L"/a/b", L"1");
  t.put_Path(L"/a");
  t.DeleteAll();
  EXPECT_EQ(t.get_Path(), L"/");
  EXPECT_FALSE(t.Exist(L"/a"));
}

// A rename moves the key, its subtree and the name offsets: "/a/b/c" with offset 5 becomes
// "/x/yy/c" with offset 6. A group may even move below itself: "/a" to "/a/in" leaves no "/a/"
// behind. Renaming to the same path succeeds and changes nothing.
TEST(LContainer, Rename) {
  struct Case {
    wchar_t const* from;
    wchar_t const* to;
    bool result;
    // Null means that the tree must be the same as before the call.
    char const* after;
  } const cases[] = {
      {L"/a/b", L"/x/yy", true, "/a/ G 1\n/a/v V 3\n/abc/ G 1\n/abc/w V 5\n/x/yy/ G 3\n/x/yy/c V 6\n"},
      {L"/a/v", L"/abc/v", true, "/a/ G 1\n/a/b/ G 3\n/a/b/c V 5\n/abc/ G 1\n/abc/v V 5\n/abc/w V 5\n"},
      {L"/a", L"/a/in", true, "/a/in/ G 3\n/a/in/b/ G 6\n/a/in/b/c V 8\n/a/in/v V 6\n/abc/ G 1\n/abc/w V 5\n"},
      {L"/a/b/", L"/q", true, "/a/ G 1\n/a/v V 3\n/abc/ G 1\n/abc/w V 5\n/q/ G 1\n/q/c V 3\n"},
      {L"/a/v", L"/a/v", true, nullptr},
      {L"/missing", L"/x", false, nullptr},
      {L"/a/v", L"/x/", false, nullptr},  // a value cannot lose its name
      {L"/a", L"/", false, nullptr},      // the root is never stored
  };
  for (auto const& c : cases) {
    Tree t;
    for (wchar_t const* p : {L"/a/b/c", L"/a/v", L"/abc/w"}) t.Write(p, L"1");
    std::string const before = Dump(t);
    EXPECT_EQ(t.Rename(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(Dump(t), c.after ? c.after : before) << c.from << " -> " << c.to;
  }

  Tree t;
  t.Write(L"/a/b/c", L"1");
  t.Rename(L"/a/b", L"/x/yy");
  t.put_Path(L"/x/yy");
  // The listing finds "c" at the new place, so the moved entries work as children there and not
  // just as keys.
  EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), Names{L"c"});
  // Ancestors of the new place are not created...
  EXPECT_FALSE(t.Exist(L"/x"));
  // ...but the saved text nests the moved group where it belongs.
  Tree back;
  Load(back, Save(t));
  // Loading creates "/x/" from the nesting of the elements, so the reloaded tree has one group
  // more than the one saved.
  EXPECT_EQ(Dump(back), "/a/ G 1\n/x/ G 1\n/x/yy/ G 3\n/x/yy/c V 6\n");
}

// ---------------------------------------------------------------------------
// Typed values

TEST(LContainer, WriteTypedValues) {
  LContainer t;
  // The writes run while this table is being built, in the order of its rows. Integers are kept as
  // signed 32-bit text: 3000000000 - 4294967296 = -1294967296, and 5000000000 - 4294967296 =
  // 705032704. Floating values get six decimals, so -0.0000004 keeps nothing but its sign. Bytes
  // become base64, and in a list of strings "!" stands for an empty one, which would otherwise
  // vanish between the blanks.
  struct Case {
    bool written;
    wchar_t const* text;
  } const cases[] = {
      {t.Write(L"/u", 3000000000u), L"-1294967296"},
      {t.Write(L"/ul", 4294967295ul), L"-1"},
      {t.Write(L"/l", 5000000000l), L"705032704"},  // the low 32 bits
      {t.Write(L"/ln", -7l), L"-7"},
      {t.Write(L"/c", 'A'), L"65"},
      {t.Write(L"/sc", static_cast<char>(-5)), L"-5"},
      {t.Write(L"/uc", static_cast<unsigned char>(200)), L"200"},
      {t.Write(L"/s", static_cast<short>(-32768)), L"-32768"},
      {t.Write(L"/us", static_cast<unsigned short>(65535)), L"65535"},
      {t.Write(L"/i", INT_MIN), L"-2147483648"},
      {t.Write(L"/d", 2.5), L"2.500000"},
      {t.Write(L"/dn", -0.0000004), L"-0.000000"},
      {t.Write(L"/f", 1.5f), L"1.500000"},
      {t.Write(L"/ld", 1e20L), L"100000000000000000000.000000"},
      {t.Write(L"/bt", true), L"1"},
      {t.Write(L"/bf", false), L"0"},
      {t.Write(L"/w", L"text"), L"text"},
      {t.Write(L"/wn", static_cast<wchar_t const*>(nullptr)), L""},
      {t.Write(L"/ls", LT::LString(L"ls")), L"ls"},
      {t.Write(L"/bytes", std::vector<char>{'a', 'b', 'c'}), L"YWJj"},
      {t.Write(L"/vd", std::vector<double>{1, 2.5}), L"1.000000 2.500000"},
      {t.Write(L"/vl", std::vector<long>{-1, 3000000000l}), L"-1 -1294967296"},
      {t.Write(L"/vs", std::vector<std::wstring>{L"", L"a"}), L"! YQ=="},
  };
  for (auto const& c : cases) EXPECT_TRUE(c.written) << std::wstring(c.text);
  // Row i of the table above was written to path i here, so the two lists must keep the same order
  // and length.
  wchar_t const* const paths[] = {L"/u",  L"/ul", L"/l",  L"/ln", L"/c",  L"/sc",    L"/uc", L"/s",
                                  L"/us", L"/i",  L"/d",  L"/dn", L"/f",  L"/ld",    L"/bt", L"/bf",
                                  L"/w",  L"/wn", L"/ls", L"/bytes", L"/vd", L"/vl", L"/vs"};
  for (std::size_t i = 0; i < std::size(paths); ++i) EXPECT_EQ(t.Read(paths[i], L"?"), cases[i].text) << paths[i];
  // The sign is lost in the text but the bits are not: casting the long back to 32 unsigned bits
  // gives the number written.
  EXPECT_EQ(static_cast<uint32_t>(t.ReadLong(L"/u", 0)), 3000000000u);
}

// Reading takes the leading number and ignores what follows. A bool is true when that number is
// not zero, so the word "true" reads as false. A long wraps up to 4294967295, which gives -1, and
// from 4294967296 on it is clamped to INT32_MAX. A double takes a comma as the decimal point,
// while a long stops there.
TEST(LContainer, ReadTypedValues) {
  LContainer t;
  struct Case {
    wchar_t const* text;
    bool asBool;
    long asLong;
    double asDouble;
  } const cases[] = {
      {L"1", true, 1, 1.0},
      {L"0", false, 0, 0.0},
      {L"true", false, 0, 0.0},
      {L"", false, 0, 0.0},
      {L"2", true, 2, 2.0},
      {L" -12abc", true, -12, -12.0},
      {L"4294967295", true, -1, 4294967295.0},  // an unsigned write's bits
      {L"99999999999", true, INT32_MAX, 99999999999.0},
      {L"-99999999999", true, INT32_MIN, -99999999999.0},
      {L"4294967296", true, INT32_MAX, 4294967296.0},
      {L"1,5", true, 1, 1.5},
      {L"2.75", true, 2, 2.75},
  };
  for (auto const& c : cases) {
    t.Write(L"/v", c.text);
    // Each default differs from the expected result, so a read that wrongly fell back to it would
    // fail here. An empty value counts as present and gives zero, not the default.
    EXPECT_EQ(t.ReadBool(L"/v", !c.asBool), c.asBool) << c.text;
    EXPECT_EQ(t.ReadLong(L"/v", 77), c.asLong) << c.text;
    EXPECT_DOUBLE_EQ(t.ReadDouble(L"/v", 77.0), c.asDouble) << c.text;
  }
  EXPECT_EQ(t.Read(L"/absent", L"dflt"), L"dflt");
  EXPECT_TRUE(t.ReadBool(L"/absent", true));
  EXPECT_EQ(t.ReadLong(L"/absent", -3), -3);
  EXPECT_EQ(t.ReadDouble(L"/absent", 0.25), 0.25);
}

TEST(LContainer, ReadVectors) {
  LContainer t;
  // A zero, a byte above 127 and a line feed come through because bytes are stored as base64 text.
  std::vector<char> const bytes{'\0', '\xff', 'x', '\n'};
  t.Write(L"/g/bytes", bytes);
  // The string "!" has to stay distinct from the mark for an empty string; it does, because its
  // stored form is its base64.
  t.Write(L"/g/strings", std::vector<std::wstring>{L"é €", L"", L"!"});
  // The blank at the end closes the last item and does not start another.
  t.Write(L"/g/longs", L"1 2 ");

  std::vector<char> gotBytes;
  EXPECT_TRUE(t.Read(L"/g/bytes", gotBytes));
  EXPECT_EQ(gotBytes, bytes);
  std::vector<std::wstring> strings;
  EXPECT_TRUE(t.Read(L"/g/strings", strings));
  EXPECT_EQ(strings, (Names{L"é €", L"", L"!"}));
  std::vector<long> longs;
  EXPECT_TRUE(t.Read(L"/g/longs", longs));
  EXPECT_EQ(longs, (std::vector<long>{1, 2}));

  // A group path gives no items and true; a missing path leaves the vector alone.
  std::vector<double> doubles{9};
  EXPECT_TRUE(t.Read(L"/g", doubles));
  EXPECT_TRUE(doubles.empty());
  // The 9 is put back to tell a vector left alone from one that was emptied.
  doubles = {9};
  EXPECT_FALSE(t.Read(L"/none", doubles));
  EXPECT_EQ(doubles, std::vector<double>{9});
  gotBytes = {'k'};
  EXPECT_FALSE(t.Read(L"/g", gotBytes));  // bytes need the exact key
  EXPECT_EQ(gotBytes, std::vector<char>{'k'});
}

TEST(LContainer, ConvertAndRestoreStrings) {
  std::wstring text;
  LT::ConvertToString(std::vector<double>{1, 2.5}, text);
  EXPECT_EQ(text, L"1.000000 2.500000");
  // The text still holds the doubles from above: a conversion replaces it and does not append.
  LT::ConvertToString(std::vector<std::wstring>{L"", L"a"}, text);
  EXPECT_EQ(text, L"! YQ==");
  LT::ConvertToString(std::vector<long>{}, text);
  EXPECT_EQ(text, L"");

  // A blank ends an item, so two in a row enclose an empty one that reads as 0, and a lone blank
  // gives a single 0. A "!" before digits is skipped; alone it counts as an item of value 0.
  struct Case {
    wchar_t const* text;
    std::vector<long> items;
  } const longs[] = {
      {L"1 2 ", {1, 2}}, {L"1  2", {1, 0, 2}}, {L"", {}},         {L" ", {0}},
      {L"!5 7", {5, 7}}, {L"7 !", {7, 0}},     {L"4294967295", {-1}},
  };
  for (auto const& c : longs) {
    // The 42 must be gone afterwards, for the empty text too.
    std::vector<long> out{42};
    LT::RestoreFromString(c.text, out);
    EXPECT_EQ(out, c.items) << '"' << c.text << '"';
  }
  std::vector<double> doubles;
  LT::RestoreFromString(L"1.5 -2e3 x", doubles);
  EXPECT_EQ(doubles, (std::vector<double>{1.5, -2000, 0}));
  std::vector<std::wstring> strings;
  // Characters that are not base64, here "%" and "!", are passed over, so "%YWJj" and "YWJj" both
  // give "abc".
  LT::RestoreFromString(L"! %YWJj YWJj !YQ== ", strings);
  EXPECT_EQ(strings, (Names{L"", L"abc", L"abc", L"a"}));
}

// A write flushes once, however many groups it creates, and a refused one does not flush. Deleting
// a group by its bare name calls the virtual Delete again with the "/" added, so an override sees
// both paths.
TEST(LContainer, FlushAfterEveryChangeAndVirtualDelete) {
  struct Counting : LContainer {
    int flushes = 0;
    std::vector<std::wstring> deletes;
    void Flush(bool) override { ++flushes; }
    bool Delete(std::wstring const& path) override {
      deletes.push_back(path);
      // Forwarding to the base is what removes the entries; the override only records.
      return LContainer::Delete(path);
    }
  } c;
  c.Write(L"/a/b", 1);
  c.Write(L"/a/", 1);  // refused
  c.Write(L"/a/c", L"x");
  EXPECT_EQ(c.flushes, 2);
  c.DeleteAll();
  EXPECT_EQ(c.flushes, 3);
  c.Write(L"/g/v", 1);
  c.Delete(L"/g");
  // DeleteAll ran earlier and left no entry here, so it does not go through the virtual Delete.
  EXPECT_EQ(c.deletes, (Names{L"/g", L"/g/"}));
  EXPECT_FALSE(c.Exist(L"/g"));
}

// ---------------------------------------------------------------------------
// The XML form

TEST(LContainerXML, GoldenTexts) {
  // A value is put in double quotes unless it contains one; then single quotes enclose it and an
  // apostrophe inside becomes &apos;. Line breaks and tabs in values are written raw. In names,
  // control characters stand for what an element name cannot carry: 1 for a blank, 2 for "/", 3
  // for ">", 4 for "?", 5 for a tab or a leading "!". A "!" further on stays as it is.
  struct Case {
    char const* what;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    char const* xml;
  } const cases[] = {
      {"empty", {}, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties/>\n\n"},
      {"A&B",
       {{L"/report/title", L"A&B"}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<properties>\n"
       "\t<report>\n"
       "\t\t<title value=\"A&amp;B\"/>\n"
       "\t</report>\n"
       "</properties>\n"
       "\n"},
      {"quotes",
       {{L"/a", L"say \"hi\""}, {L"/b", L"it's \"x\""}, {L"/c", L"it's"}, {L"/d", L"<tag>"}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<properties>\n"
       "\t<a value='say \"hi\"'/>\n"
       "\t<b value='it&apos;s \"x\"'/>\n"
       "\t<c value=\"it's\"/>\n"
       "\t<d value=\"&lt;tag&gt;\"/>\n"
       "</properties>\n"
       "\n"},
      {"line breaks",
       {{L"/v", L"one\ntwo\r\n\tthree"}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<properties>\n"
       "\t<v value=\"one\ntwo\r\n\tthree\"/>\n"
       "</properties>\n"
       "\n"},
      {"escaped names",
       {{L"/g x/a/b\x3E?", L"1"}, {L"/t\tn", L"2"}, {L"/\x0120!", L"3"}, {L"/!lead", L"4"}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<properties>\n"
       "\t<\x05lead value=\"4\"/>\n"
       "\t<g\x01x>\n"
       "\t\t<a>\n"
       "\t\t\t<b\x03\x04 value=\"1\"/>\n"
       "\t\t</a>\n"
       "\t</g\x01x>\n"
       "\t<t\x05n value=\"2\"/>\n"
       "\t<\xC4\xA0! value=\"3\"/>\n"
       "</properties>\n"
       "\n"},
      {"empty group and empty value",
       {{L"/g/v", L""}},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<properties>\n"
       "\t<g>\n"
       "\t\t<v value=\"\"/>\n"
       "\t</g>\n"
       "</properties>\n"
       "\n"},
  };
  // The narrow and the wide form must give the same text, so each case checks both.
  for (auto const& c : cases) {
    LContainer t;
    for (auto const& [path, value] : c.values) ASSERT_TRUE(t.Write(path, value)) << c.what;
    EXPECT_EQ(Save(t), c.xml) << c.what;
    std::wstring wide;
    t.SaveToXML(wide);
    EXPECT_EQ(wide, W(c.xml)) << c.what;
  }

  // A group without children is written in the empty-element form.
  LContainer t;
  t.Write(L"/g/v", L"1");
  t.Delete(L"/g/v");
  // Deleting the last value of a group does not remove the group.
  EXPECT_EQ(Save(t), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>\n\t<g/>\n</properties>\n\n");
}

// The two overloads differ: the narrow one appends to what the string holds, the wide one replaces
// it.
TEST(LContainerXML, SaveToXMLAppends) {
  LContainer t;
  std::string out = "head";
  t.SaveToXML(out);
  EXPECT_EQ(out, "head<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties/>\n\n");
  std::wstring wide = L"old";
  t.SaveToXML(wide);
  EXPECT_EQ(wide, L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties/>\n\n");
}

TEST(LContainerXML, AwkwardTreeRoundTrips) {
  Tree t;
  // Write splits "a/b" at its slash, so this name becomes a group "a" with a value "b".
  std::wstring const names[] = {L"plain", L"with blank", L"a/b", L">", L"?q", L"!bang", L"x!y", L"<lt",
                                L"amp&", L"q\"uote", L"ap'os", L"eq=", L"\x0120", L"\U0001F600", L"-->",
                                L"[CDATA["};
  std::wstring const values[] = {L"", L"\"", L"'\"", L"<&>", L"line\nfeed\r\n", L"\ttab", L"\U0001F600 é",
                                 std::wstring(L"nul\0in", 6), L"&amp;", L"]]>", L"\x01\x1f"};
  // The counter runs on across the groups. With 16 names and 11 values, the same name meets
  // another value in the next group.
  std::size_t v = 0;
  for (auto const& group : {L"/g", L"/g/deeper/still", L"/other"})
    for (auto const& name : names) ASSERT_TRUE(t.Write(std::wstring(group) + L"/" + name, values[v++ % std::size(values)]));
  // The value "/g/a" and the group "/g/a/" have different keys and can exist side by side; loading
  // must keep both.
  t.Write(L"/g/a", L"sibling of the name holding a slash");
  // The limit counts characters, not bytes: U+20AC takes three bytes in UTF-8, so the saved value
  // is three times as long as the limit.
  ASSERT_TRUE(t.Write(L"/big", std::wstring(LT::LContainer_Private::kMaxValueLength, L'\x20AC')));

  Tree back;
  Load(back, Save(t));
  EXPECT_TRUE(SameTree(t, back));
  EXPECT_EQ(Save(back), Save(t));

  // TAB, LF, CR and U+0000 in names share one escape, which reads back as "!".
  LContainer c;
  c.Write(std::wstring(L"/t\tl\nc\rz\0", 9), L"v");
  Load(c, Save(c));
  EXPECT_EQ(c.Read(L"/t!l!c!z!", L"?"), L"v");
}

TEST(LContainerXML, ReadingRules) {
  // The first attribute gives the value, whatever it is called, and the children of such an
  // element are dropped. Groups of the same name merge, and a later value replaces an earlier one.
  // An error before the first element is closed empties the whole tree; what comes after that
  // element is ignored, broken or not.
  struct Case {
    char const* what;
    char const* xml;
    char const* tree;
  } const cases[] = {
      {"any root name", "<root><a value='1'/></root>", "/a V 1\n"},
      {"first attribute wins", "<p><a x='1' value='2'/></p>", "/a V 1\n"},
      {"value with children", "<p><a value='1'><b value='2'/></a></p>", "/a V 1\n"},
      {"later element replaces", "<p><a value='1'/><a value='2'/></p>", "/a V 1\n"},
      {"groups merge", "<p><g><a value='1'/></g><g><b value='2'/></g></p>", "/g/ G 1\n/g/a V 3\n/g/b V 3\n"},
      {"text is a nameless group", "<p><g>text<a value='1'/></g></p>", "/g/ G 1\n/g// G 3\n/g/a V 3\n"},
      {"declaration, comment, doctype, PI",
       "\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE p [<!ENTITY x '>'>]><!-- <a> --><?pi <a>?>"
       "<p><!-- <b> --><a value='1'/></p>",
       "/a V 1\n"},
      {"only the first element", "<p><a value='1'/></p><q><b value='2'/></q>", "/a V 1\n"},
      {"not XML", "just text", ""},
      {"first element not closed", "<p><a value='1'/>", ""},
      {"error inside the first element", "<p><a value='1'/><b value=2/></p>", ""},
      {"error after the first element", "<p><a value='1'/></p><q><b/>", "/a V 1\n"},
      {"garbage after the first element", "<p><a value='1'/></p> junk", "/a V 1\n"},
      {"empty", "", ""},
      {"a value name that decodes to nothing", "<p><\xC3 value='1'/><g><\xC3 value='2'/></g></p>", "/g/ G 1\n"},
  };
  for (auto const& c : cases) {
    Tree t;
    // The old value and path must both be gone after the load, even when the input, such as "just
    // text", yields nothing.
    t.Write(L"/stale", L"1");
    t.put_Path(L"/stale");
    Load(t, c.xml);
    EXPECT_EQ(Dump(t), c.tree) << c.what;
    EXPECT_EQ(t.get_Path(), L"/") << c.what;
  }

  Tree t;
  Load(t, "<p><v value=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x20AC;\"/><w value='a\nb\r\n\tc  d'/>"
          "<n\x02m\x03\x04\x05\x01\x07 value='1'/></p>");
  // Entities and numeric references are decoded: &#65; gives "A" and &#x20AC; the euro sign.
  EXPECT_EQ(t.Read(L"/v", L""), L"<&>\"'A\x20AC");
  EXPECT_EQ(t.Read(L"/w", L""), L"a\nb\r\n\tc  d");
  EXPECT_EQ(t.Read(L"/n/m>?!  ", L""), L"1");
  t.put_Path(L"/");
  // The decoded slash stays part of the name: the root lists the value as one entry, although Read
  // finds it under what looks like a path through "n".
  EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), (Names{L"n/m>?!  ", L"v", L"w"}));

  // A name holding "/" puts a root value among the keys of group n; the group
  // is still listed whole.
  Load(t, "<p><n><a value='1'/><z value='2'/></n><n\x02m value='3'/></p>");
  t.put_Path(L"/n");
  // The key "/n/m" sorts between "/n/a" and "/n/z", so the listing has to step over it and go on
  // to "z".
  EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), (Names{L"a", L"z"}));
  t.put_Path(L"/");
  EXPECT_EQ(t.get_Entries(LT::eLEntryPath_Relative), Names{L"n/m"});

  // Names longer than 64 KiB are skipped with their subtree.
  std::string const longName(65537, 'n');
  Load(t, "<p><" + longName + "><a value='1'/></" + longName + "><" + longName.substr(1) + " value='2'/></p>");
  EXPECT_EQ(Dump(t), "/" + longName.substr(1) + " V 1\n");

  LContainer n;
  n.Write(L"/x", L"1");
  // A null text clears the tree, as an empty one does.
  n.LoadFromXML(static_cast<char*>(nullptr));
  EXPECT_FALSE(n.Exist(L"/x"));
  n.LoadFromXML(std::wstring(L"<p><a value='\x20AC'/></p>"));
  EXPECT_EQ(n.Read(L"/a", L""), L"\x20AC");
}

TEST(LContainerXML, SavedTextWithoutItsEmptyGroupsReloads) {
  // Text content gives a group with an empty name, which no element can
  // carry; the writer leaves it out so that the rest reloads.
  Tree t;
  Load(t, "<p><g>text<a value='1'/></g></p>");
  EXPECT_EQ(Save(t),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>\n\t<g>\n\t\t<a value=\"1\"/>\n\t</g>\n"
            "</properties>\n\n");
  // The double slash makes a nameless group below "/h/". Leaving it out also loses the value "x"
  // inside it, so only "/h/" comes back.
  t.Write(L"/h//x", L"2");
  Tree back;
  Load(back, Save(t));
  EXPECT_EQ(Dump(back), "/g/ G 1\n/g/a V 3\n/h/ G 1\n");
}

// Seven characters a level, three to open and four to close. The depth includes the root element.
std::string Nested(std::size_t depth) {
  std::string xml;
  xml.reserve(depth * 7);
  for (std::size_t i = 0; i < depth; ++i) xml += "<a>";
  for (std::size_t i = 0; i < depth; ++i) xml += "</a>";
  return xml;
}

TEST(LContainerXML, DeepNestingIsRefused) {
  std::size_t const limit = LContainer::kMaxXMLDepth;
  Tree t;
  Load(t, Nested(100000));
  EXPECT_TRUE(t.Map().empty());
  // One level too many refuses the whole document; it is not cut off at the limit.
  Load(t, Nested(limit + 1));
  EXPECT_TRUE(t.Map().empty());
  Load(t, Nested(limit));
  EXPECT_EQ(t.Map().size(), limit - 1);  // the root element is not stored

  // Markup that does not open elements is not counted...
  std::string const deepText = Nested(100000);
  for (std::string const& wrapped : {"<!--" + deepText + "-->", "<![CDATA[" + deepText + "]]>",
                                    "<?pi " + deepText + "?>", "<x value='" + deepText + "'/>",
                                    "<!DOCTYPE p [" + deepText + "]>"}) {
    Load(t, "<p>" + wrapped + "<v value='1'/></p>");
    // Had the wrapped tags been counted, the document would be refused and this value missing.
    EXPECT_EQ(t.Read(L"/v", L""), L"1") << wrapped.substr(0, 12);
  }
  // ...but markup that only looks like a comment, a CDATA section or a
  // DOCTYPE ends at its first ">", and quotes inside names quote nothing.
  for (std::string const& lookalike : {"<!-" + deepText + "-->", "<![CDATA" + deepText + "]]>",
                                       "<!DOCTYPEx [>" + deepText + "]>", "<q\"x'>" + deepText + "\"'</q>",
                                       "<x a\"b='1'>" + deepText + "</x>"}) {
    Load(t, "<p>" + lookalike + "<v value='1'/></p>");
    // Here the tags are real elements, so the depth limit refuses everything, the value after them
    // included.
    EXPECT_TRUE(t.Map().empty()) << lookalike.substr(0, 12);
  }

  // A deep tree built in memory saves (the writer does not recurse) and is
  // then refused on loading.
  LContainer deep;
  std::wstring path;
  // The last "/d" is the value and those before it are groups; with the root element, the saved
  // text nests limit + 11 deep.
  for (std::size_t i = 0; i < limit + 10; ++i) path += L"/d";
  ASSERT_TRUE(deep.Write(path, L"v"));
  std::string const xml = Save(deep);
  std::size_t const levels = limit + 10;
  // Each group takes two lines and the value one, 2 * levels - 1 in all. The declaration, the
  // root's two tags and the closing blank line add four.
  EXPECT_EQ(std::count(xml.begin(), xml.end(), '\n'), static_cast<long>(2 * levels + 3));
  EXPECT_NE(xml.find("\n" + std::string(levels, '\t') + "<d value=\"v\"/>\n"), std::string::npos);
  Load(t, xml);
  EXPECT_TRUE(t.Map().empty());
}

TEST(LContainerXML, TruncatedMarkupIsSafe) {
  // Every prefix of a document touching each kind of markup: no read past the
  // end (the sanitizers watch), and nothing beyond what was complete.
  std::string const doc =
      "\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE p [<!x>]><!--c--><p a='1'><![CDATA[d]]><?pi x?>"
      "<!other><g><v value=\"&#x41;&amp;\"/></g>text</p>";
  // The complete text is left out. Even the longest prefix lacks the ">" that closes the root, so
  // "/g" must not appear although its own element was complete.
  for (std::size_t n = 0; n < doc.size(); ++n) {
    std::vector<char> buf(doc.begin(), doc.begin() + static_cast<long>(n));
    // The parser is given no length, so this zero is its only sign of where the text stops.
    buf.push_back('\0');
    LContainer t;
    t.LoadFromXML(buf.data());
    EXPECT_FALSE(t.Exist(L"/g")) << n;
  }
  Tree t;
  Load(t, doc);
  // Content directly under the root gives the nameless group "//". The root's own attribute is not
  // stored.
  EXPECT_EQ(Dump(t), "// G 1\n/g/ G 1\n/g/v V 3\n");
  EXPECT_EQ(t.Read(L"/g/v", L""), L"A&");
}

TEST(LContainerXML, Files) {
  ZR_REQUIRE_TOOL("xmllint");
  std::string const dir = zrtest::TempDir();
  std::string const file = dir + "/tree.xml";
  Tree t;
  // These names hold nothing that the writer escapes. The escapes are control characters, which
  // XML 1.0 does not allow, and xmllint would reject the file.
  t.Write(L"/report/title", L"A&B <\"quoted\"> 'x'");
  t.Write(L"/report/lines", L"one\ntwo");
  t.Write(L"/report/Euro\x20AC/n", 3000000000u);
  t.Write(L"/empty/", L"refused");
  t.Write(L"/g/deep/er", 2.5);
  t.SaveToFile(W(file));

  std::string const bytes = zrtest::ReadFile(file);
  ASSERT_FALSE(bytes.empty());
  // The file ends with a zero byte, unlike the text from SaveToXML. An XML tool does not accept
  // that byte, so xmllint gets a copy without it.
  EXPECT_EQ(bytes.back(), '\0');
  EXPECT_EQ(bytes.substr(0, bytes.size() - 1), Save(t));
  zrtest::WriteFile(dir + "/stripped.xml", bytes.substr(0, bytes.size() - 1));
  auto const lint = zrtest::Run("xmllint --noout '" + dir + "/stripped.xml' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
  // What the tool reads is what we meant.
  auto const title = zrtest::Run("xmllint --xpath 'string(/properties/report/title/@value)' '" + dir +
                                 "/stripped.xml'");
  EXPECT_EQ(title.output, "A&B <\"quoted\"> 'x'\n");

  Tree back;
  back.LoadFromFile(W(file));
  EXPECT_TRUE(SameTree(t, back));

  // A file that cannot be opened, or an empty one, changes nothing.
  back.LoadFromFile(W(dir + "/missing.xml"));
  // This differs from loading an empty text from memory, which clears the tree.
  EXPECT_TRUE(SameTree(t, back));
  zrtest::WriteFile(dir + "/empty.xml", "");
  back.LoadFromFile(W(dir + "/empty.xml"));
  EXPECT_TRUE(SameTree(t, back));
  // The directory does not exist; the call just has to return, as no result is checked.
  t.SaveToFile(W(dir + "/no/such/dir.xml"));
}

}  // namespace
