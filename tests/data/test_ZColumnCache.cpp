// The compact cells of the cached cursor: what a cell reads as must be what
// the value object made straight from the same server text reads as, and a
// value a reader keeps must never change under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/ZCON_DataSource_Cursor.h"
#include "data/ZTextCells.h"
#include "data/ZTrivialList.h"
#include "LT/LStoredText.h"
#include "host/shared/hkrDateTime.h"
#include "interfaces/ELFieldType.h"
#include "host/shared/hkrValueDate.h"

using hkr::I_Value;
using hkr::smart_ptr;
using hkr::String;
using hkr::zsql::ZColumnCache;
using hkr::zsql::ZTextCells;

namespace {

// Every reading a caller can make of a value.
std::string Readings(I_Value const& v) {
  double const d = v.get_Double();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  std::string raw;
  if (v.get_Category() != hkr::kCategoryString)
    raw.assign(static_cast<char const*>(v.get_RawData()), v.get_RawSize());
  return std::to_string(v.get_Category()) + "/" + std::to_string(v.get_Type()) + " null " +
         std::to_string(v.get_IsNull()) + " bytes " + std::to_string(v.get_ByteLength()) + " [" +
         v.get_String().toUTF8() + "] " + std::to_string(v.get_LLong()) + " " + std::to_string(bits) + " " +
         std::to_string(v.get_Boolean()) + " raw " + std::to_string(std::hash<std::string>()(raw));
}

// Server texts for every kind, the ones that do not read as their kind
// included (those keep the object made from them).
std::string const kServerTexts[] = {"",
                                    "0",
                                    "-0",
                                    "42",
                                    "-2147483648",
                                    "2147483648",
                                    "9223372036854775807",
                                    "-9223372036854775809",
                                    "007",
                                    "+5",
                                    " 5",
                                    "12.50",
                                    "0.1",
                                    "-0.000000001",
                                    "123456789012345.6",
                                    "1234567890123456",
                                    "99999999999999.99",
                                    "1e300",
                                    "1e-320",
                                    "NaN",
                                    "Infinity",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "12,5",
                                    // Decimals written back shorter, or left to
                                    // the value's own writing.
                                    "3.70",
                                    "0012.3400",
                                    "12.3400",
                                    "0.5",
                                    "10.0",
                                    "-0.00",
                                    "0.000",
                                    "-12.0",
                                    "0.0001",
                                    "0.00009",
                                    "999999999999999",
                                    "999999999999999.0",
                                    "1000000000000000",
                                    "0.123456789012345",
                                    "0.1234567890123456",
                                    "123456789.123456",
                                    "-98765.4321000",
                                    "-999999999",
                                    "1000000000",
                                    "999999999999999999",
                                    "-1000000000000000000",
                                    "2015-10-16 12:30:00",
                                    "2015-10-16 24:30:00",
                                    "0001-01-01",
                                    "2016-02-29",
                                    "2015-02-29 00:00:00",
                                    "23:59:59",
                                    "2015-10-16 ",
                                    "2015/10/16",
                                    "2015-1a-16",
                                    "2015-10-1:",
                                    "20:3a:00",
                                    "2015-10-16 12:60:00",
                                    "12:30:60",
                                    "12-30-00",
                                    "2015-10-16-12:30:00",
                                    " 2015-10-16",
                                    "2015-10-16",
                                    "2015-02-30",
                                    "0000-00-00",
                                    "12:30:00.123",
                                    "24:00:00",
                                    "-838:59:59",
                                    "2015-10-16 12:30:00.5",
                                    "2015-10-16T12:30:00",
                                    "infinity",
                                    "t",
                                    "Zo\xC3\xAB \xF0\x9F\x99\x82",
                                    "caf\xC3\xA9",
                                    "\xE4\xB8\x81",
                                    "bad \xC3( utf-8",
                                    "a text longer than most cells, of 48 bytes all in",
                                    std::string("a\0b", 3)};

TEST(CompactCells, ReadAsTheValuesMadeFromTheSameText) {
  auto const& texts = kServerTexts;
  ZTextCells const cells;
  for (std::uint32_t type = 0; type <= 45; ++type) {
    ZColumnCache cache;
    std::vector<std::string> expected;
    for (std::string const& text : texts) {
      cells.Append(cache, type, text.c_str(), text.size());
      expected.push_back(Readings(*cells.Make(type, text.c_str(), text.size())));
    }
    ASSERT_EQ(cache.CellCount(), expected.size());
    // Twice over, so that the second pass refills the objects of the first.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(Readings(*cache.Value(row)), expected[row]) << "type " << type << " text " << texts[row];
  }
}

// A connector hands a column's cells over many at a time, NULLs among
// them: each must read as the same cell appended alone, through its value
// and through the text road, however the cells are split into calls.
TEST(CompactCells, CellsAppendedTogetherReadAsAppendedAlone) {
  ZTextCells const cells;
  std::size_t const count = 700;  // past a few of the runs a call is taken in
  std::vector<char const*> texts(count);
  std::vector<std::size_t> lengths(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string const& text = kServerTexts[i * 5 % std::size(kServerTexts)];
    bool const null = i < 3 || i % 7 == 0 || (i >= 300 && i < 560);
    texts[i] = null ? nullptr : text.c_str();
    lengths[i] = null ? 0 : text.size();
  }
  std::size_t const splits[][3] = {{count, 0, 0}, {1, 299, count - 300}, {2, 560, count - 562}};
  for (std::uint32_t type = 0; type <= 45; ++type) {
    ZColumnCache alone;
    for (std::size_t i = 0; i < count; ++i)
      if (texts[i])
        cells.Append(alone, type, texts[i], lengths[i]);
      else
        alone.AppendNull();
    for (auto const& split : splits) {
      ZColumnCache together;
      std::size_t at = 0;
      for (std::size_t part : split) {
        cells.AppendColumn(together, type, texts.data() + at, lengths.data() + at, part);
        at += part;
      }
      together.ShrinkToFit();
      ASSERT_EQ(together.CellCount(), count);
      for (std::size_t row = 0; row < count; ++row) {
        SCOPED_TRACE("type " + std::to_string(type) + " row " + std::to_string(row) + " split " +
                     std::to_string(split[0]));
        std::wstring want, got;
        bool const text = alone.Text(row, want);
        EXPECT_EQ(together.Text(row, got), text);
        if (text) {
          EXPECT_EQ(got, want);
        }
        EXPECT_EQ(Readings(*together.Value(row)), Readings(*alone.Value(row)));
      }
    }
  }
}

// Texts whose units all fit a byte are kept a byte a unit, others two; the
// text read back is the same either way, in any order and at any length.
TEST(CompactCells, NarrowAndWideTextsReadBackWhole) {
  std::u16string const texts[] = {u"a",          u"caf\u00E9",  u"\u4E01x",    u"",
                                  u"\u00FF\u0100", std::u16string(300, u'\u00E9'), std::u16string(70, u'\u4E01'),
                                  u"z\U0001F642",   std::u16string(40, u'x'), std::u16string(40, u'\u00FE')};
  ZColumnCache cache;
  for (std::u16string const& text : texts) cache.AppendText(text.data(), text.size());
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t row = 0; row < std::size(texts); ++row) {
      std::u16string const& text = texts[row];
      EXPECT_EQ(cache.Value(row)->get_String().toU16String(), text) << row;
      std::wstring wide;
      bool const surrogates =
          std::any_of(text.begin(), text.end(), [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; });
      EXPECT_EQ(cache.Text(row, wide), !surrogates) << row;
      if (!surrogates) {
        EXPECT_EQ(wide, std::wstring(text.begin(), text.end())) << row;
      }
    }
}

// A column whose first cells are empty texts holds no bytes yet: reading
// them must not reach past what it holds, by whichever road they came.
TEST(CompactCells, EmptyTextsFirstInAColumnReadBackEmpty) {
  using Append = void (*)(ZColumnCache&);
  Append const roads[] = {
      [](ZColumnCache& c) { c.AppendASCII("", 0); },
      [](ZColumnCache& c) { c.AppendUTF8("", 0); },
      [](ZColumnCache& c) { c.AppendText(u"", 0); },
  };
  for (std::size_t road = 0; road < std::size(roads); ++road) {
    ZColumnCache cache;
    roads[road](cache);
    roads[road](cache);
    for (std::size_t row = 0; row < 2; ++row) {
      EXPECT_EQ(cache.Value(row)->get_String().length(), 0) << road;
      EXPECT_FALSE(cache.Value(row)->get_IsNull()) << road;
      std::wstring wide = L"left over";
      ASSERT_TRUE(cache.Text(row, wide)) << road;
      EXPECT_TRUE(wide.empty()) << road;
    }
  }
}

// A byte-a-unit text of every length up to past two blocks of widening,
// its units above 0x7F as well, read whole and cut by both roads; long and
// short ones take turns, so that the reused value and text shrink and grow.
TEST(CompactCells, NarrowTextsOfEveryLengthReadBackWhole) {
  std::vector<std::u16string> texts;
  for (std::size_t n = 0; n <= 40; ++n) {
    std::size_t const length = n % 2 ? 40 - n / 2 : n / 2;
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i)
      text += i % 3 == 2 ? static_cast<char16_t>(0xFF - i) : static_cast<char16_t>(u'A' + (i + length) % 26);
    texts.push_back(text);
  }
  ZColumnCache cache;
  for (std::u16string const& text : texts) cache.AppendText(text.data(), text.size());
  std::wstring wide = L"left over from before";
  for (std::size_t row = 0; row < texts.size(); ++row) {
    std::u16string const& text = texts[row];
    smart_ptr<I_Value> const value = cache.Value(row);
    String const whole = value->get_String();
    EXPECT_EQ(whole.toU16String(), text) << text.size();
    EXPECT_EQ(whole.c_str()[text.size()], u'\0') << text.size();
    EXPECT_EQ(value->get_String(static_cast<long>(text.size() / 2)).toU16String(), text.substr(0, text.size() / 2))
        << text.size();
    ASSERT_TRUE(cache.Text(row, wide));
    EXPECT_EQ(wide, std::wstring(text.begin(), text.end())) << text.size();
    EXPECT_EQ(wide.c_str()[text.size()], L'\0') << text.size();
  }
}

TEST(CompactCells, AValueKeptByAReaderStaysWhatItWas) {
  ZColumnCache cache;
  cache.AppendASCII("abc", 3);
  cache.AppendASCII("xyz", 3);  // as long: written over in place when free
  cache.AppendNull();
  cache.AppendLong(7);
  cache.AppendLong(8);
  cache.AppendValue(hkr::CreateValueString(String("kept")));

  smart_ptr<I_Value> first = cache.Value(0);
  EXPECT_EQ(cache.Value(0).get(), first.get()) << "one row, one object";
  smart_ptr<I_Value> second = cache.Value(1);
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(first->get_String().toUTF8(), "abc");
  EXPECT_EQ(second->get_String().toUTF8(), "xyz");

  // Once let go of, an object is refilled, whatever its reader did to it.
  I_Value* const free = second.get();
  second->put_String(String("changed"));
  second = nullptr;
  smart_ptr<I_Value> null = cache.Value(2);
  EXPECT_EQ(null.get(), free);
  EXPECT_TRUE(null->get_IsNull());
  EXPECT_EQ(null->get_String().toUTF8(), "");

  smart_ptr<I_Value> seven = cache.Value(3);
  seven->put_IsNull(true);
  I_Value* const number = seven.get();
  seven = nullptr;
  smart_ptr<I_Value> eight = cache.Value(4);
  EXPECT_EQ(eight.get(), number);
  EXPECT_FALSE(eight->get_IsNull());
  EXPECT_EQ(eight->get_Long(), 8);

  // A value the connector kept is handed out itself, every time.
  smart_ptr<I_Value> kept = cache.Value(5);
  EXPECT_EQ(cache.Value(5).get(), kept.get());
  EXPECT_EQ(cache.Value(4).get(), eight.get());
  EXPECT_EQ(kept->get_String().toUTF8(), "kept");
  EXPECT_EQ(first->get_String().toUTF8(), "abc");
}

// A page keeps a cell's text by pointing at the cache's bytes: only a cell
// whose bytes are its text's stored form as they lie is shared, what is
// shared reads as the cell's text, and it stays so when the cache grows
// on, is emptied or is gone.
TEST(CompactCells, StoredTextsShareTheCellsAndOutliveTheCache) {
  std::vector<LT::LStoredText> shared;
  {
    ZColumnCache cache;
    std::u16string const latin = u"caf\u00e9", wide = u"\u20ac 5";
    cache.AppendASCII("first", 5);
    cache.AppendText(latin.data(), latin.size());  // narrow, but not its stored form
    cache.AppendText(wide.data(), wide.size());
    cache.AppendNull();
    cache.AppendOwnText(ZColumnCache::kLong, "-42", 3);
    cache.AppendLong(7);
    cache.AppendASCII("", 0);
    cache.AppendASCII("last", 4);
    bool const expected[] = {true, false, false, false, true, false, true, true};
    for (std::size_t row = 0; row < cache.CellCount(); ++row) {
      LT::LStoredText text;
      EXPECT_EQ(cache.StoredText(row, text), expected[row]) << row;
      if (!expected[row]) continue;
      std::wstring read;
      ASSERT_TRUE(cache.Text(row, read)) << row;
      EXPECT_EQ(*text, read) << row;
      shared.push_back(text);
    }
    // A second reading points at the same bytes: nothing was copied.
    LT::LStoredText again;
    ASSERT_TRUE(cache.StoredText(0, again));
    std::string_view one, two;
    ASSERT_TRUE(shared[0].GetStored(one) && again.GetStored(two));
    EXPECT_EQ(one.data(), two.data());
    EXPECT_EQ(*shared[0].SharedOwner(), *again.SharedOwner());

    // Cells appended later go to bytes of the cache's own.
    for (int i = 0; i < 2000; ++i) cache.AppendASCII("more cells after the pages took theirs", 38);
    cache.ShrinkToFit();
    LT::LStoredText later;
    ASSERT_TRUE(cache.StoredText(cache.CellCount() - 1, later));
    EXPECT_EQ(*later, L"more cells after the pages took theirs");
    shared.push_back(later);
  }
  std::wstring const after[] = {L"first", L"-42", L"", L"last", L"more cells after the pages took theirs"};
  ASSERT_EQ(shared.size(), std::size(after));
  for (std::size_t i = 0; i < shared.size(); ++i) {
    shared[i].ReleaseWide();
    EXPECT_EQ(*shared[i], after[i]) << "read again after the cache is gone";
  }
}

// A shared block tells its holders whether the list still holds it too:
// a page may keep a block a live cache holds at no cost, and weighs one
// the cache let go against what it prints of it.
TEST(CompactCells, ASharedBlockKnowsWhenItsListLetsGo) {
  using List = hkr::zsql::ZTrivialList<unsigned char, true>;
  auto const held = [](std::shared_ptr<void const> const& block) {
    return std::get_deleter<hkr::zsql::ZSharedBlockFree>(block)->HeldByItsList();
  };
  struct Case {
    char const* what;
    void (*change)(List&);
  } const cases[] = {
      {"destroyed", nullptr},
      {"grown", [](List& list) { list.push_back(9); }},
      {"emptied", [](List& list) { list.clear(); }},
      {"given another", [](List& list) { list = List(); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<void const> block;
    {
      List list;
      list.append(reinterpret_cast<unsigned char const*>("cells"), 5);
      block = list.Share();
      EXPECT_EQ(list.Share().get(), block.get()) << "one block, shared once";
      EXPECT_TRUE(held(block));
      if (c.change) {
        c.change(list);
        EXPECT_FALSE(held(block));
      }
    }
    EXPECT_FALSE(held(block));
    EXPECT_EQ(std::string(static_cast<char const*>(block.get()), 5), "cells") << "the holder's bytes stay";
    EXPECT_GE(std::get_deleter<hkr::zsql::ZSharedBlockFree>(block)->mBytes, 5u);
  }
}

TEST(CompactCells, DatesKeepTheirStorage) {
  ZColumnCache cache;
  std::uint64_t const stamp = hkr::PackDateTime(hkr::PackDate(2015, 10, 16), hkr::PackTime(12, 30, 0, 500));
  cache.AppendDateTime(stamp);
  cache.AppendDate(hkr::PackDate(1999, 12, 31));
  cache.AppendTime(hkr::PackTime(23, 59, 59));
  cache.AppendDate(0);
  struct {
    unsigned category;
    char const* text;
    bool null;
  } const expected[] = {{hkr::kCategoryDateTime, "2015-10-16 12:30:00.500", false},
                        {hkr::kCategoryDate, "1999-12-31", false},
                        {hkr::kCategoryTime, "23:59:59", false},
                        {hkr::kCategoryDate, "", true}};
  for (std::size_t row = 0; row < 4; ++row) {
    smart_ptr<I_Value> const v = cache.Value(row);
    EXPECT_EQ(v->get_Category(), expected[row].category) << row;
    EXPECT_EQ(v->get_String().toUTF8(), expected[row].text) << row;
    EXPECT_EQ(v->get_IsNull(), expected[row].null) << row;
  }
  EXPECT_EQ(static_cast<std::uint64_t>(cache.Value(0)->get_LLong()), stamp);
}

}  // namespace

namespace {

// Numbers and dates that come in their plain form are answered as text
// straight (the cursor's text road takes them too); a reader that changes
// such a value changes the value, not the text, and the next row's value is
// the next row's.
TEST(CompactCells, PlainNumbersAndDatesReadAsTextAndStillChange) {
  ZTextCells const cells;
  struct {
    std::uint32_t type;
    char const* server;
    char const* text;  // "" when the cell must be parsed instead
  } const cases[] = {
      {LT::eFieldType_Date, "2015-10-16", "2015-10-16"},
      {LT::eFieldType_DateTime, "2015-10-16 12:30:00", "2015-10-16 12:30:00"},
      {LT::eFieldType_DateTime, "2015-10-16 12:30:00.5", ""},
      {LT::eFieldType_Time, "07:05:00", "07:05:00"},
      {LT::eFieldType_Long, "-42", "-42"},
      {LT::eFieldType_Long, "007", ""},
      {LT::eFieldType_LLong, "9007199254740993", "9007199254740993"},
      {LT::eFieldType_Numeric, "-12.3400", "-12.34"},
      {LT::eFieldType_Numeric, "0012.3400", ""},
      {LT::eFieldType_Numeric, "1e5", ""},
  };
  for (auto const& c : cases) {
    ZColumnCache cache;
    cells.Append(cache, c.type, c.server, std::strlen(c.server));
    std::wstring text;
    EXPECT_EQ(cache.Text(0, text), *c.text != '\0') << c.server;
    if (*c.text) {
      EXPECT_EQ(text, std::wstring(c.text, c.text + std::strlen(c.text)));
    }
  }

  ZColumnCache cache;
  cells.Append(cache, LT::eFieldType_Date, "2015-10-16", 10);
  cells.Append(cache, LT::eFieldType_Date, "2016-02-29", 10);
  smart_ptr<I_Value> day = cache.Value(0);
  EXPECT_EQ(day->get_Category(), hkr::kCategoryDate);
  EXPECT_EQ(day->get_String(4).toUTF8(), "2015");
  EXPECT_EQ(static_cast<std::uint32_t>(day->get_LLong()), hkr::PackDate(2015, 10, 16));
  smart_ptr<I_Value> const copy = day->Clone();
  day->put_String(String("1999-12-31"));
  EXPECT_EQ(day->get_String().toUTF8(), "1999-12-31");
  EXPECT_EQ(static_cast<std::uint32_t>(day->get_LLong()), hkr::PackDate(1999, 12, 31));
  EXPECT_EQ(copy->get_String().toUTF8(), "2015-10-16");
  *static_cast<std::uint32_t*>(day->get_RawData()) = hkr::PackDate(2000, 1, 2);
  EXPECT_EQ(day->get_String().toUTF8(), "2000-01-02");
  day->put_IsNull(true);
  EXPECT_TRUE(day->get_IsNull());
  EXPECT_EQ(day->get_String().toUTF8(), "");
  I_Value* const object = day.get();
  day = nullptr;
  smart_ptr<I_Value> const next = cache.Value(1);
  EXPECT_EQ(next.get(), object) << "refilled once let go of";
  EXPECT_FALSE(next->get_IsNull());
  EXPECT_EQ(next->get_String().toUTF8(), "2016-02-29");
  EXPECT_EQ(static_cast<std::uint32_t>(next->get_LLong()), hkr::PackDate(2016, 2, 29));
}

}  // namespace

namespace {

// Cells of every length about the sizes the cache keeps in other ways (a
// byte's worth, many rows apart), in rows past several of its steps, and
// cells of another kind among them, at once or after many of one kind: each
// reads back whole after the others, in either order.
TEST(CompactCells, CellsOfAnyLengthReadBackAfterOneAnother) {
  std::size_t const lengths[] = {0, 1, 254, 255, 256, 3, 511, 1000, 0, 255, 17, 70000, 254, 2};
  for (bool const numberFirst : {true, false}) {
    ZColumnCache cache;
    std::vector<std::string> texts;
    auto const isNull = [](std::size_t row) { return row % 23 == 22; };
    if (numberFirst) {
      cache.AppendLong(5);  // the cells start out fixed
      texts.emplace_back();
    }
    for (std::size_t row = texts.size(); row < 60; ++row) {
      if (isNull(row)) {
        cache.AppendNull();
        texts.emplace_back();
        continue;
      }
      std::string text(lengths[row % std::size(lengths)], static_cast<char>('a' + row % 26));
      if (!text.empty()) text.back() = '.';
      cache.AppendASCII(text.data(), text.size());
      texts.push_back(text);
    }
    cache.ShrinkToFit();
    if (numberFirst) {
      EXPECT_EQ(cache.Value(0)->get_Long(), 5);
    }
    std::size_t const first = numberFirst ? 1 : 0;
    for (bool const backwards : {false, true})
      for (std::size_t i = first; i < texts.size(); ++i) {
        std::size_t const row = backwards ? texts.size() - 1 - (i - first) : i;
        EXPECT_EQ(cache.Value(row)->get_String().toUTF8(), texts[row]) << row;
        EXPECT_EQ(cache.Value(row)->get_IsNull(), isNull(row)) << row;
        std::wstring wide;
        ASSERT_EQ(cache.Text(row, wide), !isNull(row)) << row;
        if (!isNull(row)) {
          EXPECT_EQ(wide, std::wstring(texts[row].begin(), texts[row].end())) << row;
        }
      }
  }
}

// Every text a shape gives, each place taking each of its characters in
// turn.
std::vector<std::string> Shapes(std::vector<std::vector<std::string>> const& places) {
  std::vector<std::string> texts{""};
  for (auto const& choices : places) {
    std::vector<std::string> longer;
    for (std::string const& text : texts)
      for (std::string const& choice : choices) longer.push_back(text + choice);
    texts = std::move(longer);
  }
  return texts;
}

// The plain forms are told from the others a word or a vector at a time:
// every near miss (a digit for a separator, a month or day out of range, a
// second point, a sign out of place, zeros ahead or behind) at every length
// and place reads as the value made from it, in one column and alone.
TEST(CompactCells, NearMissesOfThePlainFormsReadAsTheirValues) {
  std::vector<std::string> const some = {"0", "1", "9", ".", "-", "a"};
  std::vector<std::string> numbers;
  for (char const* head : {"", "4", "-0.00", "12345678", "123456789", "1234567890123"})
    for (std::size_t places = 1; places <= 4; ++places)
      for (std::string const& tail : Shapes(std::vector<std::vector<std::string>>(places, some)))
        numbers.push_back(std::string(head) + tail);
  std::vector<std::string> const dates =
      Shapes({{"0000", "0001", "1900", "2000", "2015", "2016", "9999", "20a5"}, {"-", "/"},
              {"00", "01", "02", "09", "12", "13", "1:", "0/"}, {"-"},
              {"00", "01", "28", "29", "30", "31", "32", "3/", "9:"}});
  std::vector<std::string> const times =
      Shapes({{"00", "19", "23", "24", "2:"}, {":"}, {"00", "59", "60", "5/"}, {":", "-"}, {"00", "59", "60"}});
  std::vector<std::string> stamps;
  for (std::string const& time : times)
    for (std::size_t d = 0; d < dates.size(); d += 7) stamps.push_back(dates[d] + " " + time);
  struct {
    std::uint32_t type;
    std::vector<std::string> const& texts;
  } const columns[] = {{LT::eFieldType_Numeric, numbers}, {LT::eFieldType_Long, numbers},
                       {LT::eFieldType_LLong, numbers},   {LT::eFieldType_Date, dates},
                       {LT::eFieldType_DateTime, stamps}, {LT::eFieldType_Time, times}};
  ZTextCells const cells;
  for (auto const& column : columns) {
    std::vector<char const*> texts;
    std::vector<std::size_t> lengths;
    for (std::string const& text : column.texts) {
      texts.push_back(text.c_str());
      lengths.push_back(text.size());
    }
    ZColumnCache together;
    cells.AppendColumn(together, column.type, texts.data(), lengths.data(), texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
      std::string const& text = column.texts[row];
      std::string const want = Readings(*cells.Make(column.type, text.c_str(), text.size()));
      ASSERT_EQ(Readings(*together.Value(row)), want) << "type " << column.type << " text " << text;
      ZColumnCache alone;
      cells.Append(alone, column.type, text.c_str(), text.size());
      ASSERT_EQ(Readings(*alone.Value(0)), want) << "type " << column.type << " text " << text;
    }
  }
}

}  // namespace
